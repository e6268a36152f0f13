// NumericalColliderSolver: the step, the three contact resolutions, the damping and
// the pot-angle search. The arithmetic of every formula is written in the order it is
// stated in the comments, on purpose: a reordered sum changes the last bit of a shot.
//
// Culling (m_Culling) never changes what is computed when a test would hit; it only
// leaves out tests whose answer is provably "no" and trials whose answer is provably
// "false". Each cull says below why it is exact; culling_test.cpp checks the culled
// path against the plain one over many seeded shots and searches.
#include "simulation/numerical_collider_solver.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "engine/log.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/colliders.h"
#include "simulation/float_pair.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "simulation/snooker_physic_engine.h"

namespace Veltrane::Snooker::Physic {

using engine::Vector2;

// The step's inner pieces must be inlined into the shot loop: a call per ball and step
// costs as much as the step itself.
#if defined(__GNUC__) || defined(__clang__)
#define LARK_STEP_INLINE inline __attribute__((always_inline))
#define LARK_LAMBDA_INLINE __attribute__((always_inline))
#define LARK_LAMBDA_NOINLINE __attribute__((noinline))
#else
#define LARK_STEP_INLINE inline
#define LARK_LAMBDA_INLINE
#define LARK_LAMBDA_NOINLINE
#endif

namespace {

// The two fixed texts of an impossible contact. The trailing spaces are part of them.
constexpr const char* kNotColliding = "NumericalColliderSolver Ball Ball Collision not Colliding ";
constexpr const char* kZeroRelativeVelocity =
    "NumericalColliderSolver Relative Velocity = 0 should never Happen ";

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

// The coarse scan of the mouth: 1 + 2 + ... + 512 = 1023 trials at most.
constexpr int kFinestScanLevel = 512;
constexpr int kBisectionSteps = 10;

// ---- Cull constants ----
// Unit roundoff of a float.
constexpr double kU = 1.0 / 16777216.0;
// Contact tests are computed in floats; a ball whose true distance from a collider's
// contact region exceeds this is never reported touching, as long as every coordinate
// stays below kCullCoordinate and a cushion is shorter than 2 kCullCoordinate. (The
// cushion test's worst rounding is the cancellation in |w|² − s², at most about
// 4u(d² + 2L²) ≈ 3.8 in d² for L = 2000, which (r + 2)² − r² ≥ 4 covers.)
constexpr float kContactMargin = 2.0f;
constexpr float kCullCoordinate = 1000.0f;
// Beyond the grid but within this box a ball is far from every collider; further out
// (or NaN) the plain tests run.
constexpr float kFarCoordinate = 10000.0f;
} // namespace

namespace {
// How much nearer than r to the segment a ball must truly be for Cushion::Collide to
// report it, for coordinates below 4 kCullCoordinate. The test's d² = |w|² − s² is off
// by at most about 18u(d² + s²), s at most the length along the cushion, so a true
// distance of r + M is still reported above r once 2rM + M² exceeds 40u(len + r + 4)²;
// the foot's own rounding (a few u of the coordinates) is in the 0.01.
double CushionMargin(const Cushion& c, double r) {
    const double ux = static_cast<double>(c.EndCushion.x) - c.StartCushion.x;
    const double uy = static_cast<double>(c.EndCushion.y) - c.StartCushion.y;
    const double len = std::sqrt(ux * ux + uy * uy);
    const double e0 = 40.0 * kU * (len + r + 4.0) * (len + r + 4.0);
    const double m = r > 0.0 ? std::min(std::sqrt(e0), e0 / (2.0 * r)) : std::sqrt(e0);
    return m + 0.01;
}
// The same for a distance-to-centre test against reach R: one rounded difference,
// two squares, a sum and a root, a few u relative.
double CircleMargin(double R) {
    return 8.0 * kU * R + 1.0e-3;
}
} // namespace

float LargestSquareWithRootAtMost(float R) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // sqrt(s) <= NaN and sqrt(s) <= R < 0 never hold; s <= −inf neither (s ≥ 0 or NaN).
    if (std::isnan(R) || R < 0.0f) return -inf;
    if (std::isinf(R)) return inf;
    float s = R * R;
    while (s > 0.0f && !(std::sqrt(s) <= R))
        s = std::nextafter(s, 0.0f);
    for (;;) {
        const float up = std::nextafter(s, inf);
        if (!(std::sqrt(up) <= R)) break;
        s = up;
    }
    return s;
}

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

void NumericalColliderSolver::BeginShot(const std::vector<Ball*>& Balls) {
    RefreshColliderCache();
    NextFrameBallPosition.clear();
    for (Ball* ball : Balls) {
        assert(ball && "NumericalColliderSolver: a null entry in the ball list; remove it from BallsOnTable");
        if (ball->gameObject().activeInHierarchy()) NextFrameBallPosition.push_back(ball);
    }
    PrepareCullGrid();
    const float c = Accelaration() * SimulationDeltaTime();
    for (DirectionMemo& m : m_DirectionMemo)
        m.Reset(c);
}

namespace {
// The step's next velocity, v + n·c with n = (−(v.Normalized())).Normalized(), bit for
// bit. Writing u = −(v.Normalized()) = −m:
// - the second normalisation divides u by √(u·u), and u·u, a sum of squares of a vector
//   normalised once already, comes out as 1 − 2⁻²³, 1 − 2⁻²⁴, 1 or 1 + 2⁻²³ (four
//   consecutive floats) for any v not near the edges below; √ of those is 1 − 2⁻²⁴ for
//   the first two and 1 for the others (correct rounding);
// - x / 1 = x, and x / (1 − 2⁻²⁴) is the next float away from zero for every normal x:
//   the quotient is x + δ, δ = x·2⁻²⁴/(1 − 2⁻²⁴), in (ulp/2, ulp] for x in [2ᵏ, 2ᵏ⁺¹),
//   ulp = 2ᵏ⁻²³. For zero and every subnormal x, δ < 2⁻¹⁵⁰ = ulp/2 and the quotient
//   rounds back to x. The next float away is the bit pattern plus one;
// - v + (−a)·c is v − a·c exactly (negation is exact and rounding symmetric), and the
//   sum of squares of m is that of u.
// So the shortcut is v − m·c when u·u ≥ 1 and v − m⁺·c when u·u < 1, m⁺ being m stepped
// away from zero in its normal components. Both candidates are worked out and one is
// selected by a mask, with no branch: which root it is flickers from step to step, and
// a branch there would be mispredicted every other step. The rest — a length of
// 0.00001 or less, another sum, anything not finite — fails ShortcutHoldsBits and takes
// the plain formula.
//
// Both lanes of a vector get the same operations; the squared length x² + y² in its
// first lane is y² + x² in its second, the same float.
//
// The shortcut's arithmetic on lanes L (a pair, or a quad of two vectors at once): the
// next velocity, and the decrement it took off (next = v − decrement, the same
// subtraction), with the length and the sum u·u that say whether it holds.
template <class L>
struct RolledLanes {
    L next, decrement, length, sum;
};

template <class L>
LARK_STEP_INLINE RolledLanes<L> RollLanes(L v, L c) {
    const L vs = v.Swapped();
    const L length = L::Sqrt(v * v + vs * vs);
    const L m = v / length;
    const L ms = m.Swapped();
    const L sum = m * m + ms * ms;
    const L away = L::NextAwayFromZero(m, L::MagnitudeAtLeast(m, std::numeric_limits<float>::min()));
    const auto below = L::Less(sum, L::Splat(1.0f));
    const L awayStep = away * c, keepStep = m * c;
    // Both subtractions, then the selection: the latest input is the mask.
    return {L::Select(below, v - awayStep, v - keepStep), L::Select(below, awayStep, keepStep), length, sum};
}

// Where the shortcut holds: the lanes of the vectors whose length is above 0.00001 and
// whose sum u·u is one of the four (consecutive floats, so a range).
template <class L>
LARK_STEP_INLINE int ShortcutHoldsBits(const RolledLanes<L>& r) {
    return (L::Above(r.length, 1e-05f) & L::Between(r.sum, 0.99999988f, 1.00000012f)).Bits();
}

// Whether both floats of a pair's bits are finite (exponent not all ones).
inline bool FiniteBits(std::uint64_t bits) {
    constexpr std::uint64_t kExponents = 0x7F8000007F800000ull;
    const std::uint64_t e = bits & kExponents;
    return (e & 0x7F800000ull) != 0x7F800000ull && (e >> 32) != 0x7F800000ull;
}

// The step's formula itself, for what the shortcut does not take.
inline Vector2 PlainNextVelocity(Vector2 v, float c) {
    return v + (-(v.Normalized())).Normalized() * c;
}

template <class Pair>
LARK_STEP_INLINE Pair NextVelocityOf(Pair v, float c) {
    const RolledLanes<Pair> r = RollLanes(v, Pair::Splat(c));
    if (ShortcutHoldsBits(r) & 1) [[likely]]
        return r.next;
    return PairOf<Pair>(PlainNextVelocity(ToVector2(v), c));
}
} // namespace

Vector2 NextRollingVelocity(Vector2 v, float c) {
    return ToVector2(NextVelocityOf(PairOf<FloatPair>(v), c));
}

Vector2 NextRollingVelocityPortable(Vector2 v, float c) {
    return ToVector2(NextVelocityOf(PairOf<ScalarFloatPair>(v), c));
}

// The memo is filled from the ball at rest, v = (0, 0), whose next velocity is
// (0, 0) + n·c with n the normalisation of u = −(0, 0) = (−0, −0), that is (0, 0) (length 0
// is below the threshold). A real pair, so no key can match a value that is not its own.
void NumericalColliderSolver::DirectionMemo::Reset(float Decrement) {
    const Vector2 rest{0.0f, 0.0f};
    const Vector2 next = PlainNextVelocity(rest, Decrement);
    for (int i = 0; i < 2; ++i) {
        velocityKey[i] = Bits(PairOf<FloatPair>(rest));
        velocityNext[i] = Bits(PairOf<FloatPair>(next));
    }
    decrement = Decrement;
}

// BallStat::NextFrameBallStat(s, −(v.Normalized()), a, dt), operation for operation,
// with two exact shortcuts:
// - the next velocity v + n(v)·(a·dt) is a function of the bits of v alone for a fixed
//   decrement, and a ball oscillating about rest swings between two velocities: once
//   the swing repeats, the step needs neither square root nor division;
// - otherwise RollLanes leaves the second normalisation's square root and division
//   off the chain from one step's velocity to the next.

// The next velocity through the two-entry memo: a ball swinging about rest alternates
// between two velocities, which then cost no square root or division.
template <class Pair>
LARK_STEP_INLINE Pair NumericalColliderSolver::DirectionMemo::Next(Pair v, float c) {
    const std::uint64_t key = Bits(v);
    std::uint64_t known;
    if (Find(key, known)) return PairFromBits<Pair>(known);
    const Pair next = NextVelocityOf(v, c);
    Insert(key, Bits(next));
    return next;
}

LARK_STEP_INLINE bool NumericalColliderSolver::DirectionMemo::Find(std::uint64_t key, std::uint64_t& next) const {
    for (int i = 0; i < 2; ++i) {
        if (key == velocityKey[i]) {
            next = velocityNext[i];
            return true;
        }
    }
    return false;
}

LARK_STEP_INLINE void NumericalColliderSolver::DirectionMemo::Insert(std::uint64_t key, std::uint64_t next) {
    velocityKey[1] = velocityKey[0];
    velocityNext[1] = velocityNext[0];
    velocityKey[0] = key;
    velocityNext[0] = next;
}

LARK_STEP_INLINE void NumericalColliderSolver::RollOneStep(BallStat& s, DirectionMemo& memo,
                                                           float deceleration, float dt) {
    s = Rolled(s, memo, deceleration, dt);
}

LARK_STEP_INLINE BallStat NumericalColliderSolver::Rolled(BallStat s, DirectionMemo& memo, float deceleration,
                                                          float dt) {
    const float c = deceleration * dt;
    if (std::bit_cast<std::uint32_t>(c) != std::bit_cast<std::uint32_t>(memo.decrement)) memo.Reset(c);
    const Vector2 v = s.Velocity;
    const Vector2 p = s.Position;
    const Vector2 vNext = ToVector2(memo.Next(PairOf<FloatPair>(v), c));
    const Vector2 pNext = p + vNext * dt;
    if (std::isnan(vNext.x) || std::isnan(pNext.x)) [[unlikely]] {
        // The rare case, with its log lines: the plain step from the same state.
        return BallStat::NextFrameBallStat(s, -(v.Normalized()), deceleration, dt);
    }
    return BallStat{false, pNext, vNext};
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
    if (!m_Culling || !m_ShotFitsGrid || !m_PocketGridValid || count > kMaxMemoBalls || Steps < 0)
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
    std::uint32_t pockets = Cell >= 0 ? m_PocketCells[static_cast<std::size_t>(Cell)]
                                      : (FarFromGrid(x, y) ? ~std::uint32_t{0} : 0);
    for (int i = 0; pockets != 0 && i < m_PocketCount; ++i, pockets >>= 1) {
        if ((pockets & 1u) == 0) continue;
        const Vector2 dp = Vector2{x, y} - m_PocketCentre[static_cast<std::size_t>(i)];
        if (dp.x * dp.x + dp.y * dp.y <= m_PocketBound[static_cast<std::size_t>(i)]) d.goal[d.tracked] = true;
    }
    if (d.goal[d.tracked]) d.trackedBall->SimulationGoal = true;
}

int NumericalColliderSolver::CellIndex(float x, float y) const {
    if (!(x >= m_GridX0 && x < m_GridX1 && y >= m_GridY0 && y < m_GridY1)) return -1;
    int i = static_cast<int>((x - m_GridX0) * m_GridInvCell);
    int j = static_cast<int>((y - m_GridY0) * m_GridInvCell);
    i = std::min(std::max(i, 0), m_GridNx - 1);
    j = std::min(std::max(j, 0), m_GridNy - 1);
    return j * m_GridNx + i;
}

inline bool NumericalColliderSolver::FarFromGrid(float x, float y) {
    return !(std::fabs(x) < kFarCoordinate && std::fabs(y) < kFarCoordinate);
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
            const Pair here = v, there = PairFromBits<Pair>(key == memo.velocityKey[0] ? memo.velocityNext[0]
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
        const int same = Quad::SameBits(r1.next, QuadOf(s1, s2)).Bits() | Quad::SameBits(r2.next, QuadOf(s3, s3)).Bits() << 4;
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
    const float farLow = std::nextafter(-kFarCoordinate, 0.0f); // |v| < kFarCoordinate from here
    auto clearBox = [&](Pair p, bool pockets, Quad& box) {
        const float x = p.X(), y = p.Y();
        const int cell = CellIndex(x, y);
        if (cell < 0) {
            if (FarFromGrid(x, y)) return false;
            if (x >= m_GridX1)
                box = BoxOf<Quad>(m_GridX1, farLow, kFarCoordinate, kFarCoordinate);
            else if (x < m_GridX0)
                box = BoxOf<Quad>(farLow, farLow, m_GridX0, kFarCoordinate);
            else if (y >= m_GridY1)
                box = BoxOf<Quad>(farLow, m_GridY1, kFarCoordinate, kFarCoordinate);
            else
                box = BoxOf<Quad>(farLow, farLow, kFarCoordinate, m_GridY0);
            return true;
        }
        // The cell's run of clear cells along its row, then as many rows above and
        // below as are clear across the same columns: a box of whole clear cells.
        const auto& left = m_ClearLeft[pockets ? 1 : 0];
        const auto& right = m_ClearRight[pockets ? 1 : 0];
        const int nx = m_GridNx, ny = m_GridNy;
        const auto k = static_cast<std::size_t>(cell);
        if (right[k] == 0) return false;
        const int i = cell % nx, j = cell / nx;
        const int i0 = i - (left[k] - 1), width = left[k] + right[k] - 1;
        auto rowClear = [&](int row) { return right[static_cast<std::size_t>(row * nx + i0)] >= width; };
        int j0 = j, j1 = j;
        while (j0 > 0 && rowClear(j0 - 1))
            --j0;
        while (j1 + 1 < ny && rowClear(j1 + 1))
            ++j1;
        box = BoxOf<Quad>(m_ColumnStart[static_cast<std::size_t>(i0)], m_RowStart[static_cast<std::size_t>(j0)],
                          m_ColumnStart[static_cast<std::size_t>(i0 + width)],
                          m_RowStart[static_cast<std::size_t>(j1 + 1)]);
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
            const int cell = CellIndex(x, y);
            const std::uint64_t mask = cell >= 0 ? m_Cells[static_cast<std::size_t>(cell)]
                                                 : (FarFromGrid(x, y) ? ~std::uint64_t{0} : 0);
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
                    MarkIfInPocket(d, x, y, CellIndex(x, y));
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
            const int cell = CellIndex(px[i], py[i]);
            const std::uint64_t mask = cell >= 0 ? m_Cells[static_cast<std::size_t>(cell)]
                                                 : (FarFromGrid(px[i], py[i]) ? ~std::uint64_t{0} : 0);
            if (mask != 0) [[unlikely]] {
                store(i);
                CheckCollidersMasked(d.ball[i], mask);
                load(i);
            }
            d.out[i][step] = state(i);
        }
        if (!d.goal[t]) MarkIfInPocket(d, px[t], py[t], CellIndex(px[t], py[t]));
    }
    for (std::size_t i = 0; i < count; ++i)
        store(i);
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

// The plain phase 2 with two exact shortcuts:
// - the pair test |a − b| <= R becomes s <= bound(R) on the same float s = dx² + dy²:
//   sqrt is correctly rounded and monotonic, so both say the same for every s;
// - the cushion and jaw tests a ball's grid cell rules out are not asked (see
//   PrepareCullGrid), and after any resolution every later collider is asked again.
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
            const std::uint64_t mask = CellMask(VirtualBall->CircleCenter());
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

// The grid is exact because it only ever over-reports: a collider's bit is set in
// every cell within (largest radius + kContactMargin + one cell) of the collider's
// bounding box, the extra cell covering the rounding of the cell index. A ball the
// collider can be reported touching lies within radius + kContactMargin of it (the
// margin bounds the tests' rounding), hence in a cell with the bit set. Outside the
// grid every collider is further than that, unless the ball is beyond
// kFarCoordinate, where the plain tests run.
void NumericalColliderSolver::PrepareCullGrid() {
    m_ShotFitsGrid = false;
    float radius = 0.0f;
    for (const Ball* b : NextFrameBallPosition) {
        if (!(b->m_Radius >= 0.0f && b->m_Radius <= kCullCoordinate)) return;
        radius = std::max(radius, b->m_Radius);
    }
    const std::size_t planes = m_PlaneColliders.size(), jaws = m_CylindricalColliders.size();
    if (planes > 32 || jaws > 32) return;

    std::array<float, kMaxGeometry> g{};
    int n = 0;
    for (const IPlaneCollider* c : m_PlaneColliders) {
        if (typeid(*c) != typeid(Cushion)) return;
        const auto* cushion = static_cast<const Cushion*>(c);
        g[n++] = cushion->StartCushion.x;
        g[n++] = cushion->StartCushion.y;
        g[n++] = cushion->EndCushion.x;
        g[n++] = cushion->EndCushion.y;
    }
    for (const ICylindricalCollider* c : m_CylindricalColliders) {
        if (typeid(*c) != typeid(Jaw)) return;
        const auto* jaw = static_cast<const Jaw*>(c);
        g[n++] = jaw->ThisCircleCenter.x;
        g[n++] = jaw->ThisCircleCenter.y;
        g[n++] = jaw->ThisRadius;
    }
    g[n++] = radius;
    // The pockets, when the grid can hold them all: their count, then centre and radius.
    const std::vector<Pocket*>& pockets = Pockets();
    bool pocketsFit = pockets.size() <= static_cast<std::size_t>(kMaxPockets);
    for (const Pocket* p : pockets)
        pocketsFit = pocketsFit && p && std::fabs(p->CircleCenter.x) <= kCullCoordinate &&
                     std::fabs(p->CircleCenter.y) <= kCullCoordinate && p->Radius >= 0.0f &&
                     p->Radius <= kCullCoordinate;
    g[n++] = pocketsFit ? static_cast<float>(pockets.size()) : -1.0f;
    if (pocketsFit) {
        for (const Pocket* p : pockets) {
            g[n++] = p->CircleCenter.x;
            g[n++] = p->CircleCenter.y;
            g[n++] = p->Radius;
        }
    }
    if (n == m_GridGeometrySize && std::memcmp(g.data(), m_GridGeometry.data(), sizeof(float) * n) == 0) {
        m_ShotFitsGrid = m_GridValid;
        return;
    }
    m_GridGeometry = g;
    m_GridGeometrySize = n;
    m_GridValid = false;
    m_PocketGridValid = false;
    m_GridRadius = radius;

    // Each collider's box, grown by the reach of a ball's contact.
    struct Box {
        float x0, y0, x1, y1;
    };
    std::array<Box, 64 + kMaxPockets> boxes{};
    std::size_t count = 0;
    const float reach = radius + kContactMargin;
    auto sane = [](float v) { return std::fabs(v) <= kCullCoordinate; };
    for (const IPlaneCollider* c : m_PlaneColliders) {
        const auto* cushion = static_cast<const Cushion*>(c);
        const Vector2 A = cushion->StartCushion, B = cushion->EndCushion;
        if (!sane(A.x) || !sane(A.y) || !sane(B.x) || !sane(B.y)) return;
        boxes[count++] = {std::min(A.x, B.x) - reach, std::min(A.y, B.y) - reach, std::max(A.x, B.x) + reach,
                          std::max(A.y, B.y) + reach};
    }
    for (const ICylindricalCollider* c : m_CylindricalColliders) {
        const auto* jaw = static_cast<const Jaw*>(c);
        const Vector2 C = jaw->ThisCircleCenter;
        const float R = jaw->ThisRadius;
        if (!sane(C.x) || !sane(C.y) || !(R >= 0.0f && R <= kCullCoordinate)) return;
        boxes[count++] = {C.x - R - reach, C.y - R - reach, C.x + R + reach, C.y + R + reach};
    }
    // A capture test |P − C| <= R on floats cannot hold for a centre further than
    // R + kContactMargin from C (one rounded difference, two squares and a sum, a few u
    // relative), so the pocket's box is grown by the margin alone.
    const std::size_t colliders = count;
    m_PocketCount = 0;
    if (pocketsFit) {
        for (const Pocket* p : pockets) {
            const Vector2 C = p->CircleCenter;
            const float R = p->Radius + kContactMargin;
            boxes[count++] = {C.x - R, C.y - R, C.x + R, C.y + R};
            m_PocketCentre[static_cast<std::size_t>(m_PocketCount)] = C;
            m_PocketBound[static_cast<std::size_t>(m_PocketCount)] = LargestSquareWithRootAtMost(p->Radius);
            ++m_PocketCount;
        }
    }
    std::fill(m_PocketCells.begin(), m_PocketCells.end(), 0);
    if (count == 0) {
        // Nothing to touch: every cell is empty.
        m_GridX0 = m_GridY0 = m_GridX1 = m_GridY1 = 0.0f;
        m_GridNx = m_GridNy = 0;
        m_GridValid = true;
        m_PocketGridValid = pocketsFit;
        m_ShotFitsGrid = true;
        return;
    }
    float x0 = boxes[0].x0, y0 = boxes[0].y0, x1 = boxes[0].x1, y1 = boxes[0].y1;
    for (std::size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, boxes[i].x0);
        y0 = std::min(y0, boxes[i].y0);
        x1 = std::max(x1, boxes[i].x1);
        y1 = std::max(y1, boxes[i].y1);
    }
    // Cells of about 4 units; coarser when the table would need more than the grid has.
    float cell = 4.0f;
    int nx = 0, ny = 0;
    for (;;) {
        nx = static_cast<int>(std::ceil((x1 - x0) / cell)) + 3;
        ny = static_cast<int>(std::ceil((y1 - y0) / cell)) + 3;
        if (nx * ny <= kMaxCells) break;
        cell *= 1.25f;
    }
    // One spare cell on each side keeps every grown box strictly inside.
    x0 -= cell;
    y0 -= cell;
    m_GridX0 = x0;
    m_GridY0 = y0;
    m_GridX1 = x1 + cell;
    m_GridY1 = y1 + cell;
    m_GridInvCell = 1.0f / cell;
    m_GridNx = nx;
    m_GridNy = ny;
    FindCellEdges();
    std::fill(m_Cells.begin(), m_Cells.end(), 0);
    for (std::size_t k = 0; k < count; ++k) {
        const Box& b = boxes[k];
        // Grown by one more cell, and one more index either way, for the index rounding.
        const int i0 = std::max(0, static_cast<int>(std::floor((b.x0 - cell - x0) / cell)) - 1);
        const int i1 = std::min(nx - 1, static_cast<int>(std::floor((b.x1 + cell - x0) / cell)) + 1);
        const int j0 = std::max(0, static_cast<int>(std::floor((b.y0 - cell - y0) / cell)) - 1);
        const int j1 = std::min(ny - 1, static_cast<int>(std::floor((b.y1 + cell - y0) / cell)) + 1);
        if (k >= colliders) {
            const auto bit = static_cast<std::uint16_t>(1u << (k - colliders));
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    m_PocketCells[static_cast<std::size_t>(j * nx + i)] |= bit;
            continue;
        }
        const std::uint64_t bit =
            k < planes ? (std::uint64_t{1} << k) : (std::uint64_t{1} << (32 + (k - planes)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                m_Cells[static_cast<std::size_t>(j * nx + i)] |= bit;
    }
    FindClearRuns();
    m_GridValid = true;
    m_PocketGridValid = pocketsFit;
    m_ShotFitsGrid = true;
}

// Per cell, how many cells from it leftwards and rightwards along its row are clear of
// every collider (and, in the second pair, of every pocket too), itself included: zero
// for a cell that is not clear.
void NumericalColliderSolver::FindClearRuns() {
    const int nx = m_GridNx, ny = m_GridNy;
    for (std::size_t withPockets = 0; withPockets < 2; ++withPockets) {
        auto& left = m_ClearLeft[withPockets];
        auto& right = m_ClearRight[withPockets];
        auto clear = [&](std::size_t k) { return m_Cells[k] == 0 && (withPockets == 0 || m_PocketCells[k] == 0); };
        for (int j = 0; j < ny; ++j) {
            const auto row = static_cast<std::size_t>(j * nx);
            for (int i = 0, run = 0; i < nx; ++i) {
                const std::size_t k = row + static_cast<std::size_t>(i);
                run = clear(k) ? run + 1 : 0;
                left[k] = static_cast<std::uint16_t>(run);
            }
            for (int i = nx - 1, run = 0; i >= 0; --i) {
                const std::size_t k = row + static_cast<std::size_t>(i);
                run = clear(k) ? run + 1 : 0;
                right[k] = static_cast<std::uint16_t>(run);
            }
        }
    }
}

// The first float of each column and row as CellIndex computes them: the index rises
// with the coordinate (a difference, a product by a positive factor, a truncation and a
// clamp, each monotonic), so each cell is exactly the box from its first floats to its
// neighbours'. Found by stepping from the nominal edge, a few floats at most. The last
// columns and rows can lie past the grid's end (its spare cells): they start, and end,
// at the end.
void NumericalColliderSolver::FindCellEdges() {
    auto edges = [this](float start, float end, int n, float* out) {
        auto index = [&](float v) {
            return std::min(std::max(static_cast<int>((v - start) * m_GridInvCell), 0), n - 1);
        };
        const float inf = std::numeric_limits<float>::infinity();
        out[0] = start;
        out[n] = end;
        for (int i = 1; i < n; ++i) {
            float v = std::min(std::max(start + static_cast<float>(i) / m_GridInvCell, start), end);
            while (v > start && index(std::nextafter(v, -inf)) >= i)
                v = std::nextafter(v, -inf);
            while (v < end && index(v) < i)
                v = std::nextafter(v, inf);
            out[i] = v; // the end for a column the grid's extent never reaches

        }
    };
    edges(m_GridX0, m_GridX1, m_GridNx, m_ColumnStart.data());
    edges(m_GridY0, m_GridY1, m_GridNy, m_RowStart.data());
}

std::uint64_t NumericalColliderSolver::CellMask(Vector2 P) const {
    if (P.x >= m_GridX0 && P.x < m_GridX1 && P.y >= m_GridY0 && P.y < m_GridY1) {
        int i = static_cast<int>((P.x - m_GridX0) * m_GridInvCell);
        int j = static_cast<int>((P.y - m_GridY0) * m_GridInvCell);
        i = std::min(std::max(i, 0), m_GridNx - 1);
        j = std::min(std::max(j, 0), m_GridNy - 1);
        return m_Cells[static_cast<std::size_t>(j * m_GridNx + i)];
    }
    if (std::fabs(P.x) < kFarCoordinate && std::fabs(P.y) < kFarCoordinate) return 0;
    return ~std::uint64_t{0};
}

std::uint32_t NumericalColliderSolver::PocketMask(Vector2 P) const {
    if (P.x >= m_GridX0 && P.x < m_GridX1 && P.y >= m_GridY0 && P.y < m_GridY1) {
        int i = static_cast<int>((P.x - m_GridX0) * m_GridInvCell);
        int j = static_cast<int>((P.y - m_GridY0) * m_GridInvCell);
        i = std::min(std::max(i, 0), m_GridNx - 1);
        j = std::min(std::max(j, 0), m_GridNy - 1);
        return m_PocketCells[static_cast<std::size_t>(j * m_GridNx + i)];
    }
    if (std::fabs(P.x) < kFarCoordinate && std::fabs(P.y) < kFarCoordinate) return 0;
    return ~std::uint32_t{0};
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
    const double cPrime = c * (1.0 - 1.0e-3) - 4.0 * kU * S;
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
        const double posErr = 4.0 * kU * (2.0 * pMax + len + J * g * dt + 10.0);
        return 0.05 + len * 16.0 * kU * J + J * posErr + 1.01 * J * g * dt;
    };

    if (!SkipJawsAndGoal) {
        // Only the jaws and the circle count for the answer; cushions only end a trial.
        const double N = Remaining;
        const double len = L + N * 4.0 * kU * (2.0 * pMax + L + N * g * dt + 10.0);
        Reachable = entry(len, rhoFor(N, len), true, false) < inf;
    }

    // The safe steps, over a horizon of at most 64 steps.
    const double J = std::min(64.0, static_cast<double>(Remaining));
    const double posErrJ = 4.0 * kU * (2.0 * pMax + J * perStepRolling + 10.0);
    const double perStep = perStepRolling + posErrJ;
    const double len = std::min(L + J * posErrJ, J * perStep);
    const double t = entry(len, rhoFor(J, len), !SkipJawsAndGoal, true);
    if (t == inf) return static_cast<int>(J);
    const double steps = std::floor(t / perStep) - 1.0;
    if (!(steps > 0.0)) return 0;
    return static_cast<int>(std::min(steps, J));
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
