// Carries one spline on a scene object (its points are in that object's local space). Written to
// prefabs as {"length": 8, "points": [[x, y, z], ...], "modes": [0, ...], "lockYAxis": false,
// "loop": false}; a document whose points and modes do not make whole curves is refused.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/geometry/BezierSpline.h"

class BezierSplineBehaviour : public engine::Component {
public:
    BezierSpline bezierSpline;

    static void Reflect(engine::TypeBuilder<BezierSplineBehaviour>& t) {
        t.Field("bezierSpline", &BezierSplineBehaviour::bezierSpline);
    }
};

namespace engine {

template <> struct FieldTraits<BezierSpline> {
    static void Copy(const BezierSpline& s, BezierSpline& d, const RefMap&) { d = s; }
    static Json Write(const BezierSpline& v, WriteContext& ctx) {
        Json j = Json::object();
        j["length"] = FieldTraits<float>::Write(v.length, ctx);
        j["points"] = FieldTraits<std::vector<Vector3>>::Write(v.points, ctx);
        j["modes"] = FieldTraits<std::vector<BezierControlPointMode>>::Write(v.modes, ctx);
        j["lockYAxis"] = v.lockYAxis;
        j["loop"] = v.Loop();
        return j;
    }
    static bool Read(const Json& j, BezierSpline& v, ReadContext& ctx) {
        if (!j.is_object()) return false;
        BezierSpline out;
        bool loop = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            bool ok = key == "length"      ? FieldTraits<float>::Read(*it, out.length, ctx)
                      : key == "points"    ? FieldTraits<std::vector<Vector3>>::Read(*it, out.points, ctx)
                      : key == "modes"     ? FieldTraits<std::vector<BezierControlPointMode>>::Read(*it, out.modes, ctx)
                      : key == "lockYAxis" ? FieldTraits<bool>::Read(*it, out.lockYAxis, ctx)
                      : key == "loop"      ? FieldTraits<bool>::Read(*it, loop, ctx)
                                           : false;
            if (!ok) return false;
        }
        if (!out.IsWellFormed()) return false;
        for (BezierControlPointMode m : out.modes)
            if (static_cast<int>(m) < 0 || static_cast<int>(m) > 2) return false;
        for (const Vector3& p : out.points)
            if (!p.IsFinite()) return false;
        out.SetLoop(loop);
        v = out;
        return true;
    }
};

}  // namespace engine
