// Named sounds: first entry wins, exact names, delayed plays; and the rendered ball's
// pocket sound, once per drop although the replay reports the pot every tick.
#include <gtest/gtest.h>

#include <functional>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/audio_controller.h"
#include "simulation/physical_ball.h"

namespace {

using Veltrane::Snooker::AudioController;
using Veltrane::Snooker::Sound;

// Drives the audio controller and the ball's sounds inside a real scene and judges them by each
// source's play count, so no audio is heard or compared. The fixture fills the sound list before
// the scene starts, and the tests read an entry's source only after that. Game time passes only
// through explicit frames, which lets a delayed play be pinned to one frame. The later tests build
// scenes of their own: one for a ball's collision clip, one for button presses through the UI
// event system.
struct AudioControllerTest : ::testing::Test {
    engine::Scene scene;
    AudioController* ac = nullptr;
    void SetUp() override {
        ac = scene.CreateObject("Audio")->AddComponent<AudioController>();
        auto clip = [](const char* n) { return engine::AudioClip::Create(n, 2.0f); };
        // Two entries share a name but differ in clip and volume, so the counts at index 0 and 1
        // tell which one a lookup chose. "Pocket" is index 2.
        ac->Sounds = {Sound{"Strike", clip("strike-a"), 0.8f}, Sound{"Strike", clip("strike-b"), 1.0f},
                      Sound{"Pocket", clip("pocket"), 1.0f}};
        scene.Start();
    }
    int Plays(int entry) const { return static_cast<int>(ac->Sounds[entry].source->playCount()); }
};

TEST_F(AudioControllerTest, EachEntryHasItsOwnSourceAndTheFirstNameWins) {
    // The per-entry counts rest on this: with one shared source, Plays(0) and Plays(1) could never
    // differ.
    ASSERT_NE(ac->Sounds[0].source, ac->Sounds[1].source);
    EXPECT_EQ(ac->Sounds[0].source->volume, 0.8f);
    ac->Play("Strike");
    EXPECT_EQ(Plays(0), 1);
    EXPECT_EQ(Plays(1), 0) << "a later entry with the same name never plays";

    // Capturing starts after the successful play, so the single message counted belongs to the
    // lower-case name.
    engine::LogCapture log;
    ac->Play("strike");
    EXPECT_EQ(log.Count("sound missing"), 1) << "names compare with their case";
    EXPECT_EQ(Plays(0), 1);
}

TEST_F(AudioControllerTest, DelayedPlayWaitsGameTimeWhileOthersPlayAtOnce) {
    ac->Play("Strike", 0.9f);
    // Asked for while the strike is still waiting: a pending delay must not hold back another
    // sound.
    ac->Play("Pocket");
    EXPECT_EQ(Plays(2), 1);
    EXPECT_EQ(Plays(0), 0);
    // 44 frames of 0.02 s reach 0.88 s, short of the 0.9 s delay; the 45th reaches 0.90 s.
    for (int i = 0; i < 44; ++i)
        scene.Frame(0.02f);
    EXPECT_EQ(Plays(0), 0) << "not before 0.9 s";
    scene.Frame(0.02f);
    EXPECT_EQ(Plays(0), 1) << "on the 45th frame of 0.02 s";
}

TEST_F(AudioControllerTest, PocketSoundsOncePerDrop) {
    auto* obj = scene.CreateObject("Ball");
    auto* ball = obj->AddComponent<Veltrane::Snooker::Physic::PhysicalBall>();
    ball->ThisBallGameObject = obj;
    ball->AC = ac;
    // The replay calls the goal on every tick while the record lies in the pocket.
    for (int tick = 0; tick < 10; ++tick) {
        ball->PhysicalBallGoal();
        ball->SetBallPoistionPhysically({170, 0, 80});
    }
    EXPECT_EQ(Plays(2), 1);
    EXPECT_TRUE(ball->IsDropping());
    // Without this reset the ball still counts as dropping, and the next goal would stay silent
    // like the nine repeats above.
    ball->ResetPhysicalBall(); // the next attempt
    ball->PhysicalBallGoal();
    EXPECT_EQ(Plays(2), 2) << "a new drop sounds again";
}

TEST(PhysicalBallClickTest, CollisionClipPlaysFromTheStartOnTheBallsSource) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("White");
    auto* ball = obj->AddComponent<Veltrane::Snooker::Physic::PhysicalBall>();
    ball->As = obj->AddComponent<engine::AudioSource>();
    ball->Collision = engine::AudioClip::Create("click", 0.05f);
    scene.Start();
    ball->PlayCollisionClip();
    // No frame runs between the two calls, so the second comes while the clip has not advanced,
    // and it must still count as a play.
    ball->PlayCollisionClip();
    EXPECT_EQ(ball->As->clip, ball->Collision);
    EXPECT_EQ(ball->As->playCount(), 2);
    EXPECT_EQ(ball->As->time(), 0.0f);
}

} // namespace

namespace {

using engine::GameObject;
using Veltrane::Snooker::AudioController;
using Veltrane::Snooker::Sound;

// Presses: a pointer's click on a button plays the press sound once, on every button of
// the scene, made before or after the controller; a refused press, a drag off the
// button, a code-raised click and a deactivated controller are silent.
TEST(AudioControllerPress, EveryButtonAPlayerPressesClicksOnce) {
    engine::Scene scene;
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>()->screenSize = {800, 600};
    canvas->AddComponent<engine::RectTransform>();
    auto* events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    auto button = [&](const char* name, float x) {
        GameObject* o = scene.CreateObject(name, canvas);
        auto* rt = o->AddComponent<engine::RectTransform>();
        // With anchors and pivot all at the corner, x is the button's left edge: 480 units wide is
        // 480 * 800 / 1920 = 200 pixels, so "Early" covers pixels 0 to 200.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        // The canvas is 1920 units wide on 800 pixels: x units are x * 800 / 1920 pixels.
        rt->anchoredPosition = {x, 0};
        rt->sizeDelta = {480, 480};
        o->AddComponent<engine::Image>();
        return o->AddComponent<engine::Button>();
    };
    engine::Button* early = button("Early", 0);
    auto* ac = scene.CreateObject("Audio")->AddComponent<AudioController>();
    ac->Sounds = {Sound{"Press", engine::AudioClip::Create("Press", 0.03f), 0.5f}};
    ac->PressSound = "Press";
    scene.Start();
    // Created after the scene has started, so a controller that looked for buttons only at its
    // start would miss it.
    engine::Button* late = button("Late", 960); // pixels 400..600
    auto presses = [&] { return ac->Sounds[0].source->playCount(); };
    // Separate down and up points let one helper make both a tap and a drag off the button.
    auto tap = [&](engine::Vector2 down, engine::Vector2 up) {
        events->PointerDown(0, down);
        events->PointerUp(0, up);
        scene.Frame(0.02f);
    };

    // The cases run in order on one scene, so each that switches something off must switch it back
    // on before it ends.
    struct Case {
        const char* what;
        std::function<void()> act;
        int clicks;
    } cases[] = {
        {"a tap on a button made before the controller",
         [&] {
             tap({50, 50}, {50, 50});
         },
         1},
        {"a tap on one made after it",
         [&] {
             tap({450, 50}, {450, 50});
         },
         1},
        {"a tap beside both",
         [&] {
             // Pixel 300 lies in the gap between the buttons, which end at 200 and begin at 400.
             tap({300, 50}, {300, 50});
         },
         0},
        {"a press dragged off before release",
         [&] {
             tap({50, 50}, {300, 50});
         },
         0},
        {"a refused press",
         [&] {
             late->interactable = false;
             tap({450, 50}, {450, 50});
             late->interactable = true;
         },
         0},
        {"a click raised by code", [&] { early->onClick.Invoke(); }, 0},
        {"a tap with the controller switched off",
         [&] {
             ac->SetEnabled(false);
             tap({50, 50}, {50, 50});
             ac->SetEnabled(true);
         },
         0},
        {"and on again",
         [&] {
             // Shows that switching the controller back on restores the sound, and with one click
             // per press, not two.
             tap({50, 50}, {50, 50});
         },
         1},
    };
    for (const Case& c : cases) {
        // The count keeps growing across the cases, so only the increase made by this one is
        // compared.
        const int before = presses();
        c.act();
        EXPECT_EQ(presses() - before, c.clicks) << c.what;
    }
}

} // namespace
