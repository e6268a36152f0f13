// Every screen a player reaches, walked in the real game (the session the window and
// the browser run, driven on the fixed step, every press a click through the event
// system at the control's centre), checked on what takes input and what is drawn:
//   - one screen at a time: the controls that show and take a press are exactly the
//     state's own, and a press at any of them reaches that control and nothing else;
//   - nothing overlaps or leaves the screen: no two live controls share a strip of a
//     pixel or more, every drawn text fits its box and the screen;
// at 1280 x 720, 720 x 1280 and 390 x 844. With a GLES 3 context (ctest runs under
// xvfb-run) each state is also drawn, the pop-ups' contrast is measured on the frame,
// and with LARKSPIRE_GALLERY=DIR set the frames are written there as the README's
// gallery (tools/gallery/make_gallery.sh): 5-bit channels, the two larger sizes at half.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "engine/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "platform/game_services.h"
#include "platform/glfw_window.h"
#include "platform/memory_save_store.h"
#include "platform/notifications.h"
#include "platform/os_services.h"
#include "render/capture.h"
#include "render/gl_renderer.h"
#include "render/text_atlas.h"
#include "scene/rating_data.h"
#include "scene/tutorial_data.h"
#include "settings/shot_csv.h"
#include "support/headless_session.h"
#include "support/temp_folder.h"

namespace {

namespace Snooker = Veltrane::Snooker;
using engine::GameObject;
using engine::Rect;

struct Size {
    int width, height;
    const char* name;
};
constexpr Size kSizes[] = {{1280, 720, "desktop"}, {720, 1280, "upright"}, {390, 844, "phone"}};
constexpr float kStep = 1.0f / 60.0f;

// A control a finger can press: a shown button or slider, or a selector's window.
struct Control {
    std::string name; // "Parent/Name": two panels each have a "Home"
    Rect rect;        // pixels, as drawn and touched
    GameObject* object;
};

std::string PathName(const GameObject* o) {
    return (o->parent() ? o->parent()->name() + "/" : std::string()) + o->name();
}

bool Within(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

bool GroupsInteractable(const GameObject* o) {
    for (; o; o = o->parent())
        if (const auto* g = o->GetComponent<engine::CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

std::string Names(const std::vector<Control>& cs) {
    std::string out;
    for (const Control& c : cs)
        out += c.name + " ";
    return out;
}

class ScreenStates : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!atlas.Load(render::GlRenderer::kDefaultFont, why)) GTEST_SKIP() << "no font to measure: " << why;
        // Text measured as the renderer lays it out, without needing a GL context.
        const render::TextAtlas* a = &atlas;
        engine::Text::SetMeasure([a](const engine::Text& t) {
            if (!t.wrap && !t.bestFit) return a->Measure(t.text, t.fontSize, t.lineSpacing);
            const engine::RectTransform* rt = t.rectTransform();
            const engine::Vector2 box = rt ? rt->size() : engine::Vector2{};
            return a
                ->Layout(t.text, t.fontSize, t.lineSpacing, {box.x, box.y, t.wrap, t.bestFit, t.minFontSize})
                .size;
        });
        if (const char* dir = std::getenv("LARKSPIRE_GALLERY")) gallery = dir;
        if (const char* full = std::getenv("LARKSPIRE_GALLERY_FULL")) fullFrames = std::string(full) == "1";
        platform::WindowConfig config;
        config.visible = false;
        config.width = 320, config.height = 180;
        drawing = window.Open(config, why) && renderer.Init(why);
        if (drawing) renderer.InstallTextMeasure();
    }
    void TearDown() override {
        if (session && !session->quitRequested()) session->Quit();
        session = nullptr;
        headless.reset();
        engine::Text::SetMeasure({});
    }
    void Begin(bool firstRun) {
        headless = std::make_unique<larktest::HeadlessSession>(
            larktest::HeadlessSessionConfig{.seed = std::nullopt,
                                            .tutorialSeen = !firstRun,
                                            .store = &store,
                                            .exportFolder = exports.Path()});
        session = &headless->session;
        Run(0.6f);
    }
    app::WindowedGame& G() { return session->game(); }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kStep)
            session->Frame(kStep);
    }
    // A new screen size, and a frame of no time: what follows a control late in the
    // frame (the tutorial's hole) catches up with the new layout, as it does in the
    // frame after a phone turns.
    void Fit(const Size& s) {
        width = s.width, height = s.height;
        session->Fit(s.width, s.height);
        session->Frame(0.0f);
    }
    engine::EventSystem* Events() { return G().game.hud.eventSystem; }

    // Every control under the scene's roots that is active, with its rect.
    std::vector<Control> Shown() {
        std::vector<Control> out;
        std::function<void(GameObject*)> walk = [&](GameObject* o) {
            if (!o->activeInHierarchy()) return;
            const auto* rt = o->GetComponent<engine::RectTransform>();
            bool selector = false;
            if (o->GetComponent<engine::RectMask2D>())
                for (GameObject* c : o->children())
                    selector = selector || c->GetComponent<engine::ScrollRect>();
            if (rt && (o->GetComponent<engine::Selectable>() || selector))
                out.push_back({PathName(o), rt->posedScreenRect(), o});
            if (selector || o->GetComponent<engine::Slider>()) return;
            for (GameObject* c : o->children())
                walk(c);
        };
        for (GameObject* r : session->scene().roots())
            walk(r);
        return out;
    }
    // Takes input: interactable, and a press at its centre lands on it (not on a dim,
    // a mask or another control in front).
    bool TakesInput(const Control& c) {
        const auto* sel = c.object->GetComponent<engine::Selectable>();
        if (sel ? !sel->IsInteractable() : !GroupsInteractable(c.object)) return false;
        const GameObject* hit = Events()->RaycastTop(c.rect.center());
        return hit && Within(hit, c.object);
    }
    std::vector<Control> Live() {
        std::vector<Control> out;
        for (const Control& c : Shown())
            if (TakesInput(c)) out.push_back(c);
        return out;
    }
    // Presses a live control, as a finger would, and lets the frame take it.
    void Press(const std::string& name) {
        for (const Control& c : Live())
            if (c.name == name) {
                Events()->PointerDown(0, c.rect.center());
                Events()->PointerUp(0, c.rect.center());
                session->Frame(kStep);
                return;
            }
        ADD_FAILURE() << "no live control " << name << " to press";
    }

    // One checker for every state and size: the live set, the overlaps, the screen's
    // edges and the texts' boxes.
    // `exact` false: the expected controls are among the live ones (the tutorial's dim
    // leaves the rest of the screen live).
    void Check(const std::string& state, std::set<std::string> expected, bool exact = true) {
        for (const Size& s : kSizes) {
            SCOPED_TRACE(state + " at " + s.name);
            Fit(s);
            const std::vector<Control> live = Live();
            std::set<std::string> names;
            for (const Control& c : live)
                names.insert(c.name);
            if (exact)
                EXPECT_EQ(names, expected);
            else
                EXPECT_TRUE(std::includes(names.begin(), names.end(), expected.begin(), expected.end()))
                    << "live: " << Names(live);
            for (const Control& c : live) {
                // Half a pixel: rects are float sums of canvas units.
                EXPECT_TRUE(c.rect.x >= -0.5f && c.rect.y >= -0.5f &&
                            c.rect.x + c.rect.width <= width + 0.5f &&
                            c.rect.y + c.rect.height <= height + 0.5f)
                    << c.name << " runs off the screen";
            }
            for (size_t i = 0; i < live.size(); ++i)
                for (size_t j = i + 1; j < live.size(); ++j) {
                    const Rect both = engine::RectMask2D::Intersect(live[i].rect, live[j].rect);
                    // Touching edges are fine; a shared strip of a pixel or more is not.
                    EXPECT_TRUE(both.width < 1.0f || both.height < 1.0f)
                        << live[i].name << " overlaps " << live[j].name;
                }
            // A press anywhere a control is shown reaches that screen's controls or none:
            // never one of another screen showing through (the home panel under the
            // result box, the game's buttons under an alert).
            for (const Control& c : Shown()) {
                GameObject* hit = Events()->RaycastTop(c.rect.center());
                for (const Control& other : Shown())
                    if (hit && Within(hit, other.object) && TakesInput(other))
                        EXPECT_TRUE(expected.count(other.name) || !exact)
                            << "a press on " << c.name << " reaches " << other.name;
            }
            CheckTexts();
            Draw(state, s);
        }
        Fit(kSizes[0]);
    }
    // Every drawn text lies inside its own box and inside the screen. A text under a
    // mask counts only where the mask shows it (a selector's other choices, a closed
    // drawer's content are hidden by design).
    void CheckTexts() {
        std::function<void(GameObject*)> walk = [&](GameObject* o) {
            if (!o->activeInHierarchy()) return;
            if (const auto* t = o->GetComponent<engine::Text>();
                t && !t->text.empty() && t->isDrawn() && t->drawnAlpha() > 0.0f && t->canvas()) {
                const Rect box = t->rectTransform()->posedScreenRect();
                Rect clip{};
                const bool masked = engine::RectMask2D::ClipRect(*o, clip);
                const Rect shown = masked ? engine::RectMask2D::Intersect(box, clip) : box;
                if (shown.width >= 1.0f && shown.height >= 1.0f && (!masked || shown == box)) {
                    const float k = t->canvas()->scaleFactor();
                    const engine::Vector2 need = t->preferredSize();
                    // A pixel: the measure and the layout round differently.
                    EXPECT_LE(need.x * k, box.width + 1.0f)
                        << PathName(o) << " \"" << t->text << "\" is wider than its box";
                    EXPECT_LE(need.y * k, box.height + 1.0f)
                        << PathName(o) << " \"" << t->text << "\" is taller than its box";
                    // Ten pixels: smaller, the atlas's glyphs lose their strokes.
                    const float lines =
                        std::max(1.0f, std::round(need.y / atlas.LineHeight(t->fontSize, t->lineSpacing)));
                    const float shownSize =
                        t->bestFit
                            ? t->fontSize * std::min(1.0f, need.y / lines /
                                                               atlas.LineHeight(t->fontSize, t->lineSpacing))
                            : t->fontSize;
                    EXPECT_GE(shownSize * k, 10.0f)
                        << PathName(o) << " \"" << t->text << "\" is drawn too small";
                    EXPECT_TRUE(box.x >= -0.5f && box.y >= -0.5f && box.x + box.width <= width + 0.5f &&
                                box.y + box.height <= height + 0.5f)
                        << PathName(o) << " \"" << t->text << "\" is off the screen";
                }
            }
            for (GameObject* c : o->children())
                walk(c);
        };
        for (GameObject* r : session->scene().roots())
            walk(r);
    }
    // The frame as drawn, kept for the pixel checks and written to the gallery.
    void Draw(const std::string& state, const Size& s) {
        if (!drawing) return;
        std::string why;
        render::OffscreenTarget& target = targets[s.name];
        if (!created[s.name]) ASSERT_TRUE(created[s.name] = target.Create(s.width, s.height, why)) << why;
        target.Bind();
        renderer.Render(session->scene(), s.width, s.height);
        frame = render::ReadPixels(s.width, s.height);
        render::OffscreenTarget::BindDefault();
        if (!gallery.empty()) {
            // The phone's own 390 pixels stay as they are: its small text is the point.
            // LARKSPIRE_GALLERY_FULL=1 keeps every frame as drawn, to look at the look.
            const render::Image small = fullFrames ? frame : s.width > 400 ? Shrink(frame) : Quantise(frame);
            ASSERT_TRUE(render::WritePng(gallery + "/" + state + "-" + s.name + ".png", small, why)) << why;
        }
    }
    // 5-bit channels, full size: PNG packs the flat runs of the screens much tighter.
    static render::Image Quantise(render::Image im) {
        for (size_t i = 0; i < im.rgba.size(); ++i)
            im.rgba[i] =
                i % 4 == 3 ? 255 : static_cast<std::uint8_t>((im.rgba[i] & 0xF8) | (im.rgba[i] >> 5));
        return im;
    }
    // Half size, box-filtered, with 5-bit channels: small PNGs for the repository.
    static render::Image Shrink(const render::Image& in) {
        render::Image out;
        out.width = in.width / 2, out.height = in.height / 2;
        out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    const int sum = in.At(2 * x, 2 * y, ch) + in.At(2 * x + 1, 2 * y, ch) +
                                    in.At(2 * x, 2 * y + 1, ch) + in.At(2 * x + 1, 2 * y + 1, ch);
                    const int v = ch == 3 ? 255 : ((sum / 4) & 0xF8) | ((sum / 4) >> 5);
                    out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + ch] =
                        static_cast<std::uint8_t>(v);
                }
        return out;
    }

    render::TextAtlas atlas;
    platform::GlfwWindow window;
    render::GlRenderer renderer;
    bool drawing = false;
    std::map<std::string, render::OffscreenTarget> targets;
    std::map<std::string, bool> created;
    render::Image frame;
    std::string gallery;
    bool fullFrames = false;

    platform::MemorySaveStore store;                 // kept across Begin: a case may refuse saves first
    larktest::TempFolder exports{{.tag = "export"}}; // the data folder Export writes into
    std::unique_ptr<larktest::HeadlessSession> headless;
    app::GameSession* session = nullptr; // the headless one's, while there is one
    int width = 1280, height = 720;
};

// WCAG's contrast of the pop-ups' values against what lies behind them, on the frame:
// each value drawn, then the same frame without it; the pixels the value changes most
// are its glyphs, the second frame gives what is behind them there.
double Luminance(const render::Image& im, int x, int y) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(im.At(x, y, 0)) + 0.7152 * lin(im.At(x, y, 1)) + 0.0722 * lin(im.At(x, y, 2));
}

class ScreenWalk : public ScreenStates {
protected:
    std::string NameOf(const engine::Component* c) { return PathName(&c->gameObject()); }
    std::string NameOf(const GameObject* o) { return PathName(o); }
    bool InGame() {
        return G().game.player->enabled() &&
               G().game.view.aimView->m_CurrentObjectLockMode == Snooker::ObjectLockMode::LockOnWhite;
    }
    void StartGame() {
        Press("HomePanel/Start");
        for (float t = 0.0f; t < 4.0f && !InGame(); t += kStep)
            session->Frame(kStep);
        ASSERT_TRUE(InGame());
        Run(0.5f); // the game panels' opening
    }
    void ContrastOfPopups(const Size& s) {
        if (!drawing) return;
        SCOPED_TRACE(s.name);
        Fit(s);
        const scenes::HudScene& h = G().game.hud;
        for (const scenes::PopupParts* pop :
             {&h.popPercentage, &h.popAimAngle, &h.popPotAngle, &h.popWindow, &h.popWindowFall}) {
            SCOPED_TRACE(pop->object->name());
            // The potting window's two show only for some shots; the three grades always.
            const bool always = pop != &h.popWindow && pop != &h.popWindowFall;
            if (!always && (!pop->object->activeInHierarchy() || pop->animator->currentStateName() == "Idle"))
                continue;
            ASSERT_TRUE(pop->text->isDrawn() && pop->text->drawnAlpha() > 0.0f)
                << "the pop-up is not showing";
            Draw("contrast", s);
            const render::Image with = frame;
            pop->text->gameObject().SetActive(false);
            Draw("contrast", s);
            pop->text->gameObject().SetActive(true);
            const render::Image without = frame;
            const Rect r = pop->text->rectTransform()->posedScreenRect();
            struct Px {
                double change, text, behind;
            };
            std::vector<Px> px;
            for (int y = std::max(0, int(r.y)); y < std::min(s.height, int(r.y + r.height)); ++y)
                for (int x = std::max(0, int(r.x)); x < std::min(s.width, int(r.x + r.width)); ++x) {
                    const int row = s.height - 1 - y; // the image's row 0 is the top
                    const double a = Luminance(with, x, row), b = Luminance(without, x, row);
                    if (a != b) px.push_back({std::fabs(a - b), a, b});
                }
            ASSERT_GE(px.size(), 20u) << "the value draws next to nothing";
            // The glyphs' cores: the tenth of the changed pixels that changed most (the
            // rest are anti-aliased edges, which no text reaches the ratio on).
            std::sort(px.begin(), px.end(), [](const Px& l, const Px& r) { return l.change > r.change; });
            double text = 0.0, behind = 0.0;
            const size_t n = std::max<size_t>(1, px.size() / 10);
            for (size_t i = 0; i < n; ++i)
                text += px[i].text, behind += px[i].behind;
            text /= double(n), behind /= double(n);
            const double ratio = (std::max(text, behind) + 0.05) / (std::min(text, behind) + 0.05);
            EXPECT_GE(ratio, 4.5) << "\"" << pop->text->text << "\" reads at " << ratio << " : 1";
        }
        Fit(kSizes[0]);
    }
    // Pixels the pop-up's value changes on the frame, within its rect.
    int ValueChanges(const scenes::PopupParts& pop, const Size& s) {
        Draw("contrast", s);
        const render::Image with = frame;
        pop.text->gameObject().SetActive(false);
        pop.object->GetComponent<engine::Image>()->SetEnabled(false);
        Draw("contrast", s);
        pop.object->GetComponent<engine::Image>()->SetEnabled(true);
        pop.text->gameObject().SetActive(true);
        const Rect r = pop.object->GetComponent<engine::RectTransform>()->posedScreenRect();
        int changed = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(s.height, int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(s.width, int(r.x + r.width)); ++x)
                for (int ch = 0; ch < 3; ++ch)
                    changed += with.At(x, s.height - 1 - y, ch) != frame.At(x, s.height - 1 - y, ch);
        return changed;
    }
    // One attempt from standing to the Next button.
    void PlayBall(bool last) {
        Press("InputPanel/Lie");
        Run(1.1f);
        Press("InputPanel/Play");
        Run(last ? 3.7f : 2.1f);
    }
};

TEST_F(ScreenWalk, EveryStateShowsItsOwnControlsApartAndOnScreen) {
    Begin(false);
    const std::set<std::string> home = {"HomePanel/BallPosition",  "HomePanel/BallPositionDown",
                                        "HomePanel/Facebook",      "HomePanel/Leaderboard",
                                        "HomePanel/Mode",          "HomePanel/ModeUp",
                                        "HomePanel/Daily",         "HomePanel/OpenProgress",
                                        "HomePanel/OpenRating",    "HomePanel/Quit",
                                        "HomePanel/RatingAverage", "HomePanel/ResetBest",
                                        "HomePanel/Start",         "HomePanel/Tutorial",
                                        "HomePanel/Website"};
    Check("home", home);

    // ---- The rating window, each graph, and the leaderboard ----
    Press("HomePanel/OpenRating");
    Run(0.8f);
    const std::string closeRating = NameOf(G().flow.rating.closeButton);
    const std::string next = NameOf(G().flow.rating.selector.down);
    // The graph selector's arrows show where it can still go: no "up" on the first graph,
    // no "down" on the last.
    const std::string window = "RatingScrollPanel/RatingScroll",
                      previous = NameOf(G().flow.rating.selector.up);
    Check("rating-rating", {closeRating, window, next});
    for (const char* graph : {"rating-good", "rating-ball"}) {
        Press(next);
        Run(0.8f);
        Check(graph, {closeRating, window, next, previous});
    }
    Press(next);
    Run(0.8f);
    Check("rating-aim", {closeRating, window, previous});
    Press(closeRating);
    Run(0.8f);
    // ---- The Progress window, its Export into the data folder ----
    Press("HomePanel/OpenProgress");
    Run(0.5f);
    const scenes::ProgressScene& progress = G().flow.progress;
    ASSERT_NE(progress.exportButton, nullptr) << "a session with a data folder has an Export control";
    Check("progress", {NameOf(progress.closeButton), NameOf(progress.exportButton)});
    Press(NameOf(progress.exportButton));
    const std::string file = (exports / scenes::FlowData::kShotsFile).string();
    EXPECT_EQ(progress.screen->ExportStatus->text, "0 shots saved to " + file);
    {
        std::ifstream in(file);
        std::string header;
        EXPECT_TRUE(std::getline(in, header)) << "no file at " << file;
        EXPECT_EQ(header, Snooker::ShotLogCsvHeader() + "\r") << "rows end in CRLF";
    }
    Press(NameOf(progress.closeButton));
    Run(0.5f);
    Press("HomePanel/Leaderboard");
    Run(0.5f);
    Check("leaderboard", {NameOf(session->leaderboard().close)});
    Press(NameOf(session->leaderboard().close));
    Run(0.5f);
    Check("home-again", home);

    // ---- A game ----
    StartGame();
    const std::set<std::string> game = {"CameraPanel/AimStyle", "CameraPanel/CameraToggle",
                                        "CameraPanel/Mute", "InputPanel/Home", "StatPanel/StatToggle"};
    auto with = [](std::set<std::string> s, std::initializer_list<const char*> more) {
        s.insert(more.begin(), more.end());
        return s;
    };
    Check("standing", with(game, {"InputPanel/Lie"}));
    Press(NameOf(G().game.hud.cameraToggle.button));
    Run(0.6f);
    Check("camera-drawer",
          with(game,
               {"InputPanel/Lie", "CameraToggleContent/AimAngleSlider", "CameraToggleContent/AimFoucsSlider",
                "CameraToggleContent/AimHeightSlider", "CameraToggleContent/FOVSlider",
                "CameraToggleContent/ResetCameraButton", "CameraToggleContent/ZoomScaleSlider"}));
    Press(NameOf(G().game.hud.cameraToggle.button));
    Run(0.6f);
    Press(NameOf(G().game.hud.statToggle.button));
    Run(0.6f);
    Check("stats-closed", with(game, {"InputPanel/Lie"}));
    Press(NameOf(G().game.hud.statToggle.button));
    Run(0.6f);
    Press("InputPanel/Lie");
    Run(1.1f);
    Check("down", with(game, {"InputPanel/Play"}));
    Press("InputPanel/Play");
    Run(0.1f);
    if (drawing) {
        // Before its colour comes (its delay), a pop-up draws nothing: not a black value
        // on the dark background.
        const scenes::PopupParts& pot = G().game.hud.popPotAngle;
        ASSERT_TRUE(pot.object->activeInHierarchy());
        EXPECT_EQ(ValueChanges(pot, kSizes[0]), 0) << "the pot-angle pop-up shows during its delay";
        Run(0.65f);
        EXPECT_GT(ValueChanges(pot, kSizes[0]), 100) << "the pot-angle pop-up does not show after it";
    } else {
        Run(0.65f);
    }
    Run(0.2f); // the last pop-up, the potting window's fall, springs up 0.8 s after the press
    ContrastOfPopups(kSizes[0]);
    ContrastOfPopups(kSizes[2]);
    Check("struck", game);
    Run(0.8f);
    Check("replay", game);
    Run(0.6f);
    // A rating game: the shot from above, but no Retry.
    Check("between", with(game, {"InputPanel/Next", "InputPanel/TopView"}));
    Press("InputPanel/TopView");
    Run(0.5f);
    Check("top-view", with(game, {"InputPanel/Next", "InputPanel/TopView"}));
    for (int ball = 1; ball < 20; ++ball) {
        Press("InputPanel/Next");
        PlayBall(ball == 19);
    }
    // The game panels refuse input behind the result: only its own two buttons take it.
    Check("result", {"ResultPanel/Home", "ResultPanel/Restart"});
    Press(NameOf(G().flow.resultHomeButton));
    Check("rate-prompt", {"AlertBox/AlertFirstButton", "AlertBox/AlertSecondButton"});
    Press(NameOf(session->alert().buttons[1]));
    Run(1.7f);
    Check("home-after-game", home);
}

// A practised player's log: 300 shots over ten days, the spread falling day by day,
// left-hand cuts hit thick, right-hand ones thin, on every cut band and distance.
Snooker::Training::ShotLog PractisedLog() {
    std::deque<Snooker::Training::ShotRecord> records;
    std::uint32_t state = 12345u;
    auto uniform = [&state] { // 0..1, a fixed sequence
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 300; ++i) {
        const int day = i / 30;
        Snooker::Training::ShotRecord r;
        r.Utc = Snooker::Training::DateOfDays(20800 + day) + "T10:00:00Z";
        r.Mode = static_cast<std::int32_t>(Snooker::GameMode::Normal);
        const bool right = i % 2 == 0;
        r.Cut = (right ? 1.0f : -1.0f) * 80.0f * uniform();
        r.PottingFromCentre = right ? 1.0f : -1.0f;
        r.Distance = 20.0f + 120.0f * uniform();
        r.PottingAim = 90.0f;
        const float spread = 2.4f - 0.18f * static_cast<float>(day);
        // One sign of error for both: read against the side it is thin on one
        // (right-hand cuts) and thick on the other (left-hand ones).
        const float bias = right ? -0.4f : -0.25f;
        r.PlayedAim = r.PottingAim + bias + spread * (uniform() + uniform() + uniform() - 1.5f);
        r.Potted = std::fabs(r.PlayedAim - r.PottingAim) < 0.6f;
        r.Grade = r.Potted ? Snooker::Training::LoggedGrade::Good : Snooker::Training::LoggedGrade::Miss;
        r.HasWindow = true;
        r.WindowLower = -0.6f;
        r.WindowUpper = 0.6f;
        r.Pocket = "TopRightPocket";
        records.push_back(r);
    }
    Snooker::Training::ShotLog log;
    log.Assign(std::move(records));
    return log;
}

// The Progress screen with a filled log (its figures, the bias in words, both plots, the
// Export of every row), and the day's challenge: the home screen tells whether today's
// is played and its best, clear of every control, and a Daily game runs to the end.
TEST_F(ScreenWalk, ProgressWithAFilledLogAndADailyGame) {
    Begin(false);
    constexpr std::int32_t kDay = 20813; // 2026-12-26
    G().flow.controller->TodayDays = [] { return kDay; };
    G().flow.controller->LoadDailyBest();
    G().game.player->Shots() = PractisedLog();
    const engine::Text* dailyBest = G().flow.dailyBest;
    ASSERT_NE(dailyBest, nullptr);
    auto dailyBestClear = [&](const char* state) {
        for (const Size& s : kSizes) {
            SCOPED_TRACE(std::string(state) + " at " + s.name);
            Fit(s);
            ASSERT_TRUE(dailyBest->isDrawn() && dailyBest->drawnAlpha() > 0.0f)
                << "Daily best is not showing";
            const Rect label = dailyBest->rectTransform()->posedScreenRect();
            for (const Control& live : Live()) {
                const Rect both = engine::RectMask2D::Intersect(label, live.rect);
                EXPECT_TRUE(both.width < 1.0f || both.height < 1.0f)
                    << "\"" << dailyBest->text << "\" covers " << live.name;
            }
        }
        Fit(kSizes[0]);
    };
    EXPECT_EQ(dailyBest->text, Snooker::GameController::kDailyNotPlayed);
    dailyBestClear("home, not played");

    const scenes::ProgressScene& progress = G().flow.progress;
    Press("HomePanel/OpenProgress");
    Run(0.5f);
    Check("progress-filled", {NameOf(progress.closeButton), NameOf(progress.exportButton)});
    const Snooker::ProgressScreen& screen = *progress.screen;
    EXPECT_NE(screen.SpreadText->text.find("300 shots"), std::string::npos) << screen.SpreadText->text;
    EXPECT_NE(screen.SentenceText->text.find("thick on average"), std::string::npos)
        << screen.SentenceText->text;
    // Each shot a dot in the error plot, each day one in the day plot.
    EXPECT_GE(progress.screen->ErrorPlot->gameObject().children().size(), 300u);
    EXPECT_GE(progress.screen->DayPlot->gameObject().children().size(), 10u);
    Press(NameOf(progress.exportButton));
    const std::string file = (exports / scenes::FlowData::kShotsFile).string();
    EXPECT_EQ(screen.ExportStatus->text, "300 shots saved to " + file);
    {
        std::ifstream in(file);
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        EXPECT_EQ(lines, 301) << "a header and a row per shot";
    }
    Press(NameOf(progress.closeButton));
    Run(0.5f);

    // ---- The day's challenge: 20 red balls, graded as Normal ----
    Press("HomePanel/Daily");
    for (float t = 0.0f; t < 4.0f && !InGame(); t += kStep)
        session->Frame(kStep);
    ASSERT_TRUE(InGame());
    Run(0.5f);
    ASSERT_EQ(G().flow.controller->CurrentGameMode, Snooker::GameMode::Daily);
    const std::set<std::string> game = {"CameraPanel/AimStyle", "CameraPanel/CameraToggle",
                                        "CameraPanel/Mute", "InputPanel/Home", "StatPanel/StatToggle"};
    auto with = [](std::set<std::string> s, std::initializer_list<const char*> more) {
        s.insert(more.begin(), more.end());
        return s;
    };
    Check("daily-standing", with(game, {"InputPanel/Lie"}));
    PlayBall(false);
    Check("daily-between", with(game, {"InputPanel/Next", "InputPanel/Retry", "InputPanel/TopView"}));
    for (int ball = 1; ball < 20; ++ball) {
        Press("InputPanel/Next");
        PlayBall(ball == 19);
    }
    Check("daily-result", {"ResultPanel/Home", "ResultPanel/Restart"});
    Press(NameOf(G().flow.resultHomeButton));
    if (session->alert().panel->activeInHierarchy()) Press(NameOf(session->alert().buttons[1]));
    Run(1.7f);
    const std::string played = dailyBest->text;
    EXPECT_EQ(played.rfind(Snooker::GameController::kDailyBestPrefix, 0), 0u) << played;
    const float best = store.Load<float>(Snooker::GameController::DailySaveKey(kDay), -1.0f);
    EXPECT_GE(best, 0.0f) << "the day's game is kept under its date, a 0% one too";
    dailyBestClear("home, played");
    Check("home-daily-played",
          {"HomePanel/BallPosition", "HomePanel/BallPositionDown", "HomePanel/Facebook",
           "HomePanel/Leaderboard", "HomePanel/Mode", "HomePanel/ModeUp", "HomePanel/Daily",
           "HomePanel/OpenProgress", "HomePanel/OpenRating", "HomePanel/Quit", "HomePanel/RatingAverage",
           "HomePanel/ResetBest", "HomePanel/Start", "HomePanel/Tutorial", "HomePanel/Website"});
}

// Between balls of a Normal game, Retry joins Next and Top view, all apart on every
// screen, the top view's lines taking no press; Retry leads back to standing.
TEST_F(ScreenWalk, BetweenBallsRetryAndTheTopViewStandApart) {
    Begin(false);
    G().flow.controller->SetMode(static_cast<std::int32_t>(Snooker::GameMode::Normal));
    Run(0.6f);
    StartGame();
    const std::set<std::string> game = {"CameraPanel/AimStyle", "CameraPanel/CameraToggle",
                                        "CameraPanel/Mute", "InputPanel/Home", "StatPanel/StatToggle"};
    auto with = [](std::set<std::string> s, std::initializer_list<const char*> more) {
        s.insert(more.begin(), more.end());
        return s;
    };
    PlayBall(false);
    const auto between = with(game, {"InputPanel/Next", "InputPanel/Retry", "InputPanel/TopView"});
    Check("between-normal", between);
    Press("InputPanel/TopView");
    Run(0.5f);
    ASSERT_TRUE(G().game.topView->On());
    Check("top-view-normal", between);
    Run(3.0f);
    Check("top-view-replayed", between);
    Press("InputPanel/Retry");
    Run(0.6f);
    EXPECT_FALSE(G().game.topView->On()) << "the retried attempt has the aiming camera";
    Check("retried", with(game, {"InputPanel/Lie"}));
}
} // namespace

// The first run's tutorial, step by step: the control each step's text names takes
// input (at home, it alone does), the hole is round that control and its arrow points
// at it, the text leaves the pop-ups clear, and nothing overlaps or spills at any size.
TEST_F(ScreenWalk, EachTutorialStepTakesInputOnlyWhereItPoints) {
    Begin(true);
    using State = Snooker::Tutorial::TutorialState;
    const scenes::TutorialScene& t = G().tutorial;
    auto overlay = [&](State s) -> const scenes::TutorialOverlay& {
        for (const scenes::TutorialOverlay& o : t.overlays)
            if (o.state == s) return o;
        return t.overlays.front();
    };
    auto nextOf = [&](State s) { return NameOf(overlay(s).button); };
    struct Step {
        const char* name;
        State state;
        std::string press;                  // the control pressed to go on; empty: the step ends by itself
        float wait;                         // after the press
        const GameObject* target = nullptr; // what the hole and arrow show; null: the press
    };
    const scenes::HudScene& h = G().game.hud;
    const Step steps[] = {
        {"tutorial-home", State::Home, "HomePanel/Start", 3.0f},
        {"tutorial-stand", State::Stand, "InputPanel/Lie", 1.2f},
        {"tutorial-lie", State::Lie, nextOf(State::Lie), 0.8f},
        {"tutorial-ghost", State::Ghost, "CameraPanel/AimStyle", 0.1f},
        {"tutorial-ghost", State::Ghost, "CameraPanel/AimStyle", 0.1f},
        {"tutorial-ghostwait", State::GhostWait, "", 4.0f},
        {"tutorial-stat", State::Stat, nextOf(State::Stat), 0.8f, &h.currentAimText->gameObject()},
        {"tutorial-actualstat", State::ActualStat, nextOf(State::ActualStat), 0.8f,
         &h.realAimText->gameObject()},
        {"tutorial-cheat", State::Cheat, "InputPanel/Cheat", 0.8f},
        {"tutorial-pot", State::Pot, "InputPanel/Play", 0.8f},
        // It goes home by itself and ends there.
        {"tutorial-waitend", State::WaitEnd, "", 4.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(t.tutorial->CurrentTutorialState, s.state);
        // A home step takes presses only in its hole; in a game the controls stay live
        // under the dim (a blocker there would catch the drags that aim, too).
        const scenes::TutorialOverlay& shown = overlay(s.state);
        if (s.state == State::Home)
            Check(s.name, {s.press});
        else
            Check(s.name, s.press.empty() ? std::set<std::string>{} : std::set<std::string>{s.press}, false);
        const scenes::TutorialOverlay& o = overlay(s.state);
        if (o.hole) {
            // The hole holds the control the step names, which its arrow points at.
            const Rect hole = o.hole->posedScreenRect();
            Control target{};
            for (const Control& c : Shown())
                if (!s.target && c.name == s.press) target = c;
            if (s.target)
                target = {PathName(s.target),
                          s.target->GetComponent<engine::RectTransform>()->posedScreenRect(), nullptr};
            ASSERT_FALSE(target.name.empty()) << "the hole's control is not showing";
            // Half a pixel: the hole's rect is built from the control's in canvas units.
            EXPECT_TRUE(hole.x <= target.rect.x + 0.5f && hole.y <= target.rect.y + 0.5f &&
                        hole.x + hole.width >= target.rect.x + target.rect.width - 0.5f &&
                        hole.y + hole.height >= target.rect.y + target.rect.height - 0.5f)
                << "the hole misses " << s.press;
            const Rect arrow = o.arrow->posedScreenRect();
            EXPECT_TRUE(arrow.center().x > target.rect.x &&
                        arrow.center().x < target.rect.x + target.rect.width)
                << "the arrow is not over " << s.press;
        }
        // The step's text never hides the shot's pop-ups.
        for (const scenes::PopupParts* pop : {&h.popPercentage, &h.popAimAngle, &h.popPotAngle}) {
            if (!pop->object->activeInHierarchy() || !shown.text.object->activeInHierarchy()) continue;
            const Rect both = engine::RectMask2D::Intersect(
                pop->object->GetComponent<engine::RectTransform>()->posedScreenRect(),
                shown.text.object->GetComponent<engine::RectTransform>()->posedScreenRect());
            EXPECT_TRUE(both.width < 1.0f || both.height < 1.0f) << "the text covers " << pop->object->name();
        }
        if (!s.press.empty()) Press(s.press);
        Run(s.wait);
    }
    EXPECT_FALSE(t.object->activeSelf()) << "the tutorial is over";
}

namespace {

// The home screen's save notice: it names the reason, covers no control at any size,
// takes no press, and goes once a save goes through again.
TEST_F(ScreenWalk, TheSaveNoticeNamesTheReasonAndCoversNoControl) {
    using Off = platform::SaveStore::OffCause;
    struct Case {
        const char* name;
        Off cause;
        const char* reason; // the system's words, for a System refusal
        bool failing;       // a save fails during play (a full disk)
        const char* says;   // part of the notice; nullptr: no notice
    };
    const std::vector<Case> cases = {
        {"saving works", Off::None, "", false, nullptr},
        {"another game", Off::OtherGame, "", false, "Another Larkspire is open on this save folder"},
        {"read-only folder", Off::System, "Read-only file system", false, "Read-only file system"},
        {"disk full", Off::None, "", true, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.SetReadOnly(c.cause, c.reason);
        store.SetFailing(c.failing);
        Begin(false);
        if (c.failing) store.Save("a-value", 1); // fails: the disk is full
        Run(0.1f);
        const scenes::SaveNoticeParts& n = G().flow.saveNotice;
        ASSERT_NE(n.badge, nullptr);
        EXPECT_EQ(n.badge->activeInHierarchy(), c.says != nullptr);
        if (c.says) {
            EXPECT_NE(n.label->text.find(c.says), std::string::npos) << n.label->text;
            for (const Size& s : kSizes) {
                SCOPED_TRACE(s.name);
                Fit(s);
                const Rect badge = n.badge->GetComponent<engine::RectTransform>()->posedScreenRect();
                EXPECT_TRUE(badge.x >= -0.5f && badge.y >= -0.5f && badge.x + badge.width <= width + 0.5f &&
                            badge.y + badge.height <= height + 0.5f)
                    << "the notice runs off the screen";
                for (const Control& live : Live()) {
                    const Rect both = engine::RectMask2D::Intersect(badge, live.rect);
                    EXPECT_TRUE(both.width < 1.0f || both.height < 1.0f) << "the notice covers " << live.name;
                }
                const GameObject* hit = Events()->RaycastTop(badge.center());
                EXPECT_FALSE(hit && Within(hit, n.badge)) << "the notice takes a press";
                CheckTexts();
                Draw(std::string("home-save-notice-") + c.name, s);
            }
            Fit(kSizes[0]);
        }
        if (c.failing) {
            store.SetFailing(false);
            EXPECT_TRUE(store.Flush());
            Run(0.1f);
            EXPECT_FALSE(n.badge->activeInHierarchy()) << "a save that went through clears the notice";
        }
        session->Quit();
        session = nullptr;
        headless.reset();
        store.SetReadOnly(Off::None);
    }
}

} // namespace
