// The table's materials as drawn: the game's table, offscreen with no display, seen by
// a camera placed for each check. A pocket is a hole one looks into (the far wall
// below the bed shows through where the bed is cut away, the cloth round it stays);
// a cushion's nose reads as rounded rubber (a lit crest over the undercut, a dark line
// where the undercut meets the bed). Offscreen frames are multisampled and read back
// resolved.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "render/capture.h"
#include "render/gl_renderer.h"
#include "render/offscreen_gl.h"
#include "scene/table_layout.h"
#include "scene/table_visuals.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using L = scenes::TableLayout;
using V = scenes::TableVisualsData;

constexpr int kWidth = 640, kHeight = 480;
constexpr float kBed = -L::kBallRadius;

float Luma(const render::Image& img, Vector2 px) {
    const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
    return 0.3f * img.At(x, y, 0) + 0.59f * img.At(x, y, 1) + 0.11f * img.At(x, y, 2);
}

bool Green(const render::Image& img, Vector2 px) {
    const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
    const int r = img.At(x, y, 0), g = img.At(x, y, 1), b = img.At(x, y, 2);
    return g > 60 && 2 * g > 3 * r && 2 * g > 3 * b;
}

class TableLook : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!gl.Open(kWidth, kHeight, why)) GTEST_SKIP() << why;
        ASSERT_TRUE(renderer.Init(why)) << why;
        game = scenes::BuildGame(scene);
        scenes::AddTableVisuals(scene, game);
        scene.Start();
        scene.Frame(1.0f / 60.0f);
        camera = engine::Camera::main(scene);
        ASSERT_NE(camera, nullptr);
        camera->SetPixelSize(kWidth, kHeight);
    }
    void TearDown() override {
        if (camera) scene.Quit();
    }
    // Draws with the camera at `eye` looking at `target`, the HUD hidden.
    render::Image Draw(Vector3 eye, Vector3 target) {
        camera->transform().SetPosition(eye);
        camera->transform().LookAt(target);
        for (engine::GameObject* o : scene.roots())
            if (o->name().find("Canvas") != std::string::npos) o->SetActive(false);
        gl.Bind();
        renderer.Render(scene, kWidth, kHeight);
        return render::ReadPixels(kWidth, kHeight);
    }
    // A world point's pixel, rows from the top as the image has them; false off the frame.
    bool Pixel(Vector3 world, Vector2& px) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        px = {s.x, static_cast<float>(kHeight) - 1.0f - s.y};
        return s.z > 0 && px.x >= 0 && px.y >= 0 && px.x < kWidth && px.y < kHeight;
    }

    render::OffscreenGl gl;
    render::GlRenderer renderer; // after the context: its GL names go while it is current
    engine::Scene scene;
    scenes::GameScene game;
    engine::Camera* camera = nullptr;
};

// From over the bed beside each pocket, looking down into it at about 45°, with a
// red ball dropped into it (its top 0.4 cm under the bed): the ball shows red, which
// only happens when the bed and the rail are cut away over the hole (a hole painted on
// the bed, or a bed not cut, hides it). A point on the far wall 2 cm below the bed is
// dark, not cloth; 3 cm outside the hole on the near side the cloth is still there:
// the cut is the hole's size, no larger.
TEST_F(TableLook, EachPocketIsAHoleToLookInto) {
    engine::GameObject* dropped = scene.CreateObject("DroppedBall");
    dropped->transform().SetLocalScale({L::kBallRadius, L::kBallRadius, L::kBallRadius});
    auto* mesh = dropped->AddComponent<engine::MeshRenderer>();
    mesh->mesh = "Ball";
    mesh->color = V::kRed;
    engine::Transform& red = dropped->transform();
    for (const auto& p : L::Pockets()) {
        SCOPED_TRACE(p.name);
        const float r = p.radius * V::kPocketDrawScale;
        const Vector2 away = p.centre.Normalized(); // from the table's middle past the pocket
        const Vector3 centre{p.centre.x, kBed, p.centre.y};
        const Vector3 outward{away.x, 0, away.y};
        const Vector3 ball = centre + Vector3{0, -L::kBallRadius - 0.4f, 0};
        red.SetPosition(ball);
        const render::Image img = Draw(centre - outward * 60.0f + Vector3{0, 60, 0}, centre);
        Vector2 ballTop, farWall, nearCloth;
        // Its top, a little to the far side: the near wall hides its lower half.
        ASSERT_TRUE(
            Pixel(ball + Vector3{0, 0.85f * L::kBallRadius, 0} + outward * (0.4f * L::kBallRadius), ballTop));
        ASSERT_TRUE(Pixel(centre + outward * (0.9f * r) + Vector3{0, -2, 0}, farWall));
        ASSERT_TRUE(Pixel(centre - outward * (r + 3.0f), nearCloth));
        const int x = static_cast<int>(ballTop.x), y = static_cast<int>(ballTop.y);
        const int rr = img.At(x, y, 0), gg = img.At(x, y, 1), bb = img.At(x, y, 2);
        EXPECT_TRUE(rr > 40 && 2 * rr > 3 * gg && 2 * rr > 3 * bb)
            << "the ball in the drop: " << rr << "," << gg << "," << bb;
        EXPECT_TRUE(Green(img, nearCloth)) << "cloth before the hole " << Luma(img, nearCloth);
        EXPECT_FALSE(Green(img, farWall));
        // The cloth is 3x as bright at least.
        EXPECT_LT(Luma(img, farWall), 25.0f) << "the well's wall below the bed";
    }
}

// From over the bed, 70 cm from the middle of each cushion and 35 cm up: a profile of
// the cushion's face read at four heights. The crest (the nose turning up to the top)
// is lit brighter than the undercut below it, which faces away from the lamp; the
// undercut's foot is a darker line than its middle (a flat-shaded undercut has both
// alike); the cloth in front is brighter than that line.
TEST_F(TableLook, CushionNoseReadsAsRoundedRubber) {
    struct Sample {
        const char* name;
        float off; // outward from the cushion line, cm (the mesh's profile x)
        float up;  // above the bed, cm
    };
    constexpr Sample kCrest{"crest", 0.29f, 4.31f}, kUndercut{"undercut", 0.7f, 1.8f},
        kFoot{"foot", 1.3f, 0.25f}, kCloth{"cloth", -4.0f, 0.0f};
    for (const auto& c : L::Cushions()) {
        SCOPED_TRACE(c.name);
        // A quarter along: clear of the spots' balls and their shadows.
        const Vector2 on = c.start + (c.end - c.start) * 0.25f;
        const Vector3 out{c.outward.x, 0, c.outward.y};
        auto at = [&](const Sample& s) { return Vector3{on.x, kBed + s.up, on.y} + out * s.off; };
        const render::Image img = Draw(at(kUndercut) - out * 70.0f + Vector3{0, 35, 0}, at(kUndercut));
        float luma[4];
        const Sample samples[4] = {kCrest, kUndercut, kFoot, kCloth};
        for (int i = 0; i < 4; ++i) {
            Vector2 px;
            ASSERT_TRUE(Pixel(at(samples[i]), px)) << samples[i].name;
            luma[i] = Luma(img, px);
        }
        EXPECT_GT(luma[0], 1.5f * luma[1]) << "crest " << luma[0] << " over undercut " << luma[1];
        EXPECT_LT(luma[2], 0.8f * luma[1]) << "foot " << luma[2] << " under undercut " << luma[1];
        EXPECT_GT(luma[3], 2.0f * luma[2]) << "cloth " << luma[3] << " before the foot " << luma[2];
    }
}

// ---- Multisampling ------------------------------------------------------------------

// A white triangle with a slanted edge on black, drawn with a bare program into a
// target asking for `samples`: with samples the edge's pixels are partly covered grey,
// read back through the resolve; a plain target has only black and white. A read of a
// multisampled framebuffer that skipped the resolve gives GL_INVALID_OPERATION and
// zeros (no white at all).
struct SampleCase {
    const char* name;
    int requested;
};

class OffscreenSamples : public ::testing::TestWithParam<SampleCase> {};

GLuint BareProgram() {
    const char* vs =
        "#version 300 es\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0, 1); }\n";
    const char* fs = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1); }\n";
    GLuint prog = glCreateProgram();
    for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        glAttachShader(prog, s);
        glDeleteShader(s);
    }
    glLinkProgram(prog);
    return prog;
}

TEST_P(OffscreenSamples, EdgesAreSmoothOnlyWithSamplesAndReadResolved) {
    constexpr int kSize = 64;
    render::OffscreenGl gl;
    std::string why;
    if (!gl.Open(kSize, kSize, why)) GTEST_SKIP() << why;
    render::OffscreenTarget target;
    engine::LogCapture log;
    ASSERT_TRUE(target.Create(kSize, kSize, why, GetParam().requested)) << why;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (GetParam().requested > 0 && most == 0) {
        // The context gives none: a plain target, and the log says so.
        EXPECT_EQ(target.samples(), 0);
        EXPECT_FALSE(log.Entries().empty());
    }
    if (GetParam().requested == 0) EXPECT_EQ(target.samples(), 0);
    if (GetParam().requested > 0 && most > 0) EXPECT_GT(target.samples(), 1);

    target.Bind();
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLuint prog = BareProgram();
    glUseProgram(prog);
    const float tri[] = {-0.9f, -0.9f, 0.9f, -0.7f, -0.6f, 0.9f};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    while (glGetError() != GL_NO_ERROR) {
    }
    const render::Image img = render::ReadPixels(kSize, kSize);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(prog);

    int white = 0, grey = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int v = img.At(x, y, 0);
            white += v == 255;
            grey += v > 8 && v < 247;
        }
    EXPECT_GT(white, kSize * kSize / 4) << "the triangle's inside";
    if (target.samples() > 0)
        EXPECT_GT(grey, kSize) << "partly covered pixels along ~3 edges of ~" << kSize << " pixels";
    else
        EXPECT_EQ(grey, 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, OffscreenSamples,
                         ::testing::Values(SampleCase{"Default", render::OffscreenTarget::kDefaultSamples},
                                           SampleCase{"Plain", 0}, SampleCase{"MoreThanAnyContext", 64}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// LARK_OFFSCREEN_SAMPLES read strictly: a count from 0 to 16 is taken, anything else
// named in the log and the default used (a typo must not turn the samples off unseen).
TEST(OffscreenSamplesSetting, TakesWholeCountsAndNamesAnythingElse) {
    struct Case {
        const char* text; // nullptr: unset
        int samples;
        bool warned;
    };
    const int d = render::OffscreenTarget::kDefaultSamples;
    const Case cases[] = {
        {nullptr, d, false}, {"", d, false},  {"0", 0, false}, {"2", 2, false}, {"16", 16, false},
        {"17", d, true},     {"-1", d, true}, {"4x", d, true}, {"x", d, true},  {" 4", d, true},
    };
    const char* old = std::getenv("LARK_OFFSCREEN_SAMPLES");
    const std::string kept = old ? old : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        if (c.text)
            setenv("LARK_OFFSCREEN_SAMPLES", c.text, 1);
        else
            unsetenv("LARK_OFFSCREEN_SAMPLES");
        engine::LogCapture log;
        EXPECT_EQ(render::OffscreenTarget::RequestedSamples(), c.samples);
        EXPECT_EQ(!log.Entries().empty(), c.warned);
    }
    if (old)
        setenv("LARK_OFFSCREEN_SAMPLES", kept.c_str(), 1);
    else
        unsetenv("LARK_OFFSCREEN_SAMPLES");
}

} // namespace
