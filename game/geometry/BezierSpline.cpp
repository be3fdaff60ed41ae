/*
 * Stores a chain of cubic curves in one point list, where neighbouring curves share an anchor:
 * every third point is an anchor and the points between are handles. Edits go through
 * SetControlPoint or SetControlPointMode, which call EnforceMode to keep the handles around an
 * anchor consistent and, on a loop, keep both ends matched. Sampling maps a time from 0 to 1 to
 * one curve through Locate and then evaluates that curve. Lengths are estimates, and the cached
 * length is what AddCurve and ChangeLength work from.
 */
#include "game/geometry/BezierSpline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"

using engine::Vector3;

void BezierSpline::Init() {
    length = defalutLength;
    // Handles at one and two thirds make a straight line travelled at even speed, for which
    // GetCurveLength gives defalutLength again.
    points = {Vector3{0, 0, 0}, Vector3{0, 0, defalutLength / 3.0f}, Vector3{0, 0, defalutLength * 2.0f / 3.0f},
              Vector3{0, 0, defalutLength}};
    modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
    loop_ = false;
}

bool BezierSpline::IsWellFormed() const {
    // For c curves there must be 3c + 1 points and one mode per anchor, c + 1: two curves take 7
    // points and 3 modes.
    return points.size() >= 4 && (points.size() - 1) % 3 == 0 && modes.size() == (points.size() - 1) / 3 + 1;
}

bool BezierSpline::InRange(int index, const char* operation) const {
    // An anchor and its two handles share a mode: points 2, 3 and 4 all give (index + 1) / 3 = 1.
    if (index >= 0 && index < ControlPointCount() && static_cast<size_t>((index + 1) / 3) < modes.size()) return true;
    engine::Log::Warning("[BezierSpline] {0}: no control point {1} (the spline has {2})", operation, index,
                         ControlPointCount());
    return false;
}

void BezierSpline::SetLoop(bool value) {
    loop_ = value;
    if (!value || !IsWellFormed()) return;
    modes.back() = modes.front();
    // Setting the first point to its own value moves nothing by itself, but with loop_ already on
    // it snaps the last anchor onto the first and enforces the joint's mode.
    SetControlPoint(0, points[0]);
}

Vector3 BezierSpline::GetControlPoint(int index) const {
    if (!InRange(index, "GetControlPoint")) return Vector3::Zero();
    return points[static_cast<size_t>(index)];
}

void BezierSpline::SetControlPoint(int index, Vector3 point) {
    if (!InRange(index, "SetControlPoint")) return;
    const int n = ControlPointCount();
    auto move = [this, n](int i, Vector3 delta) {
        if (i >= 0 && i < n) points[static_cast<size_t>(i)] += delta;
    };
    // Moving an anchor carries its handles by the same delta, so the tangents there keep their
    // shape. On a loop the first and last anchors are one joint, whose handles are points 1 and n
    // - 2.
    if (index % 3 == 0) {
        Vector3 delta = point - points[static_cast<size_t>(index)];
        if (!loop_) {
            if (index > 0) move(index - 1, delta);
            if (index + 1 < n) move(index + 1, delta);
        } else if (index == 0) {
            move(1, delta);
            move(n - 2, delta);
            points[static_cast<size_t>(n - 1)] = point;
        } else if (index == n - 1) {
            points[0] = point;
            move(1, delta);
            move(index - 1, delta);
        } else {
            move(index - 1, delta);
            move(index + 1, delta);
        }
    }
    points[static_cast<size_t>(index)] = point;
    EnforceMode(index);
    length = GetCurveLength();
}

BezierControlPointMode BezierSpline::GetControlPointMode(int index) const {
    if (!InRange(index, "GetControlPointMode")) return BezierControlPointMode::Free;
    return modes[static_cast<size_t>((index + 1) / 3)];
}

void BezierSpline::SetControlPointMode(int index, BezierControlPointMode mode) {
    if (!InRange(index, "SetControlPointMode")) return;
    const size_t m = static_cast<size_t>((index + 1) / 3);
    modes[m] = mode;
    if (loop_) {
        // On a loop the first and last modes describe the same joint and must stay equal.
        if (m == 0) modes.back() = mode;
        else if (m == modes.size() - 1) modes.front() = mode;
    }
    EnforceMode(index);
}

// Keeps the handle on the edited side and repositions the one across the anchor. An anchor index
// counts as the incoming side, so index 3 or 2 keeps point 2 and moves point 4, while index 4 does
// the reverse. Free joints and the open ends of an unlooped spline are left alone.
void BezierSpline::EnforceMode(int index) {
    if (!IsWellFormed() || index < 0 || index >= ControlPointCount()) return;
    const int m = (index + 1) / 3;
    const BezierControlPointMode mode = modes[static_cast<size_t>(m)];
    const int lastMode = static_cast<int>(modes.size()) - 1;
    if (mode == BezierControlPointMode::Free || (!loop_ && (m == 0 || m == lastMode))) return;

    const int n = ControlPointCount();
    const int middle = m * 3;
    int fixed, enforced;
    if (index <= middle) {
        fixed = middle - 1;
        // On a loop the neighbours wrap past the duplicated anchor: with 7 points, the handle
        // before point 0 is point 5 and the one after point 6 is point 1.
        if (fixed < 0) fixed = n - 2;
        enforced = middle + 1;
        if (enforced >= n) enforced = 1;
    } else {
        fixed = middle + 1;
        if (fixed >= n) fixed = 1;
        enforced = middle - 1;
        if (enforced < 0) enforced = n - 2;
    }
    const Vector3 mid = points[static_cast<size_t>(middle)];
    Vector3 tangent = mid - points[static_cast<size_t>(fixed)];
    // Aligned keeps the moved handle's own distance; the other case mirrors the fixed one. With
    // the anchor at z = 3, the fixed handle at 1 and the other at 7, mirroring gives 5 and Aligned
    // leaves 7.
    if (mode == BezierControlPointMode::Aligned)
        tangent = tangent.Normalized() * Vector3::Distance(mid, points[static_cast<size_t>(enforced)]);
    points[static_cast<size_t>(enforced)] = mid + tangent;
}

Vector3 BezierSpline::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    const float r = 1.0f - s;
    // Cubic Bernstein weights, which sum to 1; at s = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    return p0 * (r * r * r) + p1 * (3.0f * r * r * s) + p2 * (3.0f * r * s * s) + p3 * (s * s * s);
}

Vector3 BezierSpline::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    const float r = 1.0f - s;
    return (p1 - p0) * (3.0f * r * r) + (p2 - p1) * (6.0f * r * s) + (p3 - p2) * (3.0f * s * s);
}

// Gives each curve an equal share of time, whatever its length. With two curves, t = 0.75 scales
// to 1.5, so first is 3 and local is 0.5. NaN counts as 0, and values outside 0 to 1 land on the
// ends.
bool BezierSpline::Locate(float t, int& first, float& local) const {
    const int curves = CurveCount();
    if (points.size() < 4 || curves < 1) return false;
    if (std::isnan(t)) t = 0.0f;
    if (t >= 1.0f) {
        first = static_cast<int>(points.size()) - 4;
        local = 1.0f;
        return true;
    }
    const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(curves);
    // Just below t = 1 the product can round up to the curve count; the cap keeps the index on the
    // last curve.
    const int curve = std::min(static_cast<int>(std::floor(scaled)), curves - 1);
    first = curve * 3;
    local = scaled - static_cast<float>(curve);
    return true;
}

Vector3 BezierSpline::GetPointAtTime(float t) const {
    int i = 0;
    float s = 0;
    if (!Locate(t, i, s)) return points.empty() ? Vector3::Zero() : points.front();
    const auto p = [this, i](int k) { return points[static_cast<size_t>(i + k)]; };
    return GetPoint(p(0), p(1), p(2), p(3), s);
}

Vector3 BezierSpline::GetVelocityAtTime(float t) const {
    int i = 0;
    float s = 0;
    if (!Locate(t, i, s)) return Vector3::Zero();
    const auto p = [this, i](int k) { return points[static_cast<size_t>(i + k)]; };
    // The derivative is per unit of the local curve parameter, not of the whole spline's time.
    // GetDirection normalizes it, so the direction does not depend on that.
    return GetFirstDerivative(p(0), p(1), p(2), p(3), s);
}

Vector3 BezierSpline::GetDirection(float t) const { return GetVelocityAtTime(t).Normalized(); }

void BezierSpline::GetPointAndDirectionAtTime(float t, Vector3& position, Vector3& direction) const {
    position = GetPointAtTime(t);
    direction = GetDirection(t);
}

float BezierSpline::GetCurveLength() const {
    if (points.size() < 3) return 0.0f;
    float total = 0.0f;
    const size_t curves = points.size() / 3;
    for (size_t k = 0; k < curves && k * 3 + 3 < points.size(); ++k) {
        const Vector3 p0 = points[k * 3], p1 = points[k * 3 + 1], p2 = points[k * 3 + 2], p3 = points[k * 3 + 3];
        // The true length lies between the chord and the control polygon, so their mean is the
        // estimate: a chord of 4 and a polygon of 10 give 7. Leftover points that form no full
        // curve are skipped.
        const float chord = Vector3::Distance(p3, p0);
        const float polygon = Vector3::Distance(p1, p0) + Vector3::Distance(p2, p1) + Vector3::Distance(p3, p2);
        total += (chord + polygon) * 0.5f;
    }
    return total;
}

float BezierSpline::GetTimeAtDistance(float distance) const {
    const float len = GetCurveLength();
    // A linear mapping that is not clamped: on length 10, distance 2.5 gives 0.25 and distance 12
    // gives 1.2, which sampling treats as the end.
    return len > 0.0f ? distance / len : 0.0f;
}

void BezierSpline::AddCurve() {
    if (!IsWellFormed()) {
        engine::Log::Warning("[BezierSpline] AddCurve: the spline has {0} points and {1} modes; not extended",
                             ControlPointCount(), static_cast<int>(modes.size()));
        return;
    }
    const size_t n = points.size();
    const Vector3 last = points[n - 1];
    // A quarter of the average curve length. One curve of length 6 gives s = 1.5, so the new
    // points lie 1.5, 4.5 and 9 beyond the old end along z.
    const float s = length / static_cast<float>(n / 3) * 0.25f;
    points.push_back({last.x, last.y, last.z + s});
    points.push_back({last.x, last.y, last.z + 3.0f * s});
    points.push_back({last.x, last.y, last.z + 6.0f * s});
    modes.push_back(modes.back());
    // The old end is now an inner joint, so its mode begins to apply: going from 4 to 7 points,
    // this is index 3, and the new handle at 4 is adjusted.
    EnforceMode(ControlPointCount() - 4);
    if (loop_) {
        points.back() = points.front();
        modes.back() = modes.front();
        EnforceMode(0);
    }
}

void BezierSpline::ChangeLength(float newLength) {
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(length > 0.0f) || !std::isfinite(newLength) || points.size() < 4) {
        engine::Log::Warning("[BezierSpline] ChangeLength: cannot rescale a spline of length {0} to {1}", length,
                             newLength);
        return;
    }
    const float k = newLength / length;
    const Vector3 o0 = points[0];
    // Measured from the first point, so a curve that does not start at the origin stays attached.
    for (size_t i = 1; i <= 3; ++i) {
        const Vector3 d = points[i] - o0;
        // Each point slides along its ray from the first point. For one straight curve with points
        // at 0, 1, 2 and 3, going from length 3 to 6 gives 0, 2, 4 and 6.
        points[i] = o0 + d.Normalized() * (k * d.Magnitude());
    }
    length = newLength;
}

void BezierSpline::CloneFrom(const BezierSpline& from, Vector3 offset) {
    // Cloning onto itself is a plain shift, which changes neither length nor modes.
    if (&from == this) {
        for (Vector3& p : points) p += offset;
        return;
    }
    length = from.length;
    points.resize(from.points.size());
    for (size_t i = 0; i < points.size(); ++i) points[i] = from.points[i] + offset;
    modes = from.modes;
    lockYAxis = from.lockYAxis;
    // Comes last because closing the loop works on the points and modes copied above.
    SetLoop(from.loop_);
}

void BezierSpline::ResetYToZero() {
    for (Vector3& p : points) p.y = 0.0f;
}

void BezierSpline::AlighGround() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::CurrentOrNull();
    const uint32_t ground = engine::LayerMask::GetMask({"Ground"});
    for (Vector3& p : points) {
        engine::RaycastHit hit;
        // The ray starts no lower than 0.1, so a point at or below zero can still hit ground at
        // height 0.
        const Vector3 origin{p.x, std::max(p.y, 0.1f), p.z};
        // Grounds made by the grid tools are trigger volumes, so triggers count as ground here.
        if (physics && physics->Raycast(origin, Vector3::Down(), hit, std::numeric_limits<float>::infinity(), ground,
                                        engine::QueryTriggers::Collide) &&
            hit.collider)
            p.y = hit.collider->GetTransform().Position().y;
        else
            p.y = 0.0f;
    }
}

void BezierSpline::AveragePoint() {
    if (points.size() < 4) return;
    // Both samples are taken before either handle is written, since writing the first would bend
    // the curve the second is read from. For one curve with z values 0, 0, 3, 3 the handles become
    // about 0.78 and 2.22.
    const Vector3 a = GetPointAtTime(0.33333334f);
    const Vector3 b = GetPointAtTime(0.6666667f);
    points[1] = a;
    points[2] = b;
}
