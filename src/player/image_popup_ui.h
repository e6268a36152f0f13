// ImagePopupUI: a label that pops up after a shot in green, yellow or red. The
// player controller writes Value, ValueText and CurrentPopupMode, then activates
// the pop-up's object; Delay seconds of game time later the coloured animation of
// the mode read at that moment plays once. Each activation restarts the wait.
//
//   popup->CurrentPopupMode = PopupMode::Yellow;
//   popup->ValueText->text = "1.5%";
//   popup->gameObject().SetActive(false);  // hidden at the next attempt
//   popup->gameObject().SetActive(true);   // "UIPopYellow" after Delay
#pragma once

#include <cstdint>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace Veltrane::Snooker {

enum class PopupMode : std::int32_t {
    Green = 0,  // a Good shot
    Yellow = 1, // Ok
    Red = 2,    // Miss
};

class ImagePopupUI : public engine::Cloneable<ImagePopupUI> {
public:
    PopupMode CurrentPopupMode = PopupMode::Green;
    engine::Animator* m_Animator = nullptr; // states "UIPopGreen", "UIPopYellow", "UIPopRed"
    float Value = 0.0f;
    float Delay = 0.0f; // seconds between activation and the animation
    engine::Text* ValueText = nullptr;

    void OnActivate() override;

private:
    engine::Routine PlayValue();
};

} // namespace Veltrane::Snooker
