// The screen a drawn-frame test runs at, as a test parameter named by its size
// ("desktop", "phone"), so a failing case says which screen it was.
//   class Drawn : public ::testing::TestWithParam<larktest::ScreenSize> {};
//   INSTANTIATE_TEST_SUITE_P(Sizes, Drawn, ::testing::Values(ScreenSize{"phone", 390, 844}), ...);
#pragma once

#include <ostream>

namespace larktest {

struct ScreenSize {
    const char* name;
    int width, height;
};

inline void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.name;
}

} // namespace larktest
