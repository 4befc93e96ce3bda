// SPDX-License-Identifier: MIT
#include "platform/math.h"

#include <cstring>

namespace vorla {

namespace {

float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Rounding can leave 360 itself after the wrap of a tiny negative angle.
    return d >= 360.0f ? 0.0f : d;
}

// The turn about a unit axis. Most Euler turns leave two angles at zero, whose sine (of the same
// sign) and cosine are exact, so those skip the library calls.
Quat UnitAxisAngle(Vec3 n, float degrees) {
    const float half = degrees * kDegToRad * 0.5f;
    const float s = half == 0 ? half : std::sin(half);
    const float c = half == 0 ? 1.0f : std::cos(half);
    return {n.x * s, n.y * s, n.z * s, c};
}

}  // namespace

Quat Quat::AxisAngle(Vec3 axis, float degrees) { return UnitAxisAngle(Normalize(axis), degrees); }

Quat Quat::Euler(Vec3 d) {
    // The basis axes are of unit length already: normalising them gives them back bit for bit.
    const Quat qx = UnitAxisAngle({1, 0, 0}, d.x);
    const Quat qy = UnitAxisAngle({0, 1, 0}, d.y);
    const Quat qz = UnitAxisAngle({0, 0, 1}, d.z);
    return qy * qx * qz;
}

Quat EulerTurn::operator()(Vec3 degrees) {
    // Compared bit for bit, so the turn is always the one Euler makes of these very angles.
    if (!made_ || std::memcmp(&degrees, &degrees_, sizeof degrees) != 0) {
        degrees_ = degrees;
        turn_ = Quat::Euler(degrees);
        made_ = true;
    }
    return turn_;
}

Vec3 Quat::EulerAngles() const {
    // Matrix of R = Ry * Rx * Rz; x comes from m12 = -sin(x), y from m02/m22 and z from m10/m11.
    const float m02 = 2 * (x * z + w * y), m22 = 1 - 2 * (x * x + y * y);
    const float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z);
    const float m12 = 2 * (y * z - w * x);
    const float m00 = 1 - 2 * (y * y + z * z), m20 = 2 * (x * z - w * y);
    const float sx = Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) > 0.99999f) {
        // Gimbal lock: z folds into y.
        ex = std::asin(sx);
        ey = std::atan2(-m20, m00);
        ez = 0;
    } else {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

Vec3 Quat::Rotate(Vec3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    const Vec3 q{x, y, z};
    const Vec3 t = Cross(q, v) * 2.0f;
    return v + t * w + Cross(q, t);
}

Quat Normalize(Quat q) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len < 1e-12f) return {};
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Mat4 Mat4::Trs(Vec3 t, Quat q, Vec3 s) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat4 r;
    r.m[0] = (1 - 2 * (y * y + z * z)) * s.x;
    r.m[1] = 2 * (x * y + w * z) * s.x;
    r.m[2] = 2 * (x * z - w * y) * s.x;
    r.m[3] = 0;
    r.m[4] = 2 * (x * y - w * z) * s.y;
    r.m[5] = (1 - 2 * (x * x + z * z)) * s.y;
    r.m[6] = 2 * (y * z + w * x) * s.y;
    r.m[7] = 0;
    r.m[8] = 2 * (x * z + w * y) * s.z;
    r.m[9] = 2 * (y * z - w * x) * s.z;
    r.m[10] = (1 - 2 * (x * x + y * y)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    // Left-handed: the camera looks along +z, depth maps to [-1, 1].
    const float k = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    Mat4 r;
    for (float& v : r.m) v = 0;
    r.m[0] = k / aspect;
    r.m[5] = k;
    r.m[10] = (f + n) / (f - n);
    r.m[11] = 1;
    r.m[14] = -2 * f * n / (f - n);
    return r;
}

Mat4 Mat4::View(Vec3 eye, Quat r) { return Trs(eye, r, Vec3::One()).InverseAffine(); }

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

void Mat4::TransformHomogeneous(Vec3 p, float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
}

Mat4 Mat4::InverseAffine() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    const float inv = det != 0 ? 1.0f / det : 0.0f;
    Mat4 r;
    r.m[0] = A * inv;
    r.m[1] = B * inv;
    r.m[2] = C * inv;
    r.m[4] = -(b * i - c * h) * inv;
    r.m[5] = (a * i - c * g) * inv;
    r.m[6] = -(a * h - b * g) * inv;
    r.m[8] = (b * f - c * e) * inv;
    r.m[9] = -(a * f - c * d) * inv;
    r.m[10] = (a * e - b * d) * inv;
    r.m[3] = r.m[7] = r.m[11] = 0;
    r.m[15] = 1;
    const Vec3 t{m[12], m[13], m[14]};
    const Vec3 it = r.TransformVector(t);
    r.m[12] = -it.x;
    r.m[13] = -it.y;
    r.m[14] = -it.z;
    return r;
}

}  // namespace vorla
