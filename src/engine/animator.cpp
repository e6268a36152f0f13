// Animator state times, plays and the pose (behaviour described in animator.h).
#include "engine/animator.h"

#include <algorithm>

#include <cmath>

#include "engine/log.h"
#include "engine/scene.h"

namespace engine {

namespace {
// As the scene's waits: fifty frames of 0.02 s end a 1 s state in the fiftieth frame,
// although 0.02f summed fifty times falls just short of 1.
constexpr double kTimeSlack = 1e-5;
constexpr const char* kStateNotFound = "animator state not found";
constexpr const char* kLayerNotFound = "animator layer not found";
} // namespace

std::uint64_t Animator::FrameNow() const {
    return scene().time().frameCount;
}

// Runs pair with layers by index: a resize keeps the runs at indices that remain, and new ones
// start with state -1, which the other methods treat as playing nothing. It is const, over a
// mutable m_Runs, so that GetCurrentAnimatorStateInfo can call it too.
void Animator::SyncRuns() const {
    if (m_Runs.size() != layers.size()) m_Runs.resize(layers.size());
}

// The layer that will play `state`: `layer` itself, or the first holding it for -1.
// Returns -1 and logs when there is none.
int Animator::FindLayer(const std::string& state, int layer, int& stateIndex) const {
    // The casts keep this signed; compared with an unsigned size, -1 would turn into a huge number
    // and be refused.
    if (layer >= static_cast<int>(layers.size()) || layer < -1) {
        Debug::LogWarning(kLayerNotFound, *this);
        return -1;
    }
    // With three layers, -1 searches 0 to 2 and layer 1 searches 1 to 1. With no layers, -1 gives
    // 0 to -1, so the loop is skipped and the state is reported as not found.
    const int first = layer < 0 ? 0 : layer;
    const int last = layer < 0 ? static_cast<int>(layers.size()) - 1 : layer;
    for (int l = first; l <= last; ++l) {
        const auto& states = layers[l].states;
        for (size_t s = 0; s < states.size(); ++s)
            if (states[s].name == state) {
                stateIndex = static_cast<int>(s);
                return l;
            }
    }
    Debug::LogWarning(kStateNotFound, *this);
    return -1;
}

bool Animator::HasState(const std::string& state, int layer) const {
    if (layer >= static_cast<int>(layers.size()) || layer < -1) return false;
    for (int l = 0; l < static_cast<int>(layers.size()); ++l) {
        if (layer >= 0 && l != layer) continue;
        for (const auto& s : layers[l].states)
            if (s.name == state) return true;
    }
    return false;
}

// Both indices must already be valid. The pose is left stale here: each caller rebuilds it
// afterwards, so OnActivate can start several layers for one rebuild.
void Animator::Start(int layer, int stateIndex, double time) {
    SyncRuns();
    const AnimatorState& st = layers[layer].states[stateIndex];
    if (!(time >= 0.0)) time = 0.0; // negative or NaN
    // Starting 0.4 s into a 0.25 s state gives 0.25, finished at once. A looping state keeps the
    // 0.4, because its whole loops count in normalizedTime.
    if (!st.loop && time > st.length) time = st.length;
    LayerRun& run = m_Runs[layer];
    run.state = stateIndex;
    run.time = time;
    run.playFrame = FrameNow();
    // OnActivate reads and clears this mark, so that the default state does not replace the play.
    if (!m_Active.value) run.playedWhileInactive = true;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    int index = -1;
    const int l = FindLayer(state, layer, index);
    if (l < 0) return;
    // Normalized 0.5 of a 0.25 s state starts at 0.125 s.
    Start(l, index, static_cast<double>(normalizedTime) * layers[l].states[index].length);
    RebuildPose();
}

void Animator::PlayInFixedTime(const std::string& state, int layer, float fixedTime) {
    int index = -1;
    const int l = FindLayer(state, layer, index);
    if (l < 0) return;
    Start(l, index, fixedTime);
    RebuildPose();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    SyncRuns();
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return info;
    const LayerRun& run = m_Runs[layer];
    // `layers` is public, so its states can have shrunk since the play; a stale index reads as no
    // state.
    if (run.state < 0 || run.state >= static_cast<int>(layers[layer].states.size())) return info;
    const AnimatorState& st = layers[layer].states[run.state];
    info.name = st.name;
    info.length = st.length;
    info.time = static_cast<float>(run.time);
    info.loop = st.loop;
    if (st.length > 0.0f) {
        info.normalizedTime = static_cast<float>(run.time / st.length);
        if (!st.loop && info.normalizedTime > 1.0f) info.normalizedTime = 1.0f;
    } else {
        info.normalizedTime = 1.0f;
    }
    // No slack is needed, because Advance sets the time to exactly the length when it comes close
    // enough.
    info.finished = !st.loop && run.time >= st.length;
    return info;
}

void Animator::Update(float deltaSeconds) {
    // Passing false moves even a state played in this frame, unlike OnFrame.
    Advance(static_cast<double>(deltaSeconds) * speed, false);
    RebuildPose();
}

// `delta` already includes the animator's speed; only the state's own speed is applied here.
void Animator::Advance(double delta, bool skipPlayedThisFrame) {
    SyncRuns();
    const std::uint64_t now = FrameNow();
    for (size_t l = 0; l < layers.size(); ++l) {
        LayerRun& run = m_Runs[l];
        if (run.state < 0 || run.state >= static_cast<int>(layers[l].states.size())) continue;
        if (skipPlayedThisFrame && run.playFrame == now) continue;
        const AnimatorState& st = layers[l].states[run.state];
        run.time += delta * st.speed;
        // Running backwards stops at the start, for looping states too; the time does not wrap to
        // the end.
        if (run.time < 0.0) run.time = 0.0;
        if (!st.loop && run.time + kTimeSlack >= st.length) run.time = st.length;
    }
}

void Animator::RebuildPose() {
    SyncRuns();
    // Runs every frame: values are written into the entries already there and only the
    // properties no state sets any more are erased, so steady play allocates nothing.
    m_PoseSet.clear();
    for (size_t l = 0; l < layers.size(); ++l) {
        const LayerRun& run = m_Runs[l];
        if (run.state < 0 || run.state >= static_cast<int>(layers[l].states.size())) continue;
        const AnimatorState& st = layers[l].states[run.state];
        double t = run.time;
        // At 0.6 s a 0.25 s loop is evaluated at 0.1 s. Only the local copy wraps; run.time keeps
        // the total.
        if (st.loop && st.length > 0.0f) t = std::fmod(t, static_cast<double>(st.length));
        for (const AnimationTrack& track : st.tracks) {
            const float value = track.curve.Evaluate(static_cast<float>(t));
            auto it = m_Pose.find(track.property);
            if (it == m_Pose.end()) it = m_Pose.emplace(track.property, value).first;
            it->second = value;
            // Map nodes do not move when others are inserted, so these key addresses stay valid
            // through the pass. A property set by two layers is listed twice, which does not
            // matter to the search below.
            m_PoseSet.push_back(&it->first);
        }
    }
    for (auto it = m_Pose.begin(); it != m_Pose.end();) {
        const bool set = std::find(m_PoseSet.begin(), m_PoseSet.end(), &it->first) != m_PoseSet.end();
        it = set ? std::next(it) : m_Pose.erase(it);
    }
}

float Animator::GetPoseValue(std::string_view property, float fallback) const {
    auto it = m_Pose.find(property);
    return it == m_Pose.end() ? fallback : it->second;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = m_Floats.find(name);
    return it == m_Floats.end() ? 0.0f : it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = m_Bools.find(name);
    return it != m_Bools.end() && it->second;
}

void Animator::OnActivate() {
    // Must come before the Start calls below, or they would mark their own runs as played while
    // inactive and the next activation would skip its reset.
    m_Active.value = true;
    SyncRuns();
    for (size_t l = 0; l < layers.size(); ++l) {
        LayerRun& run = m_Runs[l];
        if (run.playedWhileInactive) {
            run.playedWhileInactive = false;
            continue;
        }
        // On a first activation the state is still -1, so the default state is entered even with
        // keepStateOnDisable.
        if (keepStateOnDisable && run.state >= 0) continue;
        const AnimatorLayer& layer = layers[l];
        int index = layer.states.empty() ? -1 : 0;
        for (size_t s = 0; s < layer.states.size() && !layer.defaultState.empty(); ++s)
            if (layer.states[s].name == layer.defaultState) index = static_cast<int>(s);
        // A layer without states drops whatever run it had, including an old index and time.
        if (index < 0) {
            run = {};
            continue;
        }
        Start(static_cast<int>(l), index, 0.0);
    }
    RebuildPose();
}

void Animator::OnFrame() {
    // Passing true holds back a state played earlier in this same frame, whichever component ran
    // first.
    Advance(static_cast<double>(scene().time().deltaTime) * speed, true);
    RebuildPose();
}

} // namespace engine
