// BallSpawner: sets up each attempt. It shows one object ball (a colour on its spot,
// a colour drawn at random, or a red at a random place), picks a target pocket the
// pot-angle search can pot it into, and draws cue-ball positions until the cut angle
// and the distance to the contact position fall inside the current spawn condition.
//
//   spawner->CurrentSpawnMode = BallSpawner::SpawnMode::Color;
//   spawner->CurrentSpawnConditionState = BallSpawner::SpawnConditionEnum::WideAngle;
//   spawner->SpawnBall(objectBall, potAngle, objectBallDirection);
//
// Every draw comes from the scene's seeded generator, so a seed fixes the placements.
// The spots, their target pockets and the six conditions are scene data
// (scenes::ConfigureSpawner fills them for the full-size table).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace Veltrane::Snooker {

namespace Physic {
class Ball;
class Pocket;
class SnookerPhysicEngine;
} // namespace Physic

class BallSpawner : public engine::Cloneable<BallSpawner> {
public:
    // Which object ball an attempt uses. The value names are part of stored keys.
    enum class SpawnMode : std::int32_t {
        Black = 0,
        Pink = 1,
        Blue = 2,
        Brown = 3,
        Green = 4,
        Yellow = 5,
        Color = 6, // one of the six spots, drawn for each attempt
        Red = 7,   // the red at a random position
    };

    // Which spawn condition applies; any value outside 1..5 means Default. The value
    // names are part of stored keys.
    enum class SpawnConditionEnum : std::int32_t {
        Default = 0,
        StraightBall = 1,
        MediumAngle = 2,
        WideAngle = 3,
        ShortRange = 4,
        LongRange = 5,
    };

    // One object ball and where it stands.
    struct OBSpawnInfo {
        engine::GameObject* BallGO = nullptr; // activated when the ball is used
        Physic::Ball* Ball = nullptr;
        engine::Vector2 Position{};
        // The pockets the ball may be potted into; at least one.
        std::vector<Physic::Pocket*> TargetPockets;
    };

    // The ranges a cue-ball candidate must meet.
    struct SpawnCondition {
        // x = least, y = greatest distance from the cue ball's centre to the contact
        // position (the cue ball's centre at contact).
        engine::Vector2 SpawnDistance{};
        // x = least, y = greatest cut angle, degrees.
        engine::Vector2 SpawnDegreeAngle{};
    };

    // Tested draws a pottable pocket gets before it is abandoned.
    static constexpr int kDrawsPerPocket = 501;
    // Red positions drawn for one attempt before the red is placed without a pot-angle
    // search (see SpawnBall).
    static constexpr int kRedPositionDraws = 8;

    // ---- Set by the game controller ----
    SpawnMode CurrentSpawnMode = SpawnMode::Black;
    SpawnConditionEnum CurrentSpawnConditionState = SpawnConditionEnum::Default;

    // ---- Scene data ----
    Physic::SnookerPhysicEngine* Engine = nullptr; // required
    OBSpawnInfo BlackSpot, PinkSpot, BlueSpot, BrownSpot, GreenSpot, YellowSpot;
    // Its Position is drawn anew for every attempt in mode Red and keeps the last draw.
    OBSpawnInfo RandomRed;
    SpawnCondition Default, straightBall, MediumAngle, WideAngle, ShortRange, LongRange;

    // ---- Written by SpawnBall ----
    // The pocket the current attempt uses (the last one tried).
    Physic::Pocket* TargetPocket = nullptr;

    // An attempt as SpawnBall placed it: enough to set the very same one up again
    // (Retry) without a single draw, so its positions are bit-identical.
    struct Attempt {
        OBSpawnInfo* Info = nullptr; // null: no attempt placed yet
        engine::Vector2 ObjectAt{};
        engine::Vector2 CueAt{};
        Physic::Pocket* TargetPocket = nullptr;
        engine::Vector2 PotAngle{};
        engine::Vector2 ObjectBallDirection{};
    };
    const Attempt& LastAttempt() const { return m_LastAttempt; }

    // The condition CurrentSpawnConditionState selects.
    SpawnCondition CurrentSpawnCondition() const;
    // The cue ball: the engine's.
    Physic::Ball* WhiteBall() const;
    // One of the six colour infos, each with probability 1/6 (one integer draw).
    OBSpawnInfo& RandomColor();

    // Sets up a new attempt: resets every ball (stopping a replay), shows and places
    // the object ball, picks the target pocket and places the cue ball. On return
    // ObjectBall is the attempt's object ball, PotAngle the unit direction the cue ball
    // must travel to pot it, ObjectBallDirection the unit direction the object ball
    // must leave its spot in. A SpawnMode outside 0..7 only resets and hides the balls
    // and leaves the three arguments as they were.
    void SpawnBall(Physic::Ball*& ObjectBall, engine::Vector2& PotAngle,
                   engine::Vector2& ObjectBallDirection);
    // Sets LastAttempt up again as SpawnBall set it (every ball reset, the replay
    // stopped), drawing nothing from the generator. Without an attempt yet it is
    // SpawnBall.
    void RepeatAttempt(Physic::Ball*& ObjectBall, engine::Vector2& PotAngle,
                       engine::Vector2& ObjectBallDirection);

private:
    friend struct BallSpawnerTestAccess;

    // How the pocket loop finds the object ball's direction for a pocket.
    enum class DirectionSource {
        PotAngleSearch, // the engine's pot-angle search; (0, 0) = not pottable
        StraightLine,   // the line from the ball to the pocket's centre (fallback)
    };

    // Places the object ball at info.Position, activates it, and runs the pocket loop
    // (see the .cpp for its counting). False, with the cue ball untouched, when no
    // target pocket gives a direction.
    bool GetPosition(OBSpawnInfo& info, engine::Vector2& PotAngle, engine::Vector2& ObjectBallDirection,
                     DirectionSource source);
    // The placement for an object ball that no pot-angle search can pot: logged, and
    // the pocket loop again with straight lines to the pockets' centres.
    void GetPositionWithoutPot(OBSpawnInfo& info, engine::Vector2& PotAngle,
                               engine::Vector2& ObjectBallDirection);
    // Whether a cue-ball candidate meets the current condition: the angle and the
    // distance in their ranges (ends included) and the distance at least Radius.
    bool SatisfySpawnCondition(float Angle, float distance, float Radius) const;
    // SpawnBall's placing; the info it used, null for a mode outside 0..7.
    OBSpawnInfo* PlaceNewAttempt(Physic::Ball*& ObjectBall, engine::Vector2& PotAngle,
                                 engine::Vector2& ObjectBallDirection);
    // Every object ball hidden, every ball reset and the replay stopped.
    void ResetTable();

    Attempt m_LastAttempt;
};

// The value names, as stored keys spell them.
std::string_view Name(BallSpawner::SpawnMode mode);
std::string_view Name(BallSpawner::SpawnConditionEnum condition);

// For tests only: the private steps.
struct BallSpawnerTestAccess {
    static bool SatisfySpawnCondition(const BallSpawner& s, float Angle, float distance, float Radius) {
        return s.SatisfySpawnCondition(Angle, distance, Radius);
    }
};

} // namespace Veltrane::Snooker
