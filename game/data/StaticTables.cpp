/*
 * Looks a colour index up in its table and parses the row's code; a missing row gives opaque
 * black, an unparsable code fully transparent black.
 */
#include "game/data/StaticTables.h"

namespace Quillon::Library {

engine::Color ColorInfoListDataManager::GetColor(int32_t colorIndex) const {
    ColorInfoListData row;
    if (!TryGetValue(colorIndex, row)) {
        engine::Log::Error("{0} : there is no colour {1}; black is used.", ColorInfoListData::TYPE_NAME, colorIndex);
        return {0, 0, 0, 1};
    }
    auto parsed = engine::Color::ParseHtml("#" + row.ColorCode);
    return parsed ? *parsed : engine::Color{0, 0, 0, 0};
}

}  // namespace Quillon::Library
