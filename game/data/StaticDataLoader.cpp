#include "game/data/StaticDataLoader.h"

#include "game/data/StaticTables.h"
#include "game/data/TextLoader.h"

namespace Quillon::Library {

namespace {
template <typename M> std::function<void(const std::string&)> TableLoader() {
    return [](const std::string& text) { M::CreateInstance()->Init(text); };
}
}  // namespace

StaticDataLoader::StaticDataLoader() {
    dictAllStatic = {
        {TableLoader<StageInfoListDataManager>(), "StageInfoList"},
        {TableLoader<ColorInfoListDataManager>(), "ColorInfoList"},
        {TableLoader<ColorGroupListDataManager>(), "ColorGroupList"},
        {TableLoader<RandomStageListDataManager>(), "RandomStageList"},
    };
}

float StaticDataLoader::Progress() const {
    if (dictAllStatic.empty()) return nowSchedule == 0 ? 1.0f : 0.0f;
    return static_cast<float>(nowSchedule / static_cast<int>(dictAllStatic.size()));
}

void StaticDataLoader::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    LoadAll();
}

void StaticDataLoader::LoadAll() {
    if (IsLoadDone()) return;
    nowSchedule = 0;
    for (auto& [load, file] : dictAllStatic) {
        std::string text = isNeedRedownload ? TextLoader::LoadFileFromPersistentDataPath(file)
                                            : TextLoader::LoadFile(file, true);
        load(text);
        nowSchedule += 1;
    }
}

}  // namespace Quillon::Library
