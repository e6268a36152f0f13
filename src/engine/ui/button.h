// Buttons, and the base every pointer-operated control shares.
//
//   auto* play = obj->AddComponent<engine::Button>();   // with an Image to catch the pointer
//   play->onClick.Subscribe(player, &Player::PotBall);
//   play->interactable = false;                         // greyed out: no clicks
//
// A click is raised when a pointer that went down on the button is released over it
// while the button is interactable: its own flag, enabled and active, and every
// canvas group above allowing interaction. onPointerDown / onPointerUp bracket a
// press for controls that act while held.
#pragma once

#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui/pointer.h"

namespace engine {

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    bool interactable = true;

    // Its own flag, enabled and active in the hierarchy, and the canvas groups.
    bool IsInteractable() const;
    bool isPressed() const { return m_Pressed; }
    bool isHovered() const { return m_Hovered; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData&) override { m_Hovered = true; }
    void OnPointerExit(PointerEventData&) override { m_Hovered = false; }
    void OnDeactivate() override;

protected:
    // Hooks for the controls, called after the state above changed.
    virtual void Pressed(PointerEventData&) {}
    virtual void Released(PointerEventData&) {}

private:
    bool m_Pressed = false;
    bool m_Hovered = false;
};

class Button : public Cloneable<Button, Selectable>, public PointerClickHandler {
public:
    Event<> onClick;
    Event<> onPointerDown; // a press began while interactable
    Event<> onPointerUp;   // that press ended (released anywhere, or cancelled by a drag)

    void OnPointerClick(PointerEventData& e) override;

    // Raised before onClick on every click a pointer makes on any button, so one
    // listener (the game's sounds) can answer every press; code calling onClick.Invoke()
    // raises nothing here.
    static Event<>& anyClick();

protected:
    void Pressed(PointerEventData&) override { onPointerDown.Invoke(); }
    void Released(PointerEventData&) override { onPointerUp.Invoke(); }
};

} // namespace engine
