// Carried by area pieces for the level editor: the area's name and size.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class AreaData : public engine::Component {
public:
    std::string areaName;
    float higth = 0.0f;
    float width = 0.0f;

    static void Reflect(engine::TypeBuilder<AreaData>& t) {
        t.Field("areaName", &AreaData::areaName).Field("higth", &AreaData::higth).Field("width", &AreaData::width);
    }
};
