// The enumerator name of an enumeration value ("MENU" for MainProcessManager::State::MENU), for log
// messages that name a value. Uses an ADL-visible `ToString(E)` when the enumeration has one;
// otherwise the compiler's own spelling of the value, for values in [ENUM_NAME_MIN, ENUM_NAME_MAX].
// A value without a name is written as its number.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Quillon::Library {

inline constexpr int ENUM_NAME_MIN = -16;
inline constexpr int ENUM_NAME_MAX = 255;

namespace detail {

template <auto V> constexpr std::string_view RawValueName() {
#if defined(__clang__) || defined(__GNUC__)
    std::string_view f = __PRETTY_FUNCTION__;
    // "... [with auto V = ns::E::NAME; ...]" (gcc) or "... [V = ns::E::NAME]" (clang)
    size_t eq = f.rfind("V = ");
    if (eq == std::string_view::npos) return {};
    f = f.substr(eq + 4);
    size_t end = f.find_first_of(";]");
    f = f.substr(0, end);
#else
    std::string_view f;
#endif
    return f;
}

// An unnamed value is spelt as a cast, "(ns::E)3"; a named one ends in an identifier.
constexpr std::string_view NameOnly(std::string_view raw) {
    if (raw.empty()) return {};
    // "(ns::E)3" or "(E)-1": a cast of a number. ("(anonymous namespace)::E::NAME" is a name.)
    size_t close = raw.rfind(')');
    if (close != std::string_view::npos) {
        std::string_view rest = raw.substr(close + 1);
        if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
        bool number = !rest.empty();
        for (char d : rest) number = number && d >= '0' && d <= '9';
        if (number) return {};
    }
    size_t colon = raw.rfind("::");
    std::string_view n = colon == std::string_view::npos ? raw : raw.substr(colon + 2);
    if (n.empty()) return {};
    char c = n.front();
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return {};
    return n;
}

template <typename E, int... I> constexpr auto MakeNames(std::integer_sequence<int, I...>) {
    return std::array<std::string_view, sizeof...(I)>{NameOnly(RawValueName<static_cast<E>(I + ENUM_NAME_MIN)>())...};
}

template <typename E> inline constexpr auto NAMES =
    MakeNames<E>(std::make_integer_sequence<int, ENUM_NAME_MAX - ENUM_NAME_MIN + 1>{});

template <typename E>
concept HasToString = requires(E e) {
    { ToString(e) } -> std::convertible_to<std::string_view>;
};

}  // namespace detail

template <typename E> std::string EnumName(E value) {
    static_assert(std::is_enum_v<E>);
    if constexpr (detail::HasToString<E>) {
        return std::string(std::string_view(ToString(value)));
    } else {
        long long v = static_cast<long long>(static_cast<std::underlying_type_t<E>>(value));
        if (v >= ENUM_NAME_MIN && v <= ENUM_NAME_MAX) {
            std::string_view n = detail::NAMES<E>[static_cast<size_t>(v - ENUM_NAME_MIN)];
            if (!n.empty()) return std::string(n);
        }
        return std::to_string(v);
    }
}

}  // namespace Quillon::Library
