// What the UI draws: images and text labels on rect transforms. These are also the
// pointer's targets: the event system hits the front-most graphic with raycastTarget
// set (see event_system.h).
//
//   auto* img = button->AddComponent<engine::Image>();
//   img->sprite = {"icon_mute", {64, 64}};
//   img->color = {1, 1, 1, 0.5f};
//   auto* label = scene.CreateObject("Label", button)->AddComponent<engine::Text>();
//   label->text = "Play";
//   label->raycastTarget = false; // let the pointer reach the button's image
//
// A graphic is drawn when it is enabled, active in the hierarchy and under an enabled
// root canvas; its colour's alpha is multiplied by the canvas groups above it.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/renderer.h"

namespace engine {

class Canvas;
class RectTransform;

// An image asset by name, with its size in pixels (0 x 0 when unknown).
struct Sprite {
    std::string name;
    Vector2 size{};
    bool empty() const { return name.empty(); }
    bool operator==(const Sprite&) const = default;
};

class Graphic : public Component {
public:
    // Which graphic this is, so the renderer's per-graphic dispatch needs no cast.
    enum class Kind { Other, Image, Text };

    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The root canvas it draws on, or null.
    const Canvas* canvas() const;
    // Drawn this frame (see the header comment).
    bool isDrawn() const;
    // color.a x the canvas groups' alpha.
    float drawnAlpha() const;
    Kind kind() const { return m_Kind; }

protected:
    Kind m_Kind = Kind::Other; // set by the constructor of each kind
};

class Image : public Cloneable<Image, Graphic> {
public:
    Image() { m_Kind = Kind::Image; }

    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0; // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, clockwise
    float fillAmount = 1.0f; // 0..1 of a Filled image shown; the renderer clamps it
    bool preserveAspect = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Cloneable<Text, Graphic> {
public:
    Text() {
        color = Color::Black();
        m_Kind = Kind::Text;
    }

    std::string text; // UTF-8; '\n' breaks lines
    std::string font = "DejaVuSans";
    float fontSize = 14.0f; // canvas units
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Fitting the rect: wrap breaks lines at spaces to the rect's width; bestFit
    // shrinks the size, not below minFontSize, until the text fits the rect. Both off
    // by default: a label runs out of its rect as laid out.
    bool wrap = false;
    bool bestFit = false;
    float minFontSize = 12.0f;

    // The size the text needs, in canvas units, from the measure the text backend
    // installs (which honours wrap and bestFit); until then an estimate of 0.5 em per
    // character and 1.2 em per line.
    Vector2 preferredSize() const;
    float preferredWidth() const { return preferredSize().x; }
    float preferredHeight() const { return preferredSize().y; }

    using Measure = std::function<Vector2(const Text&)>;
    // Installs the backend's measure (an empty function puts the estimate back).
    static void SetMeasure(Measure measure);
};

} // namespace engine
