// The float environment the simulation needs to replay a shot bit for bit on every
// device: subnormals kept (no flush-to-zero, no denormals-are-zero), no fused
// multiply-add, rounding to nearest.
//
//   std::string why;
//   if (!engine::CheckFloatEnvironment(why)) engine::Debug::LogError(why);
//
// Including this header also stops a build made with -ffast-math or
// -ffinite-math-only, which change float results (and, with -ffast-math, set
// flush-to-zero for the whole process at start-up).
#pragma once

#include <string>

#if defined(__FAST_MATH__)
#error                                                                                                       \
    "Built with -ffast-math or -Ofast: shots would differ between builds. Remove the flag (CMake already refuses it in CMAKE_CXX_FLAGS; look for a per-target option)."
#endif
#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error                                                                                                       \
    "Built with -ffinite-math-only: NaN and infinity checks in the simulation would vanish. Remove the flag."
#endif

namespace engine {

// Probes the environment at run time with values the compiler cannot fold. Returns
// true when all holds; otherwise false, with `why` set to a fixed text naming the
// first fault found.
bool CheckFloatEnvironment(std::string& why);

} // namespace engine
