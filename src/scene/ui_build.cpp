// The builders' kit: labels and buttons made the one way every screen shares.
#include "scene/ui_build.h"

namespace scenes {

engine::Text* AddText(engine::GameObject* o, const TextLook& look) {
    auto* t = o->AddComponent<engine::Text>();
    t->text = look.text;
    t->fontSize = look.fontSize;
    t->color = look.color;
    t->alignment = look.alignment;
    // Labels never catch the pointer: the control under one, or the aim's drag on the
    // cloth, must get the touch.
    t->raycastTarget = false;
    return t;
}

engine::Text* Label(engine::Scene& scene, engine::GameObject* parent, const LabelSpec& spec) {
    engine::GameObject* o = scene.CreateObject(spec.name, parent);
    PlaceRect(o, spec.anchor, spec.position, spec.size);
    return AddText(
        o, {.fontSize = spec.fontSize, .color = spec.color, .alignment = spec.alignment, .text = spec.text});
}

engine::Button* Button(engine::Scene& scene, engine::GameObject* parent, const ButtonSpec& spec,
                       engine::Text** caption) {
    // 1. The object, placed.
    engine::GameObject* o = scene.CreateObject(spec.name, parent);
    PlaceRect(o, spec.anchor, spec.position, spec.size)->pivot = spec.pivot;
    // 2. What is pressed: the image (the pointer's target) and the button.
    auto* image = o->AddComponent<engine::Image>();
    if (spec.look) image->sprite = engine::Sprite{spec.look, {}};
    image->color = spec.fill;
    auto* button = o->AddComponent<engine::Button>();
    // 3. The caption over the whole button.
    engine::Text* text = nullptr;
    if (!spec.caption.empty())
        text = Label(scene, o,
                     {.name = spec.captionName.empty() ? spec.name + "Label" : spec.captionName,
                      .anchor = kCentre,
                      .size = spec.size,
                      .fontSize = spec.captionFontSize,
                      .color = spec.captionColor,
                      .text = spec.caption});
    if (caption) *caption = text;
    return button;
}

} // namespace scenes
