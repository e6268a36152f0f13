// The potting window on the full-size table, on hand-placed attempts: the trials are
// the engine's own shot (same pocket at every edge the search reports, the real
// shot's paths untouched), the edges are those of the contiguous run of pots a fine
// scan finds, the width shrinks with distance as the ghost-ball geometry says, and the
// words for where a shot fell follow the cut's side.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "scene/scenarios.h"
#include "simulation/ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"
#include "simulation/snooker_physic_engine.h"
#include "training/potting_window.h"

namespace {

using engine::Vector2;
namespace Physic = Veltrane::Snooker::Physic;
namespace Training = Veltrane::Snooker::Training;
using Physic::SnookerMath;

// Pockets in the order the table lists them.
constexpr int kTopMiddle = 1;
constexpr int kTopRight = 2;
constexpr int kBottomLeft = 5;

struct Placing {
    const char* name;
    scenes::ObjectBallChoice ball;
    Vector2 objectAt;
    Vector2 cueAt;
    int pocket;
};

// The blue on its spot is dead straight for the top-right corner from kStraightCue's
// line; the other two are the named shots' cut and long pot.
constexpr Vector2 kBlueSpot{0.0f, 0.0f};
constexpr Vector2 kStraightCue{-53.70f, -26.77f};
const Placing kSetups[] = {
    {"straight blue into a corner", scenes::ObjectBallChoice::Blue, kBlueSpot, kStraightCue, kTopRight},
    {"cut pink into a middle pocket",
     scenes::ObjectBallChoice::Pink,
     {30.0f, 70.0f},
     {80.0f, 20.0f},
     kTopMiddle},
    {"long red into a bottom corner",
     scenes::ObjectBallChoice::Red,
     {-120.0f, -50.0f},
     {100.0f, 30.0f},
     kBottomLeft},
};

// A started table with one attempt placed as the game places it: both balls at rest,
// the potting aim from the pot-angle search's direction.
class WindowTable {
public:
    explicit WindowTable(const Placing& s) {
        t = scenes::BuildShotTable(scene);
        scene.Start();
        object = scenes::ObjectBallOf(t, s.ball);
        for (Physic::Ball* b : t.table.BallsOnTable())
            if (b != t.table.whiteBall && b != object) b->gameObject().SetActive(false);
        scenes::PlaceBall(t.table.whiteBall, s.cueAt);
        scenes::PlaceBall(object, s.objectAt);
        pocket = t.table.pockets[static_cast<std::size_t>(s.pocket)];
        const Vector2 direction = t.engine->SearchObjectBallPotAngle(pocket, object);
        potAim = scenes::GhostBallAim(s.cueAt, s.objectAt, t.table.whiteBall->Radius() + object->Radius(),
                                      direction);
        shot = Training::WindowShot{.Engine = t.engine,
                                    .CueBall = t.table.whiteBall,
                                    .ObjectBall = object,
                                    .TargetPocket = pocket,
                                    .CueAt = s.cueAt,
                                    .ObjectAt = s.objectAt,
                                    .PottingAim = potAim};
    }

    // The engine's own shot at the potting aim turned by offset: true when the first
    // pocket the object ball's path reaches is the target.
    bool EnginePots(float offset) {
        t.aim->WhiteBall = t.table.whiteBall;
        t.aim->CurrentAimAngleWorld = potAim + offset;
        t.engine->StartSimulation(scenes::ShotParameters::kStartDelay, object);
        for (const Physic::BallStat& s : object->SimulationPath)
            for (const Physic::Pocket* p : t.table.pockets)
                if (p->CheckBallGoal(s.Position)) return p == pocket;
        return false;
    }

    engine::Scene scene;
    scenes::ShotTable t;
    Physic::Ball* object = nullptr;
    Physic::Pocket* pocket = nullptr;
    float potAim = 0.0f;
    Training::WindowShot shot;
};

TEST(PottingWindow, EveryEdgeAgreesWithTheEnginesOwnShotAndTheRealShotIsLeftAsItWas) {
    for (const Placing& s : kSetups) {
        SCOPED_TRACE(s.name);
        WindowTable w(s);
        engine::LogCapture log;
        // The real shot a little off the aim, as a player strikes it.
        ASSERT_FALSE(w.EnginePots(3.0f)) << "the set-up needs a struck shot that misses";
        const std::uint64_t realHash = scenes::ShotPathHash(w.t.engine->BallsOnTable);
        const bool realGoal = w.object->SimulationGoal;
        const Physic::BallStat cueEnd = w.t.table.whiteBall->Ballstat;
        const Physic::BallStat objectEnd = w.object->Ballstat;

        Training::WindowTrials trials(w.shot);
        const Training::PottingWindow win = Training::FindPottingWindow(trials);
        ASSERT_TRUE(win.PotsAtAim);
        EXPECT_LE(win.Lower, 0.0f);
        EXPECT_GE(win.Upper, 0.0f);
        EXPECT_FALSE(win.LowerAtLimit || win.UpperAtLimit);
        EXPECT_EQ(win.Trials, trials.Count());
        // The misses lie beyond the edges by at most the resolution.
        EXPECT_LT(win.LowerMiss, win.Lower);
        EXPECT_GT(win.UpperMiss, win.Upper);
        EXPECT_LE(win.Lower - win.LowerMiss, Training::kWindowResolution);
        EXPECT_LE(win.UpperMiss - win.Upper, Training::kWindowResolution);
        // A few dozen shots, not a scan.
        EXPECT_LE(win.Trials, 50);

        // Nothing of the real shot moved: every path bit for bit, the mark, the states.
        EXPECT_EQ(scenes::ShotPathHash(w.t.engine->BallsOnTable), realHash);
        EXPECT_EQ(w.object->SimulationGoal, realGoal);
        EXPECT_EQ(w.t.table.whiteBall->Ballstat.Position, cueEnd.Position);
        EXPECT_EQ(w.object->Ballstat.Velocity, objectEnd.Velocity);
        EXPECT_TRUE(log.Entries().empty()) << (log.Entries().empty() ? "" : log.Entries().front().text);

        // The engine's shot, struck at each edge and just beyond it: the edges are
        // where a trial changes its answer, so a trial that differs from the engine's
        // shot in any bit of its set-up shows here.
        EXPECT_TRUE(w.EnginePots(win.Lower));
        EXPECT_TRUE(w.EnginePots(win.Upper));
        EXPECT_FALSE(w.EnginePots(win.LowerMiss));
        EXPECT_FALSE(w.EnginePots(win.UpperMiss));
        EXPECT_TRUE(w.EnginePots(0.0f));
    }
}

TEST(PottingWindow, TheSearchSpreadOverStepsRunsOneTrialAStepAndFindsTheSameWindow) {
    WindowTable w(kSetups[1]);
    Training::WindowTrials whole(w.shot);
    const Training::PottingWindow once = Training::FindPottingWindow(whole);
    Training::WindowTrials stepped(w.shot);
    Training::WindowSearch search;
    int steps = 0;
    while (!search.Done() && steps < 1000) {
        search.Step(stepped);
        ++steps;
        EXPECT_EQ(stepped.Count(), steps) << "one trial per step";
    }
    search.Step(stepped);
    EXPECT_EQ(stepped.Count(), steps) << "nothing once done";
    const Training::PottingWindow r = search.Result();
    EXPECT_EQ(r.Lower, once.Lower);
    EXPECT_EQ(r.Upper, once.Upper);
    EXPECT_EQ(r.LowerMiss, once.LowerMiss);
    EXPECT_EQ(r.UpperMiss, once.UpperMiss);
    EXPECT_EQ(r.Trials, once.Trials);
    EXPECT_EQ(steps, once.Trials);
}

TEST(PottingWindow, TheEdgesAreThoseOfTheContiguousRunAFineScanFinds) {
    for (const Placing& s : kSetups) {
        SCOPED_TRACE(s.name);
        WindowTable w(s);
        Training::WindowTrials trials(w.shot);
        const Training::PottingWindow win = Training::FindPottingWindow(trials);
        // Outwards from the aim in steps of a quarter of the resolution until a miss.
        constexpr float kStep = Training::kWindowResolution / 4.0f;
        auto lastPot = [&](float side) {
            float last = 0.0f;
            for (int i = 1; i < 20000; ++i) {
                const float at = side * kStep * static_cast<float>(i);
                if (!trials.Pots(at)) return last;
                last = at;
            }
            return last;
        };
        const float scanLower = lastPot(-1.0f);
        const float scanUpper = lastPot(1.0f);
        // Within a resolution plus a scan step: a search that stopped short (a probe
        // spacing left unbisected) or ran past a miss is off by ten times that.
        EXPECT_NEAR(win.Lower, scanLower, Training::kWindowResolution + kStep);
        EXPECT_NEAR(win.Upper, scanUpper, Training::kWindowResolution + kStep);
    }
}

TEST(PottingWindow, OnAStraightPotTheWindowIsTheObjectBallsWindowSeenFromTheCueBall) {
    // Dead straight, turning the aim by θ moves the line sideways by d·sin θ at the
    // object ball (d: the centres' distance), so the contact makes the cut asin(d·sin θ
    // / R) and the object ball leaves turned off the line by ψ = that cut − θ. Its
    // window in ψ is the pocket's, the same from every distance: about R / (d − R) of it
    // in θ, more than twice as wide at 20 cm as at 40.
    const Vector2 along = (kBlueSpot - kStraightCue).Normalized();
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    std::vector<double> psi;
    const float distances[] = {20.0f, 40.0f, 80.0f, 160.0f};
    for (float d : distances) {
        SCOPED_TRACE(d);
        Placing s = kSetups[0];
        s.cueAt = kBlueSpot - along * d;
        WindowTable w(s);
        const double R = w.t.table.whiteBall->Radius() + w.object->Radius();
        Training::WindowTrials trials(w.shot);
        const Training::PottingWindow win = Training::FindPottingWindow(trials);
        ASSERT_TRUE(win.PotsAtAim);
        // Straight: the window lies about evenly on both sides (the mouth's middle).
        EXPECT_NEAR(-win.Lower, win.Upper, 0.1f * win.Width());
        auto turn = [&](float theta) {
            const double t = std::fabs(theta) * kDegree;
            return (std::asin(d * std::sin(t) / R) - t) / kDegree;
        };
        psi.push_back(turn(win.Lower) + turn(win.Upper));
    }
    for (std::size_t i = 1; i < psi.size(); ++i) {
        SCOPED_TRACE(distances[i]);
        // 3 %: the object ball starts a little slower from further back and each edge is
        // good to 0.001° (4 % of the narrowest window). Taking the window as R / d of
        // the object ball's (no − R) is 15 % off at 20 cm against 40.
        EXPECT_NEAR(psi[i] / psi[0], 1.0, 0.03);
    }
}

TEST(PottingWindow, AnAimThatDoesNotPotHasNoWindowAndAPocketedStartReachesTheLimits) {
    WindowTable w(kSetups[0]);
    Training::WindowShot off = w.shot;
    off.PottingAim += 5.0f; // five degrees off a 60 cm straight pot: the ball misses
    Training::WindowTrials missing(off);
    const Training::PottingWindow none = Training::FindPottingWindow(missing);
    EXPECT_FALSE(none.PotsAtAim);
    EXPECT_EQ(none.Lower, 0.0f);
    EXPECT_EQ(none.Upper, 0.0f);
    EXPECT_EQ(none.Trials, 1) << "no edge is searched around an aim that misses";

    // The object ball already over the pocket's capture circle: its first record lies
    // in the target whatever the cue ball does, so both edges stop at the limit.
    Training::WindowShot sitting = w.shot;
    sitting.ObjectAt = w.pocket->CircleCenter;
    scenes::PlaceBall(w.object, sitting.ObjectAt);
    engine::LogCapture log; // the cue ball may stop against a jaw: the solver's lines
    Training::WindowTrials trials(sitting);
    const Training::PottingWindow all = Training::FindPottingWindow(trials);
    EXPECT_TRUE(all.PotsAtAim);
    EXPECT_TRUE(all.LowerAtLimit);
    EXPECT_TRUE(all.UpperAtLimit);
    EXPECT_EQ(all.Lower, -Training::kWindowLimit);
    EXPECT_EQ(all.Upper, Training::kWindowLimit);
    EXPECT_EQ(all.Width(), 2.0f * Training::kWindowLimit);
}

TEST(WhereShotFell, InsideThickAndThinFollowTheCutsSide) {
    Training::PottingWindow w;
    w.PotsAtAim = true;
    w.Lower = -0.2f;
    w.Upper = 0.3f;
    using Training::WindowSide;
    struct Case {
        float offset;
        float fromCentre; // the potting aim off the centre line: its sign is the cut's side
        WindowSide side;
        float outside;
    };
    const Case cases[] = {
        {0.0f, 4.0f, WindowSide::Inside, 0.0f},
        {-0.2f, 4.0f, WindowSide::Inside, 0.0f}, // the edges belong to the window
        {0.3f, -4.0f, WindowSide::Inside, 0.0f},
        // Aim right of the centre line: further right cuts more (thin), back left is fuller.
        {0.5f, 4.0f, WindowSide::Thin, 0.2f},
        {-0.5f, 4.0f, WindowSide::Thick, 0.3f},
        // The mirror cut: the same words for the same fault.
        {0.5f, -4.0f, WindowSide::Thick, 0.2f},
        {-0.5f, -4.0f, WindowSide::Thin, 0.3f},
        // Dead straight: any miss is a cut, and too much of it.
        {0.5f, 0.0f, WindowSide::Thin, 0.2f},
        {-0.5f, 0.0f, WindowSide::Thin, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset << " from " << c.fromCentre);
        const Training::WindowFall f = Training::WhereShotFell(w, c.offset, c.fromCentre);
        EXPECT_EQ(f.Side, c.side);
        // 1e-6: the float differences of these offsets.
        EXPECT_NEAR(f.Outside, c.outside, 1e-6f);
    }
    // An empty window (the aim itself missed) has only its one aim inside.
    const Training::PottingWindow none;
    EXPECT_EQ(Training::WhereShotFell(none, 0.0f, 2.0f).Side, WindowSide::Inside);
    EXPECT_EQ(Training::WhereShotFell(none, 0.1f, 2.0f).Side, WindowSide::Thin);
}

} // namespace
