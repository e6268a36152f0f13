// The renderer across a lost GL context, as the browser build drives it on
// webglcontextlost / webglcontextrestored: after ForgetGpuResources it draws nothing
// (the lost context's objects are gone), and after RecreateGpuResources it draws the
// very frame it drew before. Here the context stays alive, so a handle Recreate forgot
// to rebuild shows as a name that is now zero or stale: missing cloth, text or UI.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <string>

#include "engine/camera.h"
#include "engine/ui/rect_transform.h"
#include "render/capture.h"
#include "render/gl_renderer.h"
#include "render/offscreen_gl.h"
#include "scene/table_visuals.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

// Clears to a marker colour no part of the game has, then lets the renderer draw.
render::Image Draw(render::GlRenderer& renderer, const engine::Scene& scene, const render::OffscreenGl& gl) {
    gl.Bind();
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Render(scene, gl.width(), gl.height());
    return render::ReadPixels(gl.width(), gl.height());
}

long PixelsUnlikeMarker(const render::Image& img) {
    long n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!(img.At(x, y, 0) == 255 && img.At(x, y, 1) == 0 && img.At(x, y, 2) == 255)) ++n;
    return n;
}

TEST(RendererContext, DrawsNothingWhileLostAndTheSameFrameOnceRecreated) {
    render::OffscreenGl gl;
    std::string why;
    ASSERT_TRUE(gl.Open(kWidth, kHeight, why)) << why;
    render::GlRenderer renderer;
    // Before Init there is nothing to recreate from: refused with the fix.
    EXPECT_FALSE(renderer.RecreateGpuResources(why));
    EXPECT_NE(why.find("Init"), std::string::npos) << why;
    ASSERT_TRUE(renderer.Init(why)) << why;

    engine::Scene scene;
    scenes::GameScene game = scenes::BuildGame(scene);
    scenes::AddTableVisuals(scene, game);
    game.view.viewCamera->SetPixelSize(kWidth, kHeight);
    engine::Canvas::SetScreenSize(scene, {float(kWidth), float(kHeight)});
    scene.Start();
    scene.Frame(1.0f / 60.0f);

    const render::Image before = Draw(renderer, scene, gl);
    ASSERT_GT(PixelsUnlikeMarker(before), kWidth * kHeight / 2) << "the first frame was drawn";

    renderer.ForgetGpuResources();
    EXPECT_FALSE(renderer.ready());
    EXPECT_EQ(PixelsUnlikeMarker(Draw(renderer, scene, gl)), 0) << "a renderer without its objects drew";

    ASSERT_TRUE(renderer.RecreateGpuResources(why)) << why;
    EXPECT_TRUE(renderer.ready());
    const render::Image after = Draw(renderer, scene, gl);
    long differing = 0;
    for (std::size_t i = 0; i < before.rgba.size(); ++i)
        if (before.rgba[i] != after.rgba[i]) ++differing;
    // The same state drawn by the same shaders: the same bytes.
    EXPECT_EQ(differing, 0) << "bytes differ between the frame before the loss and after";
    // Twice in a row, as a second loss would: still the same frame.
    ASSERT_TRUE(renderer.RecreateGpuResources(why)) << why;
    EXPECT_TRUE(Draw(renderer, scene, gl).rgba == before.rgba);
    scene.Quit();
}

} // namespace
