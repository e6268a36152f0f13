// UIOpenClose: a two-state toggle (open / closed) with an optional animator and
// image. The user's toggle (SpawnState) reports the new state through
// EventToggleState; stored settings restore a state with SetState, which reports
// nothing.
//
//   toggleButton->onClick.Subscribe(toggle, &UIOpenClose::SpawnState);
//   toggle->EventToggleState.Subscribe(settings, &PlayerSettings::SetCameraOpen);
//   toggle->SetState(saved, 1.0f);   // restored: end pose at once, no event
#pragma once

#include "engine/animator.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace Veltrane::Snooker {

class UIOpenClose : public engine::Cloneable<UIOpenClose> {
public:
    engine::Animator* m_Animator = nullptr; // optional; states "Open" and "Close"
    bool Open = false;                      // initial value is scene data
    engine::Sprite OpenedSprite;
    engine::Sprite ClosedSprite;
    engine::Image* Image = nullptr; // optional
    engine::Event<bool> EventToggleState;

    // The user's toggle: flips, animates, shows the sprite, reports the new state.
    void SpawnState();
    // A state from stored data, shown from NormalizedTime of its animation
    // (1 = the end pose at once, 0 = played from the start). Reports nothing.
    void SetState(bool b, float NormalizedTime);

private:
    void ShowSprite();
};

} // namespace Veltrane::Snooker
