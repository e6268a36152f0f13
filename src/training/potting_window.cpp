// The potting window: trials of the real shot and the search for the window's edges;
// see potting_window.h.
#include "training/potting_window.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/detmath.h"
#include "engine/object.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/physical_ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "simulation/snooker_physic_engine.h"

namespace Veltrane::Snooker::Training {

using engine::Vector2;
using Physic::Ball;
using Physic::BallStat;
using Physic::Pocket;
using Physic::SnookerMath;

WindowTrials::WindowTrials(const WindowShot& shot) : m_Shot(shot) {
    assert(shot.Engine && shot.Engine->Solver && shot.CueBall && shot.ObjectBall && shot.TargetPocket &&
           "WindowTrials: give the engine (with its solver), both balls and the target pocket");
    const std::size_t n = shot.Engine->BallsOnTable.size();
    m_SavedState.resize(n);
    m_SavedGoal.resize(n);
    m_Paths.resize(n);
    m_SavedStepBalls.reserve(n);
}

// Before: the balls hold whatever the game left in them (the real shot's paths, at the
// strike). After: exactly that again; only the solver's cull data and its memo of
// exact results may have changed. In between, the engine's shot from StartSimulation
// step 2 on: balls at rest where they stood, the cue ball struck along the aim.
bool WindowTrials::Pots(float Offset) {
    assert(m_Shot.CueBall->gameObject().activeInHierarchy() &&
           m_Shot.ObjectBall->gameObject().activeInHierarchy() &&
           "WindowTrials::Pots: both balls of the attempt must be active, as at a strike");
    ++m_Count;
    Physic::SnookerPhysicEngine& e = *m_Shot.Engine;
    Physic::NumericalColliderSolver& solver = *e.Solver;
    const std::vector<Ball*>& balls = e.BallsOnTable;

    // 1. Set the real shot aside and stand the balls at the strike. The shot neither
    // moves nor reads an inactive ball, so those are left alone.
    m_SavedStepBalls = solver.NextFrameBallPosition;
    const int steps = e.SimulationStepCount();
    for (std::size_t i = 0; i < balls.size(); ++i) {
        Ball* b = balls[i];
        if (!b->gameObject().activeInHierarchy()) continue;
        m_SavedState[i] = b->Ballstat;
        m_SavedGoal[i] = b->SimulationGoal;
        std::swap(b->SimulationPath, m_Paths[i]);
        b->SimulationPath.clear();
        b->ReserveSimulationPath(static_cast<std::size_t>(steps));
        b->SimulationGoal = false;
        Vector2 at = b->PhysicalBall ? b->PhysicalBall->GetVector2Position() : b->Ballstat.Position;
        if (b == m_Shot.CueBall) at = m_Shot.CueAt;
        if (b == m_Shot.ObjectBall) at = m_Shot.ObjectAt;
        b->Ballstat = BallStat{b->Ballstat.CollisionWithBall, at, Vector2{0.0f, 0.0f}};
    }
    // The strike as the engine gives it (WhiteBallStrikeDirection, normalised, times
    // the strike speed).
    const float aim = m_Shot.PottingAim + Offset;
    const float theta = (aim * SnookerMath::Pi) / 180.0f;
    const Vector2 dir{engine::det::Sin(theta), engine::det::Cos(theta)};
    m_Shot.CueBall->Ballstat = BallStat{false, m_Shot.CueAt, dir.Normalized() * e.InitialWhiteBallSpeed};

    // 2. The shot: the solver's own loop when it takes it, else the engine's plain one
    // (the solver's tests prove the two give the same records).
    solver.NextFrameBallPosition.reserve(balls.size());
    solver.RefreshColliderCache();
    Ball* object = m_Shot.ObjectBall;
    if (!(solver.m_Culling && solver.SnookerEngine == &e && solver.RunShot(balls, object, steps))) {
        for (int step = 0; step < steps; ++step) {
            solver.ThisFrameDynamicColliderSnapShot(balls);
            const Vector2 at = object->GetBallStat(step).Position;
            for (Pocket* pocket : e.Pockets)
                if (pocket->CheckBallGoal(at)) object->SimulationGoal = true;
        }
    }

    // 3. Where the object ball drops: the first pocket one of its records reaches.
    const bool pots = DropsInTarget(*object, e.Pockets, m_Shot.TargetPocket);

    // 4. Keep the potting aim's own record of the object ball (the search's first trial),
    // then put the real shot back.
    if (Offset == 0.0f) {
        m_PottingAimPath.clear();
        for (const BallStat& s : object->SimulationPath)
            m_PottingAimPath.push_back(s.Position);
    }
    for (std::size_t i = 0; i < balls.size(); ++i) {
        Ball* b = balls[i];
        if (!b->gameObject().activeInHierarchy()) continue;
        std::swap(b->SimulationPath, m_Paths[i]);
        b->Ballstat = m_SavedState[i];
        b->SimulationGoal = m_SavedGoal[i];
    }
    solver.NextFrameBallPosition = m_SavedStepBalls;
    return pots;
}

// Each side: probes at 0.01, 0.02, 0.04 … (capped at the limit) until one misses,
// then halves the bracket between the last hit and that miss; the lower side first.
void WindowSearch::Step(WindowTrials& trials) {
    switch (m_Phase) {
    case Phase::Aim:
        m_Window.PotsAtAim = trials.Pots(0.0f);
        m_Phase = m_Window.PotsAtAim ? Phase::Probe : Phase::Done;
        break;
    case Phase::Probe:
        if (trials.Pots(m_Side * m_Probe)) {
            m_Hit = m_Probe;
            if (m_Probe >= kWindowLimit)
                FinishSide(m_Hit, m_Hit, true);
            else
                m_Probe = std::min(m_Probe * 2.0f, kWindowLimit);
        } else {
            m_Miss = m_Probe;
            m_Phase = Phase::Bisect;
            if (m_Miss - m_Hit <= kWindowResolution) FinishSide(m_Hit, m_Miss, false);
        }
        break;
    case Phase::Bisect: {
        const float mid = (m_Hit + m_Miss) * 0.5f;
        if (trials.Pots(m_Side * mid))
            m_Hit = mid;
        else
            m_Miss = mid;
        if (m_Miss - m_Hit <= kWindowResolution) FinishSide(m_Hit, m_Miss, false);
        break;
    }
    case Phase::Done:
        break;
    }
    m_Window.Trials = trials.Count();
}

void WindowSearch::FinishSide(float edge, float miss, bool atLimit) {
    if (m_Side < 0.0f) {
        m_Window.Lower = -edge;
        m_Window.LowerMiss = -miss;
        m_Window.LowerAtLimit = atLimit;
        m_Side = 1.0f;
        m_Hit = 0.0f;
        m_Probe = kWindowFirstProbe;
        m_Phase = Phase::Probe;
        return;
    }
    m_Window.Upper = edge;
    m_Window.UpperMiss = miss;
    m_Window.UpperAtLimit = atLimit;
    m_Phase = Phase::Done;
}

PottingWindow FindPottingWindow(WindowTrials& trials) {
    WindowSearch search;
    while (!search.Done())
        search.Step(trials);
    return search.Result();
}

bool DropsInTarget(const Physic::Ball& object, const std::vector<Physic::Pocket*>& pockets,
                   const Physic::Pocket* target) {
    if (!object.SimulationGoal) return false;
    for (const BallStat& s : object.SimulationPath)
        for (const Pocket* pocket : pockets)
            if (pocket->CheckBallGoal(s.Position)) return pocket == target;
    return false;
}

WindowFall WhereShotFell(const PottingWindow& Window, float AimOffset, float PottingAimFromCentre) {
    if (AimOffset >= Window.Lower && AimOffset <= Window.Upper) return WindowFall{};
    const bool beyondUpper = AimOffset > Window.Upper;
    const float outside = beyondUpper ? AimOffset - Window.Upper : Window.Lower - AimOffset;
    // Away from the centre line is more cut. A straight potting aim has no thick side.
    const bool awayFromCentre = PottingAimFromCentre == 0.0f || (PottingAimFromCentre > 0.0f) == beyondUpper;
    return WindowFall{.Side = awayFromCentre ? WindowSide::Thin : WindowSide::Thick, .Outside = outside};
}

} // namespace Veltrane::Snooker::Training
