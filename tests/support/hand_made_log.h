// A shot log whose figures are worked out by hand, shared by the aim statistics' test
// and the Progress window's test so that both check the same numbers:
//   A: 12 right-hand cuts of 35° at 30 cm, each 0.4° thick, on 2026-12-24;
//   B: 10 left-hand cuts of 20° at 100 cm, each 0.1° thin, on 2026-12-25;
//   C:  3 left-hand cuts of 70° at 130 cm, each 1° thin, on 2026-12-25.
// σ(all) = √((12·0.16 + 10·0.01 + 3·1)/25) = √0.2008; σ(last 10: 7 B and 3 C) = √0.307.
//
//   Training::ShotLog log = larktest::HandMadeLog();
//   log.Append(larktest::Shot(-35.0f, 0.4f, 30.0f, "2026-12-26"));  // one more of A
#pragma once

#include <string>

#include "training/shot_log.h"

namespace larktest {

// A shot whose error reads `thickness` (thick +) on a cut of `cut` degrees (negative on
// the right-hand side), `distance` cm, on `day`.
inline Veltrane::Snooker::Training::ShotRecord Shot(float cut, float thickness, float distance,
                                                    const char* day) {
    // Potting aim off the centre line on the cut's own side; turning away from the
    // line is thin, so the played aim turns towards it by `thickness`.
    const float fromCentre = cut > 0.0f ? 2.0f : -2.0f;
    const float error = fromCentre > 0.0f ? -thickness : thickness;
    return Veltrane::Snooker::Training::ShotRecord{.Utc = std::string(day) + "T12:00:00Z",
                                                   .PottingAim = 10.0f,
                                                   .PlayedAim = 10.0f + error,
                                                   .PottingFromCentre = fromCentre,
                                                   .Cut = cut,
                                                   .Distance = distance};
}

inline Veltrane::Snooker::Training::ShotLog HandMadeLog() {
    Veltrane::Snooker::Training::ShotLog log;
    for (int i = 0; i < 12; ++i)
        log.Append(Shot(-35.0f, 0.4f, 30.0f, "2026-12-24"));
    for (int i = 0; i < 10; ++i)
        log.Append(Shot(20.0f, -0.1f, 100.0f, "2026-12-25"));
    for (int i = 0; i < 3; ++i)
        log.Append(Shot(70.0f, -1.0f, 130.0f, "2026-12-25"));
    return log;
}

} // namespace larktest
