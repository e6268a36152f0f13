// Sprite names to UI shapes; see ui_sprites.h.
#include "render/ui_sprites.h"

#include <cmath>
#include <cstdlib>

namespace render {

namespace {

bool HexColour(const std::string& hex, float rgb[3]) {
    if (hex.size() != 6) return false;
    for (int k = 0; k < 3; ++k) {
        const std::string pair = hex.substr(2 * static_cast<std::size_t>(k), 2);
        char* end = nullptr;
        const long v = std::strtol(pair.c_str(), &end, 16);
        if (*end || pair[0] == '-' || pair[0] == '+' || pair[0] == ' ') return false;
        rgb[k] = std::pow(static_cast<float>(v) / 255.0f, 2.2f);
    }
    return true;
}

} // namespace

UiSprite ParseUiSprite(const std::string& name) {
    UiSprite s;
    const std::size_t hash = name.find('#');
    const std::string shape = name.substr(0, hash);
    if (hash != std::string::npos) s.tinted = HexColour(name.substr(hash + 1), s.rgb);
    if (!s.tinted) s.rgb[0] = s.rgb[1] = s.rgb[2] = 1.0f; // a bad colour is no colour

    struct Named {
        const char* name;
        UiShape shape;
        float dx, dy;
    };
    static const Named kShapes[] = {
        {"panel", UiShape::Panel, 0, 1},
        {"circle", UiShape::Circle, 0, 1},
        {"ring", UiShape::Ring, 0, 1},
        {"arrow_up", UiShape::Arrow, 0, 1},
        {"arrow_down", UiShape::Arrow, 0, -1},
        {"arrow_left", UiShape::Arrow, -1, 0},
        {"arrow_right", UiShape::Arrow, 1, 0},
        {"toggle_on", UiShape::ToggleOn, 0, 1},
        {"toggle_off", UiShape::ToggleOff, 0, 1},
        {"dim", UiShape::Dim, 0, 1},
        {"hole", UiShape::Hole, 0, 1},
    };
    for (const Named& n : kShapes)
        if (shape == n.name) {
            s.shape = n.shape;
            s.dirX = n.dx, s.dirY = n.dy;
            return s;
        }
    // A known colour on an unknown shape still colours the rect; an unknown name with
    // no colour is the plain white rect it always was.
    return s;
}

} // namespace render
