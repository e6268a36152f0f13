// The Progress window's builder; see progress_data.h.
#include "scene/progress_data.h"

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/upright_layout.h"
#include "scene/ui_place.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

namespace {

// Assembles the Progress window and the home-screen button that opens it. BuildProgress makes that
// button, then the window with its texts and plots through Builder, which applies each wide
// placement at once and records the upright one in the window's UprightLayout. The pieces then go
// to a ProgressScreen component on the window, the buttons are subscribed to it, and the window is
// hidden last. No results are written here: the component gets pointers to the texts and plots and
// a function that yields the shot log.
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};
constexpr Vector2 kBottomLeft{0.0f, 0.0f};

// Where an object stands wide and upright: anchor, position, size.
struct Spot {
    // The one anchor serves as both corners, so size is the object's own size, not an addition to
    // its parent's. Position counts from the anchor with y upward: {kTop, {0, -70}} is 70 units
    // below the parent's top edge.
    Vector2 anchor, position, size;
};

// Borrows the scene and the layout for one build. Label, Button and Plot send each object they
// create through Place, so it gets an upright entry; a button's caption has none and follows its
// button through stretched anchors.
struct Builder {
    engine::Scene& scene;
    engine::UprightLayout* upright;

    // The rect returned still has its wide values; the tall spot is only recorded, its anchor
    // passed twice for the lower and upper corner.
    engine::RectTransform* Place(GameObject* o, const Spot& wide, const Spot& tall) {
        engine::RectTransform* rt = PlaceRect(o, wide.anchor, wide.position, wide.size);
        upright->Add(rt, {tall.anchor, tall.anchor, tall.position, tall.size});
        return rt;
    }
    engine::Text* Label(GameObject* parent, const std::string& name, const Spot& wide, const Spot& tall,
                        float size, engine::TextAnchor align, const std::string& text = {}) {
        GameObject* o = scene.CreateObject(name, parent);
        Place(o, wide, tall);
        auto* t = o->AddComponent<engine::Text>();
        t->raycastTarget = false;
        t->fontSize = size;
        t->color = engine::Color::White();
        t->alignment = align;
        t->bestFit = true;
        t->minFontSize = 16.0f;
        t->text = text;
        return t;
    }
    engine::Button* Button(GameObject* parent, const std::string& name, const std::string& caption,
                           const Spot& wide, const Spot& tall) {
        GameObject* o = scene.CreateObject(name, parent);
        Place(o, wide, tall);
        o->AddComponent<engine::Image>()->sprite = {UiLook::kSecondary, {}};
        auto* b = o->AddComponent<engine::Button>();
        GameObject* l = scene.CreateObject(name + "Label", o);
        // The caption must cover the button in both layouts, so the size given here is replaced
        // below: corner anchors with a zero sizeDelta match the button exactly. Were sizeDelta
        // left at 240 by 90, the caption of a 240 by 90 button would be 480 by 180.
        PlaceRect(l, kCentre, {}, wide.size)->anchorMin = {0.0f, 0.0f};
        l->GetComponent<engine::RectTransform>()->anchorMax = {1.0f, 1.0f};
        l->GetComponent<engine::RectTransform>()->sizeDelta = {};
        auto* t = l->AddComponent<engine::Text>();
        t->raycastTarget = false;
        t->fontSize = 36.0f;
        t->color = engine::Color::White();
        t->alignment = engine::TextAnchor::MiddleCenter;
        t->text = caption;
        return b;
    }
    // A plot's drawing area with its backdrop; dots go in its own rect.
    engine::RectTransform* Plot(GameObject* parent, const std::string& name, const Spot& wide,
                                const Spot& tall) {
        GameObject* o = scene.CreateObject(name, parent);
        engine::RectTransform* rt = Place(o, wide, tall);
        auto* image = o->AddComponent<engine::Image>();
        image->color = {0.10f, 0.14f, 0.17f, 1.0f};
        image->raycastTarget = false;
        return rt;
    }
};

} // namespace

// `home` must not be null, as its components are looked up directly. The result holds plain
// pointers to objects living in the scene and owns none of them. An empty exportShots is allowed
// and leaves exportButton null, so test that before use.
ProgressScene BuildProgress(engine::Scene& scene, GameObject* canvas, GameObject* home,
                            std::function<const Veltrane::Snooker::Training::ShotLog&()> log,
                            std::function<std::string()> exportShots) {
    ProgressScene p;

    // ---- On the home screen: bottom left beside Tutorial; upright, above it ----
    {
        GameObject* o = scene.CreateObject("OpenProgress", home);
        auto* rt = PlaceRect(o, kBottomLeft, {450.0f, 75.0f}, {260.0f, 90.0f});
        o->AddComponent<engine::Image>()->sprite = {UiLook::kSecondary, {}};
        p.openButton = o->AddComponent<engine::Button>();
        GameObject* l = scene.CreateObject("OpenProgressLabel", o);
        PlaceRect(l, kCentre, {}, {260.0f, 90.0f});
        auto* t = l->AddComponent<engine::Text>();
        t->raycastTarget = false;
        t->fontSize = 36.0f;
        t->color = engine::Color::White();
        t->alignment = engine::TextAnchor::MiddleCenter;
        t->text = "Progress";
        // The home screen's controls share one UprightLayout, so an existing one is reused.
        // Upright, this button only moves and keeps its size, which is why its label can stay at a
        // fixed 260 by 90.
        auto* upright = home->GetComponent<engine::UprightLayout>();
        if (!upright) upright = home->AddComponent<engine::UprightLayout>();
        upright->AddShifted(rt, {-280.0f, 135.0f}); // (170, 210): Daily stands right of it
    }

    // ---- The window ----
    p.window = scene.CreateObject("ProgressWindow", canvas);
    auto* windowRect = PlaceRect(p.window, {0.0f, 0.0f}, {}, {});
    // Both anchors were at the bottom left with no size; moving the upper one to the top right
    // stretches the window over the whole canvas.
    windowRect->anchorMax = {1.0f, 1.0f};
    // The backdrop takes the presses meant for the home screen under it.
    auto* backdrop = p.window->AddComponent<engine::Image>();
    backdrop->sprite = {UiLook::kWindow, {}};
    backdrop->color = engine::Color::White();
    Builder b{scene, p.window->AddComponent<engine::UprightLayout>()};
    using A = engine::TextAnchor;
    GameObject* w = p.window;

    b.Label(w, "ProgressTitle", {kTop, {0.0f, -70.0f}, {500.0f, 80.0f}},
            {kTop, {0.0f, -70.0f}, {420.0f, 80.0f}}, 52.0f, A::MiddleCenter, "Progress");
    p.closeButton = b.Button(w, "CloseProgress", "Close", {kTopRight, {-170.0f, -70.0f}, {240.0f, 90.0f}},
                             {kTopRight, {-140.0f, -70.0f}, {220.0f, 90.0f}});
    auto* status = b.Label(w, "ExportStatus", {kTop, {0.0f, -145.0f}, {1700.0f, 50.0f}},
                           {kTop, {0.0f, -150.0f}, {1000.0f, 90.0f}}, 30.0f, A::MiddleCenter);
    status->wrap = true;

    // Texts: left column wide, the top of one column upright.
    auto* spread = b.Label(w, "ProgressSpread", {kCentre, {-520.0f, 300.0f}, {760.0f, 150.0f}},
                           {kTop, {0.0f, -290.0f}, {1000.0f, 150.0f}}, 32.0f, A::UpperLeft);
    // The upright y values stack the blocks without overlap. Taking positions as centres, the
    // spread at -290 with height 150 ends at -365, and this block at -570 with height 340 starts
    // at -400. Making one taller means moving those below it.
    auto* sideCut = b.Label(w, "ProgressBiasByCut", {kCentre, {-520.0f, 30.0f}, {760.0f, 340.0f}},
                            {kTop, {0.0f, -570.0f}, {1000.0f, 340.0f}}, 30.0f, A::UpperLeft);
    auto* distance = b.Label(w, "ProgressBiasByDistance", {kCentre, {-520.0f, -250.0f}, {760.0f, 180.0f}},
                             {kTop, {0.0f, -860.0f}, {1000.0f, 180.0f}}, 30.0f, A::UpperLeft);
    auto* sentence = b.Label(w, "ProgressSentences", {kCentre, {0.0f, -440.0f}, {1700.0f, 90.0f}},
                             {kTop, {0.0f, -1020.0f}, {1000.0f, 130.0f}}, 30.0f, A::MiddleCenter);
    sentence->wrap = true;

    // The error plot: x the cut 0..90°, y the error, thick above the middle line.
    engine::RectTransform* errorPlot = b.Plot(w, "ErrorPlot", {kCentre, {460.0f, 190.0f}, {860.0f, 290.0f}},
                                              {kTop, {0.0f, -1260.0f}, {900.0f, 290.0f}});
    {
        GameObject* zero = scene.CreateObject("ErrorPlotZero", &errorPlot->gameObject());
        // With the anchors at 0 and 1 across and no extra width, the line spans the plot. It
        // follows the change from 860 to 900 units without an upright entry.
        auto* rt = PlaceRect(zero, {0.0f, 0.5f}, {}, {0.0f, 2.0f});
        rt->anchorMax = {1.0f, 0.5f};
        auto* line = zero->AddComponent<engine::Image>();
        line->color = {1.0f, 1.0f, 1.0f, 0.35f};
        line->raycastTarget = false;
    }
    GameObject* ep = &errorPlot->gameObject();
    b.Label(ep, "ErrorPlotThick", {kTopLeft, {70.0f, -22.0f}, {120.0f, 40.0f}},
            {kTopLeft, {70.0f, -22.0f}, {120.0f, 40.0f}}, 30.0f, A::MiddleLeft, "thick");
    b.Label(ep, "ErrorPlotThin", {kBottomLeft, {70.0f, 22.0f}, {120.0f, 40.0f}},
            {kBottomLeft, {70.0f, 22.0f}, {120.0f, 40.0f}}, 30.0f, A::MiddleLeft, "thin");
    // The literal is split after \xB1 because a hex escape takes in every hex digit that follows,
    // so the 1 of "1.5" would be read as part of it. The compiler joins the pieces again.
    b.Label(w, "ErrorPlotCaption", {kCentre, {460.0f, 10.0f}, {860.0f, 50.0f}},
            {kTop, {0.0f, -1440.0f}, {1000.0f, 50.0f}}, 30.0f, A::MiddleCenter,
            "Aim error per shot (\xC2\xB1"
            "1.5\xC2\xB0) by cut, 0\xC2\xB0 left to 90\xC2\xB0 right");

    engine::RectTransform* dayPlot = b.Plot(w, "DayPlot", {kCentre, {460.0f, -200.0f}, {860.0f, 220.0f}},
                                            {kTop, {0.0f, -1620.0f}, {900.0f, 220.0f}});
    auto* dayScale =
        b.Label(&dayPlot->gameObject(), "DayPlotScale", {kTopLeft, {70.0f, -22.0f}, {120.0f, 40.0f}},
                {kTopLeft, {70.0f, -22.0f}, {120.0f, 40.0f}}, 30.0f, A::MiddleLeft);
    b.Label(w, "DayPlotCaption", {kCentre, {460.0f, -340.0f}, {860.0f, 50.0f}},
            {kTop, {0.0f, -1760.0f}, {1000.0f, 50.0f}}, 30.0f, A::MiddleCenter,
            "Aim spread per day, from 0, oldest left");

    // ---- The component ----
    auto* screen = p.screen = w->AddComponent<Veltrane::Snooker::ProgressScreen>();
    screen->Window = w;
    screen->SpreadText = spread;
    screen->SideAndCutText = sideCut;
    screen->DistanceText = distance;
    screen->SentenceText = sentence;
    screen->ErrorPlot = errorPlot;
    screen->DayPlot = dayPlot;
    screen->DayPlotScale = dayScale;
    screen->ExportStatus = status;
    screen->Log = std::move(log);
    // Tested before the move, since a moved-from std::function is in an unspecified state. Without
    // the hook, neither the screen's Export nor the button is set up.
    if (exportShots) {
        screen->Export = std::move(exportShots);
        p.exportButton = b.Button(w, "ExportShots", "Export", {kTopLeft, {170.0f, -70.0f}, {240.0f, 90.0f}},
                                  {kTopLeft, {140.0f, -70.0f}, {220.0f, 90.0f}});
        p.exportButton->onClick.Subscribe(screen, &Veltrane::Snooker::ProgressScreen::ExportShots);
    }
    p.openButton->onClick.Subscribe(screen, &Veltrane::Snooker::ProgressScreen::Open);
    p.closeButton->onClick.Subscribe(screen, &Veltrane::Snooker::ProgressScreen::Close);
    // Hidden once everything is wired; the open button stands on the home screen, so it stays
    // within reach.
    w->SetActive(false);
    return p;
}

} // namespace scenes
