// The game's languages over the shipped scenes: a first run speaks the system's language (each of
// the ten) on the title and the settings panel (three of them also on the clear screen), and
// stores it; a restart applies the stored language even when the system says otherwise; the
// settings panel's language row switches the texts at once and the choice survives a restart;
// every screen, dialog and notice in every language keeps each label inside its box with no
// character missing from the fonts. Pictures of the screens are kept beside the build
// (lang_<language>_<screen>.png).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/render/Renderer.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/data/GameSetting.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIGameSetting.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISystemInfo.h"
#include "game/ui/UITapToStart.h"
#include "TrialPlay.h"
#include "support/GameDriver.h"
#include "support/GameSettingsScope.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;
using Quillon::Library::Language;

namespace {

// Scene paths run from the canvas down, joined by slashes. TITLE and PANEL end in a slash, so a
// child's name is appended directly; START and SETTING name a button, so a child of theirs needs
// its own leading slash, as in START + "/Face/Label". PANEL is the portrait card only; the
// landscape card sits under uiGameSetting_LS.
const std::string TITLE = "UICanvas/UIGameTitle/";
const std::string START = TITLE + "uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string SETTING = TITLE + "uiGameTitle/ButtonsHolder/buttons/Btn_Setting";
const std::string PANEL = TITLE + "uiGameSetting/Card/";

// A missing object or an object without a Text gives a marker text that holds the path, so an
// equality check fails with the path in its message instead of the step reading through a null
// pointer.
std::string LabelAt(World& w, const std::string& path) {
    SceneObject* o = w.Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->GetText() : std::string("<no label at " + path + ">");
}

// Reads the saved progress after a run has ended. A save without the key gives -1, so "nothing
// stored" is told apart from a stored first language with value 0.
int StoredLanguage(const fs::path& saveDir) {
    auto ints = runfiles::StoredProgress(saveDir);
    return ints.count("language") ? ints["language"] : -1;
}

// Shared set-up for all the language tests: a folder of its own and an environment with no locale
// variables. A test sets LANG, queues steps on a Driver, plays them with Run() and only then looks
// at what the steps wrote into its variables.
class LanguageTest : public ::testing::Test {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    LanguageTest() : dir(runfiles::HeadlessFolder("wb-lang")) {
        // The system's language is what each test says it is.
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            // The value is copied into a std::string before unsetenv(), because the pointer from
            // getenv() need not stay good after the environment changes. A variable that was not
            // set gets no entry, which the destructor relies on.
            const char* old = std::getenv(v);
            if (old) saved[v] = old;
            unsetenv(v);
        }
    }
    ~LanguageTest() override {
        // Unset first, then restore: a test may have set LANG where the caller had none, and
        // restoring the saved entries alone would leave that test's locale behind for the next
        // one.
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
        for (auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
        // The error_code overload reports a failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Plays the queued script in one run of the game and returns its exit code. The save folder is
    // the same on each call within a test, so a second call acts as a restart on the progress the
    // first one left; a test that wants a first run must remove dir/save itself. When both flags
    // are set, landscape wins.
    int Run(Driver& driver, bool landscape = false, bool small = false) {
        AppOptions o;
        o.frames = 4000;
        if (landscape) {
            o.orientation = "landscape";
            o.windowWidth = 1280;
            o.windowHeight = 720;
        } else if (small) {
            o.windowWidth = 450;  // draws fast; the canvas lays out the same
            o.windowHeight = 800;
        }
        return trial::RunInProcess(driver, o, fs::path(WIREBUILD_SOURCE_DIR) / "assets", dir / "save");
    }
    // Only queues the picture; it is taken when Run() reaches the step. The name is copied into
    // the step because the caller's temporary string is gone by then.
    static void Shot(Driver& d, const std::string& name) {
        d.Then([name](World&) {
            Renderer::Current()->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/lang_" + name + ".png");
            return true;
        });
    }
    // Queues a reading of the label. The path is copied, but `out` is held by reference and
    // written during Run(), so the caller's variable must live until the run is over; it stays
    // empty if the script never gets that far.
    static void Read(Driver& d, const std::string& path, std::string& out) {
        d.Then([path, &out](World& w) {
            out = LabelAt(w, path);
            return true;
        });
    }

    // Holds the progress under "save" and, for the audit of all screens, its data root under
    // "data".
    fs::path dir;
    // Locale variables that were set before the test, by name; those that were unset are absent.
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
        const char* next;  // null: the run stops at the settings panel
    };
    // The regions and forms vary on purpose of coverage: es_MX, fr_CA and de_AT are not the
    // languages' home countries, and es_MX and vi_VN carry no encoding suffix. For Chinese the
    // region decides: zh_TW must give Traditional and zh_CN Simplified.
    const Case cases[] = {
        {"en_GB.UTF-8", "english", Language::English, "PLAY", "SOUND ON", "NEXT"},
        {"zh_TW.UTF-8", "traditional", Language::TraditionalChinese, "開始", "開啟聲音", "下一關"},
        {"zh_CN.UTF-8", "simplified", Language::SimplifiedChinese, "开始", "开启声音", "下一关"},
        {"ja_JP.UTF-8", "japanese", Language::Japanese, "プレイ", "サウンド オン", nullptr},
        {"it_IT.UTF-8", "italian", Language::Italian, "GIOCA", "AUDIO SÌ", nullptr},
        {"es_MX", "spanish", Language::Spanish, "JUGAR", "SONIDO SÍ", nullptr},
        {"fr_CA.UTF-8", "french", Language::French, "JOUER", "SON ACTIVÉ", nullptr},
        {"de_AT.UTF-8", "german", Language::German, "SPIELEN", "TON AN", nullptr},
        {"fa_IR.UTF-8", "persian", Language::Persian, "بازی", "صدا روشن", nullptr},
        {"vi_VN", "vietnamese", Language::Vietnamese, "CHƠI", "BẬT ÂM THANH", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Without this the language stored by the case before would win over LANG: the zh_TW case
        // would still speak the English that en_GB left in the save.
        fs::remove_all(dir / "save");
        setenv("LANG", c.locale, 1);
        std::string play, sound, next;
        Driver d;
        d.WaitForState("MENU");
        d.WaitFrames(3);
        Read(d, START + "/Face/Label", play);
        Shot(d, std::string(c.name) + "_first_run_title");
        d.Click(SETTING);
        d.WaitFrames(2);
        Read(d, PANEL + "btn_SoundON/Text", sound);
        Shot(d, std::string(c.name) + "_first_run_settings");
        d.Click(PANEL + "btn_Exit");
        if (c.next) {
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
            // Reaching the state is not taken as proof that the screen is up; the script stays on
            // this step until the object exists and is active, so the label below is read from a
            // shown screen.
            d.Then([](World& w) {
                SceneObject* clear = w.Find("UICanvas/UIGameClear");
                return clear && clear->ActiveInHierarchy();
            });
            d.WaitFrames(45);
            Read(d, "UICanvas/UIGameClear/UI_Mobile/NextButton/Face/Label", next);
            Shot(d, std::string(c.name) + "_first_run_clear");
        }
        // Cases that stop at the settings panel use the small window; the three that play on to
        // the clear screen keep the default one. The assertion leaves the whole test, so a failed
        // run also ends the cases after it.
        ASSERT_EQ(Run(d, false, !c.next), 0);
        ASSERT_TRUE(d.Finished()) << "stopped at step " << d.next;
        EXPECT_EQ(play, c.play);
        EXPECT_EQ(sound, c.sound);
        if (c.next) EXPECT_EQ(next, c.next);
        // No language button was clicked in this run, so a stored value can only come from the
        // start-up choice made from LANG.
        EXPECT_EQ(StoredLanguage(dir / "save"), static_cast<int>(c.language));
    }
}

TEST_F(LanguageTest, TheLanguageChosenInTheSettingsIsKeptAcrossARestart) {
    setenv("LANG", "en_US.UTF-8", 1);
    // Both texts are read after the switch, despite the names: `after` is the panel's caption
    // while the panel is still open, `before` the title's button once the panel has been closed.
    std::string before, after;
    {
        Driver d;
        d.WaitForState("MENU");
        d.Click(SETTING);
        d.Click(PANEL + "btn_Lang2");  // the first page: English, Traditional, Simplified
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
    // Starts false so that a script that never reaches the measuring step cannot pass; the step
    // sets it to true and lets each button pull it down again.
    bool rowInsideCard = false;
    Driver d;
    d.WaitForState("MENU");
    d.Click(SETTING);
    d.WaitFrames(2);
    d.Then([&](World& w) {
        const std::string card = TITLE + "uiGameSetting_LS/Card";
        Rect c = w.Find(card)->GetComponent<RectTransform>()->WorldRect();
        rowInsideCard = true;
        for (const char* b : {"btn_Lang0", "btn_Lang1", "btn_Lang2", "btn_LangPrev", "btn_LangNext", "btn_Exit", "btn_SoundON"}) {
            Rect r = w.Find(card + "/" + b)->GetComponent<RectTransform>()->WorldRect();
            // Once false it stays false, so a single button outside the card decides the result.
            // An edge that just touches the card's edge still counts as inside.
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

namespace {

// Every language with the name its pictures go by; the four whose pictures are kept.
const std::pair<Language, const char*> LANGUAGES[] = {
    {Language::English, "english"},   {Language::TraditionalChinese, "traditional"},
    {Language::SimplifiedChinese, "simplified"}, {Language::Japanese, "japanese"},
    {Language::Italian, "italian"},   {Language::Spanish, "spanish"},
    {Language::French, "french"},     {Language::German, "german"},
    {Language::Persian, "persian"},   {Language::Vietnamese, "vietnamese"},
};
// Keeps the picture count down: each audited screen is checked in ten languages but saved in four.
bool Pictured(Language l) {
    return l == Language::Persian || l == Language::Japanese || l == Language::German || l == Language::Vietnamese;
}

// Climbs from the object to its root and puts each parent's name in front, giving the same
// slash-joined form that the tests pass to World::Find, so a path from a failure message can be
// looked up directly.
std::string PathOf(const SceneObject& o) {
    std::string path = o.Name();
    for (Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) path = t->Owner().Name() + "/" + path;
    return path;
}

// What is wrong with the labels on screen: a character no font draws (the shaper marks it missing,
// also where a face gave its .notdef), a line wider than its label, a word split over two lines or
// lines cut off at its foot.
void AuditLabels(World& w, const std::string& where, std::vector<std::string>& problems) {
    constexpr float SLACK = 1.0f;  // canvas units: rounding, not overflow
    // Looks at each enabled, non-empty label in the world, not just those of the screen named in
    // `where`; labels of a screen still active behind it are measured too. `where` tells which
    // step found the problem, the path tells whose label it is.
    for (Text* t : w.FindAll<Text>()) {
        if (!t->IsActiveAndEnabled() || t->GetText().empty()) continue;
        const TextLayoutResult& r = t->Layout();
        const Rect box = t->GetRectTransform()->GetRect();
        // Holds one finding per label, and a later check overwrites an earlier one: cut-off lines
        // win over a split word, that over a wide line, and that over a missing character. Mending
        // the reported fault may therefore bring up another on the same label.
        std::string wrong;
        for (const ShapedGlyph& g : r.glyphs)
            if (g.missing) wrong = "a character no font has";
        for (const TextLine& line : r.lines)
            if (line.x < box.x - SLACK || line.x + line.width > box.XMax() + SLACK)
                wrong = fmt::format("a line {0:.0f} wide in a box {1:.0f} wide", line.width, box.width);
        if (r.brokenWords > 0) wrong = fmt::format("a word split over two lines in a box {0:.0f} wide", box.width);
        if (r.droppedLines > 0) wrong = fmt::format("{0} lines cut off in a box {1:.0f} high", r.droppedLines, box.height);
        if (!wrong.empty()) problems.push_back(where + ": " + PathOf(t->Owner()) + " \"" + t->GetText() + "\": " + wrong);
    }
}

// Switches the language without the settings panel. The setting and the text table are changed
// before the event goes out, so whoever answers LANGUAGE_CHANGED by reading its text again finds
// the new language. The event's value is a float, hence the cast.
void Speak(Language l) {
    Quillon::Library::GameSetting::Instance()->language = l;
    Quillon::Library::LocalizationManager::Instance()->SetLanguage(l);
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::LANGUAGE_CHANGED, static_cast<float>(l));
}

// HasUI() is asked first so that LoadUI() is called only for a screen the manager already has. A
// screen can be there and yet hidden, so its object must also be active in the hierarchy.
bool Shown(const std::string& screen) {
    auto* ui = Quillon::Library::UIManager::Instance();
    return ui->HasUI(screen) && ui->LoadUI(screen, false)->Owner().ActiveInHierarchy();
}

// Press and release are two steps of the script, not one, so the key is held in between. The key
// is copied because both steps run long after this function has returned.
void Key(Driver& d, KeyCode key) {
    d.Then([key](World&) {
        Input::Current()->SimulateKeyDown(key);
        return true;
    });
    d.Then([key](World&) {
        Input::Current()->SimulateKeyUp(key);
        return true;
    });
}

}  // namespace

// Inherits the folder, the cleared environment and the path helpers; the two tests differ only in
// the layout they hand to Audit(), so both orientations go through the same script.
class EveryScreenTest : public LanguageTest {
protected:
    void Audit(bool landscape);
};

TEST_F(EveryScreenTest, EveryScreenInEveryLanguageKeepsItsLabelsInsideTheirBoxesInPortraitWithAStandInDeath) {
    Audit(false);
}

TEST_F(EveryScreenTest, EveryScreenInEveryLanguageKeepsItsLabelsInsideTheirBoxesInLandscapeWithAStandInDeath) {
    Audit(true);
}

// Works in three parts: queue the whole script, play it once, then judge what was gathered. The
// steps hold this function's locals by reference, which is sound only because the run takes place
// before the function returns. One run covers all languages, so a problem in one screen does not
// hide those of the next.
void EveryScreenTest::Audit(bool landscape) {
    setenv("LANG", "en_US.UTF-8", 1);
    const std::string layout = landscape ? "UI_NS/" : "UI_Mobile/";
    const std::string panel = TITLE + (landscape ? "uiGameSetting_LS/Card/" : "uiGameSetting/Card/");
    const std::string pictures = landscape ? "_landscape" : "";
    // This run reads dir/data, not the source tree's assets that Run() uses, so the folder must be
    // there before the game starts.
    trial::MakeDataRoot(dir / "data");
    // Findings are collected, not asserted in the steps, so a single run lists all the labels that
    // need attention.
    std::vector<std::string> problems;
    std::map<std::string, std::string> seen;  // "<language> <what>" -> the label's text
    Driver d;
    // Each language in turn on the screen as it stands: `prepare` (after the switch) redoes what a
    // screen writes for itself when it opens, `check` reads what the test looks at.
    auto everyLanguage = [&](const std::string& screen, std::function<void(World&)> prepare,
                             std::function<void(World&, const std::string&)> check = nullptr) {
        // This loop only queues: for each language a switch, a wait of two frames and a look. When
        // the steps have run, the game is left in the table's last language, Vietnamese, which is
        // why later parts of the script go back to English explicitly.
        for (auto [lang, name] : LANGUAGES) {
            // The loop variables and arguments are gone when the step runs, so they are copied.
            // `lang = lang` makes a real variable of the structured binding, which a lambda could
            // not capture by its bare name before C++20.
            d.Then([&, lang = lang, screen, prepare](World& w) {
                Speak(lang);
                if (prepare) prepare(w);
                return true;
            });
            d.WaitFrames(2);
            d.Then([&, lang = lang, name = std::string(name), screen, check](World& w) {
                AuditLabels(w, name + " " + screen, problems);
                if (check) check(w, name);
                if (Pictured(lang))
                    Renderer::Current()->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/lang_" + name + "_" +
                                                        screen + pictures + ".png");
                return true;
            });
        }
    };
    // Builds a `check` for everyLanguage that files the label's text under language and subject:
    // read("play", ...) fills "german play" with "SPIELEN". `seen` stays a reference, as it is
    // judged after the run.
    auto read = [&](const std::string& what, const std::string& path) {
        return [&, what, path](World& w, const std::string& lang) { seen[lang + " " + what] = LabelAt(w, path); };
    };
    d.WaitForState("MENU");
    d.WaitFrames(3);
    everyLanguage("title", nullptr, read("play", START + "/Face/Label"));
    // The quit question, asked anew in each language.
    for (auto [lang, name] : LANGUAGES) {
        d.Then([lang = lang](World&) {
            Speak(lang);
            return true;
        });
        Key(d, KeyCode::Escape);
        d.Then([](World&) { return Shown(Quillon::Library::UIManager::CONFIRM_UI); });
        d.WaitFrames(2);
        d.Then([&, name = std::string(name)](World& w) {
            AuditLabels(w, name + " quit question", problems);
            return true;
        });
        Key(d, KeyCode::Escape);  // no
        // The question must be gone before the next language starts; an Escape sent while it still
        // stood would close the old question and not ask a new one.
        d.Then([](World&) { return !Shown(Quillon::Library::UIManager::CONFIRM_UI); });
    }
    // The panel opens on the page of the language in force, and its own row switches the language.
    d.Then([](World&) {
        // The quit questions ended in Vietnamese, and the panel opens on the page of the language
        // in force. The loop below counts from page 0, so English, the first entry, has to be the
        // current one when the panel opens.
        Speak(Language::English);
        return true;
    });
    d.Click(SETTING);
    d.WaitFrames(2);
    for (int page = 0; page < UIGameSetting::LanguagePageCount(); ++page) {
        for (int slot = 0; slot < UIGameSetting::LANGUAGES_PER_PAGE; ++slot) {
            const int index = page * UIGameSetting::LANGUAGES_PER_PAGE + slot;
            // The last page may be partly filled. With ten languages in threes, page 3 has index 9
            // in slot 0; slot 1 would be index 10, which is no language, so no click is queued for
            // it.
            if (index >= static_cast<int>(Language::MAX)) break;
            // The table is indexed by the slot's number, and the same number is compared below
            // with the stored enum value. A new language must therefore stand at the same place in
            // the table, the enum and the panel's row.
            const std::string name = LANGUAGES[index].second;
            d.Click(panel + "btn_Lang" + std::to_string(slot));
            d.Then([&, name, index](World& w) {
                AuditLabels(w, name + " settings", problems);
                seen[name + " sound"] = LabelAt(w, panel + "btn_SoundON/Text");
                // The direction is judged by position alone: back arrow, first slot and forward
                // arrow at x 100, 300 and 500 read left to right, at 500, 300 and 100 right to
                // left. Anything else, two equal positions included, is "mixed" and matches
                // neither expectation.
                auto x = [&](const char* b) { return w.Find(panel + b)->GetComponent<RectTransform>()->WorldRect().x; };
                // The first slot and the arrows are on every page (the last page's other slots are not).
                const bool leftToRight = x("btn_LangPrev") < x("btn_Lang0") && x("btn_Lang0") < x("btn_LangNext");
                const bool rightToLeft = x("btn_LangPrev") > x("btn_Lang0") && x("btn_Lang0") > x("btn_LangNext");
                seen[name + " row"] = leftToRight ? "left to right" : rightToLeft ? "right to left" : "mixed";
                // `seen` holds texts, so the comparison is kept as "1" or "0".
                seen[name + " stored"] = std::to_string(static_cast<int>(Quillon::Library::GameSetting::Instance()->language) == index);
                if (Pictured(static_cast<Language>(index)))
                    Renderer::Current()->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/lang_" + name + "_settings" +
                                                        pictures + ".png");
                return true;
            });
        }
        // The click that leaves a page comes after all its slots. On the last page the back arrow
        // is clicked instead, so both arrows are used before the panel is closed.
        d.Click(panel + (page + 1 < UIGameSetting::LanguagePageCount() ? "btn_LangNext" : "btn_LangPrev"));
    }
    d.Click(panel + "btn_Exit");
    d.Click(START);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(3);
    everyLanguage("tap_to_start", [](World& w) {
        if (auto* o = w.Find("UICanvas/UITapToStart")) o->GetComponent<UITapToStart>()->Init();
    });
    d.Then([](World&) {
        // The tap-to-start round ended in Vietnamese; play begins in English with the building
        // switch on, so that the level has some blocks by the time the HUD is looked at.
        Speak(Language::English);
        GamePlay::devBuild = true;
        return true;
    });
    d.Click("UICanvas/UITapToStart/TapArea");
    d.WaitForState("START_GAME");
    d.Then([](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        // The game, its level and the fifth block may each still be missing, and until then the
        // script stays on this step. At 4 blocks it waits, at 5 it goes on, and the switch goes
        // off in that same step so the level is not built to its end while the album and the HUD
        // are examined.
        if (!gp || !gp->level || gp->level->currentBlocks < 5) return false;
        GamePlay::devBuild = false;  // the HUD holds still while every language looks at it
        return true;
    });
    // The album, opened from the HUD in the middle of the level (before the HUD's own look, whose set-up hides the album's button).
    d.Click("UICanvas/UIGamePlay/AlbumButton");
    d.Then([](World&) { return Shown("UIAlbum"); });
    d.WaitFrames(2);
    everyLanguage("album", [](World& w) {
        // Opened anew in each language: its close button stands where reading starts.
        SceneObject* album = w.Find("UICanvas/UIAlbum");
        album->SetActive(false);
        album->SetActive(true);
    }, [&](World& w, const std::string& lang) {
        // Centres are compared, not edges, so the button's size does not matter: with the album's
        // centre at 225, a button centred at 40 is "left" and one at 410 "right".
        Rect exit = w.Find("UICanvas/UIAlbum/ExitButton")->GetComponent<RectTransform>()->WorldRect();
        Rect screen = w.Find("UICanvas/UIAlbum")->GetComponent<RectTransform>()->WorldRect();
        seen[lang + " close"] = exit.Center().x < screen.Center().x ? "left" : "right";
    });
    d.Click("UICanvas/UIAlbum/ExitButton");
    d.Then([](World&) { return !Shown("UIAlbum"); });
    everyLanguage(
        "hud", [](World& w) { w.Find("UICanvas/UIGamePlay")->GetComponent<UIGamePlay>()->Init(); },
        [&](World& w, const std::string& lang) {
            seen[lang + " percent"] = LabelAt(w, "UICanvas/UIGamePlay/TopBar/Percent");
            seen[lang + " level"] = LabelAt(w, "UICanvas/UIGamePlay/TopBar/CurrentLevel/Number");
            auto* fill = w.Find("UICanvas/UIGamePlay/TopBar/Fill")->GetComponent<Image>();
            // An origin of 1 is filed as filling from the right; any other value counts as from
            // the left.
            seen[lang + " fill"] = fill->fillOrigin == 1 ? "from the right" : "from the left";
            Rect current = w.Find("UICanvas/UIGamePlay/TopBar/CurrentLevel")->GetComponent<RectTransform>()->WorldRect();
            Rect next = w.Find("UICanvas/UIGamePlay/TopBar/NextLevel")->GetComponent<RectTransform>()->WorldRect();
            seen[lang + " circles"] = current.x < next.x ? "this level left" : "this level right";
        });
    d.Then([](World&) {
        Input::Current()->SimulateKeyDown(KeyCode::Escape);
        return true;
    });
    d.Then([](World&) {
        // Letting go of the key and waiting for the pause screen share one step, so the release is
        // sent again each time the step is repeated.
        Input::Current()->SimulateKeyUp(KeyCode::Escape);
        return Shown("UIGamePause");
    });
    everyLanguage("pause", nullptr);
    d.Click("UICanvas/UIGamePause/ResumeButton");
    d.Then([](World&) {
        // The failure is brought about by the event itself, so it does not depend on a hazard in
        // the level or on how far the building has got.
        Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::GAME_OVER);
        return true;
    });
    d.Then([](World&) { return Shown("UIGameOver"); });
    d.WaitFrames(20);
    everyLanguage(
        "failure", [](World& w) { w.Find("UICanvas/UIGameOver")->GetComponent<UIGameOver>()->Init(); },
        read("built", "UICanvas/UIGameOver/" + layout + (landscape ? "TextLevelProgress_NS" : "TextLevelProgress")));
    // The notices of the game over what stands on screen.
    everyLanguage("notice", [](World&) {
        // The message is looked up here, after Speak() has run, so each language asks for its own
        // text and shows a new notice with it.
        Quillon::Library::UIManager::Instance()->ShowSystemInfo(
            Quillon::Library::LocalizationManager::Localized(40511, "This level could not be loaded"));
    }, [&](World& w, const std::string& lang) {
        auto* notice = w.FindFirstActive<UISystemInfo>();
        auto labels = notice ? notice->Owner().GetComponentsInChildren<Text>() : std::vector<Text*>{};
        // An empty list stands for both cases, no active notice and a notice without a label; the
        // marker text then shows up in the English comparison.
        seen[lang + " notice"] = labels.empty() ? "<no notice>" : labels.front()->GetText();
    });
    d.Then([](World&) {
        // The building switch goes back on before the retry, since the next stretch needs the
        // level finished to bring up the clear screen.
        Speak(Language::English);
        GamePlay::devBuild = true;
        return true;
    });
    trial::ClickShown(d, trial::RETRY);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(2);
    d.Click("UICanvas/UITapToStart/TapArea");
    d.Then([](World&) { return Shown("UIGameClear"); });
    d.WaitFrames(45);
    everyLanguage("clear", nullptr, read("next", "UICanvas/UIGameClear/" + layout + "NextButton/Face/Label"));
    everyLanguage("loading", [](World&) { Quillon::Library::UIManager::Instance()->ShowLoadingUI(); });
    d.Then([](World&) {
        // The loading screen was shown anew for each language and is taken down once, after the
        // last look.
        Quillon::Library::UIManager::Instance()->HideLoadingUI();
        GamePlay::devBuild = false;
        return true;
    });
    // The options are filled in here and not through Run(), because this script needs its own data
    // root and a small window in landscape as well.
    AppOptions o;
    o.frames = 4000;
    o.windowWidth = landscape ? 800 : 450;  // a small picture draws fast; the canvas lays out the same
    o.windowHeight = landscape ? 450 : 800;
    if (landscape) o.orientation = "landscape";
    ASSERT_EQ(trial::RunInProcess(d, o, dir / "data", dir / "save"), 0);
    // A script that stops early never reaches its last step, which turns this static switch off,
    // so it is done again here before the next assertion can leave the function.
    GamePlay::devBuild = false;
    ASSERT_TRUE(d.Finished()) << "stopped at step " << d.next;
    std::string all;
    // All findings go into one message, a line each, so the whole list can be read from a single
    // failure.
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " labels do not fit or miss a character:" << all;

    // Each language reads its own column, on the title, the settings panel and the clear screen.
    const std::map<std::string, std::array<const char*, 3>> WORDS = {
        {"english", {"PLAY", "SOUND ON", "NEXT"}},        {"traditional", {"開始", "開啟聲音", "下一關"}},
        {"simplified", {"开始", "开启声音", "下一关"}},     {"japanese", {"プレイ", "サウンド オン", "つぎへ"}},
        {"italian", {"GIOCA", "AUDIO SÌ", "AVANTI"}},     {"spanish", {"JUGAR", "SONIDO SÍ", "SIGUIENTE"}},
        {"french", {"JOUER", "SON ACTIVÉ", "SUIVANT"}},   {"german", {"SPIELEN", "TON AN", "WEITER"}},
        {"persian", {"بازی", "صدا روشن", "بعدی"}},        {"vietnamese", {"CHƠI", "BẬT ÂM THANH", "TIẾP"}},
    };
    for (const auto& [lang, words] : WORDS) {
        SCOPED_TRACE(lang);
        // Looking up a key that no step filled gives an empty text, which equals none of the
        // expected words, so a reading that was never taken fails here too.
        EXPECT_EQ(seen[lang + " play"], words[0]);
        EXPECT_EQ(seen[lang + " sound"], words[1]);
        EXPECT_EQ(seen[lang + " next"], words[2]);
        EXPECT_EQ(seen[lang + " stored"], "1") << "the row's slot chose this language";
        if (lang == "english")
            EXPECT_EQ(seen[lang + " notice"], "This level could not be loaded");
        else
            EXPECT_NE(seen[lang + " notice"], "This level could not be loaded") << "translated";
    }
    // A Persian reader's numbers and the bar read from the right; everyone else's from the left.
    EXPECT_EQ(seen["persian percent"].find('%'), std::string::npos) << seen["persian percent"];
    EXPECT_NE(seen["persian percent"].find("\u066A"), std::string::npos) << "the Persian percent sign";
    EXPECT_EQ(seen["persian level"], "\u06F1") << "level one in a Persian digit";
    // The failure screen's text may hold more than a number, so it is searched for Western digits
    // and not compared as a whole.
    EXPECT_EQ(seen["persian built"].find_first_of("0123456789"), std::string::npos) << seen["persian built"];
    EXPECT_EQ(seen["persian fill"], "from the right");
    EXPECT_EQ(seen["persian circles"], "this level right");
    EXPECT_EQ(seen["persian close"], "left") << "the album's close button";
    EXPECT_EQ(seen["persian row"], "right to left") << "the settings panel's language row";
    // German serves as the counterpart: the same readings must come out unmirrored, which shows
    // that the right-to-left layout belongs to Persian and is not simply left on for the languages
    // after it.
    EXPECT_EQ(seen["german row"], "left to right");
    EXPECT_EQ(seen["german close"], "right");
    EXPECT_EQ(seen["german level"], "1");
    EXPECT_EQ(seen["german fill"], "from the left");
    EXPECT_EQ(seen["german circles"], "this level left");
}
