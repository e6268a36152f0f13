// Animator: named states with lengths on layers, played from a normalized or a
// fixed time, advanced by game time x speed.
//
//   auto* anim = panel->AddComponent<engine::Animator>();
//   engine::AnimatorState open{"Open", 0.25f};
//   open.tracks.push_back({"alpha", engine::AnimationCurve::Linear(0, 0, 0.25f, 1)});
//   anim->layers.push_back({"Base", {open, {"Close", 0.25f}}});
//   anim->Play("Open");                    // the first layer that has it, from its start
//   anim->PlayInFixedTime("Close", 0, 0);  // layer 0, 0 s into the state
//   anim->pose().at("alpha");              // what the renderer reads
//
// Time. A state's time starts where Play puts it and grows by the frame's game-time
// delta x speed x the state's own speed, from the frame after the Play (a Play and a
// read in the same frame see exactly the time that was played). A state that does
// not loop stops at its length (normalized time 1, finished); a looping state's
// normalized time keeps growing, its whole part counting the loops done.
//
// Pose. A state may carry tracks: a named property ("alpha", "scale", "posX", ...)
// and a keyframed curve (curve.h) over the seconds since the state's start; a looping
// state evaluates its curves at the time within the current loop. The pose maps each
// property of the layers' current states to its value at the current time; a later
// layer overrides an earlier one. Properties that no current state animates are
// absent: the renderer keeps its own default.
// The meaning of a property name is agreed between the scene and the renderer.
//
// Activation puts every layer into its default state at time 0 (unless
// keepStateOnDisable), except a layer played while the animator was inactive: that
// Play takes effect when it activates.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/curve.h"
#include "engine/object.h"

namespace engine {

// One animated property of a state: a curve over the seconds since the state began.
struct AnimationTrack {
    std::string property;
    AnimationCurve curve;
};

struct AnimatorState {
    AnimatorState() = default;
    AnimatorState(std::string name_, float length_, bool loop_ = false)
        : name(std::move(name_)), length(length_), loop(loop_) {}

    std::string name;
    float length = 1.0f; // seconds
    bool loop = false;
    float speed = 1.0f; // multiplies the animator's speed
    std::vector<AnimationTrack> tracks;
};

struct AnimatorLayer {
    AnimatorLayer() = default;
    AnimatorLayer(std::string name_, std::vector<AnimatorState> states_, std::string defaultState_ = {})
        : name(std::move(name_)), states(std::move(states_)), defaultState(std::move(defaultState_)) {}

    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState; // entered on activation; empty or unknown = the first state
};

// What a layer is playing now.
struct AnimatorStateInfo {
    std::string name;            // empty when the layer has no state
    float length = 0.0f;         // seconds
    float time = 0.0f;           // seconds since the state's start (x speed)
    float normalizedTime = 0.0f; // time / length; 1 for a finished or zero-length state
    bool loop = false;
    bool finished = false; // a state that does not loop has reached its length
};

class Animator : public Cloneable<Animator> {
public:
    std::vector<AnimatorLayer> layers; // scene data
    float speed = 1.0f;
    bool keepStateOnDisable = false;

    // Plays `state` on `layer` (-1: the first layer that has it) from a normalized
    // time (0 = start, 1 = end) or a fixed time in seconds. An unknown state logs
    // "animator state not found", an unknown layer "animator layer not found", and
    // the current state is kept; each line names the animator's object.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0.0f);
    void PlayInFixedTime(const std::string& state, int layer = -1, float fixedTime = 0.0f);
    bool HasState(const std::string& state, int layer = -1) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    std::string currentStateName(int layer = 0) const { return GetCurrentAnimatorStateInfo(layer).name; }
    float normalizedTime(int layer = 0) const { return GetCurrentAnimatorStateInfo(layer).normalizedTime; }
    bool isFinished(int layer = 0) const { return GetCurrentAnimatorStateInfo(layer).finished; }

    // Advances every layer by deltaSeconds x speed at once; the frame call does this
    // with the game-time delta. For tools and previews.
    void Update(float deltaSeconds);

    // Property name -> value at the current times (see the header comment).
    const std::map<std::string, float, std::less<>>& pose() const { return m_Pose; }
    float GetPoseValue(std::string_view property, float fallback) const;

    // Parameters by name, for the scene and the renderer to read; nothing here acts
    // on them (states change only through Play). A trigger stays set until reset.
    void SetFloat(const std::string& name, float value) { m_Floats[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value) { m_Bools[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { m_Triggers.insert(name); }
    void ResetTrigger(const std::string& name) { m_Triggers.erase(name); }
    bool GetTrigger(const std::string& name) const { return m_Triggers.count(name) != 0; }

    void OnActivate() override;
    void OnDeactivate() override { m_Active.value = false; }
    void OnFrame() override;

private:
    struct LayerRun {
        int state = -1;
        double time = 0.0;
        std::uint64_t playFrame = 0; // frame of the last Play; time runs from the next
        bool playedWhileInactive = false;
    };

    void SyncRuns() const;
    int FindLayer(const std::string& state, int layer, int& stateIndex) const;
    void Start(int layer, int stateIndex, double time);
    void Advance(double delta, bool skipPlayedThisFrame);
    void RebuildPose();
    std::uint64_t FrameNow() const;

    mutable std::vector<LayerRun> m_Runs; // one per layer; grows with `layers`
    // Looked up by name thousands of times a frame by the renderer: std::less<> finds a
    // name given as text without building a string.
    std::map<std::string, float, std::less<>> m_Pose;
    std::vector<const std::string*> m_PoseSet; // the keys the last rebuild wrote (reused)
    std::map<std::string, float> m_Floats;
    std::map<std::string, bool> m_Bools;
    std::set<std::string> m_Triggers;
    // Live between OnActivate and OnDeactivate; a copy made by Instantiate starts
    // inactive whatever the original was.
    struct ActiveFlag {
        bool value = false;
        ActiveFlag() = default;
        ActiveFlag(const ActiveFlag&) {}
        ActiveFlag& operator=(const ActiveFlag&) { return *this; }
    } m_Active;
};

} // namespace engine
