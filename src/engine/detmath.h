// Deterministic single-precision trigonometry.
//
// The C library's sinf/cosf/asinf/acosf differ by an ulp between platforms, which
// would make a recorded shot differ between a phone and a browser. These are built
// only from + - * / and sqrt (exactly rounded everywhere) and aim at correct
// rounding; tools/trigcheck measures them against MPFR over every float.
//
// Use these in the simulation, the shot measures and the transforms; never <cmath>'s.
#pragma once

#include "engine/fp_env.h" // refuses to compile with fast or finite-only math

namespace engine::det {

// Single-precision pi, the value the game converts degrees with.
inline constexpr float kPi = 3.1415927f;

// Correctly rounded for every float (tools/trigcheck, against MPFR). NaN results
// are always the same quiet NaN, 0x7FC00000.
float Sin(float x); // x in radians; NaN for NaN or infinite x
float Cos(float x);
float Asin(float x); // result in [-pi/2, pi/2]; NaN outside [-1, 1]
float Acos(float x); // result in [0, pi]; NaN outside [-1, 1]
// Angle of (x, y) in (-pi, pi]; built on the asin kernel in double and rounded
// once, so within 1 ulp (no tie check, so not guaranteed correctly rounded, though
// no miss showed in 20 million random pairs), and deterministic like the others.
// Zeros are unsigned: Atan2(+-0, x) is 0 for x >= 0 and pi for x < 0, so
// Atan2(0, 0) is 0. Infinities give the limit angles, NaN gives NaN.
float Atan2(float y, float x);

} // namespace engine::det
