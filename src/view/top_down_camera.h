// TopDownCamera: the table seen from straight above, for looking back at a shot. It
// borrows the view camera while on and gives its pose and field of view back when off.
//
//   top->Camera = viewCamera;                  // the engine::Camera the game draws with
//   top->HalfExtent = {halfLength, halfWidth}; // what must show: the bed and cushions
//   top->Enter();                              // saves the camera's pose
//   top->Place();                              // each frame while on: fits the table
//   top->Leave();                              // the pose and field of view as they were
//
// The table is fitted into the screen between the margins the controls keep (fractions
// of the screen), its long side along the screen's longer side, so a phone held
// upright shows it upright. Placing works through the camera's own projection, so it
// holds for any axis convention and any screen shape.
#pragma once

#include <vector>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"

namespace Veltrane::Snooker {

class TopDownCamera : public engine::Cloneable<TopDownCamera> {
public:
    // ---- Scene data ----
    engine::Camera* Camera = nullptr;
    engine::Vector3 Centre{};     // the bed's centre, world
    engine::Vector2 HalfExtent{}; // half the length (world x) and width (world z) to show
    // What the controls keep clear: fractions of the screen's height above and below,
    // of its width either side; by the screen's shape.
    struct Margins {
        float Top = 0.0f, Bottom = 0.0f, Side = 0.0f;
        // A narrow lens: little perspective, so the paths read as on a plan; wide
        // enough that the camera stays within the room's lit height.
        float FieldOfView = 30.0f;
    };
    Margins Landscape, Upright;
    // Shown from above they would stand in the way (the cue stick over the cue ball):
    // hidden while on, each back as it was after.
    std::vector<engine::GameObject*> HiddenWhileOn;

    bool On() const { return m_On; }
    void Enter();
    void Leave();
    // Puts the camera above the table for the camera's present pixel size.
    void Place();

private:
    bool m_On = false;
    engine::Vector3 m_SavedPosition{};
    engine::Quaternion m_SavedRotation{};
    float m_SavedFieldOfView = 0.0f;
    float m_SavedFarClip = 0.0f;
    std::vector<bool> m_WasShown;
};

} // namespace Veltrane::Snooker
