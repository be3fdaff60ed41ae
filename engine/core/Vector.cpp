/*
 * Steps, projects and blends vectors. Slerp clamps t and hands over to SlerpUnclamped, which turns
 * the direction through a Quaternion and blends the length separately. SmoothDamp works like
 * Mathf::SmoothDamp but treats the vector as a whole, with the caller keeping its velocity.
 */
#include "engine/core/Vector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"

namespace engine {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.Magnitude();
    // The second test covers a distance of 0 with a negative maxDelta, which would otherwise
    // divide by zero below.
    if (dist <= maxDelta || dist < EPSILON) return target;
    return current + d / dist * maxDelta;
}

float Vector3::Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * RAD2DEG;
}

Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float sq = n.SqrMagnitude();
    // n need not be unit length: v = (3, 4, 0) on n = (2, 0, 0) gives n * (6 / 4) = (3, 0, 0).
    return sq < 1e-15f ? Zero() : n * (Dot(v, n) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f)); }

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    float la = a.Magnitude(), lb = b.Magnitude();
    // From (2, 0, 0) to (0, 4, 0), t = 0.5 turns 45 degrees and gives length 3.
    float len = la + (lb - la) * t;
    if (la < EPSILON || lb < EPSILON) return LerpUnclamped(a, b, t);
    Vector3 da = a / la, db = b / lb;
    float d = std::clamp(Dot(da, db), -1.0f, 1.0f);
    float theta = std::acos(d);
    if (theta < 1e-4f) return LerpUnclamped(da, db, t).Normalized() * len;
    Vector3 axis = Cross(da, db);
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
    // Caps the length, not each component, so the pull keeps its direction.
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = target + (change + temp) * decay;
    // Positive once output lies beyond the target as seen from current.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace engine
