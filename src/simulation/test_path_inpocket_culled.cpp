// The fast twin of TestPathInpocketPlain, the pot-angle search's trial: the same answer
// and, when the search needs it, the same end state. CullingTrials.* and
// CullingSearches.* (culling_test.cpp) prove it against the plain trial over random
// trials into every pocket, on the table and on jittered tables.
//
// It steps exactly as the plain trial does and leaves out only tests proved false:
// the steps in which the ball provably touches none of the pocket's colliders nor its
// capture circle, and, once neither jaw nor the circle can be reached any more, the
// rest of the trial (its answer is then false).
#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/colliders.h"
#include "simulation/cull_grid.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/pocket.h"
#include "simulation/snooker_physic_engine.h"

namespace Veltrane::Snooker::Physic {

using engine::Vector2;

// Culling needs the four colliders to be exactly Cushion and Jaw (their tests are
// known) and sane numbers: a finite step count, a decrement well above rounding, and a
// table within the coordinates the contact margin covers.
bool NumericalColliderSolver::TrialCullable(const Pocket* p, const Ball* b) const {
    auto plainCushion = [](const Cushion* c) {
        return c == nullptr ||
               (typeid(*c) == typeid(Cushion) && std::fabs(c->StartCushion.x) <= kCullCoordinate &&
                std::fabs(c->StartCushion.y) <= kCullCoordinate &&
                std::fabs(c->EndCushion.x) <= kCullCoordinate &&
                std::fabs(c->EndCushion.y) <= kCullCoordinate);
    };
    auto plainJaw = [](const Jaw* j) {
        return typeid(*j) == typeid(Jaw) && std::fabs(j->ThisCircleCenter.x) <= kCullCoordinate &&
               std::fabs(j->ThisCircleCenter.y) <= kCullCoordinate && j->ThisRadius >= 0.0f &&
               j->ThisRadius <= kCullCoordinate;
    };
    if (!plainCushion(p->LeftCushion) || !plainCushion(p->RightCushion) || !plainJaw(p->LeftJaw) ||
        !plainJaw(p->RightJaw))
        return false;
    if (!(std::fabs(p->CircleCenter.x) <= kCullCoordinate &&
          std::fabs(p->CircleCenter.y) <= kCullCoordinate && p->Radius >= 0.0f &&
          p->Radius <= kCullCoordinate))
        return false;
    if (!(b->m_Radius >= 0.0f && b->m_Radius <= kCullCoordinate)) return false;
    const float dt = SimulationDeltaTime();
    const float maximumTime = MaximumSimluationTime();
    const float decrement = Accelaration() * dt;
    return dt > 0.0f && std::isfinite(dt) && std::isfinite(maximumTime) && maximumTime <= 1.0e4f &&
           decrement >= 1.0e-4f && decrement <= 1.0e3f;
}

int NumericalColliderSolver::TrialStepCount() {
    const float maximumTime = MaximumSimluationTime();
    const float dt = SimulationDeltaTime();
    if (maximumTime == m_TrialCountFor[0] && dt == m_TrialCountFor[1]) return m_TrialCount;
    int steps = 0;
    float time = 0.0f;
    while (time < maximumTime && steps < 100000000) {
        time += dt;
        ++steps;
    }
    m_TrialCountFor[0] = maximumTime;
    m_TrialCountFor[1] = dt;
    m_TrialCount = steps;
    return steps;
}

// The trial's own loop, step for step; only tests proved false are left out, and the
// loop stops early only when its answer is proved false (see TrialSafeSteps). A cushion
// contact only ever ends a trial with false and a miss of the jaws changes nothing, so
// once neither jaw nor the capture circle can be reached the answer is false.
bool NumericalColliderSolver::TestPathInpocketCulled(Ball* b, Pocket* p, bool NeedEndState) {
    const float maximumTime = MaximumSimluationTime();
    const float dt = SimulationDeltaTime();
    const float deceleration = Accelaration();
    const int total = TrialStepCount();
    const Cushion* leftCushion = p->LeftCushion;
    const Cushion* rightCushion = p->RightCushion;
    const Jaw* leftJaw = p->LeftJaw;
    const Jaw* rightJaw = p->RightJaw;
    float time = 0.0f;
    int step = 0;
    int safe = 0;
    bool jawsAndGoalOutOfReach = false;
    while (time < maximumTime) {
        b->Ballstat = BallStat::NextFrameBallStat(b->Ballstat, -b->Ballstat.Velocity, deceleration, dt);
        ++step;
        if (safe > 0) {
            --safe;
            time += dt;
            continue;
        }
        if (leftCushion && leftCushion->Cushion::Collide(*b)) return false;
        if (rightCushion && rightCushion->Cushion::Collide(*b)) return false;
        if (leftJaw->Jaw::Collide(*b)) UpdateBallCylinderCollisionStat(b, leftJaw);
        if (rightJaw->Jaw::Collide(*b)) UpdateBallCylinderCollisionStat(b, rightJaw);
        if (p->CheckBallGoal(b->CircleCenter())) return true;
        bool reachable = true;
        safe = TrialSafeSteps(b, p, total - step, jawsAndGoalOutOfReach, reachable);
        if (!reachable) {
            if (!NeedEndState) return false;
            jawsAndGoalOutOfReach = true;
        }
        time += dt;
    }
    return false;
}

// Bounds from the integration law, for a ball that touches nothing: with decrement
// c = a·dt, a speed S ≥ c falls by at least c' = c(1 − 10⁻³) − 4uS per step and turns by
// at most 16u per step (the rounding of the two normalisations and of the sums);
// below c it stays below g = c(1 + 10⁻⁴) + 10⁻⁵, alternating about rest. So within the
// next J steps the ball stays within ρ(J) of the ray from here along v, no further
// than min(L, J·perStep) along it, where L = dt(S²/2c' + S) bounds all the rolling
// still to come, perStep bounds one step's move and ρ(J) covers the turning (16u·J
// per unit of length), the rounding of the positions and the wandering at rest (g·dt
// per step). A target whose contact reach (plus kContactMargin) the ray's neighbourhood
// does not meet cannot be touched in those steps. Two uses:
// - the safe steps, over a short horizon (tight bounds),
// - whether a jaw or the capture circle can still be reached in all the remaining
//   steps (looser bounds, but only needed far from the mouth).
// Bounds are worked in doubles from the float state; the margins are many orders
// above double rounding. Out-of-range states get 0 safe steps and count as
// reachable, which is the plain trial.
int NumericalColliderSolver::TrialSafeSteps(const Ball* b, const Pocket* p, int Remaining,
                                            bool SkipJawsAndGoal, bool& Reachable) const {
    Reachable = true;
    const Vector2 P = b->Ballstat.Position;
    const Vector2 V = b->Ballstat.Velocity;
    if (Remaining <= 0) return 0;
    if (!(std::fabs(P.x) < kCullCoordinate * 4.0f && std::fabs(P.y) < kCullCoordinate * 4.0f)) return 0;
    const double px = P.x, py = P.y, vx = V.x, vy = V.y;
    const double S = std::sqrt(vx * vx + vy * vy);
    if (!(S < 1.0e4)) return 0;
    const double dt = SimulationDeltaTime();
    const double c = static_cast<double>(Accelaration() * SimulationDeltaTime());
    const double g = c * (1.0 + 1.0e-4) + 1.0e-5;
    const double cPrime = c * (1.0 - 1.0e-3) - 4.0 * kRoundoff * S;
    if (!(cPrime > 0.5 * c)) return 0;
    const double L = dt * (1.0 + 1.0e-4) * (S * S / (2.0 * cPrime) + S);
    const double perStepRolling = std::max(S * (1.0 + 1.0e-6), g) * dt * (1.0 + 1.0e-4);
    const double pMax = std::max(std::fabs(px), std::fabs(py));
    const double r = b->m_Radius;
    // The ray's direction; a ball at rest has none, and then L is 0 too.
    const double ex = S > 0.0 ? vx / S : 0.0, ey = S > 0.0 ? vy / S : 0.0;
    constexpr double inf = std::numeric_limits<double>::infinity();

    // The first t in [0, len] at which P + t·e comes within R of C (inf: never).
    auto discEntry = [&](double len, double cx, double cy, double R) {
        const double fx = px - cx, fy = py - cy;
        const double bq = fx * ex + fy * ey;
        const double cq = fx * fx + fy * fy - R * R;
        if (cq <= 0.0) return 0.0;
        const double disc = bq * bq - cq;
        if (disc < 0.0) return inf;
        const double t1 = -bq - std::sqrt(disc);
        return (t1 >= 0.0 && t1 <= len) ? t1 : inf;
    };
    // The same for the points within R of the segment AB: its end discs and the band.
    auto segmentEntry = [&](double len, Vector2 A, Vector2 B, double R) {
        double t = std::min(discEntry(len, A.x, A.y, R), discEntry(len, B.x, B.y, R));
        const double ux = static_cast<double>(B.x) - A.x, uy = static_cast<double>(B.y) - A.y;
        const double segment = std::sqrt(ux * ux + uy * uy);
        if (segment > 0.0) {
            const double sx = ux / segment, sy = uy / segment;
            const double qx = px - A.x, qy = py - A.y;
            // Along the segment (a0 + t·a1 in [0, segment]), across it (n0 + t·n1 in [−R, R]).
            const double a0 = qx * sx + qy * sy, a1 = ex * sx + ey * sy;
            const double n0 = qx * sy - qy * sx, n1 = ex * sy - ey * sx;
            double lo = 0.0, hi = len;
            auto clip = [&](double x0, double x1, double min, double max) {
                if (x1 == 0.0) {
                    if (x0 < min || x0 > max) hi = -1.0;
                    return;
                }
                double ta = (min - x0) / x1, tb = (max - x0) / x1;
                if (ta > tb) std::swap(ta, tb);
                lo = std::max(lo, ta);
                hi = std::min(hi, tb);
            };
            clip(a0, a1, 0.0, segment);
            clip(n0, n1, -R, R);
            if (lo <= hi) t = std::min(t, lo);
        }
        return t;
    };
    // The first t at which any target's reach comes within rho of the ray of length len.
    auto entry = [&](double len, double rho, bool jawsAndGoal, bool cushions) {
        double t = inf;
        if (cushions)
            for (const Cushion* cushion : {p->LeftCushion, p->RightCushion})
                if (cushion)
                    t = std::min(t, segmentEntry(len, cushion->StartCushion, cushion->EndCushion,
                                                 r + CushionMargin(*cushion, r) + rho));
        if (jawsAndGoal) {
            for (const Jaw* jaw : {p->LeftJaw, p->RightJaw}) {
                const double reach = static_cast<double>(jaw->ThisRadius) + r;
                t = std::min(t, discEntry(len, jaw->ThisCircleCenter.x, jaw->ThisCircleCenter.y,
                                          reach + CircleMargin(reach) + rho));
            }
            // The centre must reach the capture circle; the ball's radius does not count.
            t = std::min(t, discEntry(len, p->CircleCenter.x, p->CircleCenter.y,
                                      static_cast<double>(p->Radius) + CircleMargin(p->Radius) + rho));
        }
        return t;
    };
    // ρ(J) for a ray of length len: turning, position rounding (each step at most 2u of
    // the coordinates, per component), wandering at rest, and half a unit to spare.
    auto rhoFor = [&](double J, double len) {
        const double posErr = 4.0 * kRoundoff * (2.0 * pMax + len + J * g * dt + 10.0);
        return 0.05 + len * 16.0 * kRoundoff * J + J * posErr + 1.01 * J * g * dt;
    };

    if (!SkipJawsAndGoal) {
        // Only the jaws and the circle count for the answer; cushions only end a trial.
        const double N = Remaining;
        const double len = L + N * 4.0 * kRoundoff * (2.0 * pMax + L + N * g * dt + 10.0);
        Reachable = entry(len, rhoFor(N, len), true, false) < inf;
    }

    // The safe steps, over a horizon of at most 64 steps.
    const double J = std::min(64.0, static_cast<double>(Remaining));
    const double posErrJ = 4.0 * kRoundoff * (2.0 * pMax + J * perStepRolling + 10.0);
    const double perStep = perStepRolling + posErrJ;
    const double len = std::min(L + J * posErrJ, J * perStep);
    const double t = entry(len, rhoFor(J, len), !SkipJawsAndGoal, true);
    if (t == inf) return static_cast<int>(J);
    const double steps = std::floor(t / perStep) - 1.0;
    if (!(steps > 0.0)) return 0;
    return static_cast<int>(std::min(steps, J));
}

} // namespace Veltrane::Snooker::Physic
