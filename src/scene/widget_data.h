// Scene data of the UI widgets: the animator states of panels, toggles and value
// pop-ups (their lengths and what they animate), the layout and glide of each
// selector, and builders that put a panel, toggle, selector or pop-up into a scene
// for the game and for tests.
//
//   auto home = scenes::MakePanel(scene, canvas, "HomePanel");
//   auto mode = scenes::MakeSelector(scene, home.object, scenes::ModeSelector());
//   mode.scroll->EventPivotChanged.Subscribe(gc, &GameController::SetMode);
//   auto pop = scenes::MakePopup(scene, canvas, "PopPercentage", 0.3f);
//
// Animated property names, as the renderer reads them from Animator::pose():
// "scale" (uniform, 1 = as laid out), "alpha" (multiplies the subtree's alpha),
// "offsetX" / "offsetY" (canvas units added to the subtree's drawn and touched
// position, engine::RectTransform::posedScreenRect), and "tintR" / "tintG" / "tintB"
// (the pop-up label's colour).
#pragma once

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "player/image_popup_ui.h"
#include "widgets/scroll_ui.h"
#include "widgets/sprite_swapper.h"
#include "widgets/ui_disable_animation.h"
#include "widgets/ui_game_object_switch.h"
#include "widgets/ui_open_close.h"

namespace scenes {

inline constexpr const char* kPropScale = "scale";
inline constexpr const char* kPropAlpha = "alpha";
inline constexpr const char* kPropOffsetX = engine::kPoseOffsetX;
inline constexpr const char* kPropOffsetY = engine::kPoseOffsetY;

// Panels grow from 90 % and fade in; closing is the reverse. A panel's DisableTime
// is the closing length, so it vanishes just as the fade ends.
inline constexpr float kPanelOpenSeconds = 0.25f;
inline constexpr float kPanelCloseSeconds = 0.2f;
// Toggled drawers (camera settings, statistics) slide by their travel.
inline constexpr float kToggleSeconds = 0.2f;
// A pop-up springs up, rises and fades over this long.
inline constexpr float kPopupSeconds = 1.2f;

// "Open" and "Close" of a panel: scale 0.9 -> 1 and alpha 0 -> 1, and back. The
// default state is the still "Shown" (scale 1, alpha 1), so a panel that starts
// active in the scene shows at once instead of playing a state by itself.
engine::AnimatorLayer PanelLayer();
// "Open" and "Close" of a drawer's content: offsetY from -travel to 0 and back; the
// still "Opened" or "Closed" (as `open` says) is the default state.
engine::AnimatorLayer ToggleLayer(float travel, bool open);
// "UIPopGreen", "UIPopYellow", "UIPopRed": the same motion (scale springs 0.6 ->
// 1.15 -> 1 in the first 0.2 s, offsetY rises 40 units, alpha fades in the last
// 0.4 s) in their own colour. The default state is an empty "Idle".
engine::AnimatorLayer PopupLayer();

// A selector's layout and glide.
struct SelectorData {
    std::string name;
    Veltrane::Snooker::SlidingDirection direction = Veltrane::Snooker::SlidingDirection::Updown;
    engine::Vector2 cellSize{360.0f, 110.0f}; // one choice; the window is one cell
    float spacing = 20.0f;                    // gap between choices along the axis
    float normalizeBaseUnit = 0.1f;           // glide time constant, seconds
    std::vector<std::string> labels;          // one choice each, in index order
};

// The home screen's four (indexes as the game controller reads them) and the
// rating screen's window selector.
SelectorData BallPositionSelector(); // 8: black .. yellow, any colour, a red; vertical, 0.1 s
SelectorData BallTypeSelector();     // 6: straight, default, medium, wide, short, long; vertical, 0.1 s
SelectorData MaxBallSelector();      // 4: 20, 30, 50, 100 balls; horizontal, 0.08 s
SelectorData ModeSelector();         // 3: normal, cheat, rating; horizontal, 0.08 s
SelectorData RatingWindowSelector(); // 4 graphs: rating, good share, ball %, aim; horizontal, 0.12 s

struct SelectorParts {
    engine::GameObject* window = nullptr; // one cell large, masking the strip; place it in its parent
    engine::GameObject* strip = nullptr;
    Veltrane::Snooker::ScrollUI* scroll = nullptr;
    engine::GridLayoutGroup* grid = nullptr;
    engine::ScrollRect* drag = nullptr;    // the strip drags itself
    engine::PointerEvents* hold = nullptr; // on the strip: down/up while the finger lasts
    std::vector<engine::GameObject*> choices;
    engine::Button* up = nullptr;   // lower indexes; before the window on its axis
    engine::Button* down = nullptr; // higher indexes; after it
};
// The window (centred in parent), the strip with one choice per label, the drag,
// the hold notifications and both arrows, all wired.
SelectorParts MakeSelector(engine::Scene& scene, engine::GameObject* parent, const SelectorData& data);
// Moves the window to `position` from `anchor` in its parent, and the arrows with it
// (they are the window's siblings, so that its mask does not hide them).
void PlaceSelector(SelectorParts& selector, engine::Vector2 anchor, engine::Vector2 position);

struct PanelParts {
    engine::GameObject* object = nullptr;
    Veltrane::Snooker::UIDisableAnimation* panel = nullptr;
    engine::Animator* animator = nullptr;
    engine::CanvasGroup* group = nullptr;
};
// A full-parent panel with PanelLayer(), a canvas group and DisableTime =
// kPanelCloseSeconds.
PanelParts MakePanel(engine::Scene& scene, engine::GameObject* parent, const std::string& name);

// A toggle and, when it has a travel, the drawer it opens: a window (a sibling of the
// toggle, masking) and the content inside it that slides by the travel. Place the
// window no taller than the travel, so that closed slides the content clear out of
// it (neither drawn nor touched), and put what the drawer holds under `content`.
struct ToggleParts {
    engine::GameObject* object = nullptr; // the switch itself; it never moves
    Veltrane::Snooker::UIOpenClose* toggle = nullptr;
    engine::GameObject* drawer = nullptr;  // the window; null without a travel
    engine::GameObject* content = nullptr; // fills the window, carries the animator
    engine::Animator* animator = nullptr;  // ToggleLayer(travel, open); null without a travel
    engine::Image* image = nullptr;
    engine::Button* button = nullptr; // its click is the user's toggle
};
ToggleParts MakeToggle(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                       engine::Sprite opened, engine::Sprite closed, bool open, float travel = 400.0f);

struct SwitchParts {
    engine::GameObject* object = nullptr;
    Veltrane::Snooker::UIGameObjectSwitch* uiSwitch = nullptr;
    engine::GameObject* first = nullptr;  // index 0, shown
    engine::GameObject* second = nullptr; // index 1, hidden
};
SwitchParts MakeSwitch(engine::Scene& scene, engine::GameObject* parent, const std::string& name);

struct SliderIconParts {
    engine::Slider* slider = nullptr;
    engine::GameObject* icon = nullptr; // a child of the slider
    Veltrane::Snooker::SpriteSwapper* swapper = nullptr;
    engine::Image* image = nullptr;
};
// A slider with an icon that shows `on` while the slider stands at 1.
SliderIconParts MakeSliderIcon(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                               engine::Sprite on, engine::Sprite off);

// The value's colour on a pop-up's badge: black reads at over 4.5 : 1 on the green,
// yellow and (light) red badges.
inline constexpr engine::Color kPopupTextColour{0.0f, 0.0f, 0.0f, 1.0f};
struct PopupParts {
    engine::GameObject* object = nullptr; // inactive until a strike
    Veltrane::Snooker::ImagePopupUI* popup = nullptr;
    engine::Animator* animator = nullptr;
    engine::Text* text = nullptr; // on a child, over the badge the object draws
};
PopupParts MakePopup(engine::Scene& scene, engine::GameObject* parent, const std::string& name, float delay);

} // namespace scenes
