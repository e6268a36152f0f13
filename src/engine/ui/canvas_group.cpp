// Combining canvas groups up the hierarchy (rules in canvas_group.h).
#include "engine/ui/canvas_group.h"

namespace engine {

namespace {
// Calls visit(group) for each enabled group that applies to `object`, nearest first;
// stops when visit returns false or after a group that ignores its parents.
template <typename F>
void ForEachGroup(const GameObject& object, F visit) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false, done = false;
        o->ForEachComponent<const CanvasGroup>([&](const CanvasGroup& g) {
            if (done || !g.enabled()) return;
            if (!visit(g)) {
                done = true;
                return;
            }
            stop = stop || g.ignoreParentGroups;
        });
        if (done || stop) return;
    }
}
} // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

float CanvasGroup::CombinedAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

} // namespace engine
