// Slider values and change events, set from code (no pointer involved).
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

using engine::Slider;

namespace {

// Builds one slider per test and records the floats it raises through onValueChanged, so a test
// can compare both the stored value and the exact sequence of events. Tests drive the setters
// directly and clear the recorded events after any setup calls whose notifications should not
// count.
struct SliderValueFixture : ::testing::Test {
    engine::Scene scene;
    Slider* slider = nullptr;
    std::vector<float> events;
    void SetUp() override {
        slider = scene.CreateObject("FOV")->AddComponent<Slider>();
        slider->onValueChanged.Subscribe([this](float v) { events.push_back(v); });
    }
};

// The steps share one slider, so their order matters: each starts from the value the previous step
// left. The silent 0.2 must really be stored, or setting 0.2 again would raise an event.
TEST_F(SliderValueFixture, RaisesOnlyWhenTheClampedValueReallyChanges) {
    struct Step {
        const char* what;
        float set;
        bool notify;
        float wantValue;
        std::vector<float> wantEvents; // raised by this step
    };
    const Step steps[] = {
        {"a change", 0.5f, true, 0.5f, {0.5f}},         {"the same value again", 0.5f, true, 0.5f, {}},
        {"silent change", 0.2f, false, 0.2f, {}},       {"back to the silent value", 0.2f, true, 0.2f, {}},
        {"above the range", 1.7f, true, 1.0f, {1.0f}},  {"above again: still 1", 9.0f, true, 1.0f, {}},
        {"below the range", -3.0f, true, 0.0f, {0.0f}}, {"negative zero equals zero", -0.0f, true, 0.0f, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Without this, wantEvents would have to hold the events of all earlier steps too.
        events.clear();
        if (s.notify)
            slider->SetValue(s.set);
        else
            slider->SetValueWithoutNotify(s.set);
        EXPECT_EQ(slider->value(), s.wantValue);
        EXPECT_EQ(events, s.wantEvents);
    }
}

TEST_F(SliderValueFixture, RangeChangesReclampAndWholeNumbersRoundHalfToEven) {
    slider->SetMaxValue(10.0f);
    slider->SetMinValue(-10.0f);
    slider->SetValue(8.0f);
    // (8 - -10) / (10 - -10) = 18 / 20 = 0.9.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.9f);
    events.clear();
    slider->SetMaxValue(5.0f); // 8 no longer fits
    EXPECT_EQ(slider->value(), 5.0f);
    EXPECT_EQ(events, (std::vector<float>{5.0f}));

    slider->SetWholeNumbers(true);
    events.clear();
    // Rounding half up would give 3 here, while truncation would turn the 3.5 below into 3; only
    // half to even gives 2 and 4.
    slider->SetValue(2.5f);
    EXPECT_EQ(slider->value(), 2.0f);
    slider->SetValue(3.5f);
    EXPECT_EQ(slider->value(), 4.0f);
    slider->SetValue(4.4f); // rounds to the current value: no event
    EXPECT_EQ(events, (std::vector<float>{2.0f, 4.0f}));
}

// NaN compares unequal even to itself, so a plain "has it changed" test would let it through and
// raise an event.
TEST_F(SliderValueFixture, NotANumberIsLoggedAndIgnored) {
    slider->SetValue(0.3f);
    events.clear();
    engine::LogCapture log;
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider->value(), 0.3f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(log.Count("slider value is not a number on 'FOV' (Slider)"), 1);
}

TEST_F(SliderValueFixture, FillAndHandleAnchorsFollowTheValue) {
    auto* fill = scene.CreateObject("Fill", &slider->gameObject())->AddComponent<engine::RectTransform>();
    auto* handle = scene.CreateObject("Handle", &slider->gameObject())->AddComponent<engine::RectTransform>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->SetValue(0.25f);
    EXPECT_EQ(fill->anchorMin.x, 0.0f);
    EXPECT_EQ(fill->anchorMax.x, 0.25f);
    EXPECT_EQ(handle->anchorMin.x, 0.25f);
    slider->direction = Slider::Direction::RightToLeft;
    // Right to left, the fill grows from the right edge: it starts at 1 - 0.75 = 0.25 and ends at
    // 1, with the handle at 0.25.
    slider->SetValue(0.75f);
    EXPECT_EQ(fill->anchorMin.x, 0.25f);
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
    EXPECT_EQ(handle->anchorMax.x, 0.25f);
}

} // namespace
