// The game's languages over the shipped scenes: a first run speaks the system's language (English,
// Traditional or Simplified Chinese) on the title, the settings panel and the clear screen, and
// stores it; a restart applies the stored language even when the system says otherwise; the
// settings panel's language buttons switch the texts at once and the choice survives a restart.
// Pictures of the title, the settings panel and the clear screen in each language are kept beside
// the build (lang_<language>_<screen>.png).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/GameSetting.h"
#include "game/gameplay/GamePlay.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UIManager.h"
#include "TrialPlay.h"
#include "support/GameDriver.h"
#include "support/GameSettingsScope.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;
using Quillon::Library::Language;

namespace {

const std::string TITLE = "UICanvas/UIGameTitle/";
const std::string START = TITLE + "uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string SETTING = TITLE + "uiGameTitle/ButtonsHolder/buttons/Btn_Setting";
const std::string PANEL = TITLE + "uiGameSetting/Card/";

std::string LabelAt(World& w, const std::string& path) {
    SceneObject* o = w.Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->GetText() : std::string("<no label at " + path + ">");
}

int StoredLanguage(const fs::path& saveDir) {
    auto ints = runfiles::StoredProgress(saveDir);
    return ints.count("language") ? ints["language"] : -1;
}

class LanguageTest : public ::testing::Test {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    LanguageTest() : dir(runfiles::HeadlessFolder("wb-lang")) {
        // The system's language is what each test says it is.
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(v);
            if (old) saved[v] = old;
            unsetenv(v);
        }
    }
    ~LanguageTest() override {
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
        for (auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int Run(Driver& driver, bool landscape = false) {
        AppOptions o;
        o.frames = 4000;
        if (landscape) {
            o.orientation = "landscape";
            o.windowWidth = 1280;
            o.windowHeight = 720;
        }
        return trial::RunInProcess(driver, o, fs::path(WIREBUILD_SOURCE_DIR) / "assets", dir / "save");
    }
    static void Shot(Driver& d, const std::string& name) {
        d.Then([name](World&) {
            Renderer::Current()->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/lang_" + name + ".png");
            return true;
        });
    }
    static void Read(Driver& d, const std::string& path, std::string& out) {
        d.Then([path, &out](World& w) {
            out = LabelAt(w, path);
            return true;
        });
    }

    fs::path dir;
    std::map<std::string, std::string> saved;
};

}  // namespace

TEST_F(LanguageTest, AFirstRunSpeaksTheSystemsLanguageOnEveryScreen) {
    struct Case {
        const char* locale;
        const char* name;
        Language language;
        const char* play;
        const char* sound;
        const char* next;
    };
    const Case cases[] = {
        {"en_GB.UTF-8", "english", Language::English, "PLAY", "SOUND ON", "NEXT"},
        {"zh_TW.UTF-8", "traditional", Language::TraditionalChinese, "開始", "開啟聲音", "下一關"},
        {"zh_CN.UTF-8", "simplified", Language::SimplifiedChinese, "开始", "开启声音", "下一关"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        fs::remove_all(dir / "save");
        setenv("LANG", c.locale, 1);
        std::string play, sound, next;
        Driver d;
        d.WaitForState("MENU");
        d.WaitFrames(3);
        Read(d, START + "/Face/Label", play);
        Shot(d, std::string(c.name) + "_title");
        d.Click(SETTING);
        d.WaitFrames(2);
        Read(d, PANEL + "btn_SoundON/Text", sound);
        Shot(d, std::string(c.name) + "_settings");
        d.Click(PANEL + "btn_Exit");
        // The clear screen: the level built by the developer switch.
        d.Click(START);
        d.WaitForState("TAP_TO_START");
        d.WaitFrames(3);
        d.Click("UICanvas/UITapToStart/TapArea");
        d.WaitForState("START_GAME");
        d.Then([](World&) {
            GamePlay::devBuild = true;
            return true;
        });
        d.WaitForState("GAME_CLEAR");
        d.Then([](World& w) {
            SceneObject* clear = w.Find("UICanvas/UIGameClear");
            return clear && clear->ActiveInHierarchy();
        });
        d.WaitFrames(45);
        Read(d, "UICanvas/UIGameClear/UI_Mobile/NextButton/Face/Label", next);
        Shot(d, std::string(c.name) + "_clear");
        ASSERT_EQ(Run(d), 0);
        ASSERT_TRUE(d.Finished()) << "stopped at step " << d.next;
        EXPECT_EQ(play, c.play);
        EXPECT_EQ(sound, c.sound);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(StoredLanguage(dir / "save"), static_cast<int>(c.language));
    }
}

TEST_F(LanguageTest, TheLanguageChosenInTheSettingsIsKeptAcrossARestart) {
    setenv("LANG", "en_US.UTF-8", 1);
    std::string before, after;
    {
        Driver d;
        d.WaitForState("MENU");
        d.Click(SETTING);
        d.Click(PANEL + "btn_LangCN");
        Read(d, PANEL + "btn_SoundOFF/Text", after);
        d.Click(PANEL + "btn_Exit");
        Read(d, START + "/Face/Label", before);
        ASSERT_EQ(Run(d), 0);
        ASSERT_TRUE(d.Finished()) << "stopped at step " << d.next;
    }
    EXPECT_EQ(after, "关闭声音") << "the panel's own texts switch at once";
    EXPECT_EQ(before, "开始") << "and the title's behind it";
    EXPECT_EQ(StoredLanguage(dir / "save"), static_cast<int>(Language::SimplifiedChinese));
    // The system still says English; the stored choice wins.
    std::string play;
    {
        Driver d;
        d.WaitForState("MENU");
        d.WaitFrames(3);
        Read(d, START + "/Face/Label", play);
        ASSERT_EQ(Run(d), 0);
    }
    EXPECT_EQ(play, "开始");
}

TEST_F(LanguageTest, TheLandscapeSettingsPanelHoldsTheLanguageRow) {
    setenv("LANG", "zh_TW.UTF-8", 1);
    std::string caption;
    bool rowInsideCard = false;
    Driver d;
    d.WaitForState("MENU");
    d.Click(SETTING);
    d.WaitFrames(2);
    d.Then([&](World& w) {
        const std::string card = TITLE + "uiGameSetting_LS/Card";
        Rect c = w.Find(card)->GetComponent<RectTransform>()->WorldRect();
        rowInsideCard = true;
        for (const char* b : {"btn_LangEN", "btn_LangTW", "btn_LangCN", "btn_Exit", "btn_SoundON"}) {
            Rect r = w.Find(card + "/" + b)->GetComponent<RectTransform>()->WorldRect();
            rowInsideCard = rowInsideCard && r.x >= c.x && r.XMax() <= c.XMax() && r.y >= c.y && r.YMax() <= c.YMax();
        }
        caption = LabelAt(w, card + "/btn_Exit/Text");
        return true;
    });
    Shot(d, "traditional_settings_landscape");
    ASSERT_EQ(Run(d, true), 0);
    ASSERT_TRUE(d.Finished()) << "stopped at step " << d.next;
    EXPECT_TRUE(rowInsideCard);
    EXPECT_EQ(caption, "離開");
}
