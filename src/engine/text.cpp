// Float formatting and rounding for display (see text.h). std::to_chars does the
// digit work: it is locale-free and exact, and uses integer arithmetic only, so the
// FPU rounding mode cannot change its output.
#include "engine/text.h"

#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace engine {
namespace {

constexpr int kMaxDecimals = 150;

// The readable texts for the values to_chars spells "nan" and "inf".
const char* NonFiniteText(float v) {
    if (std::isnan(v)) return "NaN";
    return v < 0.0f ? "-Infinity" : "Infinity";
}

} // namespace

std::string FloatToText(float v) {
    if (!std::isfinite(v)) return NonFiniteText(v);
    // The longest shortest form is 15 chars: sign, 9 digits, point, "e-38".
    char buf[32];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    assert(r.ec == std::errc() && "FloatToText: buffer too small for to_chars; enlarge buf");
    return std::string(buf, r.ptr);
}

int RoundHalfToEven(float v) {
    if (std::isnan(v)) return 0;
    // Every float of magnitude 2^31 or more is out of range; the largest float below
    // 2^31 is an integer (2147483520), so no rounding happens near the limits.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    // In double both floor(v) and v - floor(v) are exact (a float has 24 bits), so
    // the tie test below sees the true fraction and no rounding mode is involved.
    double d = static_cast<double>(v);
    double down = std::floor(d);
    double frac = d - down;
    long long n = static_cast<long long>(down);
    if (frac > 0.5 || (frac == 0.5 && (n & 1) != 0)) ++n;
    return static_cast<int>(n);
}

std::string FloatToFixed(float v, int decimals) {
    assert(decimals >= 0 && decimals <= kMaxDecimals &&
           "FloatToFixed: decimals must be 0..150; pass the number of digits after the point");
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    if (!std::isfinite(v)) return NonFiniteText(v);
    // Sign, up to 39 integer digits (FLT_MAX), the point and the decimals.
    std::string out(48 + decimals, '\0');
    std::to_chars_result r =
        std::to_chars(out.data(), out.data() + out.size(), v, std::chars_format::fixed, decimals);
    assert(r.ec == std::errc() && "FloatToFixed: buffer too small for to_chars; enlarge it");
    out.resize(static_cast<size_t>(r.ptr - out.data()));
    return out;
}

} // namespace engine
