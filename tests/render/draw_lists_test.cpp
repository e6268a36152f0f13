// The draw lists built with no GL context at all: a small scene of a camera, balls and a
// canvas, and what the lists hold. A list that loses the order (see-through drawn before
// opaque, far before near), the contact-shadow balls, a mask's clip or a cached layout
// shows here without a display. The top-down walk that Build takes is checked against
// BuildPlain's walk up from each graphic, bit for bit, on a screen that uses every rule
// and on the game's own screens, frame after frame of changes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/game_session.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "render/draw_lists.h"
#include "render/gl_renderer.h"
#include "render/text_atlas.h"
#include "support/allocation_counter.h"
#include "support/headless_session.h"

namespace {

using engine::GameObject;

// A child of parent covering r in canvas units (bottom-left origin).
GameObject* BoxIn(engine::Scene& scene, const std::string& name, engine::Rect r, GameObject* parent) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    return o;
}

class DrawListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(atlas.Load(render::GlRenderer::kDefaultFont, why)) << why;
        GameObject* cam = scene.CreateObject("Camera");
        cam->AddComponent<engine::Camera>();
        cam->transform().SetPosition({0, 100, 0});
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->referenceResolution = {800, 600}; // canvas units are pixels
        canvas->AddComponent<engine::RectTransform>();
        engine::Canvas::SetScreenSize(scene, {800, 600});
    }
    engine::MeshRenderer* Mesh(const std::string& name, const std::string& mesh, engine::Vector3 at,
                               float scale = 1.0f) {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        o->transform().SetLocalScale({scale, scale, scale});
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->color = engine::Color{1, 1, 1, 1};
        return r;
    }
    GameObject* Box(const std::string& name, engine::Rect r, GameObject* parent) {
        return BoxIn(scene, name, r, parent);
    }
    render::TextAtlas atlas;
    engine::Scene scene;
    GameObject* canvas = nullptr;
    render::DrawLists lists;
};

TEST_F(DrawListsTest, MeshesSortIntoOpaqueAndSeeThroughWithTheirSurfaces) {
    Mesh("Red", "ball", {10, 2, 0}, 2.5f);
    engine::MeshRenderer* ghost = Mesh("Ghost", "ball", {20, 2, 0});
    ghost->material = "ghost";
    Mesh("Near", "cloth", {0, 50, 0})->color.a = 0.5f;
    Mesh("Far", "cloth", {0, -50, 0})->color.a = 0.5f;
    Mesh("Rail", "rail", {0, 0, 0});
    Mesh("Nothing", "no such mesh", {0, 0, 0});
    scene.Start();
    lists.Build(scene, atlas);

    ASSERT_EQ(lists.opaque().size(), 2u); // the red and the rail; the unknown mesh is skipped
    struct Want {
        const char* name;
        render::MeshSurface surface;
    };
    for (const Want& want :
         {Want{"Red", render::MeshSurface::Ball}, Want{"Rail", render::MeshSurface::Plain}}) {
        bool found = false;
        for (const render::MeshItem& item : lists.opaque())
            if (item.renderer->gameObject().name() == want.name) {
                found = true;
                EXPECT_EQ(render::SurfaceFor(item), want.surface) << want.name;
            }
        EXPECT_TRUE(found) << want.name;
    }
    // See-through from far to near: the ghost at 100 along the diagonal, the far cloth at 150.
    ASSERT_EQ(lists.transparent().size(), 3u);
    EXPECT_EQ(lists.transparent()[0].renderer->gameObject().name(), "Far");
    EXPECT_EQ(lists.transparent()[2].renderer->gameObject().name(), "Near");
    for (const render::MeshItem& item : lists.transparent())
        EXPECT_GE(lists.transparent()[0].distance, item.distance);
    // Only the solid ball shadows the cloth, at its centre with its scaled radius.
    ASSERT_EQ(lists.balls().size(), 4u);
    EXPECT_FLOAT_EQ(lists.balls()[0], 10.0f);
    EXPECT_FLOAT_EQ(lists.balls()[1], 2.0f);
    EXPECT_FLOAT_EQ(lists.balls()[3], 2.5f);
}

TEST_F(DrawListsTest, UiHoldsRectsGlyphsAndTheMasksClip) {
    GameObject* plain = Box("Plain", {10, 20, 100, 50}, canvas);
    plain->AddComponent<engine::Image>();
    GameObject* masked = Box("Masked", {200, 100, 80, 40}, canvas);
    masked->AddComponent<engine::RectMask2D>();
    GameObject* label = Box("Label", {200, 100, 300, 40}, masked);
    auto* text = label->AddComponent<engine::Text>();
    text->text = "Pot";
    text->fontSize = 20;
    scene.Start();
    lists.Build(scene, atlas);

    const auto& v = lists.uiVertices();
    // The image: two triangles over its rect, flat.
    ASSERT_GE(v.size(), 6u + 3u * 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].mode, static_cast<float>(render::UiShape::Rect));
        EXPECT_TRUE(v[i].x == 10.0f || v[i].x == 110.0f) << v[i].x;
        EXPECT_TRUE(v[i].y == 20.0f || v[i].y == 70.0f) << v[i].y;
    }
    // The text: a glyph quad per letter, sampled from the atlas, starting inside its rect.
    EXPECT_EQ(v.size(), 6u + 3u * 6u);
    for (std::size_t i = 6; i < v.size(); ++i) {
        EXPECT_EQ(v[i].mode, static_cast<float>(render::UiShape::Text));
        EXPECT_GE(v[i].x, 199.0f);
    }
    // Two batches: the unclipped image, then the text clipped to its mask's rect.
    ASSERT_EQ(lists.uiBatches().size(), 2u);
    EXPECT_FALSE(lists.uiBatches()[0].clipped);
    const render::UiBatch& clip = lists.uiBatches()[1];
    EXPECT_TRUE(clip.clipped);
    EXPECT_EQ(clip.first, 6u);
    EXPECT_EQ(clip.x, 200);
    EXPECT_EQ(clip.y, 100);
    EXPECT_EQ(clip.w, 80);
    EXPECT_EQ(clip.h, 40);

    // The layout is kept across frames and follows the text when it changes.
    lists.Build(scene, atlas);
    EXPECT_EQ(lists.cachedLayouts(), 1u);
    text->text = "Pots";
    lists.Build(scene, atlas);
    EXPECT_EQ(lists.uiVertices().size(), 6u + 4u * 6u);
}

// Where two builds' lists differ, bit for bit (vertices, batches, the meshes' order);
// empty when they are the same.
std::string Difference(const render::DrawLists& a, const render::DrawLists& b) {
    const auto& av = a.uiVertices();
    const auto& bv = b.uiVertices();
    if (av.size() != bv.size()) return "the UI vertex count";
    if (std::memcmp(av.data(), bv.data(), av.size() * sizeof(render::UiVertex)) != 0)
        return "the UI vertices";
    if (a.uiBatches().size() != b.uiBatches().size()) return "the batch count";
    for (std::size_t i = 0; i < a.uiBatches().size(); ++i) {
        const render::UiBatch& x = a.uiBatches()[i];
        const render::UiBatch& y = b.uiBatches()[i];
        bool same = x.first == y.first && x.clipped == y.clipped && x.x == y.x && x.y == y.y && x.w == y.w &&
                    x.h == y.h && x.turnedClips == y.turnedClips;
        for (int k = 0; same && k < x.turnedClips; ++k)
            same = x.turned[k] == y.turned[k];
        if (!same) return "batch " + std::to_string(i);
    }
    if (a.opaque().size() != b.opaque().size() || a.transparent().size() != b.transparent().size())
        return "the mesh counts";
    for (std::size_t i = 0; i < a.transparent().size(); ++i)
        if (a.transparent()[i].renderer != b.transparent()[i].renderer) return "the see-through order";
    if (a.balls() != b.balls()) return "the shadow balls";
    return {};
}

// A still pose: each property held at its value from activation on.
engine::Animator* Pose(GameObject* o, std::initializer_list<std::pair<const char*, float>> values) {
    auto* anim = o->AddComponent<engine::Animator>();
    engine::AnimatorState still{"Still", 0.0f};
    for (const auto& [property, value] : values)
        still.tracks.push_back({property, engine::AnimationCurve::Constant(value)});
    anim->layers.push_back({"Base", {still}, "Still"});
    return anim;
}

// A screen that uses every rule the placement folds over the parents, with values whose
// sums and products round differently in another order (three nested offsets, alphas
// 0.9 x 0.8 x 0.7, two scales about different pivots, masks inside scaled masks, two
// groups on one object), at a canvas scale of 1.25.
struct RichScreen {
    explicit RichScreen(engine::Scene& s) : scene(s) {
        GameObject* canvasObject = scene.CreateObject("Canvas");
        canvasObject->AddComponent<engine::Canvas>()->referenceResolution = {800, 600};
        canvasObject->AddComponent<engine::RectTransform>();
        panel = Box("Panel", {40.3f, 30.7f, 500, 400}, canvasObject);
        panel->transform().SetLocalScale({1.3f, 0.8f, 1.0f});
        panel->GetComponent<engine::RectTransform>()->pivot = {0.3f, 0.6f};
        panel->AddComponent<engine::Image>()->sprite.name = "panel";
        panelMask = panel->AddComponent<engine::RectMask2D>();
        Pose(panel,
             {{"scale", 0.9f}, {"alpha", 0.7f}, {engine::kPoseOffsetX, 0.1f}, {engine::kPoseOffsetY, 0.2f}});
        inner = Box("Inner", {20.1f, 10.9f, 300, 200}, panel);
        Pose(inner, {{"alpha", 0.8f}, {engine::kPoseOffsetX, 0.2f}, {engine::kPoseOffsetY, 0.3f}});
        group = inner->AddComponent<engine::CanvasGroup>();
        group->alpha = 0.7f;
        inner->AddComponent<engine::CanvasGroup>()->alpha = 0.9f;
        GameObject* label = Box("Label", {5, 5, 120, 40}, inner);
        text = label->AddComponent<engine::Text>();
        text->text = "Pots 147 in a row";
        text->fontSize = 17.3f;
        text->wrap = text->bestFit = true;
        leaf = Box("Leaf", {150.7f, 60.2f, 33.3f, 21.1f}, inner);
        leaf->AddComponent<engine::Image>()->sprite.name = "circle#3366cc";
        Pose(leaf,
             {{"alpha", 0.9f}, {engine::kPoseOffsetX, 0.3f}, {engine::kPoseOffsetY, 0.1f}, {"tintR", 0.5f}});
        GameObject* gap = scene.CreateObject("Gap", inner); // no rect: the rect below lays out in nothing
        Box("Deep", {3, 4, 50, 20}, gap)->AddComponent<engine::Image>();
        mask2 = Box("Mask2", {200, 100, 90, 70}, inner);
        mask2->AddComponent<engine::RectMask2D>();
        mask2->transform().SetLocalScale({0.7f, 0.7f, 1.0f});
        Box("Clipped", {-10, -10, 300, 30}, mask2)->AddComponent<engine::Image>();
        Box("Overhang", {-40, 350, 700, 30}, panel)->AddComponent<engine::Image>(); // past the mask
        GameObject* alone = Box("Alone", {0, 300, 60, 60}, panel);
        auto* ignoring = alone->AddComponent<engine::CanvasGroup>();
        ignoring->alpha = 0.5f;
        ignoring->ignoreParentGroups = true;
        alone->AddComponent<engine::Image>();
        GameObject* sub = Box("Sub", {600, 20, 150, 150}, canvasObject);
        sub->AddComponent<engine::Canvas>(); // nested: drawn at the root's scale
        Box("InSub", {10, 10, 60, 60}, sub)->AddComponent<engine::Image>()->sprite.name = "ring";
        turned = Box("Turned", {560, 300, 200, 120}, canvasObject);
        turned->transform().SetLocalEulerAngles({0, 0, 20});
        turned->AddComponent<engine::RectMask2D>();
        GameObject* turnedLabel = Box("TurnedLabel", {10, 10, 180, 40}, turned);
        turnedLabel->AddComponent<engine::Text>()->text = "Turned";
        GameObject* dim = Box("Dim", {0, 0, 800, 600}, canvasObject);
        dim->AddComponent<engine::Image>()->sprite.name = "dim";
        hole = Box("Hole", {300.5f, 200.5f, 100, 80}, dim);
        hole->AddComponent<engine::Image>()->sprite.name = "hole";
        Pose(hole, {{engine::kPoseOffsetX, 3.3f}});
        Box("Off", {0, 0, 10, 10}, canvasObject)->AddComponent<engine::Image>()->SetEnabled(false);
        GameObject* hidden = Box("Hidden", {0, 0, 10, 10}, canvasObject);
        hidden->AddComponent<engine::Image>();
        hidden->SetActive(false);
        // Offsets whose float sum is 2 pixels off when added outermost first.
        GameObject* farOuter = Box("FarOuter", {0, 0, 10, 10}, canvasObject);
        Pose(farOuter, {{engine::kPoseOffsetX, 1.0f}});
        GameObject* farMid = Box("FarMid", {0, 0, 10, 10}, farOuter);
        Pose(farMid, {{engine::kPoseOffsetX, 1.0f}});
        GameObject* farLeaf = Box("FarLeaf", {0, 0, 10, 10}, farMid);
        Pose(farLeaf, {{engine::kPoseOffsetX, 16777216.0f}});
        farLeaf->AddComponent<engine::Image>();
        // A second root canvas under a plain object whose pose reaches it.
        GameObject* holder = scene.CreateObject("Holder");
        Pose(holder, {{"alpha", 0.7f}, {engine::kPoseOffsetX, 0.3f}, {engine::kPoseOffsetY, -0.1f}});
        GameObject* overlay = scene.CreateObject("Overlay", holder);
        auto* overlayCanvas = overlay->AddComponent<engine::Canvas>();
        overlayCanvas->referenceResolution = {800, 600};
        overlayCanvas->sortingOrder = 1;
        overlay->AddComponent<engine::RectTransform>();
        Box("Badge", {700.1f, 500.2f, 64, 32}, overlay)->AddComponent<engine::Image>();
        // An offset that moves each frame, for the frame-to-frame checks.
        GameObject* slider = Box("Slider", {100, 500, 80, 40}, canvasObject);
        auto* anim = slider->AddComponent<engine::Animator>();
        engine::AnimatorState slide{"Slide", 10.0f};
        slide.tracks.push_back({engine::kPoseOffsetX, engine::AnimationCurve::Linear(0, 0, 10, 170.3f)});
        anim->layers.push_back({"Base", {slide}, "Slide"});
        slider->AddComponent<engine::Image>();
        engine::Canvas::SetScreenSize(scene, {1000, 750});
        scene.Start();
        scene.Frame(0.02f); // the poses take their values
    }
    GameObject* Box(const std::string& name, engine::Rect r, GameObject* parent) {
        return BoxIn(scene, name, r, parent);
    }
    engine::Scene& scene;
    GameObject *panel, *inner, *leaf, *mask2, *turned, *hole;
    engine::RectMask2D* panelMask;
    engine::CanvasGroup* group;
    engine::Text* text;
};

// Build keeps its storage, its text layouts and its warnings from frame to frame: after
// each change between two frames its lists must be what a fresh plain walk finds, and
// must have moved with the change (a list that kept last frame's placement fails both).
TEST_F(DrawListsTest, TopDownWalkFollowsEachChangeBetweenFrames) {
    struct Case {
        const char* change;
        std::function<void(RichScreen&)> apply;
    };
    const Case cases[] = {
        {"a rect moved",
         [](RichScreen& r) { r.leaf->GetComponent<engine::RectTransform>()->anchoredPosition.x += 7.3f; }},
        {"a parent moved",
         [](RichScreen& r) {
             r.inner->GetComponent<engine::RectTransform>()->anchoredPosition += {5.5f, -3.25f};
         }},
        {"a parent resized",
         [](RichScreen& r) { r.panel->GetComponent<engine::RectTransform>()->sizeDelta.x -= 31.0f; }},
        {"a parent scaled",
         [](RichScreen& r) {
             r.panel->transform().SetLocalScale({0.6f, 1.7f, 1.0f});
         }},
        {"a subtree hidden", [](RichScreen& r) { r.inner->SetActive(false); }},
        {"a graphic reparented", [](RichScreen& r) { r.leaf->SetParent(r.mask2); }},
        {"a graphic sent behind its siblings", [](RichScreen& r) { r.leaf->SetAsFirstSibling(); }},
        {"a mask turned off", [](RichScreen& r) { r.panelMask->SetEnabled(false); }},
        {"a group faded", [](RichScreen& r) { r.group->alpha = 0.2f; }},
        {"a parent turned",
         [](RichScreen& r) {
             r.inner->transform().SetLocalEulerAngles({0, 0, 15});
         }},
        {"a turn undone",
         [](RichScreen& r) {
             r.turned->transform().SetLocalEulerAngles({0, 0, 0});
         }},
        {"a text changed", [](RichScreen& r) { r.text->text = "Century break"; }},
        {"a sprite renamed",
         [](RichScreen& r) { r.leaf->GetComponent<engine::Image>()->sprite.name = "panel#cc3366"; }},
        {"the hole moved",
         [](RichScreen& r) { r.hole->GetComponent<engine::RectTransform>()->anchoredPosition.y += 40; }},
        {"the screen resized",
         [](RichScreen& r) {
             engine::Canvas::SetScreenSize(r.scene, {640, 480});
         }},
        {"a frame of animation", [](RichScreen& r) { r.scene.Frame(0.5f); }},
    };
    for (const Case& c : cases) {
        engine::Scene s;
        RichScreen screen(s);
        render::DrawLists kept, before;
        kept.Build(s, atlas);
        before.BuildPlain(s, atlas);
        EXPECT_EQ(Difference(kept, before), "") << "before " << c.change;
        c.apply(screen);
        render::DrawLists plain;
        plain.BuildPlain(s, atlas);
        kept.Build(s, atlas);
        EXPECT_EQ(Difference(kept, plain), "") << c.change;
        EXPECT_NE(Difference(kept, before), "") << c.change << " left the lists as they were";
        s.Quit();
    }
}

// The game's own screens, home and aim, as the window draws them: the same lists both
// ways, and the walk allocates nothing once its storage has grown.
TEST_F(DrawListsTest, TopDownWalkMatchesOnTheGameScreensAndAllocatesNothing) {
    larktest::HeadlessSession game({.seed = 3u});
    app::GameSession& session = game.session;
    engine::Scene& s = session.scene();
    auto compare = [&](const char* screen) {
        render::DrawLists fast, plain;
        fast.Build(s, atlas);
        plain.BuildPlain(s, atlas);
        EXPECT_EQ(Difference(fast, plain), "") << screen;
        EXPECT_GT(fast.uiVertices().size(), 100u) << screen << ": nothing drawn, nothing compared";
    };
    for (int i = 0; i < 30; ++i)
        session.Frame(1.0f / 60.0f);
    compare("home");
    session.FlyToAim();
    for (int i = 0; i < 60; ++i)
        session.Frame(1.0f / 60.0f);
    compare("aim");

    lists.Build(s, atlas);
    lists.Build(s, atlas);
    const long before = larktest::AllocationCount();
    for (int i = 0; i < 10; ++i)
        lists.Build(s, atlas);
    EXPECT_EQ(larktest::AllocationCount() - before, 0) << "allocations in 10 builds of the aim's lists";
    session.Quit();
}

} // namespace
