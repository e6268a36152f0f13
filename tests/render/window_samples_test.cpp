// The window's multisample count: LARK_WINDOW_SAMPLES read strictly, and the context a
// window gets really has the count asked for (the end-to-end runs rely on 0 to draw
// fast on a software renderer; a value misread would quietly cost them minutes).
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/glfw_window.h"

namespace {

TEST(WindowSamples, OnlyAWholeCountFromZeroToSixteenIsTaken) {
    struct Case {
        const char* text;
        std::optional<int> samples;
    };
    const Case cases[] = {
        {.text = "0", .samples = 0},
        {.text = "1", .samples = 1},
        {.text = "4", .samples = 4},
        {.text = "16", .samples = 16},
        {.text = "17", .samples = {}},
        {.text = "-1", .samples = {}},
        {.text = "", .samples = {}},
        {.text = "4x", .samples = {}},
        {.text = " 4", .samples = {}},
        {.text = "4 ", .samples = {}},
        {.text = "four", .samples = {}},
        {.text = "+4", .samples = {}},
        {.text = "99999999999999999999", .samples = {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ParseWindowSamples(c.text), c.samples) << "'" << c.text << "'";
}

// Sets LARK_WINDOW_SAMPLES (nullptr: unsets it) for one scope, then puts back what was there.
class SamplesVariable {
public:
    explicit SamplesVariable(const char* value) {
        if (const char* old = std::getenv("LARK_WINDOW_SAMPLES")) m_Old = old;
        if (value)
            setenv("LARK_WINDOW_SAMPLES", value, 1);
        else
            unsetenv("LARK_WINDOW_SAMPLES");
    }
    ~SamplesVariable() {
        if (m_Old)
            setenv("LARK_WINDOW_SAMPLES", m_Old->c_str(), 1);
        else
            unsetenv("LARK_WINDOW_SAMPLES");
    }

private:
    std::optional<std::string> m_Old;
};

// The samples of the context of a hidden window opened with the variable at `value`;
// nullopt when no window opens here (no display).
std::optional<GLint> ContextSamples(const char* value, std::string& why) {
    SamplesVariable variable(value);
    platform::GlfwWindow window;
    platform::WindowConfig config;
    config.visible = false;
    config.width = 64, config.height = 36;
    if (!window.Open(config, why)) return std::nullopt;
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

TEST(WindowSamples, TheContextHasTheCountTheVariableAsksFor) {
    std::string why;
    const std::optional<GLint> standard = ContextSamples(nullptr, why);
    if (!standard) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
    // A driver that refuses multisampling gives 0 either way, and 0 below would prove nothing.
    if (*standard == 0) GTEST_SKIP() << "this driver gives no multisampled window";
    EXPECT_EQ(*standard, platform::kDefaultWindowSamples);
    EXPECT_EQ(ContextSamples("0", why), 0);
    // A value that is no count is named in a warning and the window keeps the default.
    engine::LogCapture log;
    EXPECT_EQ(ContextSamples("zero", why), platform::kDefaultWindowSamples);
    const std::vector<engine::LogEntry> expected = {
        {.level = engine::LogLevel::Warning,
         .text = "LARK_WINDOW_SAMPLES is 'zero': give a whole number from 0 to 16 (using 4)"}};
    EXPECT_EQ(log.Entries(), expected);
}

} // namespace
