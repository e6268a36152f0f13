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
    // ---- Pocket openings ----
    // Source: the Billiards Association's "Standard Association" pocket templates, as
    // described and drawn in W. Broadfoot, "Billiards" (The Badminton Library, 1896):
    // pockets 3⅝ in wide at the fall of the slate, cushion shoulders "struck with a
    // rounder curve" than ordinary pockets, and at the middle pockets the fall lying
    // slightly within the inner line of the cushion. Today's professional templates are
    // issued by the governing body to table fitters only; its rules for the table say
    // no more than that the openings conform to them, so this is the most recent
    // published template with figures. Where the template gives no figure (the jaw
    // angle, the knuckle radius, how far the fall lies behind the corner knuckles, how
    // far inside the cushion line it lies at the middle), the value is ours, with its
    // reason beside it.
    //
    // The opening at the fall of the slate, both kinds of pocket: 3⅝ in.
    static constexpr float kFallWidth = 3.625f * 2.54f;
    // The knuckle (jaw) radius: no figure in the template; 1.6 cm (5/8 in), the value
    // the table had before the template was applied, so that only the template's figures
    // change the play.
    static constexpr float kJawRadius = 1.6f;
    // The facings of a corner pocket close in towards the fall at this angle to the
    // pocket's axis (the table's diagonal), over the shelf between the knuckles and the
    // fall; both ours. They make the mouth across the knuckles 9.74 cm, half a
    // centimetre wider than the fall: a corner that narrows towards the fall. The
    // facings are not colliders here; they only set where the fall lies.
    static constexpr float kCornerJawAngleDeg = 10.0f;
    static constexpr float kCornerShelf = 1.5f;
    // The middle pocket's facings run straight in, so its mouth is as wide as its fall
    // (ours), and its fall lies this far inside the cushion line ("slightly", the
    // template says; ours: 3/8 in). Reds
    // sent at their potting aim into a middle pocket at a narrow angle to the rail catch
    // the far knuckle now and then (the search's trial ball is a little faster than the
    // struck one); over 60,000 red attempts (seed 1) the misses were 164 at 0.5, 107 at
    // 1.0 and 94 at 1.5.
    static constexpr float kMiddleJawAngleDeg = 0.0f;
    static constexpr float kMiddleFallInsideCushion = 1.0f;

    // Derived shapes (table_layout.cpp says how): the mouth across the knuckles, where
    // each rail ends, and the capture circle that a ball's centre must reach to drop.
    static float CornerMouth();
    static float MiddleMouth();
    // How far short of the corner each rail stops along itself.
    static float CornerCut();
    // How far either side of the centre line the long rails stop.
    static float MiddleHalfOpening();
    // The capture circle has half the fall for its radius and passes through the two
    // points where a ball's centre can cross the fall line closest to the facings (a
    // ball's radius in from either end), so every ball whose centre crosses the fall
    // between the facings drops there; its centre lies this far behind the fall line.
    static constexpr float kCaptureRadius = kFallWidth * 0.5f;
    static float CaptureBehindFall();

    // Markings.
    static constexpr float kBaulkLineX = -(kHalfLength - 73.7f);
    static constexpr float kDRadius = 29.2f;

    struct Segment {
        const char* name;
        engine::Vector2 start, end;
        engine::Vector2 outward; // unit normal pointing off the bed
    };
    struct PocketPlacement {
        const char* name;
        engine::Vector2 centre;
        float radius;
        int leftCushion, rightCushion;  // indexes into Cushions(): the mouth's two sides
        bool leftAtStart, rightAtStart; // which end of each cushion meets this pocket
    };
    struct Spot {
        const char* colour;
        engine::Vector2 position;
    };

    static std::array<Segment, 6> Cushions();
    static std::array<PocketPlacement, 6> Pockets();
    static std::array<Spot, 6> ColourSpots();
    // The jaw circle at one end of a cushion: tangent to the cushion line at that end,
    // on the off-bed side, so the nose continues smoothly into the jaw.
    static engine::Vector2 JawCentre(const Segment& cushion, bool atStart);
};

} // namespace scenes
