// Float <-> text conversions with the results of C++17's <charconv>, built only from
// snprintf and strtod/strtof. The browser toolchain's libc++ (13) has no floating-point
// to_chars/from_chars; std_compat.h forwards std's names to these there. Natively they
// are compiled only by the test that holds them to the real std::to_chars/from_chars.
//
//   char buf[32];
//   auto r = web_compat::ToCharsShortest(buf, buf + sizeof buf, 0.1f);   // "0.1"
//   auto f = web_compat::ToCharsFixed(buf, buf + sizeof buf, 2.5f, 3);   // "2.500"
//   float v; web_compat::FromChars(text.data(), text.data() + text.size(), v);
//
// Both C libraries involved (glibc, musl) print the exact binary value correctly rounded,
// so the digits agree with the standard library's on every platform.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace web_compat {

struct ToCharsResult {
    char* ptr;
    std::errc ec;
};
struct FromCharsResult {
    const char* ptr;
    std::errc ec;
};

namespace detail {

inline ToCharsResult Copy(char* first, char* last, const char* text, std::size_t n) {
    if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc()};
}

// The decimal digits (no point) and exponent of `v` printed with `digits` significant
// digits: v ~= d[0].d[1..] * 10^exp.
inline void Scientific(float v, int digits, std::string& out, int& exp) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    const char* e = std::strchr(buf, 'e');
    out.clear();
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9') out.push_back(*p);
    exp = std::atoi(e + 1);
}

inline bool ReadsBackAs(const std::string& digits, int exp, float v) {
    std::string text = digits + "e" + std::to_string(exp - static_cast<int>(digits.size()) + 1);
    return std::strtof(text.c_str(), nullptr) == std::fabs(v); // the digits carry no sign
}

// Adds `step` (+1 or -1) to the last digit; keeps the digit count, moving the exponent
// when the number rolls over (999+1 = 100e1) or under (100-1 = 999e-1).
inline void Step(std::string& digits, int& exp, int step) {
    int i = static_cast<int>(digits.size()) - 1;
    if (step > 0) {
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exp;
        } else {
            ++digits[i];
        }
    } else {
        while (i >= 0 && digits[i] == '0')
            digits[i--] = '9';
        --digits[i];
        if (digits[0] == '0') {
            digits.erase(digits.begin());
            digits.push_back('9');
            --exp;
        }
    }
}

} // namespace detail

// The shortest text that reads back as exactly `v` (the closest such text when several
// have that length), in fixed or scientific notation, whichever is shorter (fixed on a
// tie): what std::to_chars(first, last, v) writes.
inline ToCharsResult ToCharsShortest(char* first, char* last, float v) {
    if (std::isnan(v))
        return detail::Copy(first, last, std::signbit(v) ? "-nan" : "nan", std::signbit(v) ? 4 : 3);
    if (std::isinf(v)) return detail::Copy(first, last, v < 0 ? "-inf" : "inf", v < 0 ? 4 : 3);
    const bool negative = std::signbit(v);
    if (v == 0.0f) return detail::Copy(first, last, negative ? "-0" : "0", negative ? 2 : 1);

    // 1. The fewest significant digits that read back. The nearest decimal of that length
    // is tried first; at a power of two the gap below is half the gap above, so the nearest
    // may miss while its neighbour on the far side still reads back.
    std::string digits;
    int exp = 0;
    for (int n = 1; n <= 9; ++n) {
        detail::Scientific(v, n, digits, exp);
        if (detail::ReadsBackAs(digits, exp, v)) break;
        std::string other = digits;
        int otherExp = exp;
        char check[64];
        std::snprintf(check, sizeof check, "%se%d", digits.c_str(), exp - n + 1);
        const bool nearestAbove = std::fabs(std::strtod(check, nullptr)) > std::fabs(static_cast<double>(v));
        detail::Step(other, otherExp, nearestAbove ? -1 : +1);
        if (n < 9 && detail::ReadsBackAs(other, otherExp, v)) {
            digits = other, exp = otherExp;
            break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int n = static_cast<int>(digits.size());

    // 2. Both notations; the shorter wins.
    std::string sci = digits.substr(0, 1);
    if (n > 1) sci += "." + digits.substr(1);
    char e[8];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    sci += e;
    std::string fixed;
    if (exp >= n - 1) {
        // A whole number is written with all its digits, the exact value (16777217 and
        // 16777216 are the same float, "16777216" it is), as std::to_chars does.
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(v)));
        fixed = whole;
    } else if (exp >= 0)
        fixed = digits.substr(0, static_cast<std::size_t>(exp + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exp + 1));
    else
        fixed = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    std::string text = (negative ? "-" : "") + (fixed.size() <= sci.size() ? fixed : sci);
    return detail::Copy(first, last, text.data(), text.size());
}

// `v` with exactly `decimals` digits after the point, correctly rounded:
// std::to_chars(first, last, v, std::chars_format::fixed, decimals).
inline ToCharsResult ToCharsFixed(char* first, char* last, float v, int decimals) {
    if (std::isnan(v) || std::isinf(v)) return ToCharsShortest(first, last, v);
    std::string text(static_cast<std::size_t>(decimals) + 64, '\0');
    const int n = std::snprintf(text.data(), text.size(), "%.*f", decimals, static_cast<double>(v));
    return detail::Copy(first, last, text.data(), static_cast<std::size_t>(n));
}

namespace detail {

// strtod's reading of [first, last) as std::from_chars in its general format accepts it:
// no leading space or '+', no "0x" (the 0 alone is read), an optional '-'.
template <typename T, typename Parse>
FromCharsResult FromChars(const char* first, const char* last, T& value, Parse parse) {
    if (first == last) return {first, std::errc::invalid_argument};
    const char* p = first;
    if (*p == '-') ++p;
    if (p == last || *p == '+' || *p == ' ' || (*p >= '\t' && *p <= '\r'))
        return {first, std::errc::invalid_argument};
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = *first == '-' ? -T(0) : T(0);
        return {p + 1, std::errc()};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const T parsed = parse(text.c_str(), &end);
    const int err = errno;
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    // Too large, or so small it became zero: out of range and `value` untouched, as
    // std::from_chars does. A subnormal result is an ordinary value.
    if (err == ERANGE && (std::isinf(parsed) || parsed == T(0))) return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, std::errc()};
}

} // namespace detail

inline FromCharsResult FromChars(const char* first, const char* last, float& value) {
    return detail::FromChars(first, last, value, [](const char* s, char** e) { return std::strtof(s, e); });
}
inline FromCharsResult FromChars(const char* first, const char* last, double& value) {
    return detail::FromChars(first, last, value, [](const char* s, char** e) { return std::strtod(s, e); });
}

} // namespace web_compat
