// The scene builders' kit for labels and buttons: small described parts, made one way,
// so the rules that hold for every screen live here once: a label never catches the
// pointer (the control under it or the aim's drag does), a button's caption is
// centred over the whole button and named after it.
//
//   scenes::Label(scene, hud, {.name = "GoodCount", .anchor = scenes::kTopLeft,
//                              .position = {200, -260}, .fontSize = 36});
//   scenes::Button(scene, home, {.name = "Start", .anchor = scenes::kCentre, .size = {300, 110},
//                                .look = scenes::UiLook::kPrimary, .caption = "Start"});
//
// Positions are the pivot's offset from the anchor, anchors fractions of the parent
// (see PlaceRect in ui_place.h).
#pragma once

#include <string>

#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "scene/ui_place.h"

namespace scenes {

inline constexpr engine::Vector2 kTopLeft{0.0f, 1.0f};
inline constexpr engine::Vector2 kTop{0.5f, 1.0f};
inline constexpr engine::Vector2 kTopRight{1.0f, 1.0f};
inline constexpr engine::Vector2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vector2 kBottom{0.5f, 0.0f};
inline constexpr engine::Vector2 kBottomRight{1.0f, 0.0f};

// What a text shows and how, on an object that is already placed.
struct TextLook {
    float fontSize = 36.0f;
    engine::Color color = engine::Color::White();
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    std::string text;
};

// A label of its own: a new object under the parent, placed, with its text.
struct LabelSpec {
    std::string name;
    engine::Vector2 anchor = kCentre;
    engine::Vector2 position{};
    engine::Vector2 size{320.0f, 56.0f};
    float fontSize = 36.0f;
    engine::Color color = engine::Color::White();
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    std::string text;
};

struct ButtonSpec {
    std::string name;
    engine::Vector2 anchor = kCentre;
    engine::Vector2 position{};
    engine::Vector2 size{240.0f, 90.0f};
    engine::Vector2 pivot{0.5f, 0.5f};
    const char* look = UiLook::kSecondary; // the image's sprite; nullptr: a plain fill
    engine::Color fill = engine::Color::White();
    std::string caption; // empty: no caption (an icon, or a caption of the caller's)
    float captionFontSize = 36.0f;
    engine::Color captionColor = engine::Color::White();
    std::string captionName; // empty: the button's name + "Label"
};

// Adds the text to `o`, which never catches the pointer.
engine::Text* AddText(engine::GameObject* o, const TextLook& look);
engine::Text* Label(engine::Scene& scene, engine::GameObject* parent, const LabelSpec& spec);
// The button's object: its rect, its image, the button and its caption. `caption`,
// when given, receives the caption's text (nullptr when the spec has none).
engine::Button* Button(engine::Scene& scene, engine::GameObject* parent, const ButtonSpec& spec,
                       engine::Text** caption = nullptr);

} // namespace scenes
