// CameraSave's stored form and its check (see camera_save.h).
#include "settings/camera_save.h"

#include <cmath>

namespace Veltrane::Snooker {

namespace {
constexpr const char* kAngle = "DeltaAimAngleValue";
constexpr const char* kFov = "DeltaAimFoucsValue";
constexpr const char* kHeight = "AimHeightValue";
constexpr const char* kZoom = "ZoomValue";
constexpr const char* kFocus = "AimFocusValue";

float Pick(float v, float fallback, bool& replaced) {
    if (IsSliderValue(v)) return v;
    replaced = true;
    return fallback;
}
} // namespace

platform::SaveValue ToSaveValue(const CameraSave& c) {
    platform::SaveValue r = platform::SaveValue::MakeRecord();
    r.Set(kAngle, c.DeltaAimAngleValue);
    r.Set(kFov, c.DeltaAimFoucsValue);
    r.Set(kHeight, c.AimHeightValue);
    r.Set(kZoom, c.ZoomValue);
    r.Set(kFocus, c.AimFocusValue);
    return r;
}

bool FromSaveValue(const platform::SaveValue& v, CameraSave& out) {
    if (!v.AsRecord()) return false;
    const auto angle = v.Get<float>(kAngle);
    const auto fov = v.Get<float>(kFov);
    const auto height = v.Get<float>(kHeight);
    const auto zoom = v.Get<float>(kZoom);
    if (!angle || !fov || !height || !zoom) return false;
    // Present but not a number is damage like any other field's; absent is an old save.
    const auto focus = v.Get<float>(kFocus);
    if (!focus && v.Field(kFocus)) return false;
    out = {*angle, *fov, *height, *zoom, focus.value_or(out.AimFocusValue)};
    return true;
}

bool IsSliderValue(float v) {
    // Written as a range test that NaN fails; isfinite keeps the intent plain.
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}

CameraSave Sanitized(const CameraSave& c, const CameraSave& fallback, bool& replaced) {
    replaced = false;
    return {Pick(c.DeltaAimAngleValue, fallback.DeltaAimAngleValue, replaced),
            Pick(c.DeltaAimFoucsValue, fallback.DeltaAimFoucsValue, replaced),
            Pick(c.AimHeightValue, fallback.AimHeightValue, replaced),
            Pick(c.ZoomValue, fallback.ZoomValue, replaced),
            Pick(c.AimFocusValue, fallback.AimFocusValue, replaced)};
}

} // namespace Veltrane::Snooker
