// The core of the path-ground authoring program: a spline from text and a ground strip along it.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/World.h"
#include "game/geometry/BezierSpline.h"

class PathGroundTool {
public:
    // "x,y,z; x,y,z; ..." with 3n + 1 points (n >= 1): junctions and handles in order. All modes free.
    static bool ParsePoints(const std::string& text, BezierSpline& spline, std::string& error);
    // A path object named `name` carrying the spline and a BezierPath that has built its ground
    // strip of half width `width`, rows `spacing` apart.
    static engine::SceneObject* BuildGround(engine::World& world, const std::string& name, const BezierSpline& spline,
                                            float width, float spacing, std::shared_ptr<engine::Material> material);
};
