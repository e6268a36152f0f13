// NumericalColliderSolver: advances the simulated balls by one fixed step and resolves
// the ball–ball, cushion and jaw contacts the step produced; also searches the
// direction that pots a ball into a pocket.
//
//   solver->SnookerEngine = engine;                       // scene data: parameters, colliders
//   solver->ThisFrameDynamicColliderSnapShot(balls);      // one step, one record per active ball
//   Vector2 d = solver->SearchObjectBallPotAngle(pocket, objectBall);  // (0, 0): not potable
//   solver->m_Culling = false;                            // the plain path, for comparisons
//
// Contacts are found after every ball has moved, then each is resolved by rewinding
// the ball(s) to the moment of contact, changing the velocities there and moving
// forward again by the same time. Balls have equal mass; ball–ball contacts are
// elastic and frictionless; cushions and jaws reflect and damp. Every operation keeps
// the written order of its arithmetic: recorded shots must be bit-identical everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "simulation/cull_grid.h"
#include "simulation/rolling_step.h"

namespace Veltrane::Snooker::Physic {

class Ball;
struct BallStat;
class Pocket;
class IStaticCollider;
class IPlaneCollider;
class ICylindricalCollider;
class SnookerPhysicEngine;

// LargestSquareWithRootAtMost (cull_grid.h) and NextRollingVelocity (rolling_step.h)
// come with this header.

class NumericalColliderSolver : public engine::Cloneable<NumericalColliderSolver> {
public:
    // Source of every shot parameter and of the colliders; scene data, required.
    SnookerPhysicEngine* SnookerEngine = nullptr;
    // The active balls of the current step, in the order of the list given to the step.
    std::vector<Ball*> NextFrameBallPosition;
    // The first ball of the pair being handled, and the ball whose cushion and jaw
    // contacts are being handled.
    Ball* VirtualBall = nullptr;
    // The second ball of the pair being handled.
    Ball* VirtualBall2 = nullptr;
    // The ball the pot-angle search is moving.
    Ball* SearchAngleBall = nullptr;
    // On (the default), the step and the pot trials skip contact tests that provably
    // cannot hit and stop trials whose result is provably settled; every recorded
    // state, flag and search result is bit for bit what the plain path gives with it
    // off. Only colliders of exactly the types Cushion and Jaw are culled: any other
    // implementation is asked every time, as before.
    bool m_Culling = true;

    // Read from SnookerEngine.
    float SimulationStepPerSeconds() const;
    float SimulationDeltaTime() const;
    float MaximumSimluationTime() const;
    float Accelaration() const; // the engine's TableDecelaration
    const std::vector<IStaticCollider*>& EnvironmentCollider() const;
    const std::vector<Pocket*>& Pockets() const;

    // One simulation step for the active balls of Balls (inactive ones are neither
    // moved nor recorded): every ball moves, then, ball by ball in list order, its
    // pairs with later balls, its cushions, and its jaws when no cushion touched it
    // are resolved, and its state is recorded. Does not allocate once
    // NextFrameBallPosition and the paths have room (the engine reserves both).
    void ThisFrameDynamicColliderSnapShot(const std::vector<Ball*>& Balls);

    // The unit direction in which ObjectBall must leave its rendered position to drop
    // into p, alone on the table against p's own jaws and cushions; (0, 0) and
    // "NotPotable" in the log when no direction of the scan pots. Resets ObjectBall
    // first; on success its state is put back (at rest, where it stood).
    engine::Vector2 SearchObjectBallPotAngle(Pocket* p, Ball* ObjectBall);

    // The engine's shot loop: BeginShot fixes the active balls (NextFrameBallPosition)
    // and the cull data for a whole shot; each StepShot is then exactly one
    // ThisFrameDynamicColliderSnapShot of those balls. Between the two nothing may
    // activate or deactivate a ball or edit a collider.
    void BeginShot(const std::vector<Ball*>& Balls);
    void StepShot();

    // The whole shot at once, for the engine: Steps steps of the active balls of Balls,
    // each recorded, and after every step Tracked's pocket mark set once its position
    // lies in one of the engine's pocket circles. Bit for bit the engine's step loop
    // (StepShot, then the pocket tests), with every ball's state kept in a local array
    // between contacts. Returns false having changed nothing but the cull data when it
    // does not apply (culling off, more than 16 active balls, a ball listed twice,
    // Tracked not active, or colliders or pockets the grid cannot hold); the caller
    // then runs that loop itself.
    bool RunShot(const std::vector<Ball*>& Balls, Ball* Tracked, int Steps);

    // Sorts the engine's colliders by kind for the step. The step calls it itself; the
    // engine calls it before a shot so that no step of the shot allocates.
    void RefreshColliderCache();

private:
    friend struct NumericalColliderSolverTestAccess;

    // ---- The plain algorithm (numerical_collider_solver.cpp) ----
    // Phase 2 of a step over NextFrameBallPosition: pairs, cushions, jaws, records.
    void ResolveContactsPlain();
    // Resolves, in list order, every cushion that b touches; Collide tells whether one did.
    void CheckPlaneCollider(Ball* b, bool& Collide);
    // Resolves, in list order, every jaw that b touches.
    void CheckCylindricalCollider(Ball* b, bool& Collide);
    void UpdateBallBallCollisionStat(Ball* Ball1, Ball* Ball2);
    void UpdateBallPlaneCollisionStat(Ball* Ball1, const IPlaneCollider* PlaneCollider);
    void UpdateBallCylinderCollisionStat(Ball* Ball1, const ICylindricalCollider* CylinderCollider);
    void BallCushionDamp(engine::Vector2 IncidentVelocity, engine::Vector2& RefelctedVelocity) const;

    // True when b, moving on from its current state, drops into p within the
    // simulated time without touching p's cushions.
    bool TestPathInpocket(Ball* b, Pocket* p);
    bool TestPathInpocketPlain(Ball* b, Pocket* p);
    // One trial of the search: SearchAngleBall leaves StartPosition towards the point
    // ShootScalar along the mouth at the trial speed.
    bool TryShootScalar(Pocket* p, engine::Vector2 StartPosition, engine::Vector2 LeftEnd,
                        engine::Vector2 RightEnd, float ShootScalar);
    static engine::Vector2 ShootAngle(engine::Vector2 BallPosition, engine::Vector2 LeftEnd,
                                      engine::Vector2 RightEnd, float ShootScalar);
    // Bisection updates: the left edge's hit is Max, the right edge's hit is Min.
    static void LeftBoundary(bool B, float tester, float& Min, float& Max);
    static void RightBoundary(bool B, float tester, float& Min, float& Max);

    // ---- The culled step and the shot loops (dynamic_collider_snap_shot_culled.cpp) ----
    // The plain phase 2 with the grid asked first.
    void ResolveContactsCulled();
    // The contact tests of one ball against the cushions and jaws, skipping those whose
    // bit in Mask is clear (the grid says they cannot touch it); a resolution moves the
    // ball, so every later collider is then tested. Says whether it resolved any contact.
    bool CheckCollidersMasked(Ball* b, std::uint64_t Mask);
    // RunShot's loop, for two balls and for any number.
    struct ShotLoopData;
    void ShotLoopTwo(ShotLoopData& d, int Steps);
    // The two-ball loop on the lanes of float_pair.h: SSE on x86, or the portable
    // floats every other build runs, which m_PortableLanes picks on x86 for the tests.
    template <class Pair, class Quad>
    void ShotLoopTwoWith(ShotLoopData& d, int Steps);
    bool m_PortableLanes = false;
    void ShotLoop(ShotLoopData& d, int Steps);
    // Marks the tracked ball potted when (x, y) lies in one of the engine's pockets.
    void MarkIfInPocket(ShotLoopData& d, float x, float y, int Cell) const;

    // ---- The culled pot trial (test_path_inpocket_culled.cpp) ----
    // TestPathInpocketPlain's result; stops as soon as neither jaw nor the capture circle
    // can still be reached. NeedEndState keeps stepping to the plain trial's last state
    // (the failed search leaves the ball there).
    bool TestPathInpocketCulled(Ball* b, Pocket* p, bool NeedEndState);
    bool TrialCullable(const Pocket* p, const Ball* b) const;
    // The steps a trial runs: additions of dt to 0 until the time limit.
    int TrialStepCount();
    // How many of the next steps provably touch none of the trial's colliders nor the
    // capture circle (0: test the next one); Reachable tells whether a jaw or the circle
    // can still be reached at all in the Remaining steps.
    int TrialSafeSteps(const Ball* b, const Pocket* p, int Remaining, bool SkipJawsAndGoal,
                       bool& Reachable) const;

    // EnvironmentCollider split by kind, in list order, so the step does not cast every
    // collider for every ball. Rebuilt whenever the engine's list differs from the copy
    // it was built from (pointer for pointer), which keeps it exact when the list grows.
    std::vector<IStaticCollider*> m_CachedColliders;
    std::vector<const IPlaneCollider*> m_PlaneColliders;
    std::vector<const ICylindricalCollider*> m_CylindricalColliders;

    // ---- Cull data ----
    // sqrt(s) <= R exactly when s <= m_PairBound, for the last R seen.
    float m_PairBoundRadius = -1.0f;
    float m_PairBound = 0.0f;
    // The balls of the shot all fit the grid (CullGrid::Prepare).
    bool m_ShotFitsGrid = false;
    CullGrid m_Grid;
    static constexpr std::size_t kMaxMemoBalls = 16;
    std::array<DirectionMemo, kMaxMemoBalls> m_DirectionMemo{};
    // Trial step count for the (time limit, dt) it was counted for.
    float m_TrialCountFor[2] = {-1.0f, -1.0f};
    int m_TrialCount = 0;
    // Set by the search for its last coarse trial, whose end state a failed search keeps.
    bool m_TrialNeedsEndState = true;
};

// For tests and benchmarks only: the private steps, callable one at a time.
struct NumericalColliderSolverTestAccess {
    static void BallBall(NumericalColliderSolver& s, Ball* a, Ball* b) {
        s.UpdateBallBallCollisionStat(a, b);
    }
    static void BallPlane(NumericalColliderSolver& s, Ball* b, const IPlaneCollider* c) {
        s.UpdateBallPlaneCollisionStat(b, c);
    }
    static void BallCylinder(NumericalColliderSolver& s, Ball* b, const ICylindricalCollider* c) {
        s.UpdateBallCylinderCollisionStat(b, c);
    }
    static void Damp(const NumericalColliderSolver& s, engine::Vector2 incident, engine::Vector2& reflected) {
        s.BallCushionDamp(incident, reflected);
    }
    static bool TestPathInpocket(NumericalColliderSolver& s, Ball* b, Pocket* p) {
        return s.TestPathInpocket(b, p);
    }
    // The trial without any culling, whatever m_Culling says.
    static bool TestPathInpocketPlain(NumericalColliderSolver& s, Ball* b, Pocket* p) {
        return s.TestPathInpocketPlain(b, p);
    }
    static engine::Vector2 ShootAngle(engine::Vector2 at, engine::Vector2 left, engine::Vector2 right,
                                      float u) {
        return NumericalColliderSolver::ShootAngle(at, left, right, u);
    }
    static void LeftBoundary(bool b, float tester, float& min, float& max) {
        NumericalColliderSolver::LeftBoundary(b, tester, min, max);
    }
    static void RightBoundary(bool b, float tester, float& min, float& max) {
        NumericalColliderSolver::RightBoundary(b, tester, min, max);
    }
    // Runs the two-ball loop on the portable lanes instead of this build's own.
    static void UsePortableLanes(NumericalColliderSolver& s, bool on) { s.m_PortableLanes = on; }
    // The cull grid as the last shot or step prepared it: its cells across and down, the
    // cell of a point, and where each column and row begins (index n: the grid's end).
    static int Columns(const NumericalColliderSolver& s) { return s.m_Grid.columns(); }
    static int Rows(const NumericalColliderSolver& s) { return s.m_Grid.rows(); }
    static int CellIndex(const NumericalColliderSolver& s, float x, float y) {
        return s.m_Grid.CellIndex(x, y);
    }
    static float ColumnStart(const NumericalColliderSolver& s, int i) { return s.m_Grid.ColumnStart(i); }
    static float RowStart(const NumericalColliderSolver& s, int j) { return s.m_Grid.RowStart(j); }
};

} // namespace Veltrane::Snooker::Physic
