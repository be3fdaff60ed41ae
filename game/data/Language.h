// The languages the game knows. Only English and the two Chinese columns have texts; every other
// language reads the English column (Persian also switches labels to right-to-left layout).
#pragma once

#include <cstdint>
#include <string_view>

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

// The language of a system locale ("zh_TW.UTF-8", "zh-Hans", "en_GB") among those the text table
// has a column for: Traditional Chinese for Taiwan, Hong Kong, Macau and "Hant", Simplified Chinese
// for every other Chinese, English for the rest (and for an empty locale).
inline Language LanguageForLocale(std::string_view locale) {
    if (locale.size() < 2 || (locale.substr(0, 2) != "zh" && locale.substr(0, 2) != "ZH")) return Language::English;
    if (locale.size() > 2 && locale[2] != '_' && locale[2] != '-' && locale[2] != '.' && locale[2] != '@')
        return Language::English;  // "zha", "zhx": other languages
    for (std::string_view traditional : {"TW", "HK", "MO", "Hant", "hant", "tw", "hk", "mo"})
        if (locale.find(traditional) != std::string_view::npos) return Language::TraditionalChinese;
    return Language::SimplifiedChinese;
}

}  // namespace Quillon::Library
