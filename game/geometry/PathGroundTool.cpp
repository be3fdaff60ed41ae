/*
 * Turns typed text into a checked spline, then hangs that spline on a new object whose path
 * component builds the ground strip. Parsing writes to the caller's spline only after the whole
 * text has passed, so a failure leaves it as it was.
 */
#include "game/geometry/PathGroundTool.h"

#include <cmath>
#include <sstream>

#include "game/geometry/BezierPath.h"

bool PathGroundTool::ParsePoints(const std::string& text, BezierSpline& spline, std::string& error) {
    std::vector<engine::Vector3> points;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ';')) {
        if (item.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        for (char& c : item)
            if (c == ',') c = ' ';
        std::istringstream in(item);
        engine::Vector3 p;
        std::string rest;
        // Reading a further token must fail: "1,2,3,4" leaves "4" over and is refused.
        if (!(in >> p.x >> p.y >> p.z) || (in >> rest) || !p.IsFinite()) {
            error = "\"" + item + "\" is not a point x,y,z";
            return false;
        }
        points.push_back(p);
    }
    // Neighbouring curves share a junction, so 7 points make (7 - 1) / 3 = 2 curves, while 5 leave
    // a remainder of 1.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) {
        error = std::to_string(points.size()) + " points do not make whole curves (4, 7, 10, ... are needed)";
        return false;
    }
    spline.points = std::move(points);
    // One mode per junction: 7 points give 3.
    spline.modes.assign((spline.points.size() - 1) / 3 + 1, BezierControlPointMode::Free);
    spline.length = spline.GetCurveLength();
    return true;
}

engine::SceneObject* PathGroundTool::BuildGround(engine::World& world, const std::string& name,
                                                 const BezierSpline& spline, float width, float spacing,
                                                 std::shared_ptr<engine::Material> material) {
    engine::SceneObject* o = world.CreateObject(name);
    auto* holder = o->AddComponent<BezierSplineBehaviour>();
    holder->bezierSpline.CloneFrom(spline);
    auto* path = o->AddComponent<BezierPath>();
    path->isGround = true;
    path->groundWidth = width;
    path->modelDistance = spacing;
    path->groundMaterial = std::move(material);
    // Comes last because the strip depends on the spline and settings given above.
    path->Rebuild();
    return o;
}
