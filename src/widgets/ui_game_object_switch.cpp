// One of two objects (see ui_game_object_switch.h).
#include "widgets/ui_game_object_switch.h"

#include <cassert>

#include "engine/log.h"

namespace Veltrane::Snooker {

void UIGameObjectSwitch::SwitchToUI(std::int32_t i) {
    assert(UIGo1 && UIGo2 && "UIGameObjectSwitch needs both UIGo1 and UIGo2 set in the scene");
    switch (i) {
    case 0:
        // The shown object is activated only when it is off, while the other is hidden
        // unconditionally, so a repeated index settles in the same state even if both objects
        // started out active.
        if (!UIGo1->activeSelf()) UIGo1->SetActive(true);
        UIGo2->SetActive(false);
        break;
    case 1:
        UIGo1->SetActive(false);
        if (!UIGo2->activeSelf()) UIGo2->SetActive(true);
        break;
    default:
        engine::Debug::LogError("Number Not exist");
        break;
    }
}

} // namespace Veltrane::Snooker
