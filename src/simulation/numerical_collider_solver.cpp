// NumericalColliderSolver: the plain algorithm, in the order it is built from — the
// parameters, the step and its contact resolution, the cushion and jaw checks, the rewind
// time, the three contact resolutions, the damping, the pot trial, the search's trials,
// boundaries and the search itself. The arithmetic of every formula is written in the
// order it is stated in the comments, on purpose: a reordered sum changes the last bit
// of a shot.
//
// With m_Culling on (the default) the step and the trial hand over to their fast twins,
// dynamic_collider_snap_shot_culled.cpp and test_path_inpocket_culled.cpp, which give
// bit for bit what the functions here give; culling_test.cpp checks them against these.
#include "simulation/numerical_collider_solver.h"

#include <cassert>
#include <cmath>
#include <cstddef>

#include "engine/log.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/colliders.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "simulation/snooker_physic_engine.h"

namespace Veltrane::Snooker::Physic {

using engine::Vector2;

namespace {
// The two fixed texts of an impossible contact. The trailing spaces are part of them.
constexpr const char* kNotColliding = "NumericalColliderSolver Ball Ball Collision not Colliding ";
constexpr const char* kZeroRelativeVelocity =
    "NumericalColliderSolver Relative Velocity = 0 should never Happen ";

// The coarse scan of the mouth: 1 + 2 + ... + 512 = 1023 trials at most.
constexpr int kFinestScanLevel = 512;
constexpr int kBisectionSteps = 10;
} // namespace

// ---- Parameters read from the engine -------------------------------------------------

float NumericalColliderSolver::SimulationStepPerSeconds() const {
    return SnookerEngine->SimulationStepPerSeconds;
}
float NumericalColliderSolver::SimulationDeltaTime() const {
    return SnookerEngine->SimulationDeltaTime();
}
float NumericalColliderSolver::MaximumSimluationTime() const {
    return SnookerEngine->MaximumSimluationTime;
}
float NumericalColliderSolver::Accelaration() const {
    return SnookerEngine->TableDecelaration;
}
const std::vector<IStaticCollider*>& NumericalColliderSolver::EnvironmentCollider() const {
    return SnookerEngine->EnvironmentCollider;
}
const std::vector<Pocket*>& NumericalColliderSolver::Pockets() const {
    return SnookerEngine->Pockets;
}

void NumericalColliderSolver::RefreshColliderCache() {
    assert(SnookerEngine && "NumericalColliderSolver: set SnookerEngine to the table's SnookerPhysicEngine");
    const std::vector<IStaticCollider*>& colliders = SnookerEngine->EnvironmentCollider;
    if (colliders == m_CachedColliders) return;
    m_CachedColliders = colliders;
    m_PlaneColliders.clear();
    m_CylindricalColliders.clear();
    for (IStaticCollider* c : colliders) {
        // A collider of both kinds would be tested in both passes, as a cast per
        // collider in each pass would do.
        if (auto* plane = dynamic_cast<const IPlaneCollider*>(c)) m_PlaneColliders.push_back(plane);
        if (auto* cylinder = dynamic_cast<const ICylindricalCollider*>(c))
            m_CylindricalColliders.push_back(cylinder);
    }
}

// ---- The step ------------------------------------------------------------------------

void NumericalColliderSolver::ThisFrameDynamicColliderSnapShot(const std::vector<Ball*>& Balls) {
    // The fast twin, bit for bit this step (dynamic_collider_snap_shot_culled.cpp).
    if (m_Culling) {
        BeginShot(Balls);
        StepShot();
        return;
    }
    RefreshColliderCache();
    const float dt = SimulationDeltaTime();
    const float deceleration = Accelaration();

    // Phase 1: every active ball rolls one step, slowing along its own motion.
    NextFrameBallPosition.clear();
    for (Ball* ball : Balls) {
        assert(ball && "NumericalColliderSolver: a null entry in the ball list; remove it from BallsOnTable");
        if (!ball->gameObject().activeInHierarchy()) continue;
        ball->Ballstat = BallStat::NextFrameBallStat(ball->Ballstat, -(ball->Ballstat.Velocity.Normalized()),
                                                     deceleration, dt);
        NextFrameBallPosition.push_back(ball);
    }
    ResolveContactsPlain();
}

// Phase 2: contacts on the moved states, ball by ball; each resolution starts from
// the state the previous one left, and the record is the ball's final word.
void NumericalColliderSolver::ResolveContactsPlain() {
    const std::size_t count = NextFrameBallPosition.size();
    for (std::size_t i = 0; i < count; ++i) {
        VirtualBall = NextFrameBallPosition[i];
        for (std::size_t k = i + 1; k < count; ++k) {
            VirtualBall2 = NextFrameBallPosition[k];
            // A potted ball no longer meets the balls handled before it.
            if (VirtualBall2->SimulationGoal) continue;
            if (SnookerMath::RelativeDistance(VirtualBall->CircleCenter(), VirtualBall2->CircleCenter()) <=
                VirtualBall->Radius() + VirtualBall2->Radius())
                UpdateBallBallCollisionStat(VirtualBall, VirtualBall2);
        }
        bool touchedCushion = false;
        CheckPlaneCollider(VirtualBall, touchedCushion);
        // The jaws only close the cushion ends: a ball on a cushion ignores them.
        if (!touchedCushion) {
            bool touchedJaw = false;
            CheckCylindricalCollider(VirtualBall, touchedJaw);
        }
        VirtualBall->RecordBallStat();
    }
}

void NumericalColliderSolver::CheckPlaneCollider(Ball* b, bool& Collide) {
    Collide = false;
    for (const IPlaneCollider* cushion : m_PlaneColliders) {
        if (cushion->Collide(*b)) {
            UpdateBallPlaneCollisionStat(b, cushion);
            Collide = true;
        }
    }
}

void NumericalColliderSolver::CheckCylindricalCollider(Ball* b, bool& Collide) {
    Collide = false;
    for (const ICylindricalCollider* jaw : m_CylindricalColliders) {
        if (jaw->Collide(*b)) {
            UpdateBallCylinderCollisionStat(b, jaw);
            Collide = true;
        }
    }
}

// ---- Contacts ------------------------------------------------------------------------

namespace {
// The rewind shared by ball–ball and ball–jaw contacts: a point at p moving at v
// relative to a fixed centre, found within R of it. On the path p + v·τ the miss
// distance from the centre is h, so they were R apart c = √(R² − h²) before the closest
// approach, and p lies a = √(d² − h²) past it (approaching: before it, hence −a).
// t = (c + e) ÷ |v| is how long ago the contact began. Logs the fixed text and returns
// false when the point is not within R or does not move relative to the centre. The
// square roots cannot go negative: h ≤ d ≤ R holds in floats too, sqrt and × being
// monotonic.
bool RewindTime(Vector2 p, Vector2 v, Vector2 centre, float R, float& t) {
    const Vector2 D = centre - p;
    const float d = D.Magnitude();
    if (d > R) {
        engine::Debug::LogError(kNotColliding);
        return false;
    }
    const float speed = v.Magnitude();
    if (speed <= 0.0f) {
        engine::Debug::LogError(kZeroRelativeVelocity);
        return false;
    }
    const float h = SnookerMath::MinimumDistancePointLine(p, v, centre);
    const float a = std::sqrt(d * d - h * h);
    const float c = std::sqrt(R * R - h * h);
    const float e = Vector2::Dot(v, D) < 0.0f ? a : -a;
    t = (c + e) / speed;
    return true;
}

} // namespace

// Before: the balls overlap (centres at most rA + rB apart) after this step's move.
// After: both are where they would be had they met at distance R and exchanged the
// normal components of their velocities there, for the rest of the step; both flagged.
// The rewind (RewindTime) runs on the relative path pA + V·τ.
void NumericalColliderSolver::UpdateBallBallCollisionStat(Ball* Ball1, Ball* Ball2) {
    const Vector2 pA = Ball1->Ballstat.Position, pB = Ball2->Ballstat.Position;
    const Vector2 vA = Ball1->Ballstat.Velocity, vB = Ball2->Ballstat.Velocity;

    // Overlapping balls that move alike have no moment of first contact.
    const Vector2 V = vA - vB;
    float t = 0.0f;
    if (!RewindTime(pA, V, pB, Ball1->Radius() + Ball2->Radius(), t)) return;

    const Vector2 qA = pA - vA * t;
    const Vector2 qB = pB - vB * t;
    const Vector2 N = (qB - qA).Normalized();
    const float s = Vector2::Dot(N, V);
    const Vector2 vA2 = vA - N * s;
    const Vector2 vB2 = vB + N * s;

    Ball1->Ballstat = BallStat{true, qA + vA2 * t, vA2};
    Ball2->Ballstat = BallStat{true, qB + vB2 * t, vB2};
}

// Before: the ball touches the cushion line (Cushion::Collide). After: it is where it
// would be had it bounced when its edge reached the line, with the reflected, damped
// velocity; not flagged.
//
// t = (r + e) ÷ |vn| is the time since the edge reached the line: the centre is d from
// the line and moves across it at |vn|. A ball with no speed across the line (at rest
// against it, or rolling exactly along it) cannot have reached it during the step, and
// the formula would divide by zero and send the ball to infinity (or NaN). Such a
// contact is left unresolved: the state stays as it is, flag included, and the caller
// still counts the cushion as touched (so the jaws are skipped as for any cushion
// contact). The same holds for a speed so small that t overflows.
void NumericalColliderSolver::UpdateBallPlaneCollisionStat(Ball* Ball1, const IPlaneCollider* PlaneCollider) {
    const Vector2 p = Ball1->Ballstat.Position;
    const Vector2 v = Ball1->Ballstat.Velocity;
    const float r = Ball1->Radius();

    const Vector2 vn = SnookerMath::ProjectVectorOnPlane(v, PlaneCollider->NormalVector());
    const Vector2 Q =
        SnookerMath::ClosetPointOnLine(PlaneCollider->VertexA(), PlaneCollider->PlaneVector(), p);
    const Vector2 W = Q - p;
    const float d = W.Magnitude();
    const float e = Vector2::Dot(vn, W) < 0.0f ? d : -d;
    const float t = (r + e) / vn.Magnitude();
    if (!std::isfinite(t)) return;

    Vector2 v2 = SnookerMath::ReflectVector(v, PlaneCollider->PlaneVector());
    BallCushionDamp(v, v2);
    Ball1->Ballstat = BallStat{false, p + (v2 - v) * t, v2};
}

// Before: the ball touches the jaw circle. After: rewound to the moment the distance
// of the centres was r + rj (as for two balls, the jaw standing still), reflected
// about the jaw's tangent there and damped, and moved on by the same time; not flagged.
void NumericalColliderSolver::UpdateBallCylinderCollisionStat(Ball* Ball1,
                                                              const ICylindricalCollider* CylinderCollider) {
    const Vector2 p = Ball1->Ballstat.Position;
    const Vector2 v = Ball1->Ballstat.Velocity;
    const Vector2 C = CylinderCollider->CircleCenter();

    // A ball at rest on a jaw has no moment of first contact.
    float t = 0.0f;
    if (!RewindTime(p, v, C, Ball1->Radius() + CylinderCollider->Radius(), t)) return;

    const Vector2 q = p - v * t;
    // The jaw's tangent at the contact: the line from q to C turned a quarter turn.
    const Vector2 T{C.y - q.y, -(C.x - q.x)};
    Vector2 v2 = SnookerMath::ReflectVector(v, T);
    BallCushionDamp(v, v2);
    Ball1->Ballstat = BallStat{false, q + v2 * t, v2};
}

// k runs linearly in the cosine of the turn, from BallCushionDampMin for a head-on
// rebound (cosine −1) to BallCushionDampMax for a touch that does not turn the ball.
void NumericalColliderSolver::BallCushionDamp(Vector2 IncidentVelocity, Vector2& RefelctedVelocity) const {
    const float damMin = SnookerEngine->BallCushionDampMin;
    const float damMax = SnookerEngine->BallCushionDampMax;
    const float c = Vector2::Dot(IncidentVelocity.Normalized(), RefelctedVelocity.Normalized());
    const float k = damMin + ((c + 1.0f) * 0.5f) * (damMax - damMin);
    RefelctedVelocity = RefelctedVelocity * k;
}

// ---- Pot-angle search ----------------------------------------------------------------

// Only the pocket's own jaws and cushions exist for a trial: touching a cushion rejects
// the direction even if the ball would drop afterwards. Records nothing; allocates
// nothing.
bool NumericalColliderSolver::TestPathInpocket(Ball* b, Pocket* p) {
    // The fast twin, bit for bit this trial (test_path_inpocket_culled.cpp).
    if (m_Culling && TrialCullable(p, b)) return TestPathInpocketCulled(b, p, m_TrialNeedsEndState);
    return TestPathInpocketPlain(b, p);
}

bool NumericalColliderSolver::TestPathInpocketPlain(Ball* b, Pocket* p) {
    const float maximumTime = MaximumSimluationTime();
    const float dt = SimulationDeltaTime();
    const float deceleration = Accelaration();
    float time = 0.0f;
    while (time < maximumTime) {
        b->Ballstat = BallStat::NextFrameBallStat(b->Ballstat, -b->Ballstat.Velocity, deceleration, dt);
        if (p->LeftCushion && p->LeftCushion->Collide(*b)) return false;
        if (p->RightCushion && p->RightCushion->Collide(*b)) return false;
        if (p->LeftJaw->Collide(*b)) UpdateBallCylinderCollisionStat(b, p->LeftJaw);
        if (p->RightJaw->Collide(*b)) UpdateBallCylinderCollisionStat(b, p->RightJaw);
        if (p->CheckBallGoal(b->CircleCenter())) return true;
        time += dt;
    }
    return false;
}

bool NumericalColliderSolver::TryShootScalar(Pocket* p, Vector2 StartPosition, Vector2 LeftEnd,
                                             Vector2 RightEnd, float ShootScalar) {
    const Vector2 direction = ShootAngle(StartPosition, LeftEnd, RightEnd, ShootScalar);
    SearchAngleBall->Ballstat =
        BallStat{false, StartPosition, direction * SnookerEngine->InitialWhiteBallSpeed};
    return TestPathInpocket(SearchAngleBall, p);
}

Vector2 NumericalColliderSolver::ShootAngle(Vector2 BallPosition, Vector2 LeftEnd, Vector2 RightEnd,
                                            float ShootScalar) {
    return (LeftEnd + (RightEnd - LeftEnd) * ShootScalar - BallPosition).Normalized();
}

void NumericalColliderSolver::LeftBoundary(bool B, float tester, float& Min, float& Max) {
    if (B)
        Max = tester;
    else
        Min = tester;
}

void NumericalColliderSolver::RightBoundary(bool B, float tester, float& Min, float& Max) {
    if (B)
        Min = tester;
    else
        Max = tester;
}

// The mouth is parametrised by u along the line through the jaw centres: u = 0 at the
// left jaw, 1 at the right one; the scan covers [−1, 2]. Level n tries the midpoints of
// n equal parts, coarse levels first and low u first within a level; the first potting
// u is then widened to the two edges of its window by bisection against the untried
// neighbours u ∓ c, and the result is the direction halfway between the edges.
Vector2 NumericalColliderSolver::SearchObjectBallPotAngle(Pocket* p, Ball* ObjectBall) {
    assert(SnookerEngine && "NumericalColliderSolver: set SnookerEngine to the table's SnookerPhysicEngine");
    assert(p && p->LeftJaw && p->RightJaw && "SearchObjectBallPotAngle: give a pocket with both jaws set");
    assert(ObjectBall && "SearchObjectBallPotAngle: give the ball to pot");

    ObjectBall->InitialBallStat();
    const BallStat saved = ObjectBall->Ballstat;
    const Vector2 P0 = saved.Position;
    SearchAngleBall = ObjectBall;

    const Vector2 L = p->LeftJaw->CircleCenter();
    const Vector2 M = p->RightJaw->CircleCenter() - L;
    const Vector2 LeftEnd = L;
    const Vector2 RightEnd = L + M;

    bool potted = false;
    float u = 0.0f;
    float c = 0.0f;
    for (int n = 1; n <= kFinestScanLevel && !potted; n *= 2) {
        const float spacing = 3.0f / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            const float candidate = (spacing * 0.5f - 1.0f) + spacing * static_cast<float>(i);
            // Only the very last trial's end state outlives a search that finds nothing.
            m_TrialNeedsEndState = n == kFinestScanLevel && i == n - 1;
            if (TryShootScalar(p, P0, LeftEnd, RightEnd, candidate)) {
                potted = true;
                u = candidate;
                c = spacing;
                break;
            }
        }
    }
    m_TrialNeedsEndState = false;
    if (!potted) {
        m_TrialNeedsEndState = true;
        // The ball stays where the last trial left it; its next reset puts it back.
        engine::Debug::Log("NotPotable");
        return Vector2{0.0f, 0.0f};
    }

    float hit = u;
    float miss = u - c;
    for (int i = 0; i < kBisectionSteps; ++i) {
        const float mid = (hit + miss) * 0.5f;
        LeftBoundary(TryShootScalar(p, P0, LeftEnd, RightEnd, mid), mid, miss, hit);
    }
    const float uL = hit;

    hit = u;
    miss = u + c;
    for (int i = 0; i < kBisectionSteps; ++i) {
        const float mid = (hit + miss) * 0.5f;
        RightBoundary(TryShootScalar(p, P0, LeftEnd, RightEnd, mid), mid, hit, miss);
    }
    const float uR = hit;

    const Vector2 dL = ShootAngle(P0, LeftEnd, RightEnd, uL);
    const Vector2 dR = ShootAngle(P0, LeftEnd, RightEnd, uR);

    m_TrialNeedsEndState = true;
    ObjectBall->Ballstat = saved;
    ObjectBall->Ballstat.CollisionWithBall = false;
    return (dL + dR).Normalized();
}

} // namespace Veltrane::Snooker::Physic
