#include "game/GameSetup.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiAssets.h"
#include "game/ads_analytics/AnalyticsLog.h"
#include "game/ads_analytics/QnIronsource.h"
#include "game/autoplay/AutoplaySetup.h"
#include "game/data/BlockColor.h"
#include "game/data/GameStaticData.h"
#include "game/data/StaticDataLoader.h"
#include "game/data/StaticTables.h"
#include "game/data/TextLoader.h"
#include "game/core/EventManager.h"
#include "game/flow/GameCore.h"
#include "game/flow/GamePlayBase.h"
#include "game/flow/MainProcessManager.h"
#include "game/flow/MainProcessStates.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/GameplayRegistration.h"
#include "game/geometry/AuthoringComponents.h"
#include "game/geometry/GeometryComponents.h"
#include "game/library/TweenComponents.h"
#include "game/ui/AlbumRegistration.h"
#include "game/ui/PlayScreensRegistration.h"
#include "game/library/PlatformComponents.h"
#include "game/services/AudioComponents.h"
#include "game/services/EffectManager.h"
#include "game/ui/TitleScreenRegistration.h"
#include "game/ui/QuillonText.h"
#include "game/ui/UIDev.h"
#include "game/ui/UiRegistration.h"

namespace Wirebuild {

// The scene the program starts in: it waits for the ad service, then goes on to "Startup".
static constexpr const char* FIRST_SCENE = "SDK";

void RegisterGameComponents() {
    using namespace Quillon::Library;
    RegisterGeometryComponents();
    RegisterPlatformComponents();
    RegisterGameUiComponents();
    RegisterTitleScreenComponents();
    RegisterPlayScreenComponents();
    RegisterAlbumComponents();
    RegisterTweenComponents();
    RegisterAuthoringComponents();
    RegisterGameplayComponents();
    Quillon::Game::RegisterGameAudioComponents();
    Quillon::Game::RegisterEffectComponents();
    engine::TypeRegistry::Ensure<InitSDK>();
    engine::TypeRegistry::Ensure<Startup>();
    engine::TypeRegistry::Ensure<Logo>();
    engine::TypeRegistry::Ensure<GameCore>();
    engine::TypeRegistry::Ensure<MainProcessManager>();
    engine::TypeRegistry::Ensure<StaticDataLoader>();
    engine::TypeRegistry::Ensure<AnalyticsLog>();
    engine::TypeRegistry::Ensure<QnFacebook>();
    engine::TypeRegistry::Ensure<QnAppsFlyer>();
    engine::TypeRegistry::Ensure<QnGameAnalytics>();
    engine::TypeRegistry::Ensure<QnIronsource>();
    engine::TypeRegistry::Ensure<GameStaticData>();
    engine::TypeRegistry::Ensure<BlockColor>();
}

namespace {

// Stops the game on its error screen because of `file`; the store tells whether it logged the
// file's error already (a broken file) or not (a missing one).
void FailOn(engine::AssetStore* store, const std::string& missingFile, const std::string& missingProblem) {
    engine::Application* app = engine::Application::Current();
    if (!app) return;
    if (store && store->LastFailureReported())
        app->FailFatal(store->LastReportedFailure().file, store->LastReportedFailure().problem, true);
    else
        app->FailFatal(missingFile, missingProblem);
}

// A boot scene the game cannot go on without: a missing or broken one ends the run on the error
// screen, which takes the scene's place (so the failure is reported once, here or by the reader).
bool LoadBootScene(engine::World& w, engine::Scene& s) {
    engine::Log::Info("[Scene] {0}", s.name);
    engine::AssetStore* store = engine::AssetStore::Current();
    if (store && store->LoadSceneDocument(w, s.name)) return true;
    FailOn(store, store ? store->SceneFile(s.name) : s.name, "the scene document does not exist");
    return engine::Application::Current() != nullptr;
}

// Every text of every screen is drawn with the default font; without it nothing can be read.
bool CheckDefaultFont(engine::Application& a) {
    engine::AssetStore* store = engine::AssetStore::Current();
    if (!store) return true;
    engine::EnsureUiAssetLoaders(*store);
    if (store->Load<engine::Font>(QuillonText::DEFAULT_FONT_PATH)) return true;
    FailOn(store, a.ResourcesRoot() + "/" + QuillonText::DEFAULT_FONT_PATH + ".font.json", "the font description does not exist");
    return false;
}

// The developer overlay's level picker: plays the level of `index` (designed levels first, then
// the random stages) from the title or in the middle of another level.
// Designed levels and random stages as the tables list them (the level controller learns the same
// counts only when it loads a level).
void LevelCounts(int& designed, int& randoms) {
    auto* stages = Quillon::Library::StageInfoListDataManager::Instance();
    auto* random = Quillon::Library::RandomStageListDataManager::Instance();
    designed = stages ? stages->Count() : 0;
    randoms = random ? random->Count() : 0;
}

bool PlayLevelNow(int index) {
    auto* level = Quillon::Library::GamePlayBase::Current();
    auto* process = Quillon::Library::MainProcessManager::Current();
    if (!level || !process) return false;
    int designed = 0, randoms = 0;
    LevelCounts(designed, randoms);
    if (designed + randoms <= 0) return false;
    level->maxLevel = designed;
    level->randomLevelMax = randoms;
    using State = Quillon::Library::MainProcessState;
    auto& machine = process->GetStateMachine();
    if (machine.IsState(State::LOAD) || machine.IsState(State::GAME_INIT)) {
        engine::Log::Warning("[UIDev] A level is loading; pick again when it has");
        return false;
    }
    index = std::clamp(index, 0, designed + randoms - 1);
    if (index < level->maxLevel) {
        level->levelIndex = index;
    } else {
        level->levelIndex = level->maxLevel;
        level->randomLevelIndex = index - level->maxLevel;
    }
    level->displayLevel = index + 1;
    engine::Log::Info("[UIDev] Playing level {0}", index + 1);
    if (machine.IsState(State::MENU)) level->EnterGame();
    else Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::RESTART);
    return true;
}

}  // namespace

namespace {
LevelImporter& Importer() {
    static LevelImporter importer;
    return importer;
}
}  // namespace

void SetLevelImporter(LevelImporter importer) { Importer() = std::move(importer); }

void ImportFromCommandLine(engine::Application& app) {
    const std::string& file = app.Options().importFile;
    if (file.empty()) return;
    if (!Importer()) {
        engine::Log::Error("{0} cannot be imported: this edition of the game has no model import", file);
        Quillon::Library::GamePlayBase::SetOwnLevelNotice("This edition cannot make levels of models");
        return;
    }
    std::string problem;
    std::optional<Quillon::Library::GamePlayBase::OwnLevel> level = Importer()(app, file, app.Options().importSize, problem);
    if (!level) {
        engine::Log::Error("{0} cannot be made into a level: {1}", file, problem);
        Quillon::Library::GamePlayBase::SetOwnLevelNotice("This model could not be made into a level");
        return;
    }
    Quillon::Library::GamePlayBase::ChooseOwnLevel(level);
}

void InstallGame(engine::Application& app) {
    // What marks a folder as holding this game's assets; a single broken file inside is reported by
    // the game when it is needed.
    app.requiredAssets = {"Resources/Scenes", "Resources/Static"};
    app.onStart = [](engine::Application& a) {
        RegisterGameComponents();
        Quillon::Library::TextLoader::SetFolders(a.AssetsRoot(), a.SaveDir());

        // The ad and analytics services the flow talks to; their timings are a settings file.
        std::string problem;
        std::string adSettings = a.ResourcesRoot() + "/Settings/AdService.json";
        engine::AdServiceSettings ads = engine::AdServiceSettings::Load(adSettings, &problem);
        if (!problem.empty() && problem != "missing")
            engine::Log::Warning("The ad settings {0} couldn't be read ({1}); using the defaults", adSettings, problem);
        a.AddService(std::make_unique<engine::AdService>(ads));
        a.AddService(std::make_unique<engine::AnalyticsJournal>(a.SaveDir()));
        // The run record (the summary's levels, the --levels quota) and, with --autoplay, the bot.
        InstallAutoplay(a);

        // What the developer overlay shows.
        UIDev::stateNameSource = [] {
            auto* m = Quillon::Library::MainProcessManager::Current();
            return m ? m->CurrentStateName() : std::string();
        };
        UIDev::levelIndexSource = [] {
            auto* g = Quillon::Library::GamePlayBase::Current();
            return g ? g->levelIndex : 0;
        };
        UIDev::levelPlayingSource = [] {
            auto* g = Quillon::Library::GamePlayBase::Current();
            return g && g->isPlaying();
        };
        UIDev::levelCountSource = [] {
            int designed = 0, randoms = 0;
            LevelCounts(designed, randoms);
            return designed + randoms;
        };
        UIDev::playLevelSink = PlayLevelNow;
        UIDev::devBuildSource = [] { return GamePlay::devBuild; };
        UIDev::devBuildSink = [](bool on) { GamePlay::devBuild = on; };
        // GAME_INIT makes the dispatcher and the level controller (the main scene carries the controller).
        Quillon::Library::Main_GameInit::ensureGameplay = [] {
            GameTriggerManager::Instance();
            // A scene (or a test) that brings its own controller keeps it.
            if (!Quillon::Library::GamePlayBase::Current()) GamePlay::Instance();
        };
        GamePlay::devBuild = a.Options().devBuild;
        GamePlay::totalBlocksBuilt = 0;
        GamePlay::levelsCleared = 0;
        a.summaryWriters.push_back([](engine::Json& j) {
            j["levels_cleared"] = GamePlay::levelsCleared;
            j["blocks_built"] = GamePlay::totalBlocksBuilt;
        });
        a.summaryWriters.push_back([](engine::Json& j) {
            if (auto* m = Quillon::Library::MainProcessManager::Current()) j["state"] = m->CurrentStateName();
        });
        // The boot scenes are documents; the log tells which one the game went through.
        for (const char* scene : {"SDK", "Startup"}) a.GetWorld().RegisterScene(scene, LoadBootScene);
        // --dev switches the main scene's developer overlay on (F2 then shows and hides it).
        a.GetWorld().RegisterScene("Main_Project_1", [dev = a.Options().dev](engine::World& w, engine::Scene& s) {
            if (!LoadBootScene(w, s)) return false;
            if (dev)
                for (UIDev* overlay : w.FindAll<UIDev>(true)) overlay->Owner().SetActive(true);
            return true;
        });
        if (!CheckDefaultFont(a)) return;
        a.GetWorld().LoadSceneNow(FIRST_SCENE);
    };
}

}  // namespace Wirebuild
