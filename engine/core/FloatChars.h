// Exact float text conversions, in one place. std::from_chars / std::to_chars for floats where the
// standard library has them (__cpp_lib_to_chars); the web toolchain's libc++ has only the integer
// ones, so there the reading is Debian's fast_float (exact, the same interface) and the writing is
// the shortest %g text that reads back to the same value.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <fast_float/fast_float.h>
#endif

namespace engine {

// Reads a float or double from [first, last) in the general format (no leading '+', no spaces);
// the result's ec is std::errc() on success and ptr points past the number.
template <typename T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    auto r = fast_float::from_chars(first, last, value, fast_float::chars_format::general);
    return {r.ptr, r.ec};
#endif
}

// Writes the shortest text that reads back as exactly `value` (a finite float); returns the end.
inline char* FloatToChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value).ptr;
#else
    int n = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        n = std::snprintf(first, static_cast<size_t>(last - first), "%.*g", digits, static_cast<double>(value));
        if (n <= 0 || n >= last - first) return first;
        if (std::strtof(first, nullptr) == value) break;
    }
    return first + n;
#endif
}

}  // namespace engine
