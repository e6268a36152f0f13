// The potting window of an attempt: every aim, relative to the potting aim the search
// found, at which the game's own shot (same strike speed, table and step) drops the
// object ball into the target pocket; and where a struck aim fell against it.
//
//   Training::WindowShot shot{.Engine = engine, .CueBall = white, .ObjectBall = ob,
//                             .TargetPocket = pocket, .CueAt = cue, .ObjectAt = spot,
//                             .PottingAim = potAimDegrees};
//   Training::WindowTrials trials(shot);
//   Training::PottingWindow w = Training::FindPottingWindow(trials);  // w.Lower <= 0 <= w.Upper
//   Training::WindowFall f = Training::WhereShotFell(w, aimOffset, pottingAimFromCentre);
//
// A trial runs the engine's whole shot through the solver's public shot loop on the
// table's own balls and puts every ball back as it found it (state, pocket mark,
// recorded path), so the window can be found right after the strike, before the replay
// of the real shot reads those paths. Each trial costs one shot (see
// bench/training_bench.cpp); a window takes a few dozen.
#pragma once

#include <vector>

#include "engine/math.h"
#include "simulation/ball.h"

namespace Veltrane::Snooker::Physic {
class SnookerPhysicEngine;
class Pocket;
} // namespace Veltrane::Snooker::Physic

namespace Veltrane::Snooker::Training {

// The edges are found to this many degrees...
inline constexpr float kWindowResolution = 0.001f;
// ...no further out than this on either side...
inline constexpr float kWindowLimit = 10.0f;
// ...after probing outwards at this offset and then at doubling ones. A miss between
// two probes that both pot (a gap narrower than their spacing) goes unseen.
inline constexpr float kWindowFirstProbe = 0.01f;

// What a trial needs: the table (the engine with its solver, pockets and balls), the
// attempt's two balls where they stood at the strike, the pocket and the potting aim.
struct WindowShot {
    Physic::SnookerPhysicEngine* Engine = nullptr;
    Physic::Ball* CueBall = nullptr;
    Physic::Ball* ObjectBall = nullptr;
    Physic::Pocket* TargetPocket = nullptr;
    engine::Vector2 CueAt{};
    engine::Vector2 ObjectAt{};
    // World yaw in degrees: the aim the pot-angle search's direction gives.
    float PottingAim = 0.0f;
};

// Runs trials of one attempt. Every other active ball of the engine's list stands
// where its rendered ball stands, as the engine's own shot reads it.
class WindowTrials {
public:
    explicit WindowTrials(const WindowShot& shot);

    // Whether the shot struck at PottingAim + Offset (degrees, one float addition, as
    // a player's aim is) drops the object ball into the target pocket: the first pocket
    // whose capture circle one of its records reaches, as the replay drops it.
    bool Pots(float Offset);
    // Trials run so far.
    int Count() const { return m_Count; }
    // The object ball's recorded positions in the last trial at offset 0 (the potting
    // aim itself; the search's first trial), one per step; empty before it.
    const std::vector<engine::Vector2>& PottingAimPath() const { return m_PottingAimPath; }
    const WindowShot& Shot() const { return m_Shot; }

private:
    WindowShot m_Shot;
    int m_Count = 0;
    // Per ball of the engine's list: the state, mark and path put back after a trial
    // (the paths are swapped, not copied), and the room the trials record into.
    std::vector<Physic::BallStat> m_SavedState;
    std::vector<bool> m_SavedGoal;
    std::vector<Physic::BallPath> m_Paths;
    std::vector<Physic::Ball*> m_SavedStepBalls;
    std::vector<engine::Vector2> m_PottingAimPath;
};

// The contiguous window about the potting aim, in degrees from it.
struct PottingWindow {
    float Lower = 0.0f; // <= 0
    float Upper = 0.0f; // >= 0
    // False when the potting aim itself does not pot: the window is then [0, 0].
    bool PotsAtAim = false;
    // The edge reached kWindowLimit and was not looked for further out.
    bool LowerAtLimit = false;
    bool UpperAtLimit = false;
    // The nearest offsets beyond each edge that were tried and missed, at most
    // kWindowResolution out; 0 when the potting aim misses, the edge at the limit.
    float LowerMiss = 0.0f;
    float UpperMiss = 0.0f;
    int Trials = 0;
    float Width() const { return Upper - Lower; }
};

// Probes outwards from the potting aim on each side until a trial misses (or the limit
// is reached), then bisects between the last potting and the first missing offset to
// kWindowResolution. Lower and Upper are offsets that pot; one more resolution step out
// missed.
PottingWindow FindPottingWindow(WindowTrials& trials);

// The same search one trial at a time, so a frame loop can spread it over frames:
//   WindowSearch search;
//   while (!search.Done()) search.Step(trials);   // or a few Steps per frame
//   PottingWindow w = search.Result();      // what FindPottingWindow gives
// Between steps the table holds the real shot again (each trial puts it back). A plain
// value: give every Step the same trials.
class WindowSearch {
public:
    bool Done() const { return m_Phase == Phase::Done; }
    // Runs the next trial; nothing once Done.
    void Step(WindowTrials& trials);
    // The window; complete once Done.
    const PottingWindow& Result() const { return m_Window; }

private:
    enum class Phase { Aim, Probe, Bisect, Done };
    void FinishSide(float edge, float miss, bool atLimit);
    Phase m_Phase = Phase::Aim;
    float m_Side = -1.0f; // the lower edge first
    float m_Hit = 0.0f, m_Probe = kWindowFirstProbe, m_Miss = 0.0f;
    PottingWindow m_Window;
};

// Whether the computed shot drops the object ball into target: its pocket mark is set
// and the first pocket one of its records reaches is target, as the replay drops it.
bool DropsInTarget(const Physic::Ball& object, const std::vector<Physic::Pocket*>& pockets,
                   const Physic::Pocket* target);

// Where a struck aim fell: inside the window, or beyond it by Outside degrees, too full
// (Thick: too little cut) or too fine (Thin: too much cut).
enum class WindowSide { Inside, Thick, Thin };
struct WindowFall {
    WindowSide Side = WindowSide::Inside;
    float Outside = 0.0f; // degrees beyond the nearer edge; 0 inside
};

// AimOffset: the struck aim minus the potting aim, degrees. PottingAimFromCentre: the
// potting aim relative to the line from the cue ball to the object ball's centre
// (the sign gives the cut's side). Turning the aim away from that line cuts more, so
// the words mean the same on a left and a right cut; from a dead-straight potting aim
// every miss is a cut, thin.
WindowFall WhereShotFell(const PottingWindow& Window, float AimOffset, float PottingAimFromCentre);

} // namespace Veltrane::Snooker::Training
