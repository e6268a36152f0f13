// Two-state toggle (see ui_open_close.h).
#include "widgets/ui_open_close.h"

namespace Veltrane::Snooker {

void UIOpenClose::SpawnState() {
    Open = !Open;
    if (m_Animator) m_Animator->Play(Open ? "Open" : "Close");
    ShowSprite();
    EventToggleState.Invoke(Open);
}

void UIOpenClose::SetState(bool b, float NormalizedTime) {
    Open = b;
    // Both states honour the time: a restored open panel shows its end pose at once
    // like a restored closed one, instead of replaying its opening at start-up.
    if (m_Animator) m_Animator->Play(Open ? "Open" : "Close", -1, NormalizedTime);
    ShowSprite();
}

void UIOpenClose::ShowSprite() {
    if (Image) Image->sprite = Open ? OpenedSprite : ClosedSprite;
}

} // namespace Veltrane::Snooker
