// The languages the game knows, each with its own column of the text table. The numbers are what a
// save stores, so a new language only ever goes on the end, before the count. Persian also lays
// labels out right to left and writes numbers in Persian digits.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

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
    Vietnamese = 9,
    MAX = 10,  // the count, not a language
};

// Each language's name written in itself, as the settings panel offers it.
constexpr std::string_view LanguageName(Language language) {
    switch (language) {
        case Language::English: return "English";
        case Language::TraditionalChinese: return "繁體中文";
        case Language::SimplifiedChinese: return "简体中文";
        case Language::Japanese: return "日本語";
        case Language::Italian: return "Italiano";
        case Language::Spanish: return "Español";
        case Language::French: return "Français";
        case Language::German: return "Deutsch";
        case Language::Persian: return "فارسی";
        case Language::Vietnamese: return "Tiếng Việt";
        default: return "";
    }
}

// The language of a system locale ("zh_TW.UTF-8", "zh-Hans", "de_AT", "fa_IR"): the language whose
// code starts it, Traditional Chinese for Taiwan, Hong Kong, Macau and "Hant", Simplified Chinese
// for every other Chinese, English for the rest (and for an empty locale).
inline Language LanguageForLocale(std::string_view locale) {
    if (locale.size() < 2) return Language::English;
    // Only a two-letter code counts: "zha" (Zhuang) or "fas" is not the language of "zh" or "fa".
    if (locale.size() > 2 && locale[2] != '_' && locale[2] != '-' && locale[2] != '.' && locale[2] != '@')
        return Language::English;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const char code[2] = {lower(locale[0]), lower(locale[1])};
    const std::string_view lang(code, 2);
    if (lang == "zh") {
        for (std::string_view traditional : {"TW", "HK", "MO", "Hant", "hant", "tw", "hk", "mo"})
            if (locale.find(traditional) != std::string_view::npos) return Language::TraditionalChinese;
        return Language::SimplifiedChinese;
    }
    constexpr std::pair<std::string_view, Language> CODES[] = {
        {"ja", Language::Japanese}, {"it", Language::Italian}, {"es", Language::Spanish},
        {"fr", Language::French},   {"de", Language::German},  {"fa", Language::Persian},
        {"vi", Language::Vietnamese},
    };
    for (auto [c, l] : CODES)
        if (c == lang) return l;
    return Language::English;
}

}  // namespace Quillon::Library
