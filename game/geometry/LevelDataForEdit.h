// The stored description of levels assembled from area pieces ("Data/Static/LevelData"):
//   {"aryLevel": [{"name": "Level_1", "aryObject": [{"n": "Area_01_0001(r)", "v": "",
//     "p": {"x": 0, "y": 0, "z": 12.5}, "r": {"x": 0, "y": 180, "z": 0}, "l": {"x": 1, "y": 1, "z": 1},
//     "s": {"x": 0, "y": 0}}]}]}
// Missing members read as empty or zero; a member of the wrong kind is reported once and read as
// missing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"

class LevelDataForEdit {
public:
    static inline const std::string RESOURCES_PATH = "Project_1/Prefab/Areas/";
    static inline const std::string PATH = "Data/Static/LevelData";

    struct LevelObject {
        std::string n;
        std::string v;
        engine::Vector3 p;
        engine::Vector3 r;
        engine::Vector3 l;
        engine::Vector2 s;
    };
    struct Level {
        std::string name;
        std::vector<LevelObject> aryObject;
    };

    std::vector<Level> aryLevel;

    // Loaded from the built-in store on first use and kept; an empty description when the asset is
    // missing or is not a JSON object.
    static LevelDataForEdit& Instance();
    // Puts a description in place of the kept one (tools that edit and rebuild).
    static void SetInstance(LevelDataForEdit data);

    // Lenient read of the format above; none for text that is not a JSON object.
    static std::optional<LevelDataForEdit> FromJson(std::string_view text, std::string* problem = nullptr);
    std::string ToJson() const;

private:
    static std::unique_ptr<LevelDataForEdit>& Kept();
};
