// Checks for calls that misuse the engine's API (a component used after its object is destroyed,
// a transform parented under its own child, a world asked for before one exists). In debug and
// sanitizer builds (WIREBUILD_DEBUG_CHECKS) a failed check stops the program with the condition,
// the place and what to do instead; in release builds it compiles to nothing and the call keeps
// its fail-soft path. Content files and saves are outside data, not misuse: they keep their log
// lines and never reach these checks.
//
//     WB_ASSERT(!destroyed_, "look the component up again with World::FindComponent");
#pragma once

namespace engine {

#if defined(WIREBUILD_DEBUG_CHECKS) && WIREBUILD_DEBUG_CHECKS
inline constexpr bool kDebugChecks = true;
#else
inline constexpr bool kDebugChecks = false;
#endif

namespace detail {
// Writes "<file>:<line>: engine misuse: <condition> is false. <what to do instead>" to stderr
// and aborts.
[[noreturn]] void FailCheck(const char* condition, const char* instead, const char* file, int line);
}  // namespace detail

}  // namespace engine

#if defined(WIREBUILD_DEBUG_CHECKS) && WIREBUILD_DEBUG_CHECKS
#define WB_ASSERT(condition, instead) \
    ((condition) ? void(0) : ::engine::detail::FailCheck(#condition, instead, __FILE__, __LINE__))
#else
#define WB_ASSERT(condition, instead) void(sizeof(!(condition)))
#endif
