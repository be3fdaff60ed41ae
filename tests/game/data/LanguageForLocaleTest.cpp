// Which of the game's languages a first run takes from the system's locale.
#include <gtest/gtest.h>

#include "game/data/Language.h"

using Quillon::Library::Language;
using Quillon::Library::LanguageForLocale;

TEST(LanguageForLocale, ChineseLocalesPickTheirScriptAndEverythingElseIsEnglish) {
    const std::pair<const char*, Language> cases[] = {
        {"zh_TW.UTF-8", Language::TraditionalChinese},
        {"zh_HK", Language::TraditionalChinese},
        {"zh_MO.UTF-8", Language::TraditionalChinese},
        {"zh-Hant", Language::TraditionalChinese},
        {"zh_CN.UTF-8", Language::SimplifiedChinese},
        {"zh_SG", Language::SimplifiedChinese},
        {"zh", Language::SimplifiedChinese},
        {"zh-Hans-CN", Language::SimplifiedChinese},
        {"en_US.UTF-8", Language::English},
        {"ja_JP.UTF-8", Language::English},   // no column of its own
        {"vi_VN", Language::English},         // the Vietnamese column is never shown
        {"zha_CN", Language::English},        // Zhuang, not Chinese
        {"", Language::English},
        {"z", Language::English},
    };
    for (auto [locale, want] : cases) EXPECT_EQ(LanguageForLocale(locale), want) << locale;
}
