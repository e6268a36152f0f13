// ObjectLockMode: the view mode the whole game coordinates through (home screen,
// flights, aiming, frozen after a strike), and ObjectLockModeHolder, the seam that
// lets the simulation freeze aiming without seeing the game layer.
//
//   struct AimView : Veltrane::Snooker::ObjectLockModeHolder { ... };  // game layer
//   engine->ObjectPositionController = &aimView;   // the engine writes Static after a shot
//
// The aim view controller above the simulation derives from the holder; the
// simulation only ever writes m_CurrentObjectLockMode.
#pragma once

#include <cstdint>

namespace Veltrane::Snooker {

// Values are stored with the settings, so they never change.
enum class ObjectLockMode : std::int32_t {
    Null = 0,          // home screen
    LockOnWhite = 1,   // the player aims; touch aiming works only here
    Static = 2,        // from a strike until the next attempt
    TransformHome = 3, // the camera flies home
    TransformGame = 4, // the camera flies to the table
};

// Owner of the current view mode. A plain base class, not a component: the game's
// aim view controller is the component and derives from it.
class ObjectLockModeHolder {
public:
    virtual ~ObjectLockModeHolder() = default;

    ObjectLockMode m_CurrentObjectLockMode = ObjectLockMode::Null;
};

} // namespace Veltrane::Snooker
