// The fast twin of ThisFrameDynamicColliderSnapShot and of the engine's shot loop (that
// step, then the pocket tests, once per step): bit for bit the same records, flags,
// pocket marks and final states. CullingShots.* and CullingSteps.* (culling_test.cpp)
// prove it against the plain step over many seeded shots and tables, on both lane
// kinds; StepShortcut.RunShotDeclinesWhatItsLoopCannotTake (step_shortcut_test.cpp)
// covers the cases it hands back to the plain loop.
//
// What it leaves out is only dispatch, lookups and tests whose answer is provably
// "no": the pair test without its square root (LargestSquareWithRootAtMost), the
// cushion and jaw tests the cull grid rules out (cull_grid.h), the rolling step's
// exact shortcuts (rolling_step.h). Every value it computes is computed by the same
// operations in the same order as the plain step.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/colliders.h"
#include "simulation/cull_grid.h"
#include "simulation/float_pair.h"
#include "simulation/numerical_collider_solver.h"
#include "simulation/pocket.h"
#include "simulation/rolling_step.h"
#include "simulation/snooker_physic_engine.h"

namespace Veltrane::Snooker::Physic {

using engine::Vector2;

Vector2 NextRollingVelocity(Vector2 v, float c) {
    return ToVector2(NextVelocityOf(PairOf<FloatPair>(v), c));
}

Vector2 NextRollingVelocityPortable(Vector2 v, float c) {
    return ToVector2(NextVelocityOf(PairOf<ScalarFloatPair>(v), c));
}

void NumericalColliderSolver::BeginShot(const std::vector<Ball*>& Balls) {
    RefreshColliderCache();
    NextFrameBallPosition.clear();
    for (Ball* ball : Balls) {
        assert(ball && "NumericalColliderSolver: a null entry in the ball list; remove it from BallsOnTable");
        if (ball->gameObject().activeInHierarchy()) NextFrameBallPosition.push_back(ball);
    }
    m_ShotFitsGrid =
        m_Grid.Prepare(NextFrameBallPosition, m_PlaneColliders, m_CylindricalColliders, Pockets());
    const float c = Accelaration() * SimulationDeltaTime();
    for (DirectionMemo& m : m_DirectionMemo)
        m.Reset(c);
}

// Activity cannot change inside a shot, so the list BeginShot made is the list the
// plain step would make again; moving every ball first and resolving afterwards is
// the plain step's order.
void NumericalColliderSolver::StepShot() {
    const float dt = SimulationDeltaTime();
    const float deceleration = Accelaration();
    if (!m_Culling || NextFrameBallPosition.size() > kMaxMemoBalls) {
        for (Ball* ball : NextFrameBallPosition)
            ball->Ballstat = BallStat::NextFrameBallStat(
                ball->Ballstat, -(ball->Ballstat.Velocity.Normalized()), deceleration, dt);
    } else {
        for (std::size_t i = 0; i < NextFrameBallPosition.size(); ++i)
            RollOneStep(NextFrameBallPosition[i]->Ballstat, m_DirectionMemo[i], deceleration, dt);
    }
    if (m_Culling)
        ResolveContactsCulled();
    else
        ResolveContactsPlain();
}

// StepShot and the engine's pocket tests, Steps times, with the states in a local
// array: the Ball objects are only written when a contact resolution needs them (it
// reads and writes Ball::Ballstat) and at the end. Every value is computed by the same
// operations in the same order as that loop; what is left out is only dispatch,
// lookups and tests whose answer is known:
// - the pair bound, the grid and the pocket bounds are those of ResolveContactsCulled
//   and of the engine's culled loop;
// - the records go straight into the paths, sized once;
// - a ball's pocket mark only changes for Tracked, which the engine alone sets.
// What the shot loop works on: the balls in list order, their pocket marks and paths,
// and the pair bounds (pair i, k at i·kMaxMemoBalls + k).
struct NumericalColliderSolver::ShotLoopData {
    std::size_t count = 0;
    std::size_t tracked = 0;
    Ball* trackedBall = nullptr;
    std::array<Ball*, kMaxMemoBalls> ball{};
    std::array<bool, kMaxMemoBalls> goal{};
    std::array<BallStat*, kMaxMemoBalls> out{};
    std::array<float, kMaxMemoBalls * kMaxMemoBalls> pairBound{};
};

bool NumericalColliderSolver::RunShot(const std::vector<Ball*>& Balls, Ball* Tracked, int Steps) {
    BeginShot(Balls);
    const std::size_t count = NextFrameBallPosition.size();
    if (!m_Culling || !m_ShotFitsGrid || !m_Grid.pocketsValid() || count > kMaxMemoBalls || Steps < 0)
        return false;
    ShotLoopData d;
    d.count = count;
    bool found = false;
    for (std::size_t i = 0; i < count; ++i) {
        d.ball[i] = NextFrameBallPosition[i];
        // A ball listed twice moves twice a step; only the per-ball loop does that.
        for (std::size_t k = 0; k < i; ++k)
            if (d.ball[k] == d.ball[i]) return false;
        if (d.ball[i] == Tracked) {
            d.tracked = i;
            found = true;
        }
    }
    if (!found) return false;
    d.trackedBall = Tracked;
    for (std::size_t i = 0; i < count; ++i) {
        d.goal[i] = d.ball[i]->SimulationGoal;
        BallPath& path = d.ball[i]->SimulationPath;
        const std::size_t first = path.size();
        // Left unwritten (see PathAllocator): the loops write every record of the shot.
        path.resize(first + static_cast<std::size_t>(Steps));
        d.out[i] = path.data() + first;
        for (std::size_t k = i + 1; k < count; ++k) {
            const float R = d.ball[i]->Radius() + d.ball[k]->Radius();
            if (!(R == m_PairBoundRadius)) {
                m_PairBoundRadius = R;
                m_PairBound = LargestSquareWithRootAtMost(R);
            }
            d.pairBound[i * kMaxMemoBalls + k] = m_PairBound;
        }
    }
    // A cue ball and one object ball: every attempt of the game. A count known to the
    // compiler lets the states live in registers for the whole shot.
    if (count == 2)
        ShotLoopTwo(d, Steps);
    else
        ShotLoop(d, Steps);
    // The plain loop leaves the last ball handled and the second ball of its last pair.
    if (Steps > 0 && count > 0) VirtualBall = d.ball[count - 1];
    if (Steps > 0 && count > 1) VirtualBall2 = d.ball[count - 1];
    return true;
}

// The pocket test of the tracked ball at (x, y), once its mark is still clear.
inline void NumericalColliderSolver::MarkIfInPocket(ShotLoopData& d, float x, float y, int Cell) const {
    std::uint32_t pockets = m_Grid.PocketMask(Cell, x, y);
    const int count = m_Grid.pocketCount();
    for (int i = 0; pockets != 0 && i < count; ++i, pockets >>= 1) {
        if ((pockets & 1u) == 0) continue;
        const Vector2 dp = Vector2{x, y} - m_Grid.PocketCentre(i);
        if (dp.x * dp.x + dp.y * dp.y <= m_Grid.PocketBound(i)) d.goal[d.tracked] = true;
    }
    if (d.goal[d.tracked]) d.trackedBall->SimulationGoal = true;
}

// The loop for two balls: a cue ball and one object ball, every attempt of the game.
// Each state stays in registers, a pair each for position and velocity: a state whose
// address is taken, or that is copied as a struct through the rare paths, is kept in
// memory by the compiler, and the step's chain then runs through a store and a load.
//
// A rolling ball's next velocity is one long dependent chain (square root, division),
// so each pass works out a run of up to kRun velocities ahead at the cost of about one
// chain: from guesses at the coming velocities, s(k + 1) = s(k) − t with t the ball's
// last decrement (the subtraction's rounding swallows most changes of the decrement,
// so the guess is right about 19 times in 20), the velocity after each guess, all side
// by side in the lanes of two quads. The velocity after v0 is true; each further one is
// true while every guess before it was bit for bit the velocity worked out for that
// step. A ball swinging about rest takes its run from the memo. The steps of the run
// are then made one by one exactly as the plain step makes them, the velocity taken
// from the run; a step in which anything touches a ball (a contact, a collider's cell,
// a NaN) ends the run, and the next pass starts from the state it left.
void NumericalColliderSolver::ShotLoopTwo(ShotLoopData& d, int Steps) {
    if (m_PortableLanes)
        ShotLoopTwoWith<ScalarFloatPair, ScalarFloatQuad>(d, Steps);
    else
        ShotLoopTwoWith<FloatPair, FloatQuad>(d, Steps);
}

template <class Pair, class Quad>
void NumericalColliderSolver::ShotLoopTwoWith(ShotLoopData& d, int Steps) {
    const float dt = SimulationDeltaTime();
    const float deceleration = Accelaration();
    const float c = deceleration * dt;
    Ball* const ballA = d.ball[0];
    Ball* const ballB = d.ball[1];
    DirectionMemo& memoA = m_DirectionMemo[0];
    DirectionMemo& memoB = m_DirectionMemo[1];
    if (std::bit_cast<std::uint32_t>(c) != std::bit_cast<std::uint32_t>(memoA.decrement)) memoA.Reset(c);
    if (std::bit_cast<std::uint32_t>(c) != std::bit_cast<std::uint32_t>(memoB.decrement)) memoB.Reset(c);
    const float pairBound = d.pairBound[1];
    BallStat* const outA = d.out[0];
    BallStat* const outB = d.out[1];
    struct Local {
        bool f;
        Pair p, v;
    };
    auto toLocal = [](const BallStat& s) {
        return Local{s.CollisionWithBall, PairOf<Pair>(s.Position), PairOf<Pair>(s.Velocity)};
    };
    auto toStat = [](const Local& l) { return BallStat{l.f, ToVector2(l.p), ToVector2(l.v)}; };
    // A record written in place: the position and velocity follow each other.
    static_assert(offsetof(BallStat, Velocity) == offsetof(BallStat, Position) + sizeof(Vector2));
    auto store = [](BallStat& out, const Local& l) LARK_LAMBDA_INLINE {
        out.CollisionWithBall = l.f;
        StoreTwo(&out.Position, l.p, l.v);
    };
    auto squaredDistance = [](Pair p, Pair q) LARK_LAMBDA_INLINE {
        const Pair D = p - q;
        const Pair D2 = D * D;
        return (D2 + D2.Swapped()).X(); // dx² + dy²
    };
    const Pair dtPair = Pair::Splat(dt);
    const Quad cQuad = Quad::Splat(c);
    Local a = toLocal(ballA->Ballstat), b = toLocal(ballB->Ballstat);

    // The coming velocities of one ball: v[k + 1] is the step's next velocity from v[k].
    constexpr int kRun = 4;
    struct Run {
        Pair v[kRun];
        int n;
    };
    Pair guessA = Pair::Splat(0.0f), guessB = Pair::Splat(0.0f);
    auto run = [&](Pair v, DirectionMemo& memo, Pair& guess) LARK_LAMBDA_INLINE {
        Run r;
        std::uint64_t key = Bits(v);
        // Swinging about rest: as far as the memo goes. After the first, only finite
        // velocities: the steps past the first skip the NaN test, which a finite
        // velocity cannot make fail (see roll). Every index is a constant, so that the
        // run can stay in registers.
        std::uint64_t b0;
        // The usual case: the memo holds one swing, k0 -> k1 -> k0.
        if (memo.velocityNext[0] == memo.velocityKey[1] && memo.velocityNext[1] == memo.velocityKey[0] &&
            (key == memo.velocityKey[0] || key == memo.velocityKey[1]) && FiniteBits(memo.velocityKey[0]) &&
            FiniteBits(memo.velocityKey[1])) {
            const Pair here = v,
                       there = PairFromBits<Pair>(key == memo.velocityKey[0] ? memo.velocityNext[0]
                                                                             : memo.velocityNext[1]);
            r.v[0] = there;
            r.v[1] = here;
            r.v[2] = there;
            r.v[3] = here;
            r.n = 4;
            return r;
        }
        if (memo.Find(key, b0)) {
            r.v[0] = PairFromBits<Pair>(b0);
            r.n = 1;
            std::uint64_t b1, b2, b3;
            if (memo.Find(b0, b1) && FiniteBits(b1)) {
                r.v[1] = PairFromBits<Pair>(b1);
                r.n = 2;
                if (memo.Find(b1, b2) && FiniteBits(b2)) {
                    r.v[2] = PairFromBits<Pair>(b2);
                    r.n = 3;
                    if (memo.Find(b2, b3) && FiniteBits(b3)) {
                        r.v[3] = PairFromBits<Pair>(b3);
                        r.n = 4;
                    }
                }
            }
            return r;
        }
        // v − 0 is v bit for bit, signed zeros too, so the first guess needs no t.
        const Pair s1 = v - guess, s2 = s1 - guess, s3 = s2 - guess;
        const RolledLanes<Quad> r1 = RollLanes(QuadOf(v, s1), cQuad);
        const RolledLanes<Quad> r2 = RollLanes(QuadOf(s2, s3), cQuad);
        const int holds = ShortcutHoldsBits(r1) | ShortcutHoldsBits(r2) << 4; // vectors at bits 0, 2, 4, 6
        if (!(holds & 1)) [[unlikely]] {
            r.v[0] = PairOf<Pair>(PlainNextVelocity(ToVector2(v), c));
            r.n = 1;
            memo.Insert(key, Bits(r.v[0]));
            return r;
        }
        r.v[0] = Low(r1.next);
        r.v[1] = High(r1.next);
        r.v[2] = Low(r2.next);
        r.v[3] = High(r2.next);
        // Each worked-out velocity against the guess the next one was worked out from:
        // lanes 0–1 v1 = s1, 2–3 v2 = s2, 4–5 v3 = s3.
        const int same = Quad::SameBits(r1.next, QuadOf(s1, s2)).Bits() |
                         Quad::SameBits(r2.next, QuadOf(s3, s3)).Bits() << 4;
        r.n = 1;
        Pair taken = Low(r1.decrement);
        if ((same & 3) == 3 && (holds & 4)) [[likely]] {
            r.n = 2;
            taken = High(r1.decrement);
            if ((same & 12) == 12 && (holds & 16)) [[likely]] {
                r.n = 3;
                taken = Low(r2.decrement);
                if ((same & 48) == 48 && (holds & 64)) [[likely]] {
                    r.n = 4;
                    taken = High(r2.decrement);
                }
            }
        }
        guess = taken;
        // Only a ball slower than a few decrements can come to swing about rest.
        if (r1.length.X() < 4.0f * c) [[unlikely]] {
            for (int k = 0; k < r.n; ++k) {
                memo.Insert(key, Bits(r.v[k]));
                key = Bits(r.v[k]);
            }
        }
        return r;
    };

    // Per ball, a box its grid cell — or the open ground off the grid — says is clear
    // of every collider, and while it is the unmarked object ball of every pocket too:
    // inside it the grids' answer is known to be "nothing". An empty box holds nothing.
    const float inf = std::numeric_limits<float>::infinity();
    const Quad empty = BoxOf<Quad>(inf, inf, -inf, -inf);
    auto clearBox = [&](Pair p, bool pockets, Quad& box) {
        float x0, y0, x1, y1;
        if (!m_Grid.ClearBox(p.X(), p.Y(), pockets, x0, y0, x1, y1)) return false;
        box = BoxOf<Quad>(x0, y0, x1, y1);
        return true;
    };
    Quad boxA = empty, boxB = empty;
    // Both boxes side by side, corner by corner, for one test of both balls.
    Quad bothLow = empty, bothHigh = empty;
    auto joinBoxes = [&] {
        bothLow = QuadOf(Low(boxA), Low(boxB));
        bothHigh = QuadOf(High(boxA), High(boxB));
    };
    joinBoxes();

    // The positions side by side, (A.x, A.y, B.x, B.y): one roll and one box test for both.
    Quad P = QuadOf(a.p, b.p);
    const Quad dtQuad = Quad::Splat(dt);
    for (int step = 0; step < Steps;) {
        const Run ra = run(a.v, memoA, guessA);
        const Run rb = run(b.v, memoB, guessB);
        const int n = std::min(ra.n, rb.n);
        // Set when a step is not simply the roll: the rest of the run then no longer
        // follows from the state it leaves.
        bool touched = false;
        auto roll = [&](Local l, Pair v1) LARK_LAMBDA_INLINE {
            const Pair p = l.p + v1 * dtPair;
            if (std::isnan(v1.X()) || std::isnan(p.X())) [[unlikely]] {
                // The rare case, with its log lines: the plain step from the same state.
                touched = true;
                const BallStat s = toStat(l);
                return toLocal(BallStat::NextFrameBallStat(s, -(s.Velocity.Normalized()), deceleration, dt));
            }
            return Local{false, p, v1};
        };
        auto colliders = [&](Ball* ball, Local l, std::size_t i, Quad& box) LARK_LAMBDA_INLINE {
            if (InBox(l.p, box)) [[likely]]
                return l;
            if (clearBox(l.p, d.tracked == i && !d.goal[i], box)) return l;
            box = empty;
            const float x = l.p.X(), y = l.p.Y();
            const std::uint64_t mask = m_Grid.ColliderMask(m_Grid.CellIndex(x, y), x, y);
            if (mask == 0) return l; // clear of colliders, near a pocket
            ball->Ballstat = toStat(l);
            // A cell that only may touch leaves the state, and so the run, as it was.
            if (!CheckCollidersMasked(ball, mask)) return l;
            touched = true;
            return toLocal(ball->Ballstat);
        };
        // One step as the plain step makes it, ball by ball, from a and b.
        auto fullStep = [&](int at, Pair va, Pair vb) LARK_LAMBDA_NOINLINE {
            a = roll(a, va);
            b = roll(b, vb);
            if (!d.goal[1] && squaredDistance(a.p, b.p) <= pairBound) [[unlikely]] {
                touched = true;
                ballA->Ballstat = toStat(a);
                ballB->Ballstat = toStat(b);
                UpdateBallBallCollisionStat(ballA, ballB);
                a = toLocal(ballA->Ballstat);
                b = toLocal(ballB->Ballstat);
            }
            a = colliders(ballA, a, 0, boxA);
            store(outA[at], a);
            b = colliders(ballB, b, 1, boxB);
            store(outB[at], b);
            if (!d.goal[d.tracked]) {
                const Pair t = d.tracked == 0 ? a.p : b.p;
                if (!InBox(t, d.tracked == 0 ? boxA : boxB)) {
                    const float x = t.X(), y = t.Y();
                    MarkIfInPocket(d, x, y, m_Grid.CellIndex(x, y));
                }
            }
            joinBoxes();
        };
        const int length = std::min(n, Steps - step);
#if defined(__GNUC__)
        // The records a few passes on, fetched for writing while this pass runs: the
        // paths' room was written by the last shot and has left the first-level cache.
        const int ahead = std::min(step + 12, Steps - 1);
        __builtin_prefetch(&outA[ahead], 1);
        __builtin_prefetch(&outB[ahead], 1);
#endif
#if defined(__GNUC__)
#pragma GCC unroll 4
#endif
        for (int k = 0; k < kRun; ++k) {
            if (k == length) break;
            const Pair va = ra.v[k], vb = rb.v[k];
            const Quad V = QuadOf(va, vb);
            const Quad moved = P + V * dtQuad; // both rolls, the roll's own operations
            // A NaN x can only appear in the first step of a run: the run's later
            // velocities are finite, so a position's x that is not NaN stays so.
            const bool nan = k == 0 && (std::isnan(va.X()) || std::isnan(moved.X()) || std::isnan(vb.X()) ||
                                        std::isnan(High(moved).X()));
            const bool near = !d.goal[1] && squaredDistance(Low(moved), High(moved)) <= pairBound;
            if (nan || near || !AllWithin(moved, bothLow, bothHigh)) [[unlikely]] {
                // Something to touch, a pocket to test or a NaN: the step ball by ball.
                a.p = Low(P);
                b.p = High(P);
                fullStep(step, va, vb);
                P = QuadOf(a.p, b.p);
            } else {
                // Nothing to touch, and no pocket to test: the object ball's box was
                // found with the pockets in it while it was unmarked.
                outA[step].CollisionWithBall = false;
                StoreTwo(&outA[step].Position, Low(moved), va);
                outB[step].CollisionWithBall = false;
                StoreTwo(&outB[step].Position, High(moved), vb);
                P = moved;
                a.f = b.f = false;
                a.v = va;
                b.v = vb;
            }
            ++step;
            if (touched) [[unlikely]]
                break;
        }
    }
    a.p = Low(P);
    b.p = High(P);
    ballA->Ballstat = toStat(a);
    ballB->Ballstat = toStat(b);
}

// The loop for any number of balls up to kMaxMemoBalls.
void NumericalColliderSolver::ShotLoop(ShotLoopData& d, int Steps) {
    constexpr std::size_t kSlots = kMaxMemoBalls;
    const std::size_t count = d.count;
    const float dt = SimulationDeltaTime();
    const float deceleration = Accelaration();
    // The states field by field: 4-byte stores and loads of the same fields, which the
    // processor forwards from one step to the next (a velocity stored as two floats and
    // read back as one 8-byte key is not forwarded and stalls the step).
    std::array<bool, kSlots> flag{};
    std::array<float, kSlots> px{}, py{}, vx{}, vy{};
    auto load = [&](std::size_t i) {
        const BallStat& b = d.ball[i]->Ballstat;
        flag[i] = b.CollisionWithBall;
        px[i] = b.Position.x;
        py[i] = b.Position.y;
        vx[i] = b.Velocity.x;
        vy[i] = b.Velocity.y;
    };
    auto state = [&](std::size_t i) { return BallStat{flag[i], {px[i], py[i]}, {vx[i], vy[i]}}; };
    auto store = [&](std::size_t i) { d.ball[i]->Ballstat = state(i); };
    for (std::size_t i = 0; i < count; ++i)
        load(i);
    const std::size_t t = d.tracked;
    for (int step = 0; step < Steps; ++step) {
        for (std::size_t i = 0; i < count; ++i) {
            BallStat s = state(i);
            RollOneStep(s, m_DirectionMemo[i], deceleration, dt);
            flag[i] = s.CollisionWithBall;
            px[i] = s.Position.x;
            py[i] = s.Position.y;
            vx[i] = s.Velocity.x;
            vy[i] = s.Velocity.y;
        }
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t k = i + 1; k < count; ++k) {
                if (d.goal[k]) continue;
                const float dx = px[i] - px[k], dy = py[i] - py[k];
                if (dx * dx + dy * dy <= d.pairBound[i * kMaxMemoBalls + k]) [[unlikely]] {
                    store(i);
                    store(k);
                    UpdateBallBallCollisionStat(d.ball[i], d.ball[k]);
                    load(i);
                    load(k);
                }
            }
            const std::uint64_t mask = m_Grid.ColliderMask(m_Grid.CellIndex(px[i], py[i]), px[i], py[i]);
            if (mask != 0) [[unlikely]] {
                store(i);
                CheckCollidersMasked(d.ball[i], mask);
                load(i);
            }
            d.out[i][step] = state(i);
        }
        if (!d.goal[t]) MarkIfInPocket(d, px[t], py[t], m_Grid.CellIndex(px[t], py[t]));
    }
    for (std::size_t i = 0; i < count; ++i)
        store(i);
}

// The plain phase 2 with two exact shortcuts:
// - the pair test |a − b| <= R becomes s <= bound(R) on the same float s = dx² + dy²:
//   sqrt is correctly rounded and monotonic, so both say the same for every s;
// - the cushion and jaw tests a ball's grid cell rules out are not asked (see
//   cull_grid.h), and after any resolution every later collider is asked again.
void NumericalColliderSolver::ResolveContactsCulled() {
    const std::size_t count = NextFrameBallPosition.size();
    for (std::size_t i = 0; i < count; ++i) {
        VirtualBall = NextFrameBallPosition[i];
        for (std::size_t k = i + 1; k < count; ++k) {
            VirtualBall2 = NextFrameBallPosition[k];
            if (VirtualBall2->SimulationGoal) continue;
            const float R = VirtualBall->Radius() + VirtualBall2->Radius();
            if (!(R == m_PairBoundRadius)) {
                m_PairBoundRadius = R;
                m_PairBound = LargestSquareWithRootAtMost(R);
            }
            const Vector2 D = VirtualBall->CircleCenter() - VirtualBall2->CircleCenter();
            if (D.x * D.x + D.y * D.y <= m_PairBound) UpdateBallBallCollisionStat(VirtualBall, VirtualBall2);
        }
        if (m_ShotFitsGrid) {
            const std::uint64_t mask = m_Grid.ColliderMask(VirtualBall->CircleCenter());
            if (mask != 0) CheckCollidersMasked(VirtualBall, mask);
        } else {
            bool touchedCushion = false;
            CheckPlaneCollider(VirtualBall, touchedCushion);
            if (!touchedCushion) {
                bool touchedJaw = false;
                CheckCylindricalCollider(VirtualBall, touchedJaw);
            }
        }
        VirtualBall->RecordBallStat();
    }
}

// Only called with a valid grid: every collider is exactly a Cushion or a Jaw, so the
// tests are called without the virtual dispatch and mean what those classes say.
bool NumericalColliderSolver::CheckCollidersMasked(Ball* b, std::uint64_t Mask) {
    std::uint32_t planes = static_cast<std::uint32_t>(Mask);
    bool touchedCushion = false;
    if (planes != 0) {
        const std::size_t n = m_PlaneColliders.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (((planes >> i) & 1u) == 0) continue;
            const auto* cushion = static_cast<const Cushion*>(m_PlaneColliders[i]);
            if (cushion->Cushion::Collide(*b)) {
                UpdateBallPlaneCollisionStat(b, cushion);
                touchedCushion = true;
                planes = ~0u; // the ball moved: the cell says nothing any more
            }
        }
    }
    if (touchedCushion) return true;
    std::uint32_t jaws = static_cast<std::uint32_t>(Mask >> 32);
    if (jaws == 0) return false;
    bool touchedJaw = false;
    const std::size_t n = m_CylindricalColliders.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (((jaws >> i) & 1u) == 0) continue;
        const auto* jaw = static_cast<const Jaw*>(m_CylindricalColliders[i]);
        if (jaw->Jaw::Collide(*b)) {
            UpdateBallCylinderCollisionStat(b, jaw);
            touchedJaw = true;
            jaws = ~0u;
        }
    }
    return touchedJaw;
}

} // namespace Veltrane::Snooker::Physic
