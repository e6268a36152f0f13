// Two-sprite icon (see sprite_swapper.h).
#include "widgets/sprite_swapper.h"

#include <cassert>

namespace Veltrane::Snooker {

void SpriteSwapper::FindReferences() {
    m_image = gameObject().GetComponent<engine::Image>();
    Slider = gameObject().GetComponentInParent<engine::Slider>(true);
    // Records that the search ran, not that it succeeded: a missing Image or Slider stays null and
    // trips the assert of the method that needs it.
    m_Found = true;
}

void SpriteSwapper::OnFirstFrame() {
    FindReferences();
}

void SpriteSwapper::Show(bool on) {
    if (!m_Found) FindReferences();
    assert(m_image && "SpriteSwapper needs an Image on its own object");
    m_image->sprite = on ? enabledSprite : disabledSprite;
}

void SpriteSwapper::SwapSprite() {
    if (!gameObject().activeSelf()) return;
    if (!m_Found) FindReferences();
    assert(Slider && "SpriteSwapper::SwapSprite needs a Slider on its object or a parent");
    // Opened is left as it was, so a later StateSwap flips that stored state, not the one shown
    // for the slider.
    Show(Slider->value() == 1.0f);
}

void SpriteSwapper::StateSwap() {
    Opened = !Opened;
    Show(Opened);
}

void SpriteSwapper::SetState(bool b) {
    Opened = b;
    Show(b);
}

} // namespace Veltrane::Snooker
