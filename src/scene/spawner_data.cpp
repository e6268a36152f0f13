// The spawner's data for the full-size table; see spawner_data.h.
#include "scene/spawner_data.h"

#include <cassert>
#include <initializer_list>

#include "scene/table_layout.h"

namespace scenes {

using Veltrane::Snooker::BallSpawner;

namespace {

// Pockets in the order TableLayout lists them. The baulk (the D and the yellow,
// green and brown spots) is at negative x, the black's end at positive x.
constexpr int kTopLeft = 0; // baulk corner, +y side
constexpr int kTopMiddle = 1;
constexpr int kTopRight = 2;    // black-end corner, +y side
constexpr int kBottomRight = 3; // black-end corner, -y side
constexpr int kBottomMiddle = 4;
constexpr int kBottomLeft = 5; // baulk corner, -y side

// Colour balls in the order TableScene holds them.
constexpr int kYellow = 0;
constexpr int kGreen = 1;
constexpr int kBrown = 2;
constexpr int kBlue = 3;
constexpr int kPink = 4;
constexpr int kBlack = 5;

BallSpawner::OBSpawnInfo Info(const TableScene& table, Physic::Ball* ball, engine::Vector2 at,
                              std::initializer_list<int> pockets) {
    assert(ball && table.pockets.size() == 6 &&
           "ConfigureSpawner: build the table with scenes::BuildTable first");
    BallSpawner::OBSpawnInfo info;
    info.BallGO = &ball->gameObject();
    info.Ball = ball;
    info.Position = at;
    for (int p : pockets)
        info.TargetPockets.push_back(table.pockets[static_cast<std::size_t>(p)]);
    return info;
}

BallSpawner::SpawnCondition Condition(float minDistance, float maxDistance, float minAngle, float maxAngle) {
    return BallSpawner::SpawnCondition{{minDistance, maxDistance}, {minAngle, maxAngle}};
}

} // namespace

void ConfigureSpawner(BallSpawner& spawner, const TableScene& table) {
    const auto spots = TableLayout::ColourSpots();
    const auto& balls = table.colourBalls;

    // Target pockets: the pots a player would play from the spot. A middle pocket is
    // only listed when the ball comes at it well away from the rail (about 40° or
    // more); shallower lines into a middle pocket are refused by its jaws in play.
    // The black's two corners are the classic black; the far corners from the black
    // and the pink are long pots nobody sets up from the spot.
    spawner.BlackSpot = Info(table, balls[kBlack], spots[kBlack].position, {kTopRight, kBottomRight});
    // The pink into either top corner, or across into a middle pocket at about 45°.
    spawner.PinkSpot = Info(table, balls[kPink], spots[kPink].position,
                            {kTopRight, kBottomRight, kTopMiddle, kBottomMiddle});
    // The blue: straight into either middle pocket, or into any of the four corners.
    spawner.BlueSpot = Info(table, balls[kBlue], spots[kBlue].position,
                            {kTopLeft, kTopMiddle, kTopRight, kBottomRight, kBottomMiddle, kBottomLeft});
    // The brown: a cut into either baulk corner, or into a middle pocket at about 40°.
    spawner.BrownSpot = Info(table, balls[kBrown], spots[kBrown].position,
                             {kTopLeft, kBottomLeft, kTopMiddle, kBottomMiddle});
    // The green (+y side of the baulk): its own baulk corner, the baulk corner across,
    // and the middle pocket across; its own middle pocket lies along the rail (~29°).
    spawner.GreenSpot =
        Info(table, balls[kGreen], spots[kGreen].position, {kTopLeft, kBottomLeft, kBottomMiddle});
    // The yellow mirrors the green.
    spawner.YellowSpot =
        Info(table, balls[kYellow], spots[kYellow].position, {kBottomLeft, kTopLeft, kTopMiddle});
    // A red can stand anywhere in its area, so every pocket may be the natural one;
    // its Position is drawn for each attempt.
    spawner.RandomRed = Info(table, table.redBall, table.redBall->CircleCenter(),
                             {kTopLeft, kTopMiddle, kTopRight, kBottomRight, kBottomMiddle, kBottomLeft});

    // Conditions: (least, greatest) distance from the cue ball to the contact position
    // in cm, then (least, greatest) cut angle in degrees. Cuts beyond 70° are left out
    // everywhere: without throw or spin they are near-misses of the object ball.
    // Default, for Rating games: the everyday mix of pots.
    spawner.Default = Condition(15.0f, 150.0f, 0.0f, 60.0f);
    // Straight: within a few degrees of full ball.
    spawner.straightBall = Condition(15.0f, 150.0f, 0.0f, 5.0f);
    // Medium: a clear cut, from a quarter to about a half-ball contact.
    spawner.MediumAngle = Condition(15.0f, 150.0f, 20.0f, 45.0f);
    // Wide: thin cuts, up to 66° (a tenth of a ball). Beyond about 67° the cue ball
    // leaves the contact at nearly its full speed, at right angles to an object ball
    // that crawls, and comes back off a side rail across that ball's line: from the
    // blue's spot into a corner (the cue ball's way is then the same every time) it
    // kissed the blue off its line in one attempt of four between 67° and 70°, 3 % of
    // all wide attempts. Between 45° and 66° no blue attempt of 10000 was kissed.
    spawner.WideAngle = Condition(15.0f, 150.0f, 45.0f, 66.0f);
    // Short: the cue ball within a cue's tip of the object ball, ordinary cuts.
    spawner.ShortRange = Condition(8.0f, 40.0f, 0.0f, 60.0f);
    // Long: the length of the table or most of it, cuts a long pot can take.
    spawner.LongRange = Condition(120.0f, 400.0f, 0.0f, 45.0f);
}

} // namespace scenes
