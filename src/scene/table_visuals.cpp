// The table's rendered parts; see table_visuals.h.
#include "scene/table_visuals.h"

#include <string>

#include "scene/table_layout.h"

namespace scenes {

namespace {

using engine::Vector3;
using L = TableLayout;
using V = TableVisualsData;

constexpr float kBed = -L::kBallRadius; // ball centres are at y = 0

engine::MeshRenderer* Part(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const char* mesh, engine::Color colour, Vector3 position, Vector3 scale) {
    engine::GameObject* o = scene.CreateObject(name, parent);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->color = colour;
    return r;
}

void AddBallMesh(engine::Scene& scene, engine::GameObject& ball, engine::Color colour) {
    // A child, so the ball's own transform (which the simulation moves) keeps scale 1.
    engine::GameObject* o = scene.CreateObject(ball.name() + "Mesh", &ball);
    o->transform().SetLocalScale({L::kBallRadius, L::kBallRadius, L::kBallRadius});
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = "Ball";
    r->color = colour;
}

} // namespace

void AddTableVisuals(engine::Scene& scene, const GameScene& game) {
    const TableScene& table = game.shot.table;
    engine::GameObject* root = scene.CreateObject("TableVisuals", table.table);
    const float backX = L::kHalfLength + V::kCushionDepth, backY = L::kHalfWidth + V::kCushionDepth;

    // The bed, with its markings as shader parameters.
    auto* cloth = Part(scene, root, "Cloth", "Cloth", V::kCloth, {0, kBed, 0}, {2 * backX, 1, 2 * backY});
    engine::MaterialPropertyBlock marks;
    marks.SetFloat("_BaulkX", L::kBaulkLineX);
    marks.SetFloat("_DRadius", L::kDRadius);
    marks.SetFloat("_HalfWidth", L::kHalfWidth);
    const auto spots = L::ColourSpots();
    for (int v = 0; v < 3; ++v) {
        const auto& a = spots[static_cast<size_t>(2 * v)].position;
        const auto& b = spots[static_cast<size_t>(2 * v + 1)].position;
        marks.SetVector("_Spots" + std::to_string(v), {a.x, a.y, b.x, b.y});
    }
    cloth->SetPropertyBlock(marks);

    // Cushions: the mesh's nose runs along its local z with +x off the bed, so the
    // forward is outward × up (left-handed: right = up × forward = outward).
    for (const auto& s : L::Cushions()) {
        const engine::Vector2 mid = (s.start + s.end) * 0.5f;
        const float length = (s.end - s.start).Magnitude();
        auto* r = Part(scene, root, s.name + std::string("Mesh"), "Cushion", V::kCushionCloth,
                       {mid.x, kBed, mid.y}, {1, 1, length});
        const Vector3 outward{s.outward.x, 0, s.outward.y};
        r->transform().SetRotation(engine::Quaternion::LookRotation(Vector3::Cross(outward, Vector3::Up())));
    }

    // Rails: two long ones over the full length, two short ones between them.
    const float railHeight = V::kCushionHeight + V::kApronDepth;
    const float railY = kBed + V::kCushionHeight - railHeight * 0.5f;
    const float outerX = backX + V::kRailWidth;
    for (float side : {-1.0f, 1.0f}) {
        Part(scene, root, side > 0 ? "TopRail" : "BottomRail", "Rail", V::kWood,
             {0, railY, side * (backY + V::kRailWidth * 0.5f)}, {2 * outerX, railHeight, V::kRailWidth});
        Part(scene, root, side > 0 ? "RightRail" : "LeftRail", "Rail", V::kWood,
             {side * (backX + V::kRailWidth * 0.5f), railY, 0}, {V::kRailWidth, railHeight, 2 * backY});
    }
    // The table's legs, from the floor to the apron's underside: three along each side.
    const float floorY = kBed - V::kFloorBelowBed;
    const float apronBottom = railY - railHeight * 0.5f;
    for (float side : {-1.0f, 1.0f})
        for (float along : {-1.0f, 0.0f, 1.0f})
            Part(scene, root, "Leg", "Rail", V::kWood,
                 {along * (outerX - V::kLegSide), (floorY + apronBottom) * 0.5f,
                  side * (backY + V::kRailWidth - V::kLegSide * 0.5f)},
                 {V::kLegSide, apronBottom - floorY, V::kLegSide});

    // The room: a floor, dim walls on all four sides, and the lamp over the table.
    engine::GameObject* room = scene.CreateObject("Room", root);
    Part(scene, room, "Floor", "Rail", V::kFloor, {0, floorY - 0.5f, 0}, {3000, 1, 3000})->material = "matte";
    const float wallY = floorY + V::kRoomHeight * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        Part(scene, room, "Wall", "Rail", V::kWall, {side * V::kRoomHalfLength, wallY, 0},
             {1, V::kRoomHeight, 2 * V::kRoomHalfWidth})
            ->material = "matte";
        Part(scene, room, "Wall", "Rail", V::kWall, {0, wallY, side * V::kRoomHalfWidth},
             {2 * V::kRoomHalfLength, V::kRoomHeight, 1})
            ->material = "matte";
    }
    // A dark shade with the glowing diffuser set into its underside: from a low camera
    // (the upright home view looks up past it) it reads as a lamp, not a white slab.
    constexpr float kShadeDepth = 14.0f, kShadeRim = 6.0f, kDiffuserDepth = 1.0f;
    engine::MeshRenderer* shade = Part(
        scene, room, "LampShade", "Rail", V::kLampShade, {0, kBed + V::kLampOverBed + kShadeDepth * 0.5f, 0},
        {2 * (V::kLampHalfLength + kShadeRim), kShadeDepth, 2 * (V::kLampHalfWidth + kShadeRim)});
    shade->material = "matte";
    engine::MeshRenderer* lamp =
        Part(scene, room, "Lamp", "Rail", V::kLamp, {0, kBed + V::kLampOverBed - kDiffuserDepth * 0.5f, 0},
             {2 * V::kLampHalfLength, kDiffuserDepth, 2 * V::kLampHalfWidth});
    lamp->material = "lamp";
    // Looking down from above the lamp, the top view would see its shade instead of the bed.
    if (game.topDownCamera) {
        game.topDownCamera->HiddenWhileOn.push_back(&shade->gameObject());
        game.topDownCamera->HiddenWhileOn.push_back(&lamp->gameObject());
    }

    // Jaws: the rounded cushion ends at each mouth, standing on the bed to the cushion's
    // top, where the simulation's jaw circles are.
    const auto cushions = L::Cushions();
    for (const auto& c : cushions)
        for (bool atStart : {true, false}) {
            const engine::Vector2 j = L::JawCentre(c, atStart);
            Part(scene, root, c.name + std::string(atStart ? "JawStart" : "JawEnd"), "Jaw", V::kCushionCloth,
                 {j.x, kBed, j.y}, {L::kJawRadius, V::kCushionHeight, L::kJawRadius});
        }

    // Pockets: a well from the rail's top down past the bed, the drop's floor below it.
    // The renderer cuts the bed and the rails away inside each well's circle, so from
    // the standing view one looks over the rim into the hole.
    for (const auto& p : L::Pockets()) {
        const float r = p.radius * V::kPocketDrawScale;
        Part(scene, root, p.name + std::string("Hole"), "PocketHole", engine::Color::Black(),
             {p.centre.x, kBed + V::kCushionHeight, p.centre.y}, {r, V::kCushionHeight + V::kPocketDepth, r});
    }

    // Balls.
    AddBallMesh(scene, table.whiteBall->gameObject(), V::kCueBall);
    for (size_t i = 0; i < table.colourBalls.size(); ++i)
        AddBallMesh(scene, table.colourBalls[i]->gameObject(), V::kColours[i]);
    AddBallMesh(scene, table.redBall->gameObject(), V::kRed);

    // The ghost ball is a unit sphere until scaled to a ball; the assist lines lie just
    // over the cloth.
    if (game.hud.ghostBall)
        game.hud.ghostBall->transform().SetLocalScale({L::kBallRadius, L::kBallRadius, L::kBallRadius});
    // The grid assist (settings_data builds it when the flow exists): over the bed, under
    // the aim lines.
    if (engine::GameObject* grid = scene.Find("TableGrid")) {
        grid->transform().SetPosition({0, kBed + 0.04f, 0});
        grid->transform().SetLocalScale({2 * L::kHalfLength, 1, 2 * L::kHalfWidth});
    }
    if (game.overlay) {
        game.overlay->transform().SetPosition({0, kBed + 0.06f, 0});
        game.overlay->transform().SetLocalScale({2 * L::kHalfLength, 1, 2 * L::kHalfWidth});
    }
}

} // namespace scenes
