// The real home screen and HUD on a phone held upright (720 x 1280) and sideways
// (1280 x 720), laid out without drawing: text as large both ways, every control on
// the screen and none on top of another, and the sideways layout back exactly after a
// turn. Catches a canvas scaled by the width upright (13-pixel text), a landscape row
// of lists that runs off a 1080-unit-wide canvas, and a turn that loses placements.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "platform/os_services.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/rating_data.h"
#include "scene/tutorial_data.h"

namespace {

using engine::GameObject;
using engine::Rect;

struct Control {
    std::string name;
    Rect rect; // pixels, as drawn and touched
};

class PhoneLayout : public ::testing::Test {
protected:
    void SetUp() override {
        game = scenes::BuildGame(scene);
        flow = scenes::BuildFlow(scene, game, {store, services, dialogs, os});
        tutorial = scenes::BuildTutorial(scene, game, flow);
        Screen(1280, 720);
        scene.Start();
        for (int i = 0; i < 30; ++i)
            scene.Frame(1.0f / 60.0f);
    }
    void TearDown() override {
        if (scene.started() && !scene.quitting()) scene.Quit();
    }
    void Screen(int w, int h) {
        width = w, height = h;
        engine::Canvas::SetScreenSize(scene, {float(w), float(h)});
    }
    // What a finger can press under `root` (shown buttons and sliders, and the
    // selectors' windows), skipping the subtrees in `skip`.
    std::vector<Control> Controls(GameObject* root, const std::vector<GameObject*>& skip) const {
        std::vector<Control> out;
        std::function<void(GameObject*)> walk = [&](GameObject* o) {
            if (!o->activeInHierarchy()) return;
            for (GameObject* s : skip)
                if (o == s) return;
            const auto* rt = o->GetComponent<engine::RectTransform>();
            // A selector is its window (the mask round its dragged strip); its choices
            // and a slider's knob are parts of their control. A drawer's window is not a
            // control: its content is.
            bool selector = false;
            if (o->GetComponent<engine::RectMask2D>())
                for (GameObject* c : o->children())
                    selector = selector || c->GetComponent<engine::ScrollRect>();
            if (rt && (o->GetComponent<engine::Selectable>() || selector))
                out.push_back({o->name(), rt->posedScreenRect()});
            if (selector || o->GetComponent<engine::Slider>()) return;
            for (GameObject* c : o->children())
                walk(c);
        };
        walk(root);
        return out;
    }
    void ExpectOnScreenAndApart(const std::vector<Control>& controls) const {
        ASSERT_GE(controls.size(), 3u) << "the probe needs controls to compare";
        for (const Control& c : controls) {
            // Half a pixel: the rects are float sums of canvas units.
            EXPECT_GE(c.rect.x, -0.5f) << c.name;
            EXPECT_GE(c.rect.y, -0.5f) << c.name;
            EXPECT_LE(c.rect.x + c.rect.width, width + 0.5f) << c.name;
            EXPECT_LE(c.rect.y + c.rect.height, height + 0.5f) << c.name;
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Rect both = engine::RectMask2D::Intersect(controls[i].rect, controls[j].rect);
                // Touching edges are fine; a shared strip of a pixel or more is not.
                EXPECT_TRUE(both.width < 1.0f || both.height < 1.0f)
                    << controls[i].name << " overlaps " << controls[j].name;
            }
    }
    float Scale() const { return game.hud.canvas->scaleFactor(); }

    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{scenes::RatingUIData::kLeaderboard}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    scenes::GameScene game;
    scenes::FlowScene flow;
    scenes::TutorialScene tutorial;
    int width = 0, height = 0;
};

TEST_F(PhoneLayout, TheHomeScreenFitsBothWaysWithTextAsLarge) {
    const float sideways = Scale();
    const std::vector<Control> built = Controls(flow.home.object, {});
    ExpectOnScreenAndApart(built);

    Screen(720, 1280);
    // The same pixels per unit both ways: a 36-unit caption is 24 pixels upright too.
    EXPECT_FLOAT_EQ(Scale(), sideways);
    EXPECT_GE(36.0f * Scale(), 20.0f);
    {
        SCOPED_TRACE("upright");
        ExpectOnScreenAndApart(Controls(flow.home.object, {}));
    }
    for (const scenes::TutorialOverlay& o : tutorial.overlays) {
        if (o.state != Veltrane::Snooker::Tutorial::TutorialState::Home) continue;
        const Rect text = o.text.object->GetComponent<engine::RectTransform>()->screenRect();
        for (const Control& c : Controls(flow.home.object, {}))
            if (c.name == "BallPosition" || c.name == "RatingModeSwitch" || c.name == "Start")
                EXPECT_EQ(engine::RectMask2D::Intersect(text, c.rect).width, 0.0f)
                    << "the home step's text covers " << c.name;
    }

    Screen(1280, 720);
    const std::vector<Control> back = Controls(flow.home.object, {});
    ASSERT_EQ(back.size(), built.size());
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i].rect, built[i].rect) << back[i].name << " is not where it was built";
}

TEST_F(PhoneLayout, TheGamesControlsFitUpright) {
    flow.home.object->SetActive(false);
    game.hud.statPanel.object->SetActive(true);
    game.hud.cameraPanel.object->SetActive(true);
    game.hud.inputPanel.object->SetActive(true);
    game.hud.aimStyleButton->gameObject().SetActive(true);
    game.hud.muteToggle.object->SetActive(true);
    game.hud.statToggle.toggle->SetState(true, 1.0f);
    game.hud.cameraToggle.toggle->SetState(true, 1.0f);
    scene.Frame(1.0f / 60.0f);
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        Screen(w, h);
        ExpectOnScreenAndApart(Controls(game.hud.canvasObject, {flow.tutorial, game.hud.resultPanel.object}));
    }
}

// The rating window's selector and Close both ways: upright, the selector's right arrow
// reaches the top-right corner where Close stands sideways.
TEST_F(PhoneLayout, TheRatingWindowsControlsFitUpright) {
    flow.rating.openButton->onClick.Invoke();
    for (int i = 0; i < 30; ++i)
        scene.Frame(1.0f / 60.0f);
    ASSERT_TRUE(flow.rating.scrollPanel.object->activeInHierarchy());
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        Screen(w, h);
        ExpectOnScreenAndApart(Controls(flow.rating.scrollPanel.object, {}));
        // The graph windows fit the screen's width too (they were 1400 of 1080 units).
        for (const scenes::GraphParts* g : {&flow.rating.ratingGraph, &flow.rating.goodPercentageGraph,
                                            &flow.rating.ballPercentageGraph, &flow.rating.aimAngleGraph}) {
            const engine::Rect r = g->object->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_GE(r.min().x, 0.0f) << g->object->name();
            EXPECT_LE(r.max().x, static_cast<float>(w)) << g->object->name();
        }
    }
}

} // namespace
