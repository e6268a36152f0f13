// The GL frame the drawing tests read pixels from: a hidden window for the GLES 3
// context, the game's renderer and an offscreen target of the frame's size.
//
//   std::string why;
//   if (!frame.OpenWindow(why)) GTEST_SKIP() << "no display for a GLES 3 context (" << why << ")";
//   ASSERT_TRUE(frame.Start({.width = 1280, .height = 720}, why)) << why;
//   ... build and start the scene ...
//   render::Image image = frame.Draw(scene);   // rows from the top
//
// No display is a reason to skip; a display whose GL will not start is a failure.
#pragma once

#include <string>

#include "engine/scene.h"
#include "platform/glfw_window.h"
#include "render/capture.h"
#include "render/gl_renderer.h"

namespace larktest {

struct GlFrameSize {
    int width = 1280;
    int height = 720;
    // Text sizes from the renderer's font, as the game measures them; off for a test
    // that lays its text out by hand.
    bool measureText = true;
};

class GlFrame {
public:
    // The hidden window (small: only its context is used). false, with why, when no
    // display can give one.
    bool OpenWindow(std::string& why);
    // The renderer and the offscreen target; call after OpenWindow.
    bool Start(GlFrameSize size, std::string& why);
    // Draws the scene into the target at the frame's size and reads it back.
    render::Image Draw(const engine::Scene& scene);

    platform::GlfwWindow window;
    render::GlRenderer renderer;
    render::OffscreenTarget target;

private:
    GlFrameSize m_Size;
};

} // namespace larktest
