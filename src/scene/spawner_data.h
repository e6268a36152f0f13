// The object-ball spawner's scene data for the full-size table: which ball stands on
// which spot, the pockets each ball is meant to be potted into, and the ranges of the
// six spawn conditions.
//
//   auto* spawner = scene.CreateObject("Spawner")->AddComponent<BallSpawner>();
//   scenes::ConfigureSpawner(*spawner, table);
//   spawner->Engine = engine;   // the table's simulation engine, wired by the caller
#pragma once

#include "scene/table_scene.h"
#include "setup/ball_spawner.h"

namespace scenes {

// Fills the seven ball infos (object, ball, spot, target pockets) from the table and
// sets the six conditions. Leaves Engine, the modes and TargetPocket alone.
void ConfigureSpawner(Veltrane::Snooker::BallSpawner& spawner, const TableScene& table);

} // namespace scenes
