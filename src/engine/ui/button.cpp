// Press, hover and click state of selectable controls (see button.h).
#include "engine/ui/button.h"

#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    m_Pressed = true;
    Pressed(e);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (!m_Pressed) return;
    m_Pressed = false;
    Released(e);
}

void Selectable::OnDeactivate() {
    // A control hidden while held ends its press, so a hold never outlives it.
    m_Hovered = false;
    if (!m_Pressed) return;
    m_Pressed = false;
    PointerEventData none;
    Released(none);
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    anyClick().Invoke();
    onClick.Invoke();
}

Event<>& Button::anyClick() {
    static Event<> clicks;
    return clicks;
}

} // namespace engine
