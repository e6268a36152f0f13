// The save notice (see save_notice.h).
#include "scene/save_notice.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/upright_layout.h"
#include "scene/ui_place.h"

namespace scenes {

// Turns the save store's state into a message and keeps a badge on the home screen in step with
// it. BuildSaveNotice creates the badge hidden and puts a SaveNotice on the parent; its
// OnLateFrame then asks Text, and through it TextFor, for the current message. An empty message
// hides the badge, any other shows it. The store is only read here.
std::string SaveNotice::TextFor(const platform::SaveStore& store) {
    using Off = platform::SaveStore::OffCause;
    switch (store.ReadOnlyCause()) {
    case Off::OtherGame:
        return kOtherGame;
    case Off::System:
        return "Saving is off: " + store.ReadOnlyReason() +
               ". This game will not save; fix the save folder and restart to keep your progress.";
    case Off::None:
        break;
    }
    // Reached only when saving is not off altogether, so that state takes precedence over a single
    // failed write.
    if (!store.WriteFailure().empty())
        return "Your last save failed: " + store.WriteFailure() +
               ". Free some disk space; the game saves again at the next chance.";
    return {};
}

void SaveNotice::OnLateFrame() {
    if (!Badge || !Label) return;
    std::string text = Text();
    // Taken before the text is moved from below. The label and the badge are touched only on a
    // change, so a steady state sets nothing; when the message goes empty, the label keeps its old
    // words under the hidden badge.
    const bool show = !text.empty();
    if (show && Label->text != text) Label->text = std::move(text);
    if (Badge->activeSelf() != show) Badge->SetActive(show);
}

SaveNoticeParts BuildSaveNotice(engine::Scene& scene, engine::GameObject* parent,
                                platform::SaveStore& store) {
    SaveNoticeParts p;
    // In the top row, between Quit (top left) and the rating's controls (top right).
    p.badge = scene.CreateObject("SaveNotice", parent);
    engine::RectTransform* rt = PlaceRect(p.badge, {0.5f, 1.0f}, {-260.0f, -75.0f}, {780.0f, 110.0f});
    auto* image = p.badge->AddComponent<engine::Image>();
    image->sprite = engine::Sprite{UiLook::kNotice, {}};
    image->raycastTarget = false; // it tells, it takes no input
    engine::GameObject* textObject = scene.CreateObject("Label", p.badge);
    PlaceRect(textObject, {0.5f, 0.5f}, {}, {750.0f, 100.0f});
    p.label = textObject->AddComponent<engine::Text>();
    p.label->fontSize = 30.0f;
    p.label->wrap = true;
    p.label->bestFit = true;
    p.label->minFontSize = 18.0f;
    p.label->color = {0.98f, 0.83f, 0.45f, 1.0f}; // warm: a warning, not a control
    p.label->alignment = engine::TextAnchor::MiddleCenter;
    p.label->raycastTarget = false;
    // Upright: the top row is full; under it, across the screen, taller for two lines.
    if (auto* upright = parent->GetComponent<engine::UprightLayout>()) {
        upright->Add(rt, {.anchorMin = {0.5f, 1.0f},
                          .anchorMax = {0.5f, 1.0f},
                          .anchoredPosition = {0.0f, -200.0f},
                          .sizeDelta = {1000.0f, 130.0f}});
        // The label's size is fixed, not stretched from the badge, so it needs an entry of its
        // own: 960 in a badge of 1000.
        upright->Add(textObject->GetComponent<engine::RectTransform>(), {.anchorMin = {0.5f, 0.5f},
                                                                         .anchorMax = {0.5f, 0.5f},
                                                                         .anchoredPosition = {},
                                                                         .sizeDelta = {960.0f, 120.0f}});
    }
    p.badge->SetActive(false);
    // On the parent, not on the badge: the component switches the badge off and must still run to
    // switch it on again.
    p.notice = parent->AddComponent<SaveNotice>();
    p.notice->Store = &store;
    p.notice->Badge = p.badge;
    p.notice->Label = p.label;
    return p;
}

} // namespace scenes
