// Graphic queries and the text size estimate (see graphic.h).
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

const Canvas* Graphic::canvas() const {
    const Canvas* root = nullptr;
    // The walk does not stop at the first match: each canvas found higher up replaces the one
    // before, so nested canvases resolve to the outermost.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

bool Graphic::isDrawn() const {
    const Canvas* c = canvas();
    return isActiveAndEnabled() && c && c->enabled() && rectTransform();
}

float Graphic::drawnAlpha() const {
    return color.a * CanvasGroup::CombinedAlpha(gameObject());
}

namespace {
Text::Measure& InstalledMeasure() {
    // Built on the first call, so a measure can be installed even during another file's static
    // initialisation.
    static Text::Measure measure;
    return measure;
}

// Characters per line counted as UTF-8 code points (continuation bytes skipped).
Vector2 Estimate(const Text& t) {
    int lines = 1, longest = 0, current = 0;
    for (unsigned char ch : t.text) {
        if (ch == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else if ((ch & 0xC0) != 0x80) {
            ++current;
        }
    }
    longest = std::max(longest, current);
    // Empty text takes no height, although the count starts at 1.
    if (t.text.empty()) lines = 0;
    return {0.5f * t.fontSize * static_cast<float>(longest),
            1.2f * t.fontSize * t.lineSpacing * static_cast<float>(lines)};
}
} // namespace

Vector2 Text::preferredSize() const {
    const Measure& m = InstalledMeasure();
    return m ? m(*this) : Estimate(*this);
}

void Text::SetMeasure(Measure measure) {
    InstalledMeasure() = std::move(measure);
}

} // namespace engine
