// SnookerPhysicEngine: the shot computation, the fixed-tick replay and the gathering
// of the table's colliders.
#include "simulation/snooker_physic_engine.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/detmath.h"
#include "engine/scene.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/colliders.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/physical_ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"

namespace Veltrane::Snooker::Physic {

using engine::Vector2;

namespace {
// The replay shows no more than this many seconds of a shot.
constexpr float kReplaySeconds = 10.0f;
// The culled shot loop keeps the pockets' capture bounds on the stack; more pockets
// than this take the plain loop.
constexpr std::size_t kMaxCulledPockets = 16;
} // namespace

float SnookerPhysicEngine::PottingAngleRad() const {
    return (PlayerController->CurrentAimAngleWorld * SnookerMath::Pi) / 180.0f;
}

Ball* SnookerPhysicEngine::WhiteBall() const {
    assert(PlayerController &&
           "SnookerPhysicEngine: set PlayerController (the aim and the cue ball) in the scene");
    return PlayerController->WhiteBall;
}

Vector2 SnookerPhysicEngine::WhiteBallStrikeDirection() const {
    const float thetaRad = (PlayerController->CurrentAimAngleWorld * SnookerMath::Pi) / 180.0f;
    return Vector2{engine::det::Sin(thetaRad), engine::det::Cos(thetaRad)};
}

int SnookerPhysicEngine::SimulationStepCount() const {
    assert(SimulationStepPerSeconds > 0.0f && std::isfinite(MaximumSimluationTime) &&
           "SnookerPhysicEngine: set SimulationStepPerSeconds > 0 and a finite MaximumSimluationTime in the "
           "scene");
    // The count is a function of the two parameters alone; the shot asks it every time.
    if (SimulationStepPerSeconds == m_StepCountFor[0] && MaximumSimluationTime == m_StepCountFor[1])
        return m_StepCount;
    const float step = 1.0f / SimulationStepPerSeconds;
    float timer = 0.0f;
    int steps = 0;
    while (timer < MaximumSimluationTime) {
        assert(timer + step > timer && "SnookerPhysicEngine: the step is too short for MaximumSimluationTime "
                                       "to be reached; fewer steps per second");
        timer += step;
        ++steps;
    }
    m_StepCountFor[0] = SimulationStepPerSeconds;
    m_StepCountFor[1] = MaximumSimluationTime;
    m_StepCount = steps;
    m_StepCountEnd = timer;
    return steps;
}

// Before: the balls stand where their rendered balls stand, the object ball is active.
// After: every active ball of BallsOnTable holds one record per step of the shot, the
// object ball's pocket mark says whether any of its records reached a pocket, the view
// mode is Static and the replay waits for its delay.
void SnookerPhysicEngine::StartSimulation(float Delay, Ball* ball) {
    assert(Solver && "SnookerPhysicEngine: set Solver to the table's NumericalColliderSolver");
    assert(ObjectPositionController &&
           "SnookerPhysicEngine: set ObjectPositionController (the aim view) in the scene");
    assert(WhiteBall() &&
           "SnookerPhysicEngine: the player controller has no WhiteBall; set it before a strike");
    assert(ball && ball->gameObject().activeInHierarchy() &&
           "StartSimulation: activate the object ball first (its records are read at every step)");

    ObjectBall = ball;
    SimulationTimer = 0.0f;
    RealWorldTimer = 0.0f;
    DelayTimer = -Delay;
    PhysicUpdate.Clear();
    m_NextClickRecord = 0, m_ClickClock = 0.0f; // the first tick clicks from record 0

    for (Ball* b : BallsOnTable)
        b->InitialBallStat();

    Ball* white = WhiteBall();
    white->Ballstat = BallStat{false, white->Ballstat.Position,
                               WhiteBallStrikeDirection().Normalized() * InitialWhiteBallSpeed};

    // Room for the whole shot up front: no step of the loop allocates.
    const int steps = SimulationStepCount();
    for (Ball* b : BallsOnTable)
        b->ReserveSimulationPath(static_cast<std::size_t>(steps));
    Solver->NextFrameBallPosition.reserve(BallsOnTable.size());
    Solver->RefreshColliderCache();

    int Step = 0;
    // The whole shot in the solver's own loop when it can take it: the same records,
    // marks and timer as the loops below. It tests the pockets its engine lists.
    if (Solver->m_Culling && Solver->SnookerEngine == this && SimulationTimer == 0.0f &&
        Solver->RunShot(BallsOnTable, ObjectBall, steps)) {
        SimulationTimer = m_StepCountEnd;
    } else if (!Solver->m_Culling || Pockets.size() > kMaxCulledPockets) {
        while (SimulationTimer < MaximumSimluationTime) {
            Solver->ThisFrameDynamicColliderSnapShot(BallsOnTable);
            SimulationTimer += 1.0f / SimulationStepPerSeconds;
            // Every pocket is tested; once set, the mark stays for the whole computation.
            const Vector2 at = ObjectBall->GetBallStat(Step).Position;
            for (Pocket* pocket : Pockets)
                if (pocket->CheckBallGoal(at)) ObjectBall->SimulationGoal = true;
            ++Step;
        }
    } else {
        // The same loop, culled: the capture tests have no effect once the mark is set,
        // and |at − centre| <= radius is tested without its root on the same float sum
        // (see LargestSquareWithRootAtMost). Nothing in the loop changes which balls are
        // active or where a collider or pocket is, so that is fixed once.
        std::array<float, kMaxCulledPockets> bounds{};
        for (std::size_t i = 0; i < Pockets.size(); ++i)
            bounds[i] = LargestSquareWithRootAtMost(Pockets[i]->Radius);
        Solver->BeginShot(BallsOnTable);
        while (SimulationTimer < MaximumSimluationTime) {
            Solver->StepShot();
            SimulationTimer += 1.0f / SimulationStepPerSeconds;
            if (!ObjectBall->SimulationGoal) {
                const Vector2 at = ObjectBall->GetBallStat(Step).Position;
                for (std::size_t i = 0; i < Pockets.size(); ++i) {
                    const Vector2 d = at - Pockets[i]->CircleCenter;
                    if (d.x * d.x + d.y * d.y <= bounds[i]) ObjectBall->SimulationGoal = true;
                }
            }
            ++Step;
        }
    }

    ObjectPositionController->m_CurrentObjectLockMode = ObjectLockMode::Static;
    PhysicUpdate.Subscribe(this, &SnookerPhysicEngine::UpdateBallPhysic);
}

void SnookerPhysicEngine::InitialBallsStat() {
    PhysicUpdate.Clear();
    for (Ball* b : BallsOnTable)
        b->InitialBallStat();
}

Vector2 SnookerPhysicEngine::SearchObjectBallPotAngle(Pocket* TargetPocket, Ball* ObjectBall) {
    assert(Solver && "SnookerPhysicEngine: set Solver to the table's NumericalColliderSolver");
    return Solver->SearchObjectBallPotAngle(TargetPocket, ObjectBall);
}

void SnookerPhysicEngine::OnActivate() {
    // Appended, not replaced: a second activation lists every collider twice, and each
    // copy is resolved in turn.
    const std::vector<IStaticCollider*> found = gameObject().GetComponentsInChildren<IStaticCollider>();
    EnvironmentCollider.insert(EnvironmentCollider.end(), found.begin(), found.end());
    RealWorldTimer = std::numeric_limits<float>::infinity();
}

bool SnookerPhysicEngine::ReplayAgain(float Delay) {
    if (!PhysicUpdate.HasListeners()) return false;
    RealWorldTimer = 0.0f;
    DelayTimer = -Delay;
    m_NextClickRecord = 0, m_ClickClock = 0.0f;
    for (Ball* b : BallsOnTable) {
        if (!b->gameObject().activeInHierarchy() || b->SimulationPath.empty()) continue;
        b->PhysicalBall->ResetPhysicalBall();
        b->PhysicalBall->SetBallPoistionPhysically(
            SnookerMath::SimulationToPhysicalVector(b->SimulationPath.front().Position));
    }
    return true;
}

// The replay begins on the first tick that starts with the delay over, at clock 0, and
// then runs at game speed.
void SnookerPhysicEngine::OnFixedTick() {
    const float delta = scene().time().deltaTime; // the tick length inside a tick
    if (PhysicUpdate.HasListeners() && DelayTimer > 0.0f) PhysicUpdate.Invoke();
    if (DelayTimer > 0.0f) RealWorldTimer += delta;
    DelayTimer += delta;
}

void SnookerPhysicEngine::UpdateBallPhysic() {
    if (!(RealWorldTimer < kReplaySeconds)) return;
    for (Ball* ball : BallsOnTable)
        if (ball->gameObject().activeInHierarchy()) UpdateBallPosition(ball, RealWorldTimer);
}

// Shows ball at replay time t: between records k and k + 1 (a finished path holds its
// end), dropping while record k lies in a pocket, and, for the cue ball, clicking for
// the flagged records that the picture will reach AudioPrePlayTime from now.
void SnookerPhysicEngine::UpdateBallPosition(Ball* ball, float t) {
    // A ball activated after the computation took no part in it and has nothing to show.
    if (ball->SimulationPath.empty()) return;

    const float s = SimulationStepPerSeconds * t;
    const int k = static_cast<int>(std::floor(s));
    const Vector2 A = ball->GetBallStat(k).Position;
    const Vector2 B = ball->GetBallStat(k + 1).Position;
    const float f = SnookerMath::PercentageInterpolation(static_cast<float>(k), static_cast<float>(k + 1), s);
    const Vector2 shown = SnookerMath::PointInterpolation(A, B, f);

    // Every tick and every pocket: the rendered ball keeps sinking (and sounding).
    for (Pocket* pocket : Pockets)
        if (pocket->CheckBallGoal(A)) ball->Goal();

    ball->PhysicalBall->SetBallPoistionPhysically(SnookerMath::SimulationToPhysicalVector(shown));

    if (ball != WhiteBall()) return;
    // Successive ticks examine successive windows [f0, g0), so each flagged record
    // sounds once. While the clock runs on, a window starts where the last one ended,
    // not at f0: the two edges are float sums that land within an ulp of a whole
    // record on most ticks, and apart they skip a record (a contact without its click,
    // about one short shot in five) or repeat one. The replay's first tick starts at
    // record 0, so a contact inside the lead (a short shot) clicks at once instead of
    // never. A clock set by hand starts at f0 (at 0: the replay's start).
    const float delta = scene().time().deltaTime;
    const int f0 = static_cast<int>(std::floor(s + AudioPrePlayTime * SimulationStepPerSeconds));
    const int g0 = static_cast<int>(std::floor((AudioPrePlayTime + t + delta) * SimulationStepPerSeconds));
    const int from = t == 0.0f ? 0 : (t == m_ClickClock ? m_NextClickRecord : f0);
    for (int i = from; i < g0; ++i)
        if (ball->GetBallStat(i).CollisionWithBall) ball->PhysicalBall->PlayCollisionClip();
    m_NextClickRecord = std::max(from, g0);
    m_ClickClock = t + delta; // as OnFixedTick advances RealWorldTimer
}

} // namespace Veltrane::Snooker::Physic
