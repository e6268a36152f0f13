// Table scene construction; the geometry itself is in table_layout.
#include "scene/table_scene.h"

#include <string>

#include "scene/table_layout.h"

namespace scenes {

namespace {

// A pocketed ball sinks two radii below the bed over the tenth of a second of its
// drop, slowly at first as it tips over the edge.
engine::AnimationCurve DropCurve() {
    return engine::AnimationCurve(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.1f, 2.0f * TableLayout::kBallRadius, 100.0f, 0.0f}});
}

std::shared_ptr<const engine::AudioClip> BallClick() {
    static const auto clip = engine::AudioClip::Create("BallClick", 0.08f);
    return clip;
}

Physic::Ball* MakeBall(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                       engine::Vector2 at, bool active) {
    engine::GameObject* obj = scene.CreateObject(name, parent);
    auto* rendered = obj->AddComponent<Physic::PhysicalBall>();
    rendered->ThisBallGameObject = obj;
    rendered->DropCurve = DropCurve();
    // Each ball clicks on its own source, so two contacts close together both sound.
    rendered->As = obj->AddComponent<engine::AudioSource>();
    rendered->Collision = BallClick();
    auto* ball = obj->AddComponent<Physic::Ball>();
    ball->m_Radius = TableLayout::kBallRadius;
    ball->PhysicalBall = rendered;
    obj->transform().SetPosition({at.x, 0.0f, at.y});
    ball->Ballstat.Position = at;
    obj->SetActive(active);
    return ball;
}

} // namespace

std::vector<Physic::Ball*> TableScene::BallsOnTable() const {
    std::vector<Physic::Ball*> balls{whiteBall};
    balls.insert(balls.end(), colourBalls.begin(), colourBalls.end());
    balls.push_back(redBall);
    return balls;
}

TableScene BuildTable(engine::Scene& scene) {
    TableScene t;
    t.table = scene.CreateObject("Table");
    engine::GameObject* cushions = scene.CreateObject("Cushions", t.table);
    engine::GameObject* jaws = scene.CreateObject("Jaws", t.table);
    engine::GameObject* pockets = scene.CreateObject("Pockets", t.table);
    engine::GameObject* balls = scene.CreateObject("Balls", t.table);

    const auto segments = TableLayout::Cushions();
    for (const auto& s : segments) {
        auto* c = scene.CreateObject(s.name, cushions)->AddComponent<Physic::Cushion>();
        c->StartCushion = s.start;
        c->EndCushion = s.end;
        t.cushions.push_back(c);
    }

    for (const auto& p : TableLayout::Pockets()) {
        engine::GameObject* obj = scene.CreateObject(p.name, pockets);
        auto makeJaw = [&](const char* side, int cushion, bool atStart) {
            auto* jaw =
                scene.CreateObject(std::string(p.name) + side + "Jaw", jaws)->AddComponent<Physic::Jaw>();
            jaw->ThisCircleCenter = TableLayout::JawCentre(segments[cushion], atStart);
            jaw->ThisRadius = TableLayout::kJawRadius;
            t.jaws.push_back(jaw);
            return jaw;
        };
        auto* pocket = obj->AddComponent<Physic::Pocket>();
        pocket->CircleCenter = p.centre;
        pocket->Radius = p.radius;
        pocket->LeftJaw = makeJaw("Left", p.leftCushion, p.leftAtStart);
        pocket->RightJaw = makeJaw("Right", p.rightCushion, p.rightAtStart);
        pocket->LeftCushion = t.cushions[p.leftCushion];
        pocket->RightCushion = t.cushions[p.rightCushion];
        obj->transform().SetPosition({p.centre.x, 0.0f, p.centre.y});
        t.pockets.push_back(pocket);
    }

    // The cue ball starts in the D; the object balls wait on their spots, hidden until
    // an attempt chooses one.
    t.whiteBall = MakeBall(scene, balls, "WhiteBall", {TableLayout::kBaulkLineX - 10.0f, 8.0f}, true);
    const auto spots = TableLayout::ColourSpots();
    for (size_t i = 0; i < spots.size(); ++i)
        t.colourBalls[i] =
            MakeBall(scene, balls, std::string(spots[i].colour) + "Ball", spots[i].position, false);
    t.redBall = MakeBall(scene, balls, "RedBall", {TableLayout::kHalfLength / 2.0f + 20.0f, 0.0f}, false);
    return t;
}

} // namespace scenes
