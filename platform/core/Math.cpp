/*
 * Builds, blends and converts the rotations and matrices declared in Math.h. Rotations come from
 * axis-angle, Euler, look or from-to input, and degenerate input such as a zero direction gives
 * the identity instead of a division by zero. Mat4::trs turns a quaternion into matrix columns,
 * and view builds on it. Matrices act on column vectors, so in a product the right-hand factor
 * applies first.
 */
#include "platform/core/Math.h"

#include <algorithm>

namespace ph {

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 a = axis.normalized();
    if (a.sqrLength() == 0) return identity();
    // A quaternion holds the half angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    Quat qx = axisAngle(Vec3::right(), d.x);
    Quat qy = axisAngle(Vec3::up(), d.y);
    Quat qz = axisAngle(Vec3::forward(), d.z);
    // eulerAngles() is derived from this order of factors, so the two must change together.
    return (qy * qx * qz).normalized();
}

Quat Quat::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    // Written as !(n > ...) so that NaN fails the test as well as a near-zero length.
    if (!(n > 1e-12f) || !std::isfinite(n)) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() == 0) return identity();
    Vec3 r = cross(up, f);
    // A zero `up` lands here too. With f and `up` both +y the spare axis is +z, giving r = (-1, 0,
    // 0) and u = (0, 0, 1).
    if (r.sqrLength() < 1e-12f) {
        // Looking straight along `up`: any right vector perpendicular to f will do.
        r = cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::forward(), f);
    }
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f -> quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The trace equals 4*w*w - 1. Each branch takes the root for a component well away from zero,
    // because s, four times that component, is the divisor. A half turn about y has the diagonal
    // (-1, 1, -1) and trace -1, so it takes the m11 branch with s = 4 and y = 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::fromTo(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite vectors have no single axis, and 1 + d below would be near zero. Any axis
    // perpendicular to a serves; for a along x the first cross product vanishes and up is used.
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
        return axisAngle(axis, 180.0f);
    }
    Vec3 c = cross(a, b);
    // This is the half-angle quaternion before scaling: at 90 degrees c has length 1 and w is 1,
    // which normalises to 0.707 each. A zero input vector ends as the identity.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

static float wrap360(float deg) {
    // fmod keeps the sign, so -90 needs the added turn to become 270. A tiny negative angle then
    // lands at or just under 360 and is returned as 0.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 359.9999f) r = 0;
    return r;
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Matrix elements needed for y * x * z order.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    // m12 is minus the sine of the pitch. Rounding can push it past 1, where asin gives NaN.
    float sx = clampf(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        // m02 and m22 share the factor cos(pitch), which is positive here and cancels in atan2; so
        // do m10 and m11. Pitch stays within -90..90, so euler(100, 0, 0) reads back as (80, 180,
        // 180), the same rotation.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        ey = std::atan2(-m20, m00);
        // At pitch 90 only yaw minus roll matters: euler(90, 30, 10) reads back with a yaw of 20.
        ez = 0;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

float angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value; min keeps acos within its domain.
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    // Near 1 acos magnifies rounding, so rotations closer than about 0.16 degrees count as equal.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat slerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat b = bIn;
    float d = dot(a, b);
    // Negating b keeps its rotation and takes the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(th) would be close to zero here as a divisor. The branch also keeps values above 1 from
    // acos.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Mat4 Mat4::trs(Vec3 t, const Quat& q, Vec3 s) {
    Mat4 r;
    Vec3 cx = q * Vec3{s.x, 0, 0};
    Vec3 cy = q * Vec3{0, s.y, 0};
    Vec3 cz = q * Vec3{0, 0, s.z};
    r.m[0][0] = cx.x; r.m[0][1] = cx.y; r.m[0][2] = cx.z; r.m[0][3] = 0;
    r.m[1][0] = cy.x; r.m[1][1] = cy.y; r.m[1][2] = cy.z; r.m[1][3] = 0;
    r.m[2][0] = cz.x; r.m[2][1] = cz.y; r.m[2][2] = cz.z; r.m[2][3] = 0;
    r.m[3][0] = t.x;  r.m[3][1] = t.y;  r.m[3][2] = t.z;  r.m[3][3] = 1;
    return r;
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    // Left-handed view space (+z into the screen), OpenGL clip space.
    Mat4 r;
    float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    // Clears the identity a Mat4 starts with; a 1 left in m[3][3] would add to the clip w, which
    // must be view z alone.
    for (auto& c : r.m) for (float& v : c) v = 0;
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    // After the divide by w, z = n maps to -1 and z = f to 1. With n = 1 and f = 3 the clip z is
    // 2z - 3, giving -1/1 and 3/3.
    r.m[2][2] = (f + n) / (f - n);
    r.m[2][3] = 1;
    r.m[3][2] = -2 * f * n / (f - n);
    return r;
}

Mat4 Mat4::ortho(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0][0] = 2 / (rt - l);
    r.m[1][1] = 2 / (t - b);
    r.m[2][2] = 2 / (f - n);
    r.m[3][0] = -(rt + l) / (rt - l);
    r.m[3][1] = -(t + b) / (t - b);
    r.m[3][2] = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::view(Vec3 eye, const Quat& rotation) {
    // The conjugate is the inverse only for a unit quaternion, so `rotation` must be normalised.
    Quat inv = rotation.conjugate();
    Mat4 r = trs(Vec3{}, inv, Vec3::one());
    Vec3 t = inv * (-eye);
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

// Leaves out the fourth row and the divide by w, so it suits affine matrices, not a projection.
Vec3 Mat4::transformPoint(Vec3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::transformVector(Vec3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::inverse() const {
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A nearly singular matrix yields the identity: a uniform scale of 1e-7 has the determinant
    // 1e-21.
    if (std::fabs(det) < 1e-20f) return r;
    float id = 1.0f / det;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * id;
    return r;
}

}  // namespace ph
