// HomeViewFit: on the home screen, the view camera keeps the table's width in view on
// any screen. The home pose is framed for a screen held sideways (16:9); on a narrower
// one (a phone held upright) the same vertical field of view shows only the table's
// middle, so the field of view widens until the view is as wide as at 16:9. Away from
// home (the flights, aiming) the aim view and the flights own the field of view.
//
//   auto* fit = cameraObject->AddComponent<Veltrane::Snooker::HomeViewFit>();
//   fit->Camera = viewCamera; fit->View = aimView; fit->HomeFieldOfView = 40.0f;
#pragma once

#include "engine/camera.h"
#include "engine/object.h"
#include "view/object_position_controller.h"

namespace Veltrane::Snooker {

class HomeViewFit : public engine::Cloneable<HomeViewFit> {
public:
    engine::Camera* Camera = nullptr;         // required
    ObjectPositionController* View = nullptr; // required: its lock mode says "home"
    float HomeFieldOfView = 40.0f;            // vertical degrees at ReferenceAspect or wider
    float ReferenceAspect = 16.0f / 9.0f;     // the screen the home pose is framed for

    // The vertical field of view that shows what HomeFieldOfView shows at
    // ReferenceAspect across, at `aspect` (never narrower than HomeFieldOfView).
    static float FittedFieldOfView(float homeFieldOfView, float referenceAspect, float aspect);

    void OnLateFrame() override;

private:
    bool m_Widened = false; // this component set the field of view at home
};

} // namespace Veltrane::Snooker
