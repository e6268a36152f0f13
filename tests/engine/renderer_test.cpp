// Mesh renderer and property block: the block is copied in and out (a cue that edits
// its own block each frame must not change what was applied until it applies again),
// fallbacks for unset parameters, and visibility.
#include <gtest/gtest.h>

#include "engine/renderer.h"
#include "engine/scene.h"

using engine::MaterialPropertyBlock;
using engine::MeshRenderer;

namespace {

TEST(MeshRendererTest, PropertyBlockIsCopiedInAndOut) {
    engine::Scene scene;
    auto* r = scene.CreateObject("Cue")->AddComponent<MeshRenderer>();
    EXPECT_FALSE(r->HasPropertyBlock());

    MaterialPropertyBlock block;
    block.SetFloat("_Alpha", 0.8f);
    r->SetPropertyBlock(block);
    block.SetFloat("_Alpha", 1.0f); // not applied yet
    EXPECT_FLOAT_EQ(r->propertyBlock().GetFloat("_Alpha"), 0.8f);

    MaterialPropertyBlock out;
    out.SetFloat("_Stale", 5.0f);
    r->GetPropertyBlock(out);
    EXPECT_FLOAT_EQ(out.GetFloat("_Alpha"), 0.8f);
    EXPECT_FALSE(out.HasFloat("_Stale")); // replaced, not merged
    out.SetFloat("_Alpha", 0.1f);
    EXPECT_FLOAT_EQ(r->propertyBlock().GetFloat("_Alpha"), 0.8f);
}

TEST(MeshRendererTest, KindsAreSeparateAndUnsetNamesFallBack) {
    MaterialPropertyBlock b;
    b.SetFloat("_X", 1.5f);
    b.SetColor("_X", {0.1f, 0.2f, 0.3f, 0.4f});
    b.SetVector("_V", {1, 2, 3, 4});
    EXPECT_FLOAT_EQ(b.GetFloat("_X"), 1.5f);
    EXPECT_EQ(b.GetColor("_X"), (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(b.GetVector("_V"), (engine::Vector4{1, 2, 3, 4}));
    EXPECT_FALSE(b.HasFloat("_V"));
    EXPECT_FLOAT_EQ(b.GetFloat("_Missing", 7.0f), 7.0f);
    b.Clear();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_FALSE(b.HasColor("_X"));
}

TEST(MeshRendererTest, VisibleOnlyWhileEnabledAndActive) {
    engine::Scene scene;
    auto* parent = scene.CreateObject("Table");
    auto* r = scene.CreateObject("Ball", parent)->AddComponent<MeshRenderer>();
    scene.Start();
    EXPECT_TRUE(r->isVisible());
    r->SetEnabled(false);
    EXPECT_FALSE(r->isVisible());
    r->SetEnabled(true);
    parent->SetActive(false);
    EXPECT_FALSE(r->isVisible());
}

} // namespace
