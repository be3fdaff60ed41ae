// The languages the game knows. Only English and the two Chinese columns have texts; every other
// language reads the English column (Persian also switches labels to right-to-left layout).
#pragma once

#include <cstdint>

namespace Quillon::Library {

enum class Language : int32_t {
    English = 0,
    TraditionalChinese = 1,
    SimplifiedChinese = 2,
    Japanese = 3,
    Italian = 4,
    Spanish = 5,
    French = 6,
    German = 7,
    Persian = 8,
    MAX = 9,  // the count, not a language
};

}  // namespace Quillon::Library
