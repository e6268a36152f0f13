// ReplayTopView: the last shot seen from above, after the strike. The "Top view"
// control turns the view camera straight down on the table, draws both balls' paths
// as lines (the records the replay plays, not a new computation), the object ball's
// path at the potting aim beside the played one in a muted colour, and the cue ball
// where it met the object ball; it plays the replay from its start, and a press while
// on plays it again.
//
//   top->View = topDownCamera; top->Engine = engine; top->Player = player;
//   top->Lines = linesRect;     // a UI rect stretched over the canvas, under the controls
//   top->Caption = buttonLabel; // reads "Top view", then "Replay" while on
//   button->onClick.Subscribe(top, &ReplayTopView::Press);
//
// It closes by itself once the player leaves the struck attempt (Next, Retry, home).
// The lines are UI rects turned about their centres, laid out each frame from the
// camera's projection: they keep their pixel width on every screen, draw over the
// balls, and catch no touch.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/player_controller.h"
#include "simulation/snooker_physic_engine.h"
#include "view/top_down_camera.h"

namespace Veltrane::Snooker {

class ReplayTopView : public engine::Cloneable<ReplayTopView> {
public:
    static constexpr const char* kCaption = "Top view";
    static constexpr const char* kAgainCaption = "Replay";
    // Seconds between a press and the replay's first move: the view settles first.
    static constexpr float kReplayDelay = 0.3f;
    // A line's width on screen, pixels.
    static constexpr float kLinePixels = 3.0f;
    // Records closer than this to the last kept point (table units) add no segment:
    // a rolling ball's records are a fraction of a unit apart.
    static constexpr float kPointSpacing = 1.5f;
    static constexpr engine::Color kCueColour{0.96f, 0.96f, 0.93f, 1.0f};
    static constexpr engine::Color kObjectColour{1.0f, 0.78f, 0.16f, 1.0f};
    static constexpr engine::Color kAimColour{0.45f, 0.62f, 0.72f, 0.8f};
    static constexpr engine::Color kContactColour{1.0f, 0.33f, 0.33f, 1.0f};

    // ---- Scene data ----
    TopDownCamera* View = nullptr;
    Physic::SnookerPhysicEngine* Engine = nullptr;
    PlayerController* Player = nullptr;
    engine::RectTransform* Lines = nullptr;
    engine::Text* Caption = nullptr;

    bool On() const { return View && View->On(); }
    // Off: turns the view down and plays the replay; on: plays it again.
    void Press();
    void Close();

    // The drawn paths, table units, as the last Press read them.
    const std::vector<engine::Vector2>& CuePath() const { return m_Paths[0]; }
    const std::vector<engine::Vector2>& ObjectPath() const { return m_Paths[1]; }
    const std::vector<engine::Vector2>& AimPath() const { return m_Paths[2]; }
    // The cue ball's centre where it met the object ball; HasContact false on a miss.
    bool HasContact() const { return m_HasContact; }
    engine::Vector2 Contact() const { return m_Contact; }

    void OnLateFrame() override;

private:
    void ReadPaths();
    void Layout();
    engine::Image* Segment(std::size_t i);

    // Cue ball, object ball, object ball at the potting aim: kept points.
    std::vector<engine::Vector2> m_Paths[3];
    bool m_HasContact = false;
    engine::Vector2 m_Contact{};
    float m_ContactRadius = 0.0f;
    std::vector<engine::Image*> m_Segments; // grown once, reused
    engine::Image* m_ContactMark = nullptr;
};

} // namespace Veltrane::Snooker
