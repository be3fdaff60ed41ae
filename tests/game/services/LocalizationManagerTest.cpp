// The localized-text table: columns per language, line breaks, duplicate ids, failures; labels that
// follow the language.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/data/TextLoader.h"
#include "game/services/LocalizationManager.h"
#include "game/services/LocalizedFont.h"
#include "game/services/LocalizedText.h"

using namespace Quillon::Library;

namespace {

const char* TABLE = R"({"data": [
  {"ID": 1, "English": "one\\ntwo", "TraditionalChinese": "\u4E00\\n\u4E8C", "SimplifiedChinese": "\u4E00\\n\u4E8C",
   "Vietnamese": "m\u1ED9t\\nhai", "Japanese": "\u3044\u3061\\n\u306B", "Italian": "uno\\ndue", "Spanish": "uno\\ndos",
   "French": "un\\ndeux", "German": "eins\\nzwei", "Persian": "\u06CC\u06A9\\n\u062F\u0648"},
  {"ID": 100, "English": "first", "SimplifiedChinese": ""},
  {"ID": 100, "English": "second"},
  {"ID": 2, "English": 5, "Extra": "ignored"},
  "not a row"
]})";

class LocalizationTest : public ::testing::Test {
protected:
    // The world is made current before a test body fetches the manager. One test expects to find
    // no table loaded, so text loaded by an earlier test must not carry over.
    void SetUp() override { world.MakeCurrent(); }
    engine::World world;
};

}  // namespace

TEST_F(LocalizationTest, ColumnsLineBreaksAndDuplicateIds) {
    auto* m = LocalizationManager::Instance();
    m->LoadLocalizedTextFrom(TABLE, "test table");
    ASSERT_TRUE(m->IsLoadDone);
    // The wanted strings are ordinary literals, so here \n is already a real line break, unlike in
    // the table above.
    struct Case {
        Language lang;
        int id;
        std::string want;
    } cases[] = {
        {Language::English, 1, "one\ntwo"},
        {Language::TraditionalChinese, 1, "\u4E00\n\u4E8C"},
        {Language::SimplifiedChinese, 1, "\u4E00\n\u4E8C"},
        {Language::Japanese, 1, "\u3044\u3061\n\u306B"},  // every language reads its own column
        {Language::Italian, 1, "uno\ndue"},
        {Language::Spanish, 1, "uno\ndos"},
        {Language::French, 1, "un\ndeux"},
        {Language::German, 1, "eins\nzwei"},
        {Language::Persian, 1, "\u06CC\u06A9\n\u062F\u0648"},
        {Language::Vietnamese, 1, "m\u1ED9t\nhai"},  // line breaks in every column
        {Language::German, 100, ""},            // a column the row lacks stays empty
        {Language::English, 100, "first"},     // the first row of an id wins
        {Language::SimplifiedChinese, 100, ""}, // an empty column stays empty
        {Language::English, 2, ""},             // a member of the wrong type is left empty
        {Language::English, 404, "Text not found"},
    };
    // The table is loaded once and only the language changes, so every column has to stay
    // available after loading.
    for (const auto& c : cases) {
        m->SetLanguage(c.lang);
        EXPECT_EQ(m->GetLocalizedString(c.id), c.want) << c.id << " in " << static_cast<int>(c.lang);
    }
    m->SetLanguage(Language::English);
    // The break is removed with nothing put in its place, so the two words run together.
    EXPECT_EQ(m->GetLocalizedStringWithoutNewLine(1), "onetwo");
    EXPECT_EQ(m->GetLocalizedString(uint32_t{1}), "one\ntwo");
}

TEST_F(LocalizationTest, AskingBeforeLoadingLogsAndGivesEmptyText) {
    auto* m = LocalizationManager::Instance();
    engine::ScopedLogCapture log;
    // Without a table the answer is empty text plus a log entry; "Text not found" is kept for a
    // table that lacks the id.
    EXPECT_EQ(m->GetLocalizedString(1), "");
    EXPECT_TRUE(log->Contains("Load Localization Data First!"));
    m->LoadLocalizedTextFrom("{not json", "broken table");
    // A failed parse still counts as having data, so later lookups take the missing-id path
    // instead of asking for a load again.
    EXPECT_TRUE(m->HasData());
    EXPECT_EQ(m->GetLocalizedString(1), "Text not found");
    // The count covers everything since the capture began, so a missing id that logged an error of
    // its own would break it.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 2);
}

TEST_F(LocalizationTest, ShippedTableHasEveryTextInEveryLanguage) {
    TextLoader::SetFolders(std::string(WIREBUILD_SOURCE_DIR) + "/assets", "/tmp");
    auto* m = LocalizationManager::Instance();
    m->LoadAllLocalizedText();
    // The loop below visits only rows that exist, so a missing id has to be caught here.
    for (int id : {40222, 40502, 40511, 40512, 40513, 40514}) EXPECT_EQ(m->localizedText->count(id), 1u) << id;
    for (auto& [id, row] : *m->localizedText)
        for (int l = 0; l < static_cast<int>(Language::MAX); ++l) {
            // Reading the row directly checks each column without switching the manager's
            // language.
            const std::string& text = row.TextFor(static_cast<Language>(l));
            EXPECT_FALSE(text.empty()) << id << " has no text in language " << l;
            // Searches for a backslash and an n as two characters, which is what an unconverted
            // break leaves behind.
            EXPECT_EQ(text.find("\\n"), std::string::npos) << id << " in language " << l << " shows a backslash";
            if (id == 40222) EXPECT_NE(text.find("{0}"), std::string::npos) << "the level number in language " << l;
        }
}

TEST_F(LocalizationTest, LabelsFollowTheLanguageAndFontSizesFallBackToTheDefault) {
    auto* m = LocalizationManager::Instance();
    m->LoadLocalizedTextFrom(TABLE, "test table");
    auto* o = world.CreateObject("Label");
    auto* text = o->AddComponent<engine::Text>();
    auto* loc = o->AddComponent<LocalizedText>();
    loc->id = 1;
    std::string seen;
    loc->textChangedCallback = [&](const std::string& s) { seen = s; };
    auto* font = o->AddComponent<LocalizedFont>();
    font->defaultFontSetting = {Language::English, 40};
    font->customFontSettings = {{Language::SimplifiedChinese, 48}};
    // Switched on so that the font component has something to turn off during the first step.
    text->resizeTextForBestFit = true;
    engine::ScopedLogCapture log;
    world.Step(1.0 / 30);
    EXPECT_EQ(text->GetText(), "one\ntwo");
    EXPECT_EQ(seen, "one\ntwo");
    EXPECT_EQ(text->fontSize, 40);
    EXPECT_FALSE(text->resizeTextForBestFit);
    EXPECT_TRUE(log->Contains("Disable 'Best Fit' by LocalizedFont"));
    m->SetLanguage(Language::SimplifiedChinese);
    // No frame is stepped after the switch: the label and its font size must change within
    // SetLanguage itself.
    EXPECT_EQ(text->GetText(), "\u4E00\n\u4E8C");
    EXPECT_EQ(text->fontSize, 48);
    m->SetLanguage(Language::TraditionalChinese);  // no custom entry: the default size
    EXPECT_EQ(text->fontSize, 40);
    world.DestroyImmediate(o);
    // Destroyed labels must have unsubscribed, or the next language change would call into freed
    // components.
    EXPECT_TRUE(m->LanguageChangedCallback.Empty());
}
