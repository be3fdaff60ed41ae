// Which of the game's languages a first run takes from the system's locale.
#include <gtest/gtest.h>

#include "game/data/Language.h"

using Quillon::Library::Language;
using Quillon::Library::LanguageForLocale;

// The language comes from a two-letter code at the front, in upper or lower case, so FR_be gives
// French. What follows matters here for Chinese alone: TW, HK, MO or Hant picks the traditional
// script, while CN, SG, Hans or a bare zh picks the simplified one. With other languages the
// region changes nothing, as in it_CH.
TEST(LanguageForLocale, EachLanguagesCodePicksItChineseByItsScriptAndEverythingElseIsEnglish) {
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
        {"ja_JP.UTF-8", Language::Japanese},
        {"it_CH", Language::Italian},
        {"es-419", Language::Spanish},
        {"FR_be.UTF-8", Language::French},
        {"de_DE@euro", Language::German},
        {"fa_IR.UTF-8", Language::Persian},
        {"vi", Language::Vietnamese},
        {"pt_BR.UTF-8", Language::English},   // no column of its own
        {"zha_CN", Language::English},        // Zhuang, not Chinese
        {"fas", Language::English},           // only a two-letter code counts
        {"defg", Language::English},
        {"", Language::English},
        {"z", Language::English},
    };
    // A wrong row does not stop the ones after it, and the printed locale tells which row failed.
    for (auto [locale, want] : cases) EXPECT_EQ(LanguageForLocale(locale), want) << locale;
}
