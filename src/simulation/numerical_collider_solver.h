// NumericalColliderSolver: advances the simulated balls by one fixed step and resolves
// the ball–ball, cushion and jaw contacts the step produced; also searches the
// direction that pots a ball into a pocket.
//
//   solver->SnookerEngine = engine;                       // scene data: parameters, colliders
//   solver->ThisFrameDynamicColliderSnapShot(balls);      // one step, one record per active ball
//   Vector2 d = solver->SearchObjectBallPotAngle(pocket, objectBall);  // (0, 0): not potable
//
// Contacts are found after every ball has moved, then each is resolved by rewinding
// the ball(s) to the moment of contact, changing the velocities there and moving
// forward again by the same time. Balls have equal mass; ball–ball contacts are
// elastic and frictionless; cushions and jaws reflect and damp. Every operation keeps
// the written order of its arithmetic: recorded shots must be bit-identical everywhere.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace Veltrane::Snooker::Physic {

class Ball;
class Pocket;
class IStaticCollider;
class IPlaneCollider;
class ICylindricalCollider;
class SnookerPhysicEngine;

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

    // Sorts the engine's colliders by kind for the step. The step calls it itself; the
    // engine calls it before a shot so that no step of the shot allocates.
    void RefreshColliderCache();

private:
    friend struct NumericalColliderSolverTestAccess;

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
    // One trial of the search: SearchAngleBall leaves StartPosition towards the point
    // ShootScalar along the mouth at the trial speed.
    bool TryShootScalar(Pocket* p, engine::Vector2 StartPosition, engine::Vector2 LeftEnd,
                        engine::Vector2 RightEnd, float ShootScalar);
    static engine::Vector2 ShootAngle(engine::Vector2 BallPosition, engine::Vector2 LeftEnd,
                                      engine::Vector2 RightEnd, float ShootScalar);
    // Bisection updates: the left edge's hit is Max, the right edge's hit is Min.
    static void LeftBoundary(bool B, float tester, float& Min, float& Max);
    static void RightBoundary(bool B, float tester, float& Min, float& Max);

    // EnvironmentCollider split by kind, in list order, so the step does not cast every
    // collider for every ball. Rebuilt whenever the engine's list differs from the copy
    // it was built from (pointer for pointer), which keeps it exact when the list grows.
    std::vector<IStaticCollider*> m_CachedColliders;
    std::vector<const IPlaneCollider*> m_PlaneColliders;
    std::vector<const ICylindricalCollider*> m_CylindricalColliders;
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
};

} // namespace Veltrane::Snooker::Physic
