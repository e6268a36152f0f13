// The offscreen GLES context draws the game's table with no display at all: DISPLAY and
// WAYLAND_DISPLAY are unset (and put back after, for the window tests that share this
// process), the scene is the one the window builds, and the frame is read back from the
// context's own target. The pbuffer fallback is tried on whatever display there is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "engine/camera.h"
#include "engine/ui/rect_transform.h"
#include "render/capture.h"
#include "render/gl_renderer.h"
#include "render/offscreen_gl.h"
#include "scene/table_visuals.h"

namespace {

using Kind = render::OffscreenGl::Kind;

// Unsets a variable for the scope, restoring it after.
class Unset {
public:
    explicit Unset(const char* name) : m_Name(name) {
        if (const char* v = std::getenv(name)) m_Old = v;
        unsetenv(name);
    }
    Unset(const Unset&) = delete;
    Unset& operator=(const Unset&) = delete;
    ~Unset() {
        if (m_Old) setenv(m_Name, m_Old->c_str(), 1);
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

// Cloth green: green well above both other channels; the room, rails and balls are not.
bool Green(const render::Image& img, int x, int y) {
    const int r = img.At(x, y, 0), g = img.At(x, y, 1), b = img.At(x, y, 2);
    return g > 60 && 2 * g > 3 * r && 2 * g > 3 * b;
}

struct Case {
    const char* name;
    Kind only;
    bool required;  // the way every headless run relies on must work here
    bool noDisplay; // the pbuffer of EGL's default display may need X
};

// Names the case in ctest's listing instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class OffscreenDraw : public ::testing::TestWithParam<Case> {};

TEST_P(OffscreenDraw, DrawsTheCloth) {
    std::optional<Unset> display, wayland;
    if (GetParam().noDisplay) display.emplace("DISPLAY"), wayland.emplace("WAYLAND_DISPLAY");
    // Not 16:9 nor the window's default size, so a viewport or a target left at another
    // size shows as background where the cloth should be, or a half-drawn frame.
    constexpr int kWidth = 480, kHeight = 300;
    // A colour no part of the table has.
    constexpr engine::Color kBackground{0.3f, 0.0f, 0.4f, 1.0f};
    render::OffscreenGl gl;
    std::string why;
    if (!gl.Open(kWidth, kHeight, why, GetParam().only)) {
        if (GetParam().required) {
            FAIL() << why;
        }
        GTEST_SKIP() << why;
    }
    if (GetParam().only != Kind::None) {
        EXPECT_EQ(gl.kind(), GetParam().only);
    }
    EXPECT_EQ(gl.width(), kWidth);
    EXPECT_EQ(gl.height(), kHeight);

    render::GlRenderer renderer;
    ASSERT_TRUE(renderer.Init(why)) << why;
    engine::Scene scene;
    scenes::GameScene game = scenes::BuildGame(scene);
    scenes::AddTableVisuals(scene, game);
    engine::GameObject* floor = scene.Find("Table/TableVisuals/Room");
    ASSERT_NE(floor, nullptr);
    floor->SetActive(false); // the background shows round the table, the room's subtree undrawn
    game.view.viewCamera->backgroundColor = kBackground;
    game.view.viewCamera->SetPixelSize(kWidth, kHeight);
    engine::Canvas::SetScreenSize(scene, {float(kWidth), float(kHeight)});
    scene.Start();
    scene.Frame(1.0f / 60.0f);
    // Something else bound in between: Bind must bring the target back.
    render::OffscreenTarget::BindDefault();
    gl.Bind();
    renderer.Render(scene, gl.width(), gl.height());
    const render::Image img = render::ReadPixels(gl.width(), gl.height());
    scene.Quit();
    ASSERT_EQ(img.width, kWidth);

    // The home view looks over the middle of the table: cloth in a band around the
    // centre. A frame never drawn (black), or drawn into another framebuffer, fails.
    for (int dx : {-40, 0, 40}) {
        const int x = kWidth / 2 + dx, y = kHeight / 2;
        EXPECT_TRUE(Green(img, x, y)) << "x " << x << ": " << int(img.At(x, y, 0)) << ","
                                      << int(img.At(x, y, 1)) << "," << int(img.At(x, y, 2));
    }
    // The top corners are background, gamma-encoded: 147 red, 0 green, 178 blue within
    // the encoding's rounding (±2). A viewport smaller than the target leaves them at
    // the clear colour's unencoded 77, or black.
    const int expectedR = static_cast<int>(std::lround(std::pow(0.3, 1 / 2.2) * 255));
    const int expectedB = static_cast<int>(std::lround(std::pow(0.4, 1 / 2.2) * 255));
    for (int x : {2, kWidth - 3}) {
        EXPECT_NEAR(img.At(x, 2, 0), expectedR, 2) << x;
        EXPECT_NEAR(img.At(x, 2, 1), 0, 2) << x;
        EXPECT_NEAR(img.At(x, 2, 2), expectedB, 2) << x;
    }
}

// The automatic choice must work with no display; the pbuffer is only the fallback and
// may need one on this machine's EGL.
INSTANTIATE_TEST_SUITE_P(Ways, OffscreenDraw,
                         ::testing::Values(Case{"AutomaticNoDisplay", Kind::None, true, true},
                                           Case{"SurfacelessNoDisplay", Kind::Surfaceless, false, true},
                                           Case{"Pbuffer", Kind::Pbuffer, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
