// The full-size snooker table in table units (centimetres, origin at the bed's centre,
// x along the length, y across), as plain data the scene builder turns into
// components. Cushion lines are the noses, where a ball's edge touches; each cushion
// ends in a jaw circle at a pocket mouth, and each pocket is a capture circle that a
// ball's centre must reach.
//
// Consistency the rest of the game relies on: the cushion lines lie between the
// cue-ball placement rectangle (±170.4 × ±81.5) and the rectangle a dropping ball is
// hidden outside of (±180.8 × ±91.9).
#pragma once

#include <array>

#include "engine/math.h"

namespace scenes {

struct TableLayout {
    // Playing area 356.9 × 177.8 cm: the cushion noses.
    static constexpr float kHalfLength = 178.45f;
    static constexpr float kHalfWidth = 88.9f;
    static constexpr float kBallRadius = 2.625f; // 52.5 mm balls
    // Corner mouths: each cushion stops this far short of the corner along its rail.
    static constexpr float kCornerCut = 6.2f;
    // Middle mouths: the long cushions stop this far either side of the centre line.
    static constexpr float kMiddleHalfOpening = 5.6f;
    static constexpr float kJawRadius = 1.6f;
    static constexpr float kCornerPocketRadius = 4.2f;
    static constexpr float kCornerPocketInset = 1.0f; // pocket centre beyond the corner
    static constexpr float kMiddlePocketRadius = 4.0f;
    static constexpr float kMiddlePocketDepth = 3.0f; // pocket centre beyond the rail

    // Markings.
    static constexpr float kBaulkLineX = -(kHalfLength - 73.7f);
    static constexpr float kDRadius = 29.2f;

    struct Segment {
        const char* name;
        engine::Vector2 start, end;
        engine::Vector2 outward; // unit normal pointing off the bed
    };
    struct PocketSpec {
        const char* name;
        engine::Vector2 centre;
        float radius;
        int leftCushion, rightCushion; // indexes into Cushions(): the mouth's two sides
        bool leftAtStart, rightAtStart; // which end of each cushion meets this pocket
    };
    struct Spot {
        const char* colour;
        engine::Vector2 position;
    };

    static std::array<Segment, 6> Cushions();
    static std::array<PocketSpec, 6> Pockets();
    static std::array<Spot, 6> ColourSpots();
    // The jaw circle at one end of a cushion: tangent to the cushion line at that end,
    // on the off-bed side, so the nose continues smoothly into the jaw.
    static engine::Vector2 JawCentre(const Segment& cushion, bool atStart);
};

} // namespace scenes
