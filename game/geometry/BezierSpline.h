// A piecewise cubic Bezier track: 3n + 1 control points for n curves, in the local space of the
// object that carries it. Curve k runs through points 3k and 3k + 3; points 3k + 1 and 3k + 2 are
// its handles. Junction j (point 3j) and its two handles are governed by modes[j].
//
// Spline time runs from 0 to 1 over the whole spline, every curve taking an equal share. Level
// objects are moved along it with GetPointAndDirectionAtTime; the editing operations serve the
// authoring tools that lay tracks out.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Vector.h"

enum class BezierControlPointMode : int32_t { Free = 0, Aligned = 1, Mirrored = 2 };

class BezierSpline {
public:
    // Length of a new spline.
    static inline float defalutLength = 8.0f;

    float length = defalutLength;
    std::vector<engine::Vector3> points;
    std::vector<BezierControlPointMode> modes;
    // Carried and copied for the editing tools; nothing here reads it.
    bool lockYAxis = false;

    // A new spline is the default straight one (see Init).
    BezierSpline() { Init(); }

    // One straight curve of defalutLength along +z from the origin, both ends free, open.
    void Init();

    bool Loop() const { return loop_; }
    // Closing the spline makes the last junction take the first one's mode and moves the last point
    // onto the first.
    void SetLoop(bool value);
    int ControlPointCount() const { return static_cast<int>(points.size()); }
    int CurveCount() const { return points.empty() ? 0 : (static_cast<int>(points.size()) - 1) / 3; }

    // A point out of range reads as the origin (with a warning) and is not moved.
    engine::Vector3 GetControlPoint(int index) const;
    // Moves a point; a junction carries its two handles along. Then the point's mode is enforced
    // and `length` is recomputed.
    void SetControlPoint(int index, engine::Vector3 point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);

    engine::Vector3 GetPointAtTime(float t) const;
    engine::Vector3 GetVelocityAtTime(float t) const;
    engine::Vector3 GetDirection(float t) const;
    void GetPointAndDirectionAtTime(float t, engine::Vector3& position, engine::Vector3& direction) const;

    // Half the sum of chord and control polygon of every curve: a quick, slightly long estimate.
    float GetCurveLength() const;
    // distance / GetCurveLength() (0 for a spline of no length).
    float GetTimeAtDistance(float distance) const;

    // Appends one straight curve continuing along +z from the last point.
    void AddCurve();
    // Rescales the first curve about its first point so that `length` becomes newLength.
    void ChangeLength(float newLength);
    void CloneFrom(const BezierSpline& from) { CloneFrom(from, engine::Vector3::Zero()); }
    void CloneFrom(const BezierSpline& from, engine::Vector3 offset);
    void ResetYToZero();
    // Drops every point onto the object of the "Ground" layer below it (y 0 where there is none).
    void AlighGround();
    // Puts the first curve's handles on the curve at a third and two thirds of the spline.
    void AveragePoint();

    // Sound shape: 3n + 1 points (n >= 1) and n + 1 modes.
    bool IsWellFormed() const;

    // Points on one cubic curve at local time s (clamped to [0, 1]).
    static engine::Vector3 GetPoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, float s);
    static engine::Vector3 GetFirstDerivative(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                              engine::Vector3 p3, float s);

private:
    // The first point index of the curve at spline time t and the local time on it; false when the
    // spline has no whole curve.
    bool Locate(float t, int& first, float& local) const;
    void EnforceMode(int index);
    bool InRange(int index, const char* operation) const;

    bool loop_ = false;
};
