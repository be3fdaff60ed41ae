// One row of the localized-text table: a text id and its text per column.
#pragma once

#include <cstdint>
#include <string>

#include "game/data/Language.h"

namespace Quillon::Library {

struct LocalizedTextData {
    int32_t ID = 0;
    std::string TraditionalChinese;
    std::string English;
    std::string SimplifiedChinese;
    std::string Vietnamese;

    // The column for the current language: the Chinese columns for the Chinese languages, English
    // for every other one (Persian included). Vietnamese is never chosen.
    const std::string& Text() const;
    const std::string& TextFor(Language language) const;
};

}  // namespace Quillon::Library
