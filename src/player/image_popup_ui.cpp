// Value pop-up (see image_popup_ui.h).
#include "player/image_popup_ui.h"

#include <cassert>

namespace Veltrane::Snooker {

void ImagePopupUI::OnActivate() {
    StopAllRoutines();
    StartRoutine(PlayValue());
}

engine::Routine ImagePopupUI::PlayValue() {
    co_await engine::WaitSeconds{Delay};
    // The mode is read now: the controller may still write it during the wait.
    const char* state = nullptr;
    switch (CurrentPopupMode) {
    case PopupMode::Green:
        state = "UIPopGreen";
        break;
    case PopupMode::Yellow:
        state = "UIPopYellow";
        break;
    case PopupMode::Red:
        state = "UIPopRed";
        break;
    }
    if (!state) co_return; // a mode outside the three colours plays nothing
    assert(m_Animator && "ImagePopupUI needs m_Animator set in the scene");
    m_Animator->Play(state, -1, 0.0f);
}

} // namespace Veltrane::Snooker
