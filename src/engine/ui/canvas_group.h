// A canvas group fades a UI subtree and switches its input on or off as a whole.
//
//   auto* group = panel->AddComponent<engine::CanvasGroup>();
//   group->interactable = false;  // buttons and sliders below stop responding
//   group->blocksRaycasts = false; // pointers pass through to what lies behind
//
// Groups combine down the hierarchy: an element is interactable only when every
// enabled group on it and its parents allows it, up to and including the first group
// with ignoreParentGroups. Alpha multiplies the same way (the renderer applies it).
// A non-interactable element still catches the pointer unless blocksRaycasts is off.
#pragma once

#include "engine/object.h"

namespace engine {

class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined verdicts for an element on `object`.
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
    static float CombinedAlpha(const GameObject& object);
};

} // namespace engine
