// Ball: one simulated ball (the cue ball or an object ball) with its radius, its
// current state, the path recorded while the last shot was computed, and the link to
// its rendered counterpart.
//
//   ball->InitialBallStat();             // at rest where the rendered ball stands
//   ... per step: set Ballstat, then ball->RecordBallStat();
//   BallStat s = ball->GetBallStat(step); // replay; past the end holds the last state
//
// Record k is the state after step k + 1; the strike state itself is not recorded.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "simulation/ball_stat.h"

namespace Veltrane::Snooker::Physic {

class PhysicalBall;

// The allocator of a ball's path. Its one difference from std::allocator: growing a path
// with resize leaves the new records unwritten. The shot loop sizes a path for the whole
// shot and then writes every record, in order, before anything reads one; writing them
// all once beforehand cost a twentieth of the shot. (A BallStat is an aggregate with no
// destructor of its own, so it exists in allocated room without a constructor call.)
template <class T>
struct PathAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = PathAllocator<U>;
    };
    PathAllocator() = default;
    template <class U>
    PathAllocator(const PathAllocator<U>&) noexcept {}
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using BallPath = std::vector<BallStat, PathAllocator<BallStat>>;

class Ball : public engine::Cloneable<Ball> {
public:
    // Radius in table units; scene data (every ball may have its own).
    float m_Radius = 0.0f;
    BallStat Ballstat{};
    // Set by the engine once a record of this object ball lies in a pocket; while set,
    // the solver skips ball–ball pairs in which this ball comes second.
    bool SimulationGoal = false;
    BallPath SimulationPath;
    // The rendered ball; scene data, required. The type is qualified because the
    // field has the same name.
    Physic::PhysicalBall* PhysicalBall = nullptr;

    engine::Vector2 CircleCenter() const { return Ballstat.Position; }
    float Radius() const { return m_Radius; }

    // Reserves room for a whole shot once, so recording never allocates in the step
    // loop; emptying the path keeps the room.
    void ReserveSimulationPath(std::size_t Steps) { SimulationPath.reserve(Steps); }

    // The record for Step, or the last record for any later step. Needs a non-empty
    // path and Step ≥ 0.
    BallStat GetBallStat(int Step) const;
    // Sets the state only; the scene is not touched.
    void SetBallStat(BallStat Stat) { Ballstat = Stat; }
    // Sets the state and moves the rendered ball there.
    void SetBallPositionPhysically(BallStat Stat);
    void RecordBallStat() { SimulationPath.push_back(Ballstat); }
    // Before every computation and placement: clears the pocket mark, stops the ball
    // (CollisionWithBall is kept), resets the rendered ball, reads the position back
    // from it (the scene is the truth for where a ball stands) and empties the path.
    void InitialBallStat();
    // Starts the rendered ball's drop into a pocket.
    void Goal();
};

} // namespace Veltrane::Snooker::Physic
