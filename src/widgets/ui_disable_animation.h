// UIDisableAnimation: an animated panel. Open() activates its object and plays
// "Open"; Close() plays "Close" and deactivates the object DisableTime seconds of
// game time later; OpenAndClose(d) is a timed notice that closes by itself after d
// seconds. Any later call cancels a pending close or deactivation of an earlier one.
//
//   auto* panel = obj->AddComponent<UIDisableAnimation>();
//   panel->Animator = obj->AddComponent<engine::Animator>();   // "Open" and "Close"
//   panel->DisableTime = 0.3f;   // the length of "Close"
//   panel->Open();  ...  panel->Close();
//
// States: Hidden (inactive), Open, Timed open, Closing (a deactivation pending),
// Closed in place (CloseNotDisable: active, in the "Close" pose, open flag untouched).
#pragma once

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/ui/canvas_group.h"
#include "widgets/ui_open_close.h"

namespace Veltrane::Snooker {

class UIDisableAnimation : public engine::Cloneable<UIDisableAnimation> {
public:
    engine::Animator* Animator = nullptr;                  // required
    engine::CanvasGroup* CG = nullptr;                     // optional: interactable while open
    Veltrane::Snooker::UIOpenClose* UIOpenClose = nullptr; // optional: its Open flag mirrors the panel
    float DisableTime = 0.0f;                              // seconds from closing to deactivation

    float OpenTimed() const { return m_OpenedTime; }
    bool IsOpened() const { return m_Opened; }

    void Open();
    void Close();
    // Plays the closing animation and leaves the object active.
    void CloseNotDisable();
    void OpenAndClose(float Duration);
    // b: Open(); else Disable: Close(); else CloseNotDisable().
    void SetState(bool b, bool Disable);

    void OnFrame() override;

private:
    void ShowOpen();  // activate, "Open", interactable, mirror flag
    void ShowClose(); // "Close", not interactable, mirror flag
    engine::Routine IeClose();
    engine::Routine IeOpenAndClose(float Duration);

    float m_OpenedTime = 0.0f;
    bool m_Opened = false;
};

} // namespace Veltrane::Snooker
