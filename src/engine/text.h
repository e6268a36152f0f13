// Numbers as the game shows them: shortest text, fixed decimals, and rounding to
// an integer, all identical on every platform and independent of the locale and of
// the FPU rounding mode.
//
//   engine::FloatToText(0.1f);         // "0.1"  (reads back as the same float)
//   engine::FloatToFixed(0.25f, 1);    // "0.2"  (halves go to the even digit)
//   engine::RoundHalfToEven(2.5f);     // 2
//
// Non-finite values print as "NaN", "Infinity" and "-Infinity" in both text
// functions: easier to read on screen than std::to_chars's "nan"/"-nan"/"inf",
// and one NaN text whatever the NaN's sign or payload.
#pragma once

#include <string>

namespace engine {

// The shortest text that reads back (std::from_chars) as exactly v: std::to_chars
// with no format, so it picks plain or exponent form, whichever is shorter
// ("0.001", "1e-04", "1e+21", "123456792"). -0 keeps its sign ("-0").
std::string FloatToText(float v);

// v rounded to the nearest integer, halves to the even one (0.5 -> 0, 1.5 -> 2,
// -2.5 -> -2). Values beyond the int range saturate to INT_MIN / INT_MAX
// (infinities too); NaN gives 0.
int RoundHalfToEven(float v);

// v with exactly `decimals` digits after the point (none, and no point, for 0). The
// rounding works on the exact binary value of v, halves to even: 0.25f -> "0.2"
// (an exact half), 0.35f -> "0.3" (0.35f is 0.3499999940...), 0.05f -> "0.1"
// (0.05f is 0.0500000007...). The sign stays when the digits round to zero:
// -0.04f -> "-0.0", as printf and to_chars give it. decimals must be 0..150; a
// float never has more than 149 decimals, so more would only add zeros.
std::string FloatToFixed(float v, int decimals);

} // namespace engine
