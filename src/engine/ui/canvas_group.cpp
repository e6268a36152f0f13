// Combining canvas groups up the hierarchy (rules in canvas_group.h).
#include "engine/ui/canvas_group.h"

namespace engine {

namespace {
// Calls visit(group) for each enabled group that applies to `object`, nearest first;
// stops when visit returns false or after a group that ignores its parents.
template <typename F>
void ForEachGroup(const GameObject& object, F visit) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        // Most objects have no group, which the remembered lookup answers without a cast.
        if (!o->GetComponent<CanvasGroup>()) continue;
        bool stop = false;
        for (const auto& c : o->components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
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
