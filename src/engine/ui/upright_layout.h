// UprightLayout: a second set of placements for a screen taller than wide. Each entry
// keeps an object's placement as built (the landscape one) and the one it takes
// upright; Canvas::SetScreenSize switches them when the screen's shape changes.
//
//   auto* layout = homePanel->AddComponent<engine::UprightLayout>();
//   layout->AddShifted(startButton->rectTransform(), {0, 200});        // same anchors, moved
//   layout->Add(header, {{0.5f, 1}, {0.5f, 1}, {0, -120}, {600, 60}});  // placed anew
//   engine::Canvas::SetScreenSize(scene, {720, 1280});                  // the upright ones apply
//
// Add an object's entry once it is placed, and keep the layout where the objects live
// (on a common parent): entries point at their rect transforms. The layout moves only
// what it was given, only when the shape changes, so nothing else is overwritten.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class RectTransform;

class UprightLayout : public Cloneable<UprightLayout> {
public:
    struct Placement {
        Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta;
    };

    // Upright, `rt` takes `portrait`; its placement now is the landscape one.
    void Add(RectTransform* rt, const Placement& portrait);
    // Upright, `rt` keeps its anchors and size and moves by `shift` (canvas units).
    void AddShifted(RectTransform* rt, Vector2 shift);

    // Places every entry for its root canvas's shape, if that shape changed since the
    // last call (or the entry is new). Under no canvas, the landscape placements hold.
    void Apply();
    // The shape the entries were last placed for.
    bool portrait() const { return m_Portrait; }

private:
    struct Entry {
        RectTransform* rt;
        Placement landscape, portrait;
        bool placedPortrait = false;
    };
    static Placement Of(const RectTransform& rt);
    static void Put(RectTransform& rt, const Placement& p);

    std::vector<Entry> m_Entries;
    bool m_Portrait = false;
};

} // namespace engine
