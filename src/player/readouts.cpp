// Texts of the live read-outs, the pop-ups and the result; see readouts.h.
#include "player/readouts.h"

#include <cmath>

#include "engine/text.h"
#include "simulation/snooker_math.h"

namespace Veltrane::Snooker::Readouts {

namespace {
// Spelled as UTF-8 bytes, so the signs do not depend on the encoding this source is saved in.
const char* const kDegree = "\xC2\xB0";    // °
const char* const kPlusMinus = "\xC2\xB1"; // ±
} // namespace

// Rounds before formatting, so callers here pass raw values; the functions that call FloatToText
// directly print their argument unrounded.
std::string Figure(float v) {
    return engine::FloatToText(SnookerMath::RoundTo2DP(v));
}

std::string LiveAngle(float degrees) {
    return Figure(degrees) + kDegree;
}

// Scaling comes before rounding, which keeps two decimals of the percentage: 0.51237 becomes
// 51.237, then 51.24, where rounding first would leave 51.
std::string LivePercentage(float fraction) {
    return Figure(fraction * 100.0f) + "%";
}

// With cheat off the text is empty, without even the brackets.
std::string CheatAngle(float degrees, bool cheat) {
    if (!cheat) return {};
    return "(" + Figure(degrees) + kDegree + ")";
}

std::string CheatPercentage(float fraction, bool cheat) {
    if (!cheat) return {};
    return "(" + Figure(fraction * 100.0f) + "%)";
}

// Expects percent, not a fraction, already rounded by the caller; the sign is dropped because ±
// stands for both directions.
std::string PopupPercentage(float roundedDifference) {
    return kPlusMinus + engine::FloatToText(std::fabs(roundedDifference)) + "%";
}

std::string PopupAngle(float difference) {
    return kPlusMinus + Figure(std::fabs(difference)) + kDegree;
}

std::string WindowWidth(const Training::PottingWindow& window) {
    return "window " + Figure(window.Width()) + kDegree;
}

// Outside is read only for Thick and Thin; inside the window no distance is shown.
std::string WindowFallWords(const Training::WindowFall& fall) {
    switch (fall.Side) {
    case Training::WindowSide::Inside:
        return "inside the window";
    case Training::WindowSide::Thick:
        return Figure(fall.Outside) + kDegree + " thick";
    case Training::WindowSide::Thin:
        return Figure(fall.Outside) + kDegree + " thin";
    }
    // Reached only for a Side value that no case above handles.
    return {};
}

std::string Counter(std::int32_t count) {
    return std::to_string(count);
}

std::string ResultTitle(std::int32_t balls, BallSpawner::SpawnMode mode) {
    return std::to_string(balls) + " " + std::string(Name(mode));
}

// No rounding or absolute value is applied here, so a negative average would show its minus after
// the ±.
std::string ResultAngle(float average) {
    return kPlusMinus + engine::FloatToText(average) + kDegree;
}

std::string ResultPercentage(float average) {
    return kPlusMinus + engine::FloatToText(average) + "%";
}

// Takes percent, so 80 means 80%, unlike the fractions LivePercentage scales.
std::string GoodShare(float percentage) {
    return engine::FloatToText(percentage) + "%";
}

} // namespace Veltrane::Snooker::Readouts
