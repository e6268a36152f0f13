// Quaternion maths for the transforms, on the deterministic trig.
#include "engine/math.h"

#include "engine/detmath.h"

namespace engine {

Quaternion Quaternion::Euler(Vector3 d) {
    const float hx = d.x * mathf::kDeg2Rad * 0.5f;
    const float hy = d.y * mathf::kDeg2Rad * 0.5f;
    const float hz = d.z * mathf::kDeg2Rad * 0.5f;
    const Quaternion qx{det::Sin(hx), 0.0f, 0.0f, det::Cos(hx)};
    const Quaternion qy{0.0f, det::Sin(hy), 0.0f, det::Cos(hy)};
    const Quaternion qz{0.0f, 0.0f, det::Sin(hz), det::Cos(hz)};
    // Rotating v by qy*qx*qz applies z, then x, then y.
    return qy * (qx * qz);
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n <= 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0.0f) {
        // Looking straight along `up`: any right vector will do; pick one that is stable.
        r = Vector3::Cross(Vector3::Forward(), f).Normalized();
        if (r.SqrMagnitude() == 0.0f) r = Vector3::Right();
    }
    const Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f, to a quaternion (trace method).
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Vector3 Quaternion::EulerAngles() const {
    // For R = Ry(b) Rx(a) Rz(c): m12 = -sin a, m02/m22 = tan b, m10/m11 = tan c.
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m02 = 2.0f * (x * z + w * y);
    const float m10 = 2.0f * (x * y + w * z);
    const float m11 = 1.0f - 2.0f * (x * x + z * z);
    const float m12 = 2.0f * (y * z - w * x);
    const float m20 = 2.0f * (x * z - w * y);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    const float s = mathf::Clamp(-m12, -1.0f, 1.0f);
    float ax = det::Asin(s);
    float ay, az;
    if (s < 0.99999f && s > -0.99999f) {
        ay = det::Atan2(m02, m22);
        az = det::Atan2(m10, m11);
    } else {
        // Gimbal lock: the yaw and roll turn about the same axis; put it all in yaw.
        ay = det::Atan2(-m20, m00);
        az = 0.0f;
    }
    return {mathf::Repeat360(ax * mathf::kRad2Deg), mathf::Repeat360(ay * mathf::kRad2Deg),
            mathf::Repeat360(az * mathf::kRad2Deg)};
}

float mathf::Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f); // exact, so deterministic
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r = 0.0f; // -tiny + 360 rounds up to 360
    return r + 0.0f;           // -0 becomes +0
}

} // namespace engine
