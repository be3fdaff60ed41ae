/*
 * Picks a platform axis name from a fixed table by axis row and player column; the overload
 * without a player asks for the last column.
 */
#include "game/library/AxisName.h"

namespace Quillon::Library {

namespace {
// Rows by axis; players 1 to 4 and then the single-player name at SINGLE_INDEX.
const char* const NAMES[4][5] = {
    {"Horizontal 1", "Horizontal 2", "Horizontal 3", "Horizontal 4", "Horizontal"},
    {"Vertical 1", "Vertical 2", "Vertical 3", "Vertical 4", "Vertical"},
    {"HorizontalR 1", "HorizontalR 2", "HorizontalR 3", "HorizontalR 4", "HorizontalR"},
    {"VerticalR 1", "VerticalR 2", "VerticalR 3", "VerticalR 4", "VerticalR"},
};
}  // namespace

std::string AxisName::GetAxisName(AxisType axis) { return GetAxisName(axis, SINGLE_INDEX); }

std::string AxisName::GetAxisName(AxisType axis, int index) {
    int a = static_cast<int>(axis);
    // Checked before the table is indexed: index 4 gives the plain name, 5 or -1 an empty string.
    if (a < 0 || a > 3 || index < 0 || index > SINGLE_INDEX) return {};
    return NAMES[a][index];
}

}  // namespace Quillon::Library
