// CameraSave: the camera panel's four slider positions as saved under "CameraSave".
// Each field is a normalized slider value in 0..1.
//
//   CameraSave c{0.2f, 0.7f, 0.5f, 0.0f};
//   store.Save("CameraSave", c);                       // a record of four named floats
//   auto back = store.Load<CameraSave>("CameraSave");  // nullopt when a field is missing
//   CameraSave safe = Sanitized(*back, defaults);      // junk fields replaced
//
// DeltaAimFoucsValue carries the field-of-view slider, not the focus slider: the
// aim view's SetCameraValue puts the second value there. The focus slider rides in a
// fifth field, AimFocusValue, so a player's focus survives a restart; a record from
// before it has four fields and loads with the focus centred. The record's field names
// are the stored names, so they keep their spelling.
#pragma once

#include "platform/save_store.h"

namespace Veltrane::Snooker {

struct CameraSave {
    float DeltaAimAngleValue = 0.0f;
    float DeltaAimFoucsValue = 0.0f; // the field-of-view slider
    float AimHeightValue = 0.0f;
    float ZoomValue = 0.0f;
    float AimFocusValue = 0.5f; // the focus slider; centred on the ball when not stored

    bool operator==(const CameraSave&) const = default;
};

// The save store's hooks (found by argument-dependent lookup). FromSaveValue needs a
// record with all four fields as numbers; it keeps non-finite and out-of-range values
// as they are, so that the reader decides what to do with them. AimFocusValue may be
// missing (a save from before it): it then keeps the value `out` had.
platform::SaveValue ToSaveValue(const CameraSave& c);
bool FromSaveValue(const platform::SaveValue& v, CameraSave& out);

// True when the value can stand on a slider: finite and in 0..1.
bool IsSliderValue(float v);
// `c` with each field that is not a slider value replaced by the same field of
// `fallback`. Sets `replaced` when any field was.
CameraSave Sanitized(const CameraSave& c, const CameraSave& fallback, bool& replaced);

} // namespace Veltrane::Snooker
