// SpriteSwapper: an image that shows one of two sprites, either by its own on/off
// state (StateSwap, SetState) or by whether the slider on it or above it stands at
// exactly 1 (SwapSprite, wired to the slider's onValueChanged).
//
//   auto* icon = knob->AddComponent<SpriteSwapper>();   // needs an Image on knob
//   icon->enabledSprite = {"cheat_on"}; icon->disabledSprite = {"cheat_off"};
//   slider->onValueChanged.Subscribe([icon](float) { icon->SwapSprite(); });
//   icon->SetState(false);
#pragma once

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"

namespace Veltrane::Snooker {

class SpriteSwapper : public engine::Cloneable<SpriteSwapper> {
public:
    engine::Sprite enabledSprite;     // the "on" state
    engine::Sprite disabledSprite;    // the "off" state
    engine::Slider* Slider = nullptr; // found on the first frame (overwrites the scene's)
    engine::Image* m_image = nullptr; // found on the first frame
    bool Opened = false;

    // Shows enabledSprite when the slider's value is exactly 1; only while its own
    // object is active.
    void SwapSprite();
    void StateSwap();
    void SetState(bool b);

    void OnFirstFrame() override;

private:
    // The lookups of the first frame, done early when a call comes before it (stored
    // settings are restored on activation, a frame ahead).
    void FindReferences();
    void Show(bool on);
    bool m_Found = false;
};

} // namespace Veltrane::Snooker
