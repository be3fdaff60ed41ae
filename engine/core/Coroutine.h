// The coroutine library types under their C++20 names. The web toolchain's standard library
// (emscripten 3.1.6) has them only as std::experimental; the compiler's coroutine support is the
// same, so naming them in std is all that differs.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
