// The draw lists built with no GL context at all: a small scene of a camera, balls and a
// canvas, and what the lists hold. A list that loses the order (see-through drawn before
// opaque, far before near), the contact-shadow balls, a mask's clip or a cached layout
// shows here without a display.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "render/draw_lists.h"
#include "render/gl_renderer.h"
#include "render/text_atlas.h"

namespace {

using engine::GameObject;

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
    // A child of parent covering r in canvas units (bottom-left origin).
    GameObject* Box(const std::string& name, engine::Rect r, GameObject* parent) {
        GameObject* o = scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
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

} // namespace
