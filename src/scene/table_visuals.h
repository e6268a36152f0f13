// What the renderer draws of the table: gives the built game's cloth, cushions, jaws,
// rails, pockets and balls their MeshRenderers (mesh names the render backend knows:
// "Cloth", "Cushion", "Jaw", "Rail", "PocketHole", "Ball"), sized through their
// transforms' scale, and sizes the ghost ball, the assist-line overlay and the grid
// assist ("TableGrid", when the flow has built it) to the table. The room is one
// subtree, "Room" (floor, walls, the lamp over the table); the table's legs stand on its floor.
//
//   engine::Scene scene;
//   scenes::GameScene game = scenes::BuildGame(scene);
//   scenes::AddTableVisuals(scene, game);     // before scene.Start()
//
// Headless runs skip it: nothing here takes part in the game, only in the picture.
#pragma once

#include "engine/renderer.h"
#include "engine/scene.h"
#include "scene/hud_data.h"

namespace scenes {

struct TableVisualsData {
    // Linear colours.
    static constexpr engine::Color kCloth{0.018f, 0.2f, 0.035f, 1.0f};
    static constexpr engine::Color kCushionCloth{0.016f, 0.17f, 0.03f, 1.0f};
    static constexpr engine::Color kWood{0.075f, 0.02f, 0.007f, 1.0f};
    static constexpr engine::Color kFloor{0.03f, 0.018f, 0.011f, 1.0f};
    static constexpr engine::Color kWall{0.05f, 0.045f, 0.04f, 1.0f};
    static constexpr engine::Color kLamp{1.0f, 0.95f, 0.85f, 1.0f};
    static constexpr engine::Color kLampShade{0.02f, 0.025f, 0.02f, 1.0f};
    static constexpr engine::Color kCueBall{0.85f, 0.84f, 0.74f, 1.0f};
    static constexpr engine::Color kRed{0.55f, 0.006f, 0.008f, 1.0f};
    // Yellow, green, brown, blue, pink, black: TableScene::colourBalls' order.
    static constexpr engine::Color kColours[6] = {
        {0.85f, 0.6f, 0.01f, 1.0f},  {0.004f, 0.2f, 0.05f, 1.0f}, {0.2f, 0.06f, 0.012f, 1.0f},
        {0.01f, 0.05f, 0.55f, 1.0f}, {0.9f, 0.28f, 0.4f, 1.0f},   {0.003f, 0.003f, 0.003f, 1.0f},
    };
    // Wooden rails outside the cushions' backs, and the apron below them (cm).
    static constexpr float kCushionDepth = 5.0f;  // nose to back, as the renderer's cushion mesh
    static constexpr float kCushionHeight = 4.6f; // top above the bed, as the cushion mesh
    static constexpr float kRailWidth = 13.0f;
    static constexpr float kApronDepth = 16.0f;
    static constexpr float kFloorBelowBed = 80.0f;
    // The room round the table: walls this far from the table's centre, this high over
    // the floor, so that no view out of the table's area shows a void (cm).
    static constexpr float kRoomHalfLength = 420.0f, kRoomHalfWidth = 330.0f, kRoomHeight = 420.0f;
    // The lamp over the table, its glowing underside this far over the bed (above every
    // camera, so no view looks at the table through it); the mesh
    // shader's kLamp* constants light the room from the same rect (keep them equal).
    static constexpr float kLampHalfLength = 100.0f, kLampHalfWidth = 45.0f, kLampOverBed = 240.0f;
    static constexpr float kLegSide = 14.0f;
    // A pocket's opening drawn a little wider than its capture circle, which a ball's
    // centre must reach: the ball's edge goes over the rim first.
    static constexpr float kPocketDrawScale = 1.4f;
    // How far below the bed a pocket's drop ends (cm): deep enough to swallow a ball,
    // above the apron's underside so the hole stays inside the table's body.
    static constexpr float kPocketDepth = 10.0f;
};

void AddTableVisuals(engine::Scene& scene, const GameScene& game);

} // namespace scenes
