// Loads the four design tables when it is created (during boot), synchronously and in order.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/MonoBehaviorSingleton.h"

namespace Quillon::Library {

class StaticDataLoader : public MonoBehaviorSingleton<StaticDataLoader> {
public:
    static constexpr const char* STATIC_DATA_DIRECTORY = "Static/";

    // Development option: read the tables from the user's data folder instead of the built-in ones.
    bool isNeedRedownload = false;
    int nowSchedule = 0;
    // (load the table into its manager, file name), in load order.
    std::vector<std::pair<std::function<void(const std::string&)>, std::string>> dictAllStatic;

    StaticDataLoader();
    bool IsLoadDone() const { return Progress() >= 1.0f; }
    float Progress() const;
    // Loads every table now (what creation does).
    void LoadAll();

    static void Reflect(engine::TypeBuilder<StaticDataLoader>& t) {
        t.Field("isNeedRedownload", &StaticDataLoader::isNeedRedownload);
    }

protected:
    void OnCreate() override;
};

}  // namespace Quillon::Library
