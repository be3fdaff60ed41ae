/*
 * Implements the engine's damping, vector, quaternion, matrix, colour and random number
 * arithmetic. Angles go in and out in degrees and become radians only around the trigonometry.
 * Matrices are stored column by column and multiply column vectors, so in a product the right-hand
 * factor acts first; the Euler functions depend on that order agreeing in both directions.
 * Zero-length or singular input is mostly caught by small thresholds that give a fixed fallback,
 * such as the identity. State carried from call to call is limited to the caller's damping
 * velocity and the generator's two words.
 */
#include <cmath>
#include <cstdio>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"

namespace engine {

// ---------------------------------------------------------------- scalars

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // The floor keeps omega finite when smoothTime is zero or negative. A deltaTime of zero or
    // less leaves velocity untouched, and the division by deltaTime further down depends on that
    // early return.
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0.0f) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Speed is limited by limiting the distance the spring sees. The target moves nearer to match,
    // which is why originalTo keeps the real one for the overshoot test.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        // Output now equals originalTo, so the velocity below comes out as zero and the next call
        // starts at rest.
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed) {
    // Restates the target relative to current, so the spring follows the difference DeltaAngle
    // gives. The result is not wrapped, so it can leave the 0 to 360 range.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

// ---------------------------------------------------------------- vectors

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.Magnitude();
    // Returning target itself makes arrival exact, and the EPSILON test keeps the division below
    // away from zero. A negative maxDelta moves away from the target.
    if (dist <= maxDelta || dist < EPSILON) return target;
    return current + d / dist * maxDelta;
}

float Vector3::Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1 or -1, where acos would give NaN.
    return std::acos(std::clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * RAD2DEG;
}

Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float sq = n.SqrMagnitude();
    // Dividing by the squared length means n need not be a unit vector. A zero n gives zero, so
    // ProjectOnPlane then returns v unchanged.
    return sq < 1e-15f ? Zero() : n * (Dot(v, n) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f)); }

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    float la = a.Magnitude(), lb = b.Magnitude();
    // Length and direction are blended apart: the length goes linearly from la to lb while the
    // direction turns at an even rate.
    float len = la + (lb - la) * t;
    if (la < EPSILON || lb < EPSILON) return LerpUnclamped(a, b, t);
    Vector3 da = a / la, db = b / lb;
    float d = std::clamp(Dot(da, db), -1.0f, 1.0f);
    float theta = std::acos(d);
    if (theta < 1e-4f) return LerpUnclamped(da, db, t).Normalized() * len;
    Vector3 axis = Cross(da, db);
    // Nearly equal directions have returned already, so a tiny cross product here can only mean
    // opposite ones. Right serves as the helper unless da lies close to the x axis, where that
    // cross product would vanish too.
    if (axis.SqrMagnitude() < 1e-10f) {
        // Opposite directions: turn about any axis perpendicular to a.
        axis = Cross(da, std::fabs(da.x) < 0.9f ? Right() : Up());
    }
    Quaternion q = Quaternion::AngleAxis(theta * t * RAD2DEG, axis.Normalized());
    return (q * da) * len;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0.0f) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float sq = change.SqrMagnitude();
    // Scales the whole vector rather than each component, so the speed limit does not bend the
    // path.
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = target + (change + temp) * decay;
    // A positive dot product means the output lies beyond the target as seen from current. The
    // step then ends on the target with zero velocity.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

// ---------------------------------------------------------------- quaternions

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // A normalized axis has a squared length of about 1; anything under 0.5 had no usable
    // direction.
    if (n.SqrMagnitude() < 0.5f) return Identity();
    // Quaternions hold half the angle: 90 degrees about y gives (0, 0.707, 0, 0.707).
    float half = degrees * DEG2RAD * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float pitch, float heading, float roll) {
    // Applied to a vector, roll acts first, then pitch, then heading. EulerAngles takes the matrix
    // apart in this same order, so change both together.
    return AngleAxis(heading, Vector3::Up()) * AngleAxis(pitch, Vector3::Right()) *
           AngleAxis(roll, Vector3::Forward());
}

static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves for a component that is not near zero and makes s four times that
    // component, so the divisions stay accurate. A half turn about y has a diagonal of -1, 1, -1
    // and a trace of -1; it takes the m11 branch, where s is 4 and y is 1.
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
    if (r.SqrMagnitude() < 1e-10f) {
        // Looking straight along `up`: pick a right axis from the heading.
        return FromToRotation(Vector3::Forward(), f);
    }
    r = r.Normalized();
    // Made from f and r, so the basis is orthonormal even when `up` is not perpendicular to
    // forward.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return Identity();
    if (d < -1.0f + 1e-6f) {
        // Opposite vectors have no cross product to turn about, so a half turn is made about a
        // perpendicular axis: one built from Right, or from Up when a lies along Right.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), in the ratio of the half
    // angle's sine and cosine, so normalizing is enough. At 90 degrees both are 1 and become
    // 0.707.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // The absolute value is there because q and -q are the same rotation. The dot product is the
    // cosine of half the angle, hence the doubling. The cut-off reports angles below about 0.16
    // degrees as 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * RAD2DEG;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Negating b keeps the same rotation but makes the blend take the shorter way round.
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
    // Within about 3.6 degrees of rotation sin(theta) gets small enough to make the division below
    // imprecise, and a normalized linear blend is practically the same.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    // For rotations 90 degrees apart, theta is 45 degrees; at t = 0.5 both weights are 0.383 /
    // 0.707, about 0.541.
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle gives 0 below about 0.16 degrees, so `to` is returned there whatever maxDegrees is,
    // and the division never sees zero.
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
    // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;  // fold -0.00001 and 359.99999 onto 0
    return d;
}

Vector3 Quaternion::EulerAngles() const {
    Matrix4x4 r = Matrix4x4::Rotate(Normalized());
    // r = Ry * Rx * Rz: r(1,2) = -sin(pitch).
    float sp = -r(1, 2);
    float pitch, heading, roll;
    // With pitch at 90 degrees up or down, heading and roll turn about the same axis and cannot be
    // told apart. Roll is set to 0 and heading takes both: pitch 90, heading 50, roll 20 comes
    // back as 90, 30, 0.
    if (std::fabs(sp) > 0.99999f) {
        pitch = std::copysign(PI * 0.5f, sp);
        roll = 0.0f;
        heading = std::atan2(-r(2, 0), r(0, 0));
    } else {
        // asin gives -90 to 90, so after wrapping, a pitch of -30 is returned as 330.
        pitch = std::asin(sp);
        heading = std::atan2(r(0, 2), r(2, 2));
        roll = std::atan2(r(1, 0), r(1, 1));
    }
    return {Wrap360(pitch * RAD2DEG), Wrap360(heading * RAD2DEG), Wrap360(roll * RAD2DEG)};
}

// ---------------------------------------------------------------- matrices

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Expects a unit quaternion; EulerAngles normalizes before calling for that reason. The untouched
// fourth row and column stay those of the identity.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r(0, 0) = 1 - 2 * (yy + zz);
    r(0, 1) = 2 * (xy - wz);
    r(0, 2) = 2 * (xz + wy);
    r(1, 0) = 2 * (xy + wz);
    r(1, 1) = 1 - 2 * (xx + zz);
    r(1, 2) = 2 * (yz - wx);
    r(2, 0) = 2 * (xz - wy);
    r(2, 1) = 2 * (yz + wx);
    r(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns equals multiplying by a scale matrix on the right: scale acts first,
        // then rotation, then translation.
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovY * DEG2RAD * 0.5f);
    Matrix4x4 r;
    // Clears the identity's ones; the one at (3, 3) would otherwise add to w, which must equal the
    // view z alone.
    r.m = {};
    r(0, 0) = t / aspect;
    r(1, 1) = t;
    // View space looks along +z; clip z in [-w, w] as OpenGL expects.
    r(2, 2) = (f + n) / (f - n);
    // Near lands on -1 and far on 1 after the divide by w. With n = 1 and f = 3 the row is 2z - 3:
    // z = 1 gives -1 / 1 and z = 3 gives 3 / 3.
    r(2, 3) = -2.0f * f * n / (f - n);
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Orthographic(float l, float rgt, float b, float t, float n, float f) {
    Matrix4x4 r;
    r(0, 0) = 2.0f / (rgt - l);
    r(1, 1) = 2.0f / (t - b);
    // Positive, since depth grows along +z here as in Perspective. With n = 1 and f = 3, z becomes
    // z - 2, from -1 to 1.
    r(2, 2) = 2.0f / (f - n);
    r(0, 3) = -(rgt + l) / (rgt - l);
    r(1, 3) = -(t + b) / (t - b);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // Where w is almost zero there is no finite point, so the undivided coordinates are returned.
    return std::fabs(r.w) > 1e-12f ? r.XYZ() / r.w : r.XYZ();
}

// Ignores the bottom row and the divide, so it suits matrices such as TRS makes, not a perspective
// one.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation column, as directions have no position. Rotation and scale still
// apply, so length can change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r(row, c) = (*this)(c, row);
    return r;
}

// Builds the adjugate from cofactors, then divides by the determinant.
Matrix4x4 Matrix4x4::Inverse() const {
    const auto& a = m;
    std::array<float, 16> inv{};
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
    Matrix4x4 r;
    // A singular matrix yields the identity, with no signal to the caller. The threshold is
    // absolute: a uniform scale of 1e-7 has a determinant of 1e-21 and counts as singular.
    if (std::fabs(det) < 1e-20f) return r;
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
    return r;
}

// ---------------------------------------------------------------- colours

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> Color::ParseHtml(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    int digits[8];
    // This length check must come before the loop, which writes to an array of eight.
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        digits[i] = HexDigit(text[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    auto channel = [&](int i) -> float {
        // Times 17 repeats the digit: 8 becomes 136, the same as 88 in the long form.
        if (text.size() <= 4) return (digits[i] * 17) / 255.0f;
        return (digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
    };
    Color c{channel(0), channel(1), channel(2), 1.0f};
    if (text.size() == 4 || text.size() == 8) c.a = channel(3);
    return c;
}

// Rounds to nearest, so 0.5 becomes 128. The clamp keeps every channel to two hex digits, which
// the callers' buffers are sized for.
static int ToByte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Gives no leading '#', which ParseHtml requires.
std::string Color::ToHtmlRGB() const {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", ToByte(r), ToByte(g), ToByte(b));
    return buf;
}

std::string Color::ToHtmlRGBA() const {
    char buf[10];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", ToByte(r), ToByte(g), ToByte(b), ToByte(a));
    return buf;
}

Color Color::Lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---------------------------------------------------------------- random

static uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// SplitMix advances seed through the reference and maps different states to different outputs, so
// the two words differ and cannot both be zero, a state xorshift could never leave.
void Random::Seed(uint64_t seed) {
    state_[0] = SplitMix(seed);
    state_[1] = SplitMix(seed);
}

uint64_t Random::NextU64() {
    // xorshift128+
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state_[1] + s0;
}

int Random::Range(int lo, int hi) {
    // An empty range returns lo without drawing, so the sequence does not advance.
    if (hi <= lo) return lo;
    // Widened to 64 bits because hi - lo can overflow int. Range(-5, 5) has a span of 10 and gives
    // -5 to 4; hi itself is never returned.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(NextU64() % span));
}

float Random::Range(float lo, float hi) {
    // Keeps the top 53 bits, as many as a double holds exactly. Dividing by the largest such value
    // makes both ends reachable, unlike the int version.
    double u = static_cast<double>(NextU64() >> 11) / static_cast<double>((1ull << 53) - 1);  // [0, 1]
    return static_cast<float>(lo + (hi - lo) * u);
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        // Points from the enclosing cube are redrawn until one falls in the ball, which keeps the
        // density even. About 52% pass, so the number of draws per call varies.
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        // Very short vectors are redrawn, since normalizing them would magnify rounding errors.
        if (p.SqrMagnitude() > 1e-4f) return p.Normalized();
    }
}

// One generator for all callers, so seeding it restarts the sequence for each of them.
Random& Random::Global() {
    static Random r;
    return r;
}

}  // namespace engine
