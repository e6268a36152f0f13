// The value pop-up: the coloured animation plays Delay seconds after each activation,
// in the colour read after the wait, once, however often it was re-activated during
// the wait. Frames of 0.02 s.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/scene.h"
#include "player/image_popup_ui.h"
#include "scene/widget_data.h"

namespace {

using Veltrane::Snooker::ImagePopupUI;
using Veltrane::Snooker::PopupMode;

constexpr float kDt = 0.02f;

struct ImagePopupTest : ::testing::Test {
    engine::Scene scene;
    scenes::PopupParts parts;
    ImagePopupUI* popup = nullptr;
    void SetUp() override {
        parts = scenes::MakePopup(scene, nullptr, "PopPercentage", 0.5f);
        popup = parts.popup;
        scene.Start();
        scene.Frame(kDt);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(kDt);
    }
    std::string Playing() const { return parts.animator->currentStateName(); }
    void Show() {
        parts.object->SetActive(false);
        parts.object->SetActive(true);
    }
};

TEST_F(ImagePopupTest, EachModePlaysItsColourAfterTheDelay) {
    struct Case {
        PopupMode mode;
        const char* want;
    };
    for (const Case c : {Case{PopupMode::Green, "UIPopGreen"}, Case{PopupMode::Yellow, "UIPopYellow"},
                         Case{PopupMode::Red, "UIPopRed"}, Case{static_cast<PopupMode>(7), "Idle"}}) {
        SCOPED_TRACE(c.want);
        popup->CurrentPopupMode = c.mode;
        engine::LogCapture log;
        Show();
        Run(24);
        EXPECT_EQ(Playing(), "Idle") << "not before 0.5 s";
        Run(1);
        EXPECT_EQ(Playing(), c.want);
        EXPECT_EQ(parts.animator->GetCurrentAnimatorStateInfo().time, 0.0f) << "from its start";
        EXPECT_TRUE(log.Entries().empty()) << "an unknown mode plays nothing, quietly";
    }
}

TEST_F(ImagePopupTest, ZeroDelayPlaysAtTheNextResumptionNotInsideTheActivation) {
    popup->Delay = 0.0f;
    popup->CurrentPopupMode = PopupMode::Red;
    Show();
    EXPECT_EQ(Playing(), "Idle");
    scene.Frame(kDt);
    EXPECT_EQ(Playing(), "UIPopRed");
}

TEST_F(ImagePopupTest, TheModeIsReadAfterTheWait) {
    popup->CurrentPopupMode = PopupMode::Green;
    Show();
    Run(10);
    popup->CurrentPopupMode = PopupMode::Yellow;
    Run(15);
    EXPECT_EQ(Playing(), "UIPopYellow");
}

// Re-activated 0.3 s into its wait: the first wait is gone (nothing at 0.5 s), the
// new one runs its full 0.5 s, and only one routine is ever pending.
TEST_F(ImagePopupTest, RestartedDuringItsWaitPlaysOnceAfterTheFullDelay) {
    popup->CurrentPopupMode = PopupMode::Green;
    Show();
    Run(15);
    Show();
    EXPECT_EQ(scene.RunningRoutineCount(popup), 1);
    Run(24);
    EXPECT_EQ(Playing(), "Idle") << "the first activation's wait was cancelled";
    Run(1);
    EXPECT_EQ(Playing(), "UIPopGreen");
    EXPECT_EQ(scene.RunningRoutineCount(popup), 0);
    Run(10);
    // Played once: a second play would have restarted the state's clock.
    EXPECT_NEAR(parts.animator->GetCurrentAnimatorStateInfo().time, 10 * kDt, 1e-5f);
}

// Disabled and enabled again while its object stays active: the old routine survived
// the disabling, so the activation itself must cancel it.
TEST_F(ImagePopupTest, ReEnabledDuringItsWaitRestartsTheWait) {
    popup->CurrentPopupMode = PopupMode::Red;
    Show();
    Run(15);
    popup->SetEnabled(false);
    popup->SetEnabled(true);
    EXPECT_EQ(scene.RunningRoutineCount(popup), 1);
    Run(24);
    EXPECT_EQ(Playing(), "Idle");
    Run(1);
    EXPECT_EQ(Playing(), "UIPopRed");
}

TEST_F(ImagePopupTest, HiddenDuringTheWaitNeverPlaysButADisabledOneDoes) {
    Show();
    Run(10);
    parts.object->SetActive(false);
    EXPECT_EQ(scene.RunningRoutineCount(popup), 0);

    Show();
    Run(10);
    popup->SetEnabled(false); // routines outlive a disabled component
    Run(15);
    EXPECT_EQ(Playing(), "UIPopGreen");
}

} // namespace
