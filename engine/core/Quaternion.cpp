/*
 * Builds rotations from angles and directions, blends them, and reads angles back. A zero axis or
 * zero forward gives the identity. Since q and -q are the same rotation, comparing and blending
 * first bring both inputs onto the same side. Euler and EulerAngles share one order, heading *
 * pitch * roll, and must change together.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Matrix4x4.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() < 0.5f) return Identity();
    float half = degrees * DEG2RAD * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float pitch, float heading, float roll) {
    return AngleAxis(heading, Vector3::Up()) * AngleAxis(pitch, Vector3::Right()) *
           AngleAxis(roll, Vector3::Forward());
}

// Needs perpendicular unit vectors with Cross(r, u) equal to f. The branches pick a large
// component to take the root of, so the divisor s stays well away from zero. A half turn about y
// has diagonal -1, 1, -1: the trace is -1, and the m11 branch gives s = 4 and q = (0, 1, 0, 0).
static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() < 0.5f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    // A zero up also ends here, since its cross product vanishes too.
    if (r.SqrMagnitude() < 1e-10f) {
        // Looking straight along `up`: pick a right axis from the heading.
        return FromToRotation(Vector3::Forward(), f);
    }
    r = r.Normalized();
    // Recomputed because the given up need not be perpendicular to forward; forward is kept and up
    // only approximated.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return Identity();
    if (d < -1.0f + 1e-6f) {
        // Half a turn has no unique axis and the formula below would shrink to zero. An axis
        // perpendicular to a serves; Right fails when a lies along it, hence Up.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Gives the half angle without trigonometry: from x to y, c = (0, 0, 1) and d = 0, so (0, 0,
    // 1, 1) normalized is 90 degrees about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // Rotations less than about 0.16 degrees apart count as equal.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * RAD2DEG;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal inputs make sin(theta), a divisor below, tiny; a straight blend is close enough
    // here.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Catches the 0 that Angle returns for near-equal rotations, which would be a divisor below.
    if (angle < 1e-4f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

bool Quaternion::IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

static float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 stays -90 and becomes 270 here.
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;  // fold -0.00001 and 359.99999 onto 0
    return d;
}

Vector3 Quaternion::EulerAngles() const {
    Matrix4x4 r = Matrix4x4::Rotate(Normalized());
    // r = Ry * Rx * Rz: r(1,2) = -sin(pitch).
    float sp = -r(1, 2);
    float pitch, heading, roll;
    // With pitch near 90 or -90, heading and roll turn about the same axis, so roll is set to 0
    // and heading takes the whole turn. The branch also keeps asin away from arguments beyond 1.
    if (std::fabs(sp) > 0.99999f) {
        pitch = std::copysign(PI * 0.5f, sp);
        roll = 0.0f;
        heading = std::atan2(-r(2, 0), r(0, 0));
    } else {
        pitch = std::asin(sp);
        heading = std::atan2(r(0, 2), r(2, 2));
        roll = std::atan2(r(1, 0), r(1, 1));
    }
    return {Wrap360(pitch * RAD2DEG), Wrap360(heading * RAD2DEG), Wrap360(roll * RAD2DEG)};
}

}  // namespace engine
