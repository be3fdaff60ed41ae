// The four design tables: stages, palette colours, colour groups and the random-stage cycle.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "game/data/StaticBase.h"

namespace Quillon::Library {

// Declares the row types of the design tables and the manager class that holds each of them. A
// row's Fields pairs JSON names with members; StaticBase walks it to read a row and to pick its
// "ID" as the key. The managers pass themselves to StaticBase as the child type, which gives each
// its own current instance. Loading does not check the ids in one table against another table.
struct StageInfoListData {
    static constexpr const char* TYPE_NAME = "StageInfoListData";
    int32_t ID = 0;
    int32_t LevelPrefabID = 0;
    std::string Size;  // "S", "M" or "L"
    int32_t ColorGroupID = 0;
    int32_t ColorGroupID1 = 0;
    int32_t ColorGroupID2 = 0;
    int32_t ColorGroupID3 = 0;
    template <typename V> static void Fields(V& v) {
        v("ID", &StageInfoListData::ID);
        v("LevelPrefabID", &StageInfoListData::LevelPrefabID);
        v("Size", &StageInfoListData::Size);
        v("ColorGroupID", &StageInfoListData::ColorGroupID);
        v("ColorGroupID1", &StageInfoListData::ColorGroupID1);
        v("ColorGroupID2", &StageInfoListData::ColorGroupID2);
        v("ColorGroupID3", &StageInfoListData::ColorGroupID3);
    }
};

struct ColorInfoListData {
    static constexpr const char* TYPE_NAME = "ColorInfoListData";
    int32_t ID = 0;
    // Kept as plain text while loading; a code that does not parse shows up only when GetColor is
    // called.
    std::string ColorCode;  // RRGGBB, RGB, RRGGBBAA or RGBA, no '#'
    template <typename V> static void Fields(V& v) {
        v("ID", &ColorInfoListData::ID);
        v("ColorCode", &ColorInfoListData::ColorCode);
    }
};

// A member missing from a row stays 0, with no log. The walls have a Low entry where the other
// three sets have a Bottom one.
struct ColorGroupListData {
    static constexpr const char* TYPE_NAME = "ColorGroupListData";
    int32_t ID = 0;
    int32_t GroundColor = 0;
    int32_t ObstacleColorUp = 0, ObstacleColorLeft = 0, ObstacleColorRight = 0, ObstacleColorBottom = 0;
    int32_t SafeColorUp = 0, SafeColorLeft = 0, SafeColorRight = 0, SafeColorBottom = 0;
    int32_t BackgroundColorUp = 0, BackgroundColorLeft = 0, BackgroundColorRight = 0, BackgroundColorBottom = 0;
    int32_t WallColorUp = 0, WallColorLeft = 0, WallColorRight = 0, WallColorLow = 0;
    int32_t AmbientColor = 0;
    template <typename V> static void Fields(V& v) {
        using R = ColorGroupListData;
        // A member added above but not listed here keeps 0 whatever the file holds, and a misspelt
        // name does the same without an error.
        v("ID", &R::ID);
        v("GroundColor", &R::GroundColor);
        v("ObstacleColorUp", &R::ObstacleColorUp);
        v("ObstacleColorLeft", &R::ObstacleColorLeft);
        v("ObstacleColorRight", &R::ObstacleColorRight);
        v("ObstacleColorBottom", &R::ObstacleColorBottom);
        v("SafeColorUp", &R::SafeColorUp);
        v("SafeColorLeft", &R::SafeColorLeft);
        v("SafeColorRight", &R::SafeColorRight);
        v("SafeColorBottom", &R::SafeColorBottom);
        v("BackgroundColorUp", &R::BackgroundColorUp);
        v("BackgroundColorLeft", &R::BackgroundColorLeft);
        v("BackgroundColorRight", &R::BackgroundColorRight);
        v("BackgroundColorBottom", &R::BackgroundColorBottom);
        v("WallColorUp", &R::WallColorUp);
        v("WallColorLeft", &R::WallColorLeft);
        v("WallColorRight", &R::WallColorRight);
        v("WallColorLow", &R::WallColorLow);
        v("AmbientColor", &R::AmbientColor);
    }
};

// The key is the row's own ID, not LevelID, so several rows may name the same stage: IDs 1 and 2
// can both hold LevelID 12.
struct RandomStageListData {
    static constexpr const char* TYPE_NAME = "RandomStageListData";
    int32_t ID = 0;
    int32_t LevelID = 0;  // the stage row to play
    template <typename V> static void Fields(V& v) {
        v("ID", &RandomStageListData::ID);
        v("LevelID", &RandomStageListData::LevelID);
    }
};

class StageInfoListDataManager : public StaticBase<int32_t, StageInfoListData, StageInfoListDataManager> {};
class ColorGroupListDataManager : public StaticBase<int32_t, ColorGroupListData, ColorGroupListDataManager> {};
class RandomStageListDataManager : public StaticBase<int32_t, RandomStageListData, RandomStageListDataManager> {};

// GetColor looks the row up with TryGetValue, which does not log, so an unknown index gives one
// error and not two.
class ColorInfoListDataManager : public StaticBase<int32_t, ColorInfoListData, ColorInfoListDataManager> {
public:
    // The palette colour; opaque black (and an error) for an unknown index, clear for a bad code.
    engine::Color GetColor(int32_t colorIndex) const;
};

}  // namespace Quillon::Library
