// Lays out a level from area pieces under a parent object: from a comma-separated list of area
// names along +z with buffer pieces between them and start and end pieces at the ends, or from a
// stored level of LevelDataForEdit. Pieces are loaded from the built-in store's area folder.
#pragma once

#include <string>

#include "engine/scene/SceneObject.h"

class LevelService {
public:
    static inline const std::string RESOURCES_PATH = "Project_1/Prefab/Areas/";
    // Where the next piece begins.
    static inline float nowZpos = 0.0f;

    static void CreatStartArea(engine::Transform* transParent);
    static void CreatEndArea(engine::Transform* transParent, float nowZpos_);
    // The z after the buffer (the same z, with an error, when it cannot be placed).
    static float CreatBufferArea(engine::Transform* transParent, float nowZpos_);
    // Stops with an error at the first item that cannot be placed; what was placed stays.
    static void CreateLevelByAreasString(const std::string& strAreas, engine::Transform* transParent);
    static bool EditeCreateLevelByLevel(int level, engine::Transform* transParent);
    static void EditeCreateLevelByIndex(int index, engine::Transform* transParent);

    // The length along z of an area piece: the y scale of its "ground" child; false without one.
    static bool AreaLength(const engine::SceneObject& area, float& length);

private:
    // A copy of the piece named `asset` from the area folder in the parent's world (or the current
    // one); none (with an error) when there is no such piece.
    static engine::SceneObject* Load(const std::string& asset, engine::Transform* transParent);
    static bool PlaceBuffer(engine::Transform* transParent, float z, float& after);
    static bool PlaceEnd(engine::Transform* transParent, float z);
};
