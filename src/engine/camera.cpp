// Camera matrices and screen conversions (conventions in camera.h).
#include "engine/camera.h"

#include "engine/detmath.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace engine {

namespace {
constexpr const char* kDegenerate = "camera projection is degenerate";
}

void Camera::SetPixelSize(int width, int height) {
    // A refused size leaves the old width, height and aspect together, so the three still agree.
    if (width <= 0 || height <= 0) {
        Debug::LogWarning("camera pixel size must be positive", *this);
        return;
    }
    pixelWidth = width;
    pixelHeight = height;
    aspect = static_cast<float>(width) / static_cast<float>(height);
}

// The first enabled camera in the scene's search order wins; null when there is none.
Camera* Camera::main(const Scene& scene) {
    // Asked several times a frame: the search reuses one buffer rather than allocate.
    thread_local std::vector<Camera*> cameras;
    scene.FindAllInto<Camera>(cameras);
    for (Camera* c : cameras)
        if (c->enabled()) return c;
    return nullptr;
}

// A NaN in any of the float fields fails its comparison and so the whole test. Passing keeps the
// later divisions by aspect, pixel size, near minus far and the focal scale away from zero.
bool Camera::ProjectionValid() const {
    return fieldOfView > 0.0f && fieldOfView < 180.0f && nearClipPlane > 0.0f &&
           farClipPlane > nearClipPlane && aspect > 0.0f && pixelWidth > 0 && pixelHeight > 0;
}

float Camera::FocalScale() const {
    // There is no deterministic tangent; cos / sin of the half angle is its cotangent.
    const float half = fieldOfView * mathf::kDeg2Rad * 0.5f;
    // A 90 degree field of view gives 1, and 60 degrees about 1.73: a narrower view magnifies
    // more.
    return det::Cos(half) / det::Sin(half);
}

// Elements are stored column by column, so m[12] to m[14] hold the translation. Each is the camera
// position projected on that row's axis and negated, which puts the camera at the eye-space
// origin. A point 10 units along forward gets eye z = -10.
Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Quaternion q = t.rotation();
    const Vector3 p = t.position();
    const Vector3 r = q * Vector3::Right();
    const Vector3 u = q * Vector3::Up();
    const Vector3 f = q * Vector3::Forward();
    Matrix4x4 v;
    // Rows: right, up, -forward (the z flip into GL's right-handed eye space).
    v.m[0] = r.x, v.m[4] = r.y, v.m[8] = r.z, v.m[12] = -Vector3::Dot(r, p);
    v.m[1] = u.x, v.m[5] = u.y, v.m[9] = u.z, v.m[13] = -Vector3::Dot(u, p);
    v.m[2] = -f.x, v.m[6] = -f.y, v.m[10] = -f.z, v.m[14] = Vector3::Dot(f, p);
    v.m[3] = 0.0f, v.m[7] = 0.0f, v.m[11] = 0.0f, v.m[15] = 1.0f;
    return v;
}

Matrix4x4 Camera::projectionMatrix() const {
    Matrix4x4 p;
    if (!ProjectionValid()) {
        Debug::LogError(kDegenerate, *this);
        return p;
    }
    const float c = FocalScale();
    const float n = nearClipPlane, f = farClipPlane;
    // Only five elements are non-zero, so everything is cleared first, whatever a new matrix
    // holds.
    for (float& e : p.m)
        e = 0.0f;
    p.m[0] = c / aspect;
    p.m[5] = c;
    // Together with m[14] this maps the near plane to -1 and the far plane to 1 after the division
    // by w. With near 1 and far 3 the two are -2 and -3: eye z = -1 gives -1 / 1, and eye z = -3
    // gives 3 / 3.
    p.m[10] = (f + n) / (n - f);
    p.m[11] = -1.0f;
    p.m[14] = 2.0f * f * n / (n - f);
    return p;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    if (!ProjectionValid()) {
        Debug::LogError(kDegenerate, *this);
        return {};
    }
    const Matrix4x4 view = worldToCameraMatrix();
    const Matrix4x4 proj = projectionMatrix();
    const Vector3 eye = view.MultiplyPoint(world);
    // Clip x, y and w of a point with eye w = 1; w is the depth in front of the camera.
    const float cx = proj.m[0] * eye.x + proj.m[4] * eye.y + proj.m[8] * eye.z + proj.m[12];
    const float cy = proj.m[1] * eye.x + proj.m[5] * eye.y + proj.m[9] * eye.z + proj.m[13];
    // Matches the -1 in m[11] of the projection. A point in the camera's own plane has no
    // projection and is reported as the screen centre at depth 0. Behind the camera w is negative
    // and x and y come out mirrored, so check z before using them.
    const float w = -eye.z;
    if (w == 0.0f)
        return {0.5f * static_cast<float>(pixelWidth), 0.5f * static_cast<float>(pixelHeight), 0.0f};
    const float nx = cx / w, ny = cy / w;
    return {(nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth),
            (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight), w};
}

// Undoes the x and y mapping of WorldToScreenPoint. The result has forward part 1 and is not unit
// length, which lets callers scale it by a depth. They must check ProjectionValid first.
Vector3 Camera::CameraSpaceDirection(Vector2 screen) const {
    const float nx = screen.x / static_cast<float>(pixelWidth) * 2.0f - 1.0f;
    const float ny = screen.y / static_cast<float>(pixelHeight) * 2.0f - 1.0f;
    const float c = FocalScale();
    return {nx * aspect / c, ny / c, 1.0f};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Transform& t = transform();
    if (!ProjectionValid()) {
        Debug::LogError(kDegenerate, *this);
        return {t.position(), t.forward()};
    }
    const Vector3 local = CameraSpaceDirection(screen);
    const Vector3 dir = t.rotation() * local;
    // Scaling the unnormalized direction puts the origin exactly on the near plane, even at the
    // screen's edge; normalizing first would leave it short there.
    return {t.position() + dir * nearClipPlane, dir.Normalized()};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Transform& t = transform();
    if (!ProjectionValid()) {
        Debug::LogError(kDegenerate, *this);
        return t.position();
    }
    const Vector3 local = CameraSpaceDirection({screen.x, screen.y});
    // screen.z is depth along forward, not distance from the camera, so a result of
    // WorldToScreenPoint converts back. Depth 0 gives the camera position for any x and y.
    return t.position() + t.rotation() * (local * screen.z);
}

} // namespace engine
