// A player's hand on the screen; see ui_input.h.
#include "app/ui_input.h"

#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace app {

namespace {

using engine::GameObject;

// Depth first, with each object pushed ahead of its children; FindNamed relies on this for the
// order of its results.
void Collect(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (GameObject* c : o->children())
        Collect(c, out);
}

// An object counts as under itself, so a hit on the button's own object passes as well as one on a
// child such as its label. A null object gives false.
bool IsUnder(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

} // namespace

std::vector<GameObject*> FindNamed(const engine::Scene& scene, const std::string& path) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        // On the last part slash is npos, so the length is far too large and substr stops at the
        // end of the string. "Panel/Start" gives "Panel" then "Start"; a path without a slash
        // gives one part.
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::vector<GameObject*> all, found;
    for (GameObject* r : scene.roots())
        Collect(r, all);
    for (GameObject* o : all) {
        const GameObject* at = o;
        bool match = true;
        // Compares from the last part upwards: for "Panel/Start" the object must be called Start
        // and its parent Panel. Ancestors above the first part are not looked at, so a path may
        // begin at any depth. A null parent means the path is longer than the chain.
        for (auto part = parts.rbegin(); part != parts.rend(); ++part, at = at->parent())
            if (!at || at->name() != *part) {
                match = false;
                break;
            }
        if (match) found.push_back(o);
    }
    return found;
}

bool ButtonShowing(const engine::Button& b) {
    return b.gameObject().activeInHierarchy() && b.enabled() && b.IsInteractable();
}

bool ClickButton(platform::PointerFeed& feed, const engine::Button& button, const std::string& what,
                 std::string& why) {
    const auto* rt = button.gameObject().GetComponent<engine::RectTransform>();
    if (!rt) {
        why = "press " + what + ": the button has no rect on screen";
        return false;
    }
    const engine::Rect r = rt->screenRect();
    const engine::Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // A click lands on whatever is on top: a dialog or an overlay over the button takes
    // it, so the caller hears so rather than pressing through.
    const engine::EventSystem* es = engine::EventSystem::current();
    const GameObject* top = es ? es->RaycastTop(centre) : nullptr;
    if (!top || !IsUnder(top, &button.gameObject())) {
        why =
            "press " + what + ": covered by " + (top ? "'" + top->name() + "'" : "nothing that takes clicks");
        return false;
    }
    if (feed.IsDown(0)) {
        why = "press " + what + ": finger 0 is down; lift it first";
        return false;
    }
    // Reached only after every check has passed, so a refused click leaves nothing half done in
    // the feed.
    feed.Down(0, centre);
    feed.Up(0, centre);
    return true;
}

} // namespace app
