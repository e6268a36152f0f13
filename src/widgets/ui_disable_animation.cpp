// Animated panel and its timed closes (see ui_disable_animation.h).
#include "widgets/ui_disable_animation.h"

#include <cassert>

#include "engine/scene.h"

namespace Veltrane::Snooker {

void UIDisableAnimation::ShowOpen() {
    gameObject().SetActive(true);
    assert(Animator &&
           "UIDisableAnimation needs its Animator (states \"Open\" and \"Close\") set in the scene");
    Animator->Play("Open");
    if (CG) CG->interactable = true;
    if (UIOpenClose) UIOpenClose->Open = true;
}

void UIDisableAnimation::ShowClose() {
    assert(Animator &&
           "UIDisableAnimation needs its Animator (states \"Open\" and \"Close\") set in the scene");
    Animator->Play("Close");
    if (CG) CG->interactable = false;
    if (UIOpenClose) UIOpenClose->Open = false;
}

void UIDisableAnimation::Open() {
    StopAllRoutines(); // a pending deactivation or automatic close
    m_OpenedTime = 0.0f;
    m_Opened = true;
    ShowOpen();
}

void UIDisableAnimation::Close() {
    if (!gameObject().activeSelf()) return; // already hidden: nothing to animate
    StopAllRoutines();
    m_OpenedTime = 0.0f;
    m_Opened = false;
    ShowClose();
    // Under an inactive parent no routine can run, so the deactivation would never
    // come: nobody can see the closing animation there, so hide it now.
    if (!gameObject().activeInHierarchy()) {
        gameObject().SetActive(false);
        return;
    }
    StartRoutine(IeClose());
}

void UIDisableAnimation::CloseNotDisable() {
    StopAllRoutines();
    ShowClose();
}

void UIDisableAnimation::OpenAndClose(float Duration) {
    StopAllRoutines();
    m_Opened = true;
    m_OpenedTime = 0.0f;
    ShowOpen();
    StartRoutine(IeOpenAndClose(Duration));
}

void UIDisableAnimation::SetState(bool b, bool Disable) {
    if (b)
        Open();
    else if (Disable)
        Close();
    else
        CloseNotDisable();
}

void UIDisableAnimation::OnFrame() {
    if (m_Opened) m_OpenedTime += scene().time().deltaTime;
}

engine::Routine UIDisableAnimation::IeClose() {
    co_await engine::WaitSeconds{DisableTime};
    gameObject().SetActive(false);
}

engine::Routine UIDisableAnimation::IeOpenAndClose(float Duration) {
    co_await engine::WaitSeconds{Duration};
    Animator->Play("Close");
    m_Opened = false;
    m_OpenedTime = 0.0f;
    if (CG) CG->interactable = false;
    if (UIOpenClose) UIOpenClose->Open = false;
    co_await engine::WaitSeconds{DisableTime};
    gameObject().SetActive(false);
}

} // namespace Veltrane::Snooker
