// The home view's field of view on narrow screens (see home_view_fit.h).
#include "widgets/home_view_fit.h"

#include <cassert>
#include <cmath>

namespace Veltrane::Snooker {

float HomeViewFit::FittedFieldOfView(float homeFieldOfView, float referenceAspect, float aspect) {
    if (!(aspect > 0.0f) || aspect >= referenceAspect) return homeFieldOfView;
    // Same horizontal half-angle: tan(v/2) * aspect = tan(home/2) * reference. Display
    // only, so the library's trig is fine here.
    constexpr float kDeg = 3.14159265f / 180.0f;
    const float halfTan = std::tan(homeFieldOfView * 0.5f * kDeg) * referenceAspect / aspect;
    return 2.0f * std::atan(halfTan) / kDeg;
}

void HomeViewFit::OnLateFrame() {
    assert(Camera && View && "HomeViewFit: set Camera and View (the aim view) in the scene");
    if (View->m_CurrentObjectLockMode != ObjectLockMode::Null) {
        m_Widened = false; // the flights and the aim own it from here
        return;
    }
    // On a screen as wide as the reference the home view is the aim view's and the
    // flights' as ever; only a narrower one is widened, and a turn back undoes that.
    if (Camera->aspect < ReferenceAspect) {
        Camera->fieldOfView = FittedFieldOfView(HomeFieldOfView, ReferenceAspect, Camera->aspect);
        m_Widened = true;
    } else if (m_Widened) {
        Camera->fieldOfView = HomeFieldOfView;
        m_Widened = false;
    }
}

} // namespace Veltrane::Snooker
