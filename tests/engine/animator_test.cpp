// Animator: play from normalized and fixed times, speed, clamping and loops, the
// pose from state tracks, unknown states, activation, and frame-order independence.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/scene.h"

using engine::AnimationCurve;
using engine::Animator;
using engine::AnimatorLayer;
using engine::AnimatorState;
using engine::Scene;

namespace {

// Frame times of 0.02 s summed in doubles and multiplied by float speeds; 1e-5
// still rejects a frame too many or too few (0.02) and a wrong speed factor.
constexpr float kTimeTol = 1e-5f;

// "CueAction" moves posZ from 0 to -10 in 0.5 s and back by 1 s; "Idle" is the
// default; layer 1 holds a looping "Pulse" of 0.5 s whose alpha rises 0 -> 1.
struct AnimatorFixture : ::testing::Test {
    Scene scene;
    Animator* anim = nullptr;
    engine::GameObject* obj = nullptr;

    void SetUp() override {
        obj = scene.CreateObject("Cue");
        anim = obj->AddComponent<Animator>();
        AnimatorState cue{"CueAction", 1.0f};
        cue.tracks.push_back({"posZ", AnimationCurve({{0.0f, 0.0f, -20.0f, -20.0f},
                                                      {0.5f, -10.0f, 0.0f, 0.0f},
                                                      {1.0f, 0.0f, 20.0f, 20.0f}})});
        AnimatorState idle{"Idle", 0.0f};
        AnimatorState pulse{"Pulse", 0.5f, true};
        pulse.tracks.push_back({"alpha", AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f)});
        anim->layers.push_back(AnimatorLayer{"Base", {cue, idle}, "Idle"});
        anim->layers.push_back(AnimatorLayer{"Overlay", {pulse}});
    }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            scene.Frame(dt);
    }
};

TEST_F(AnimatorFixture, ActivationEntersEachLayersDefaultState) {
    scene.Start();
    EXPECT_EQ(anim->currentStateName(0), "Idle");
    EXPECT_EQ(anim->currentStateName(1), "Pulse"); // no default named: the first state
    EXPECT_TRUE(anim->isFinished(0));              // zero length: done at once
}

TEST_F(AnimatorFixture, PlayFromNormalizedOrFixedTimeShowsThatTimeUntilTheNextFrame) {
    scene.Start();
    struct Case {
        bool fixed;
        float at;
        float expectNormalized;
    };
    const Case cases[] = {{false, 0.0f, 0.0f}, {false, 0.5f, 0.5f}, {true, 0.25f, 0.25f}, {false, 1.0f, 1.0f},
                          {false, 3.0f, 1.0f}, {true, 7.0f, 1.0f},  {false, -1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        if (c.fixed)
            anim->PlayInFixedTime("CueAction", 0, c.at);
        else
            anim->Play("CueAction", 0, c.at);
        EXPECT_EQ(anim->currentStateName(0), "CueAction");
        EXPECT_FLOAT_EQ(anim->normalizedTime(0), c.expectNormalized);
        EXPECT_EQ(anim->isFinished(0), c.expectNormalized == 1.0f);
    }
    // At 0.5 s the pose is the middle key at once, before any frame.
    anim->Play("CueAction", 0, 0.5f);
    EXPECT_FLOAT_EQ(anim->GetPoseValue("posZ", 99.0f), -10.0f);
    Frames(1);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).time, 0.52f, kTimeTol);
}

TEST_F(AnimatorFixture, SpeedScalesAdvanceAndZeroFreezesOnTheFirstFrame) {
    scene.Start();
    struct Case {
        float speed;
        float expectTime; // after 10 frames of 0.02 s
    };
    for (const Case c : {Case{1.0f, 0.2f}, Case{2.0f, 0.4f}, Case{0.5f, 0.1f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        anim->speed = c.speed;
        anim->PlayInFixedTime("CueAction", 0, 0.0f);
        Frames(10);
        EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).time, c.expectTime, kTimeTol);
    }
    // Speed 0 at fixed time 0: the cue rests on the first pose frame after frame.
    EXPECT_FLOAT_EQ(anim->GetPoseValue("posZ", 99.0f), 0.0f);
    EXPECT_FALSE(anim->isFinished(0));
}

TEST_F(AnimatorFixture, AdvancesOnGameTime) {
    scene.Start();
    anim->Play("CueAction", 0, 0.0f);
    scene.time().timeScale = 0.0f;
    Frames(10);
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 0.0f);
    scene.time().timeScale = 0.5f;
    Frames(10);
    EXPECT_NEAR(anim->normalizedTime(0), 0.1f, kTimeTol);
}

TEST_F(AnimatorFixture, NonLoopingStateClampsAtItsEndAndLoopingStateWraps) {
    scene.Start();
    anim->Play("CueAction", 0, 0.0f);
    Frames(49);
    EXPECT_FALSE(anim->isFinished(0));
    Frames(1);
    EXPECT_TRUE(anim->isFinished(0)); // 50 x 0.02 s reach the 1 s length, not 51
    Frames(20);
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 1.0f);
    EXPECT_FLOAT_EQ(anim->GetPoseValue("posZ", 99.0f), 0.0f); // end key, not past it

    // Pulse: 0.7 s into a 0.5 s loop is 1.4 loops, the curve at 0.2 s.
    anim->Play("Pulse", 1, 0.0f);
    Frames(35);
    EXPECT_NEAR(anim->normalizedTime(1), 1.4f, 1e-4f);
    EXPECT_FALSE(anim->isFinished(1));
    EXPECT_NEAR(anim->GetPoseValue("alpha", 99.0f), 0.4f, 1e-4f);
}

TEST_F(AnimatorFixture, LayerMinusOnePlaysOnTheFirstLayerHoldingTheState) {
    scene.Start();
    anim->Play("CueAction");
    anim->Play("Pulse", -1, 0.5f);
    EXPECT_EQ(anim->currentStateName(0), "CueAction");
    EXPECT_EQ(anim->currentStateName(1), "Pulse");
    EXPECT_FLOAT_EQ(anim->normalizedTime(1), 0.5f);
    // Both layers' tracks are in the pose.
    EXPECT_TRUE(anim->pose().count("posZ"));
    EXPECT_FLOAT_EQ(anim->GetPoseValue("alpha", 99.0f), 0.5f);
}

TEST_F(AnimatorFixture, UnknownStateOrLayerLogsAndKeepsTheCurrentState) {
    scene.Start();
    anim->Play("CueAction", 0, 0.25f);
    engine::LogCapture log;
    anim->Play("cueaction"); // names are case-sensitive
    anim->Play("Pulse", 0);  // exists, but on another layer
    anim->PlayInFixedTime("CueAction", 5, 0.0f);
    EXPECT_EQ(log.Count("animator state not found on 'Cue' (Animator)"), 2);
    EXPECT_EQ(log.Count("animator layer not found on 'Cue' (Animator)"), 1);
    EXPECT_EQ(anim->currentStateName(0), "CueAction");
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 0.25f);
}

TEST_F(AnimatorFixture, ReactivationResetsUnlessPlayedWhileInactive) {
    scene.Start();
    anim->Play("CueAction", 0, 0.5f);
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_EQ(anim->currentStateName(0), "Idle");

    // A panel played while hidden shows that state once it is shown.
    obj->SetActive(false);
    anim->Play("CueAction", 0, 1.0f);
    obj->SetActive(true);
    EXPECT_EQ(anim->currentStateName(0), "CueAction");
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 1.0f);

    anim->keepStateOnDisable = true;
    anim->Play("CueAction", 0, 0.5f);
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 0.5f);
}

// A Play made during a frame by another component shows exactly the played time at
// the end of that frame, whether that component runs before or after the animator.
class PlayOnFrame : public engine::Cloneable<PlayOnFrame> {
public:
    Animator* target = nullptr;
    int frame = 3;
    void OnFrame() override {
        if (scene().time().frameCount == static_cast<std::uint64_t>(frame))
            target->Play("CueAction", 0, 0.5f);
    }
};

TEST(AnimatorOrderTest, PlayDuringAFrameIsNotAdvancedInThatFrameWhateverTheOrder) {
    for (bool driverFirst : {true, false}) {
        SCOPED_TRACE(driverFirst);
        Scene scene;
        auto* obj = scene.CreateObject("Cue");
        PlayOnFrame* driver = driverFirst ? obj->AddComponent<PlayOnFrame>() : nullptr;
        auto* anim = obj->AddComponent<Animator>();
        anim->layers.push_back(AnimatorLayer{"Base", {AnimatorState{"CueAction", 1.0f}}});
        if (!driver) driver = obj->AddComponent<PlayOnFrame>();
        driver->target = anim;
        scene.Start();
        for (int i = 0; i < 3; ++i)
            scene.Frame(0.02f);
        EXPECT_FLOAT_EQ(anim->normalizedTime(0), 0.5f);
        scene.Frame(0.02f);
        EXPECT_NEAR(anim->normalizedTime(0), 0.52f, kTimeTol);
    }
}

TEST(AnimatorCloneTest, InstantiatedCopyHasTheStatesAndStartsInItsDefault) {
    Scene scene;
    auto* obj = scene.CreateObject("Panel");
    auto* anim = obj->AddComponent<Animator>();
    anim->layers.push_back(
        AnimatorLayer{"Base", {AnimatorState{"Open", 0.3f}, AnimatorState{"Close", 0.3f}}, "Close"});
    scene.Start();
    anim->Play("Open", 0, 0.5f);
    auto* copy = scene.Instantiate(*obj)->GetComponent<Animator>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->currentStateName(0), "Close");
    EXPECT_EQ(anim->currentStateName(0), "Open");
}

} // namespace
