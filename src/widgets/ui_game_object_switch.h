// UIGameObjectSwitch: shows exactly one of two scene objects, by index 0 or 1.
//
//   sw->UIGo1 = freeChoice; sw->UIGo2 = ratingNotice;
//   sw->SwitchToUI(1);   // ratingNotice shown, freeChoice hidden
//   sw->SwitchToUI(2);   // logs "Number Not exist", nothing changes
#pragma once

#include <cstdint>

#include "engine/object.h"

namespace Veltrane::Snooker {

class UIGameObjectSwitch : public engine::Cloneable<UIGameObjectSwitch> {
public:
    engine::GameObject* UIGo1 = nullptr; // index 0; required
    engine::GameObject* UIGo2 = nullptr; // index 1; required

    void SwitchToUI(std::int32_t i);
};

} // namespace Veltrane::Snooker
