// One row of the localized-text table: a text id and its text per column, one column a language.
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
    std::string Japanese;
    std::string Italian;
    std::string Spanish;
    std::string French;
    std::string German;
    std::string Persian;

    // The column for the current language: every language reads its own column.
    const std::string& Text() const;
    const std::string& TextFor(Language language) const;
    // The column of a language; null for a value that is no language (MAX).
    std::string* Column(Language language);
};

}  // namespace Quillon::Library
