// The Progress window's scene data and assembly: its button on the home screen, the
// window (a backdrop that takes every press meant for the home screen behind it, the
// texts, the two plots with their captions, Close and Export) laid out for a wide screen
// and, upright, in one column.
//
//   scenes::ProgressScene p = scenes::BuildProgress(scene, canvas, home, log, exportShots);
//   p.openButton->onClick.Invoke();   // the window, filled from the log
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "settings/progress_screen.h"
#include "training/shot_log.h"

namespace scenes {

struct ProgressScene {
    engine::Button* openButton = nullptr; // on the home screen
    engine::GameObject* window = nullptr; // hidden until opened
    engine::Button* closeButton = nullptr;
    engine::Button* exportButton = nullptr; // only when an export hook is given
    Veltrane::Snooker::ProgressScreen* screen = nullptr;
};

ProgressScene BuildProgress(engine::Scene& scene, engine::GameObject* canvas, engine::GameObject* home,
                            std::function<const Veltrane::Snooker::Training::ShotLog&()> log,
                            std::function<std::string()> exportShots);

} // namespace scenes
