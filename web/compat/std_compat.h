// The C++20 pieces the browser toolchain's libc++ 13 lacks and the game uses:
// std::bit_cast and floating-point std::to_chars / std::from_chars. The web build
// force-includes this file into every C++ source (-include, see CMakeLists.txt), so
// the game's sources stay the desktop's. A newer libc++ has them and gets nothing here.
#pragma once

#if defined(__cplusplus) && defined(__EMSCRIPTEN__)
#include <version> // defines _LIBCPP_VERSION

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <bit>
#include <cassert>
#include <charconv>
#include <type_traits>

#include "charconv_compat.h"

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

// Exact matches, so a float no longer converts to the deleted bool overload.
inline to_chars_result to_chars(char* first, char* last, float value) {
    const auto r = web_compat::ToCharsShortest(first, last, value);
    return {r.ptr, r.ec};
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
    assert(fmt == chars_format::fixed &&
           "std_compat.h: only chars_format::fixed with a precision is provided; add the format here");
    (void)fmt;
    const auto r = web_compat::ToCharsFixed(first, last, value, precision);
    return {r.ptr, r.ec};
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    const auto r = web_compat::FromChars(first, last, value);
    return {r.ptr, r.ec};
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const auto r = web_compat::FromChars(first, last, value);
    return {r.ptr, r.ec};
}

} // namespace std
#endif
#endif
