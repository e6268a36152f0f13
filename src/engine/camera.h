// The view camera: a perspective projection at its object's transform.
//
//   auto* cam = scene.CreateObject("Camera")->AddComponent<engine::Camera>();
//   cam->fieldOfView = 40.0f;          // vertical, degrees
//   cam->SetPixelSize(1280, 720);      // the platform, at start and on every resize
//   engine::Camera* view = engine::Camera::main(scene);
//   engine::Vector3 s = view->WorldToScreenPoint(ballPosition);
//
// Conventions. The scene is left-handed with y up and the camera looks along its
// +z (forward). GL's eye space is right-handed and looks along -z, so the view
// matrix is the inverse of the camera's pose followed by a flip of z; the projection
// is GL's usual one, mapping the visible depths to clip z in [-w, w]. Only this file
// and the render backend know about the flip. Screen points are pixels with the
// origin at the bottom-left corner and y up (the platform flips window
// coordinates); a screen point's z is the depth in scene units in front of the
// camera, negative behind it.
#pragma once

#include "engine/object.h"
#include "engine/renderer.h"

namespace engine {

class Scene;

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Cloneable<Camera> {
public:
    float fieldOfView = 60.0f; // vertical, degrees, in (0, 180)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float aspect = 16.0f / 9.0f; // width / height of the viewport
    int pixelWidth = 1920;
    int pixelHeight = 1080;
    Color backgroundColor = Color::Black();

    // Sets the viewport size in pixels and the aspect that follows from it.
    void SetPixelSize(int width, int height);

    // The first enabled camera on an active object, in hierarchy order; null if none.
    static Camera* main(const Scene& scene);

    // World to GL eye space (see the conventions above).
    Matrix4x4 worldToCameraMatrix() const;
    // GL perspective projection from fieldOfView, aspect and the clip planes. A
    // degenerate set-up logs "camera projection is degenerate" (naming the camera's
    // object) and gives identity.
    Matrix4x4 projectionMatrix() const;

    // Pixels (bottom-left origin) and depth in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The ray from the near plane through a screen point, for picking.
    Ray ScreenPointToRay(Vector2 screen) const;
    // The world point at screen (x, y) and depth z in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

private:
    bool ProjectionValid() const;
    // Cotangent of half the vertical field of view.
    float FocalScale() const;
    // The direction in the camera's own (left-handed, +z forward) space that passes
    // through a screen point, with z = 1.
    Vector3 CameraSpaceDirection(Vector2 screen) const;
};

} // namespace engine
