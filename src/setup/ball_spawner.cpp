// BallSpawner: the choice of the object ball, the pocket loop and the cue-ball draws;
// see ball_spawner.h.
#include "setup/ball_spawner.h"

#include <cassert>

#include "engine/detmath.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "simulation/ball.h"
#include "simulation/ball_stat.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "simulation/snooker_physic_engine.h"

namespace Veltrane::Snooker {

using engine::Vector2;
using Physic::Ball;
using Physic::BallStat;
using Physic::SnookerMath;

namespace {
// A direction this short is the search's "not pottable": the single-precision value
// the check is written with (1e-10f itself is one step above it).
constexpr float kNoDirection = 9.9999994e-11f;

// Where the cue ball may be drawn: inside the cushions of the full-size bed with a
// ball's width to spare.
constexpr float kCueHalfLength = 170.4f;
constexpr float kCueHalfWidth = 81.5f;

// Where a red may be drawn: the half of the table towards the black, clear of the
// cushions.
constexpr float kRedMinX = 0.0f;
constexpr float kRedMaxX = 150.0f;
constexpr float kRedHalfWidth = 60.0f;
} // namespace

BallSpawner::SpawnCondition BallSpawner::CurrentSpawnCondition() const {
    switch (CurrentSpawnConditionState) {
    case SpawnConditionEnum::StraightBall:
        return straightBall;
    case SpawnConditionEnum::MediumAngle:
        return MediumAngle;
    case SpawnConditionEnum::WideAngle:
        return WideAngle;
    case SpawnConditionEnum::ShortRange:
        return ShortRange;
    case SpawnConditionEnum::LongRange:
        return LongRange;
    default:
        return Default; // 0 and anything outside 1..5
    }
}

Ball* BallSpawner::WhiteBall() const {
    assert(Engine && "BallSpawner: set Engine to the table's SnookerPhysicEngine in the scene");
    return Engine->WhiteBall();
}

BallSpawner::OBSpawnInfo& BallSpawner::RandomColor() {
    switch (scene().random().Range(0, 6)) {
    case 1:
        return PinkSpot;
    case 2:
        return BlueSpot;
    case 3:
        return BrownSpot;
    case 4:
        return GreenSpot;
    case 5:
        return YellowSpot;
    default:
        return BlackSpot; // 0
    }
}

void BallSpawner::ResetTable() {
    assert(Engine && "BallSpawner: set Engine to the table's SnookerPhysicEngine in the scene");
    for (OBSpawnInfo* info :
         {&BlackSpot, &PinkSpot, &BlueSpot, &BrownSpot, &GreenSpot, &YellowSpot, &RandomRed}) {
        assert(info->BallGO && "BallSpawner: set BallGO of every spot info and of RandomRed in the scene");
        info->BallGO->SetActive(false);
    }
    Engine->InitialBallsStat();
}

void BallSpawner::SpawnBall(Ball*& ObjectBall, Vector2& PotAngle, Vector2& ObjectBallDirection) {
    OBSpawnInfo* info = PlaceNewAttempt(ObjectBall, PotAngle, ObjectBallDirection);
    if (!info) return;
    // Read back from the balls as placed: what the next computation starts from.
    m_LastAttempt = Attempt{.Info = info,
                            .ObjectAt = info->Ball->CircleCenter(),
                            .CueAt = WhiteBall()->CircleCenter(),
                            .TargetPocket = TargetPocket,
                            .PotAngle = PotAngle,
                            .ObjectBallDirection = ObjectBallDirection};
}

void BallSpawner::RepeatAttempt(Ball*& ObjectBall, Vector2& PotAngle, Vector2& ObjectBallDirection) {
    const Attempt a = m_LastAttempt;
    if (!a.Info) {
        SpawnBall(ObjectBall, PotAngle, ObjectBallDirection);
        return;
    }
    // 1. The table as a new attempt finds it.
    ResetTable();
    // 2. The same ball on the same place, shown; the red keeps its drawn place.
    a.Info->Position = a.ObjectAt;
    a.Info->Ball->SetBallPositionPhysically(BallStat{false, a.ObjectAt, Vector2{0.0f, 0.0f}});
    a.Info->BallGO->SetActive(true);
    // 3. The same pocket, the same cue ball and the same directions.
    TargetPocket = a.TargetPocket;
    WhiteBall()->SetBallPositionPhysically(BallStat{false, a.CueAt, Vector2{0.0f, 0.0f}});
    ObjectBall = a.Info->Ball;
    PotAngle = a.PotAngle;
    ObjectBallDirection = a.ObjectBallDirection;
}

BallSpawner::OBSpawnInfo* BallSpawner::PlaceNewAttempt(Ball*& ObjectBall, Vector2& PotAngle,
                                                       Vector2& ObjectBallDirection) {
    // 1-2. Only the chosen ball will be shown; every ball is reset and a replay stops.
    ResetTable();

    // 3. The object ball.
    OBSpawnInfo* info = nullptr;
    switch (CurrentSpawnMode) {
    case SpawnMode::Black:
        info = &BlackSpot;
        break;
    case SpawnMode::Pink:
        info = &PinkSpot;
        break;
    case SpawnMode::Blue:
        info = &BlueSpot;
        break;
    case SpawnMode::Brown:
        info = &BrownSpot;
        break;
    case SpawnMode::Green:
        info = &GreenSpot;
        break;
    case SpawnMode::Yellow:
        info = &YellowSpot;
        break;
    case SpawnMode::Color:
        info = &RandomColor();
        break;
    case SpawnMode::Red: {
        // A red may land where no target pocket can be potted, and the pocket loop
        // would then never end. Such a red is drawn again, a bounded number of times;
        // after that the attempt goes ahead without a pot-angle search.
        ObjectBall = RandomRed.Ball;
        engine::Random& random = scene().random();
        for (int i = 0; i < kRedPositionDraws; ++i) {
            const float x = random.Range(kRedMinX, kRedMaxX);
            const float y = random.Range(-kRedHalfWidth, kRedHalfWidth);
            RandomRed.Position = Vector2{x, y};
            if (GetPosition(RandomRed, PotAngle, ObjectBallDirection, DirectionSource::PotAngleSearch))
                return &RandomRed;
        }
        GetPositionWithoutPot(RandomRed, PotAngle, ObjectBallDirection);
        return &RandomRed;
    }
    default:
        return nullptr; // not a mode: the balls stay reset and hidden
    }
    ObjectBall = info->Ball;

    // 4. A ball on its spot has nowhere else to go: when its data give it no pottable
    // pocket it is placed without a pot-angle search.
    if (!GetPosition(*info, PotAngle, ObjectBallDirection, DirectionSource::PotAngleSearch))
        GetPositionWithoutPot(*info, PotAngle, ObjectBallDirection);
    return info;
}

// The pocket loop. k is drawn, and the pockets are tried from the one after k on, in
// cyclic order. A pocket without a direction is passed over without a draw. A pocket
// with one gets up to kDrawsPerPocket cue-ball draws: the first kDrawsPerPocket - 1
// are tested as they come; the last abandons the pocket and is tested once more
// before the loop moves on. Once as many pockets have been abandoned as there are
// target pockets (the same pocket may count again when others have no direction),
// "fml" is logged and the last draw is used although it fails the condition.
//
// The cue-ball draws are therefore bounded (kDrawsPerPocket per target pocket at
// most), but the counters only advance at pockets that have a direction. When none
// has, the loop as described would never end; since the search depends only on the
// ball's position, one full round of n pockets without a direction proves that no
// round ever gives one, and the loop returns false instead (no draw has been made).
bool BallSpawner::GetPosition(OBSpawnInfo& info, Vector2& PotAngle, Vector2& ObjectBallDirection,
                              DirectionSource source) {
    Ball* objectBall = info.Ball;
    Ball* white = WhiteBall();
    assert(objectBall && "BallSpawner: set Ball of every spot info and of RandomRed in the scene");
    assert(white && "BallSpawner: the engine has no cue ball; set the player controller's WhiteBall");
    const int n = static_cast<int>(info.TargetPockets.size());
    assert(n > 0 && "BallSpawner: give every spot info and RandomRed at least one target pocket");
    const float R = objectBall->Radius() + white->Radius();
    assert(R > 0.0f && "BallSpawner: the balls need a radius (Ball::m_Radius) in the scene");
    engine::Random& random = scene().random();

    // 1. The object ball stands on its spot, shown.
    objectBall->SetBallPositionPhysically(BallStat{false, info.Position, Vector2{0.0f, 0.0f}});
    info.BallGO->SetActive(true);

    // 2.
    int k = random.Range(0, n);
    int abandoned = 0;        // g
    int draws = 0;            // j
    int withoutDirection = 0; // pockets without a direction in a row
    Vector2 C{};
    Vector2 W{};
    float Angle = 0.0f;
    float distance = 0.0f;

    const auto finish = [&] {
        PotAngle = W.Normalized();
        white->SetBallPositionPhysically(BallStat{false, C, Vector2{0.0f, 0.0f}});
    };

    // 3.
    for (;;) {
        k = (k == n - 1) ? 0 : k + 1;
        TargetPocket = info.TargetPockets[static_cast<std::size_t>(k)];
        assert(TargetPocket && "BallSpawner: a target pocket is missing in the scene");
        const Vector2 dir = source == DirectionSource::PotAngleSearch
                                ? Engine->SearchObjectBallPotAngle(TargetPocket, objectBall)
                                : (TargetPocket->CircleCenter - info.Position).Normalized();
        ObjectBallDirection = dir;

        if (Vector2::Dot(dir, dir) < kNoDirection) {
            if (++withoutDirection == n) return false;
        } else {
            withoutDirection = 0;
            // The cue ball's centre at contact when the object ball leaves along dir.
            const Vector2 G = objectBall->CircleCenter() - dir * R;
            for (;;) {
                const float x = random.Range(-kCueHalfLength, kCueHalfLength);
                const float y = random.Range(-kCueHalfWidth, kCueHalfWidth);
                C = Vector2{x, y};
                W = G - C;
                // The cut: between the cue ball's path to the contact and the object
                // ball's path.
                Angle = (engine::det::Acos(Vector2::Dot(W.Normalized(), dir.Normalized())) * 180.0f) /
                        SnookerMath::Pi;
                distance = SnookerMath::RelativeDistance(C, G);
                ++draws;
                if (draws >= kDrawsPerPocket) {
                    draws = 0;
                    ++abandoned;
                    if (abandoned == n) {
                        engine::Debug::Log("fml");
                        finish();
                        return true;
                    }
                    break;
                }
                if (SatisfySpawnCondition(Angle, distance, R)) {
                    finish();
                    return true;
                }
            }
        }

        // The last draw of an abandoned pocket gets its test here.
        if (SatisfySpawnCondition(Angle, distance, R)) {
            finish();
            return true;
        }
    }
}

// Scene data that leave a ball without any pottable pocket (or a red that kept landing
// where none is) must not stall the game. The attempt still goes ahead: the object
// ball is aimed along the straight line to a target pocket's centre, which is how a
// player judges a pot by eye, and the cue ball is drawn for that line with the usual
// counting. Only a ball sitting on the centre of every target pocket has no such line;
// then the cue ball stays where it is.
void BallSpawner::GetPositionWithoutPot(OBSpawnInfo& info, Vector2& PotAngle, Vector2& ObjectBallDirection) {
    engine::Debug::LogError("NoPotablePocket");
    GetPosition(info, PotAngle, ObjectBallDirection, DirectionSource::StraightLine);
}

bool BallSpawner::SatisfySpawnCondition(float Angle, float distance, float Radius) const {
    const SpawnCondition c = CurrentSpawnCondition();
    return c.SpawnDegreeAngle.x <= Angle && Angle <= c.SpawnDegreeAngle.y && distance >= Radius &&
           c.SpawnDistance.x <= distance && distance <= c.SpawnDistance.y;
}

std::string_view Name(BallSpawner::SpawnMode mode) {
    using M = BallSpawner::SpawnMode;
    switch (mode) {
    case M::Black:
        return "Black";
    case M::Pink:
        return "Pink";
    case M::Blue:
        return "Blue";
    case M::Brown:
        return "Brown";
    case M::Green:
        return "Green";
    case M::Yellow:
        return "Yellow";
    case M::Color:
        return "Color";
    case M::Red:
        return "Red";
    }
    return {};
}

std::string_view Name(BallSpawner::SpawnConditionEnum condition) {
    using C = BallSpawner::SpawnConditionEnum;
    switch (condition) {
    case C::Default:
        return "Default";
    case C::StraightBall:
        return "StraightBall";
    case C::MediumAngle:
        return "MediumAngle";
    case C::WideAngle:
        return "WideAngle";
    case C::ShortRange:
        return "ShortRange";
    case C::LongRange:
        return "LongRange";
    }
    return {};
}

} // namespace Veltrane::Snooker
