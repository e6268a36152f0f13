// The test binary's allocation counter: every operator new in the binary (all its
// forms) counts one. A test reads the count before and after the code that must not
// allocate; memory still comes from malloc as usual.
//
//   const long before = larktest::AllocationCount();
//   solver.Step(balls);
//   EXPECT_EQ(larktest::AllocationCount() - before, 0);
#pragma once

namespace larktest {

long AllocationCount();

} // namespace larktest
