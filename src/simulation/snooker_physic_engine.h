// SnookerPhysicEngine: computes a whole shot at the strike and replays it on the
// rendered balls, one fixed tick at a time, after a start delay. Holds the shot
// parameters the solver and the pot-angle search read, the table's colliders (gathered
// from its own subtree when activated), its pockets and the balls on the table.
//
//   engine->StartSimulation(1.02f, objectBall); // computes every path now; replay in 1.02 s
//   engine->InitialBallsStat();                 // next attempt: stops the replay, resets balls
//   Vector2 d = engine->SearchObjectBallPotAngle(pocket, objectBall);
//
// Put it on the object that holds the cushions and jaws. Nothing is told when a replay
// ends: it stops moving balls once its clock passes 10 s.
#pragma once

#include <limits>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "simulation/object_lock_mode.h"
#include "simulation/shot_aim_source.h"

namespace Veltrane::Snooker::Physic {

class Ball;
class Pocket;
class IStaticCollider;
class NumericalColliderSolver;

class SnookerPhysicEngine : public engine::Cloneable<SnookerPhysicEngine> {
public:
    // ---- Scene data (no defaults: the scene sets them) ----
    float SimulationStepPerSeconds = 0;
    // Speed lost per second of rolling, table units per second squared.
    float TableDecelaration = 0;
    // Speed kept after a glancing and after a head-on cushion or jaw contact.
    float BallCushionDampMax = 0;
    float BallCushionDampMin = 0;
    // Shot seconds computed; also the time limit of a pot-angle trial.
    float MaximumSimluationTime = 0;
    NumericalColliderSolver* Solver = nullptr;
    // The aim and the cue ball at the strike.
    ShotAimSource* PlayerController = nullptr;
    // Its mode becomes Static once a shot is computed: aiming is frozen.
    ObjectLockModeHolder* ObjectPositionController = nullptr;
    std::vector<Pocket*> Pockets;
    // The cue ball's strike speed; also the object ball's trial speed in the search.
    float InitialWhiteBallSpeed = 0;
    // How far the cue ball's collision click leads the replayed picture, in seconds.
    float AudioPrePlayTime = 0;
    // Every ball reset, simulated and replayed, in that order.
    std::vector<Ball*> BallsOnTable;

    // ---- Filled by the engine ----
    // Appended to on every activation, never emptied.
    std::vector<IStaticCollider*> EnvironmentCollider;
    // Replay clock; +infinity until the first shot, so early ticks replay nothing.
    float RealWorldTimer = std::numeric_limits<float>::infinity();
    // Start-delay clock; negative while the delay runs.
    float DelayTimer = 0;
    // Shot time computed so far in the current computation.
    float SimulationTimer = 0;
    Ball* ObjectBall = nullptr;
    // The per-tick replay hook: subscribed by StartSimulation, cleared by
    // InitialBallsStat and StartSimulation.
    engine::Event<> PhysicUpdate;

    float SimulationDeltaTime() const { return 1.0f / SimulationStepPerSeconds; }
    float PottingAngleRad() const;
    Ball* WhiteBall() const;

    // Resets every ball, strikes the cue ball along the aim at InitialWhiteBallSpeed,
    // computes the whole shot (one record per step for every active ball), sets the
    // view mode to Static and starts the replay Delay seconds of ticks later. ball is
    // the attempt's object ball and must be active.
    void StartSimulation(float Delay, Ball* ball);
    // Plays the computed shot's replay again from its start, Delay seconds of ticks
    // from now: every rendered ball back up from its pocket and on its first record.
    // False, doing nothing, when no shot is there to replay (none yet, or a new attempt
    // reset the balls).
    bool ReplayAgain(float Delay);
    // Stops any replay and resets every ball (paths emptied, positions read back from
    // the rendered balls).
    void InitialBallsStat();
    engine::Vector2 SearchObjectBallPotAngle(Pocket* TargetPocket, Ball* ObjectBall);

    // The number of steps a shot computes: additions of the float step length to 0
    // until MaximumSimluationTime is reached.
    int SimulationStepCount() const;

    void OnActivate() override;
    void OnFixedTick() override;

private:
    // SimulationStepCount's last answer and the parameters it was counted for.
    mutable float m_StepCountFor[2] = {-1.0f, -1.0f};
    mutable int m_StepCount = 0;
    // The sum those additions reached: SimulationTimer after a whole shot.
    mutable float m_StepCountEnd = 0.0f;
    // The cue ball's click windows run on from where the last tick's ended while the
    // replay clock runs on (m_ClickClock is the clock that tick led to): see
    // UpdateBallPosition.
    int m_NextClickRecord = 0;
    float m_ClickClock = 0.0f;

    engine::Vector2 WhiteBallStrikeDirection() const;
    // The replay step: moves every active ball to its place at RealWorldTimer.
    void UpdateBallPhysic();
    void UpdateBallPosition(Ball* ball, float t);
};

} // namespace Veltrane::Snooker::Physic
