// Cue: the stick fades to 0.8 while a ball lies behind its tip on the aim line (the
// stick covers it), at any distance, inactive balls included, and the cue ball ahead
// only when the tip is inside its widened circle. LazySpawn: the 8 × 4 layout grid.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "scene/view_data.h"
#include "view/cue.h"
#include "view/lazy_spawn.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Veltrane::Snooker::LazySpawn;
using Veltrane::Snooker::ObjectLockMode;

// The game's view on the table; the cue is held still (Static) with its tip at
// (50, 40), so each case places balls around a known stick. No ball of the table's
// start layout lies on x = 50 or z = 40.
class CueTransparencyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        t = scenes::BuildShotTable(scene);
        v = scenes::BuildView(scene, t.table, t.engine, t.aim.get());
        scene.Start();
        v.aimView->m_CurrentObjectLockMode = ObjectLockMode::Static;
        v.cue->transform().SetPosition(kTip);
        scenes::PlaceBall(t.table.whiteBall, {-120.0f, -60.0f}); // out of every line
    }
    float Alpha() {
        scene.Frame(0.02f);
        EXPECT_TRUE(v.cueRenderer->propertyBlock().HasFloat("_Alpha"));
        return v.cueRenderer->propertyBlock().GetFloat("_Alpha", -1.0f);
    }
    // Moves a ball's rendered object only, leaving it active or not as it is.
    static void Put(scenes::Physic::Ball* ball, Vector2 at) {
        ball->gameObject().transform().SetPosition({at.x, 0.0f, at.y});
    }

    static constexpr Vector3 kTip{50.0f, 1.5f, 40.0f}; // the lift does not matter
    engine::Scene scene;
    scenes::ShotTable t;
    scenes::ViewScene v;
};

TEST_F(CueTransparencyFixture, FadesOnlyOverABallBehindTheTip) {
    struct Case {
        const char* name;
        float aim;
        Vector2 at; // where the red goes
        float alpha;
    };
    // Widened radius 2.625 + 0.1 = 2.725.
    const Case cases[] = {
        {"nothing near", 0, {-120.0f, 60.0f}, 1.0f},
        {"just behind", 0, {50.0f, 35.0f}, 0.8f},
        {"far behind", 0, {50.0f, -80.0f}, 0.8f},
        {"beyond the table", 0, {50.0f, -400.0f}, 0.8f},
        {"beside, inside the margin", 0, {52.7f, 20.0f}, 0.8f},
        {"beside, outside the margin", 0, {52.75f, 20.0f}, 1.0f},
        {"ahead on the aim line", 0, {50.0f, 70.0f}, 1.0f},
        {"behind along aim 90", 90, {20.0f, 40.0f}, 0.8f},
        {"behind along aim 0 is beside along 90", 90, {50.0f, 20.0f}, 1.0f},
        {"behind along aim 225", 225, {70.0f, 60.0f}, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.aim->CurrentAimAngleWorld = c.aim;
        scenes::PlaceBall(t.table.redBall, c.at);
        // Exact: the renderer gets one of the two fixed values, never a blend.
        EXPECT_EQ(Alpha(), c.alpha);
    }
}

TEST_F(CueTransparencyFixture, InactiveBallsCountAtTheirLastPosition) {
    auto* black = t.table.colourBalls[5];
    ASSERT_FALSE(black->gameObject().activeSelf());
    t.aim->CurrentAimAngleWorld = 0.0f;
    EXPECT_EQ(Alpha(), 1.0f);
    Put(black, {50.0f, 10.0f});
    EXPECT_EQ(Alpha(), 0.8f);
    Put(black, {-150.0f, 10.0f});
    EXPECT_EQ(Alpha(), 1.0f) << "and stop counting once moved away";
}

TEST_F(CueTransparencyFixture, CueBallAheadFadesOnlyWithTheTipInsideItsWidenedCircle) {
    struct Case {
        float gap; // cue ball centre ahead of the tip
        float alpha;
    };
    // 4 is the game's tip distance; inside 2.725 the tip is in the widened circle.
    const Case cases[] = {{4.0f, 1.0f}, {2.8f, 1.0f}, {2.65f, 0.8f}, {0.0f, 0.8f}};
    t.aim->CurrentAimAngleWorld = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gap));
        scenes::PlaceBall(t.table.whiteBall, {kTip.x, kTip.z + c.gap});
        EXPECT_EQ(Alpha(), c.alpha);
    }
}

// In the game the aim view places the stick each frame before the fade test runs.
TEST_F(CueTransparencyFixture, PlacedCueOverTheObjectBall) {
    v.aimView->m_CurrentObjectLockMode = ObjectLockMode::LockOnWhite;
    scenes::PlaceBall(t.table.whiteBall, {0.0f, 20.0f});
    t.aim->CurrentAimAngleWorld = 0.0f;
    scenes::PlaceBall(t.table.redBall, {0.0f, -30.0f}); // under the stick's butt
    EXPECT_EQ(Alpha(), 0.8f);
    t.aim->CurrentAimAngleWorld = 180.0f; // the stick now lies on the other side
    EXPECT_EQ(Alpha(), 1.0f);
}

class LazySpawnFixture : public ::testing::Test {
protected:
    void SetUp() override {
        templ = scene.CreateObject("Marker");
        templ->AddComponent<engine::MeshRenderer>()->mesh = "marker";
        grid = scene.CreateObject("Grid")->AddComponent<LazySpawn>();
        grid->Go = templ;
        grid->FirstSpawnPoint = {-100.0f, 2.0f, 30.0f};
        scene.Start();
    }
    std::vector<engine::GameObject*> Copies() const {
        std::vector<engine::GameObject*> out;
        for (auto* r : scene.roots())
            if (r != templ && r->name() == templ->name()) out.push_back(r);
        return out;
    }
    engine::Scene scene;
    engine::GameObject* templ = nullptr;
    LazySpawn* grid = nullptr;
};

TEST_F(LazySpawnFixture, TwoSpawnsMake64CopiesTheSecondGridOnTheFirst) {
    grid->Spawn();
    grid->Spawn();
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 64u);
    for (int k = 0; k < 32; ++k) {
        SCOPED_TRACE(k);
        const int i = k / 4, a = -(k % 4); // x steps outer, z steps inner
        const Vector3 p = copies[k]->transform().position();
        // 1e-3: rejects another pitch, the inner and outer loops swapped, the z steps
        // towards +z and the missing 0.1 lift.
        EXPECT_NEAR(p.x, -100.0f + 44.45f * i, 1e-3f);
        EXPECT_NEAR(p.y, 2.1f, 1e-3f);
        EXPECT_NEAR(p.z, 30.0f + 44.45f * a, 1e-3f);
        EXPECT_EQ(copies[k + 32]->transform().position(), p) << "the second grid lies exactly on the first";
        // Euler (-90, 0, 0) stands the copy's forward straight up; 1e-5 on a unit vector.
        const Vector3 f = copies[k]->transform().forward();
        EXPECT_NEAR(f.x, 0.0f, 1e-5f);
        EXPECT_NEAR(f.y, 1.0f, 1e-5f);
        EXPECT_NEAR(f.z, 0.0f, 1e-5f);
        ASSERT_NE(copies[k]->GetComponent<engine::MeshRenderer>(), nullptr) << "a full copy of the template";
    }
}

TEST_F(LazySpawnFixture, NoTemplateLogsAndSpawnsNothing) {
    engine::LogCapture log;
    grid->Go = nullptr;
    const size_t roots = scene.roots().size();
    grid->Spawn();
    EXPECT_EQ(scene.roots().size(), roots);
    // The line names the object at fault and what to set.
    EXPECT_EQ(log.Count("LazySpawn has no template: set Go to the object to copy on 'Grid' (LazySpawn)"), 1);
}

} // namespace
