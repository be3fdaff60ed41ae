/*
 * Reads the design table files in a fixed order and hands each text to its manager, which builds a
 * fresh table from it. Creation runs LoadAll, which does nothing once nowSchedule has reached the
 * number of tables.
 */
#include "game/data/StaticDataLoader.h"

#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"
#include "game/data/StaticTables.h"
#include "game/data/TextLoader.h"

namespace Quillon::Library {

namespace {
// Empty text means the file was missing or refused (and logged): the table is made empty.
template <typename M> std::function<void(const std::string&)> TableLoader() {
    // The instance is created even for empty text, so Instance() is not null after loading.
    return [](const std::string& text) {
        M* table = M::CreateInstance();
        if (!text.empty()) table->Init(text);
    };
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
        // Refused here, where the file is known, so the one error names it.
        if (auto bad = engine::CheckJsonText(text, engine::ReadLimits::Current().text)) {
            engine::Log::Error("{0}: {1}; the table stays empty", TextLoader::GetFullFilename(file, !isNeedRedownload), *bad);
            // Cleared text makes the loader create an empty table without Init parsing it and
            // logging a second error.
            text.clear();
        }
        load(text);
        // Counts refused files too, so a finished load does not mean that every table has rows.
        nowSchedule += 1;
    }
}

}  // namespace Quillon::Library
