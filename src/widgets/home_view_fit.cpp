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
    if (View->m_CurrentObjectLockMode != ObjectLockMode::Null) return;
    Camera->fieldOfView = FittedFieldOfView(HomeFieldOfView, ReferenceAspect, Camera->aspect);
}

} // namespace Veltrane::Snooker
