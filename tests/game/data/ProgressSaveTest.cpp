/*
 * Checks how progress and settings pass between the level controller, GamePlaySaveData and the
 * stored keys behind P. Each test makes the main object first, since the save code works on that
 * controller's members. To prove that a value was really stored, a test drops or reopens the key
 * data before it reads the value back.
 */
#include "engine/core/Log.h"
#include "support/FlowFixture.h"
#include "game/data/GameSetting.h"

using namespace Quillon::Library;
using flowtest::FlowWithAStandInController;
using P = PlayerPrefsForJsonData;

TEST_F(FlowWithAStandInController, FirstRunStoresTheKeysOfANewGameInOrder) {
    MakeMainObject();
    GamePlaySaveData::LoadData(0);
    const auto& ints = P::PlayerPrefsData.listInt;
    std::vector<std::pair<std::string, int>> got;
    for (const auto& e : ints) got.emplace_back(e.key, e.value);
    // Whole lists are compared, so a missing key, an extra one or a changed order fails as surely
    // as a wrong value.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"levelIndex", 0}, {"displayLevel", 1},
                                                             {"randomLevelIndex", 0}, {"randomColorIndex", 0},
                                                             {"albumProgress", 0}, {"language", 0},
                                                             {"soundState", 1}, {"houseAds", 1}}));
    EXPECT_TRUE(P::HasSlot(0)) << "a new game is saved at once";
    // A second load in the same run changes nothing.
    level_->levelIndex = 4;
    // Storage still holds level 0, so a load that read it again would undo the 4.
    GamePlaySaveData::LoadData(0);
    EXPECT_EQ(level_->levelIndex, 4);
}

TEST_F(FlowWithAStandInController, SavesAreThrottledToOneASecondAndQuittingSavesTheRefusedOne) {
    MakeMainObject();
    engine::ScopedLogCapture log;
    GamePlaySaveData::CheckTimeSaveData();
    // neededSave marks a save that was asked for but refused, and is still owed.
    EXPECT_TRUE(GamePlaySaveData::neededSave) << "less than a second after start is refused";
    GamePlaySaveData::ResetForTests();
    Frames(45);  // 1.5 s
    GamePlaySaveData::CheckTimeSaveData();
    EXPECT_FALSE(GamePlaySaveData::neededSave);
    Frames(12);  // 0.4 s later
    // The save at 1.5 s stored level 0, so the 2 set here exists in memory alone until another
    // save goes through.
    level_->levelIndex = 2;
    GamePlaySaveData::CheckTimeSaveData();
    EXPECT_TRUE(GamePlaySaveData::neededSave);
    Reopen();
    P::Load(0);
    EXPECT_EQ(P::GetInt("levelIndex", -1), 0) << "the refused save did not reach storage";
    // This has to write although only 0.4 s have passed since the last save; holding to the limit
    // here would lose level 2.
    GamePlaySaveData::CheckNeededSaveToSaveData();  // what quitting does
    Reopen();
    P::Load(0);
    EXPECT_EQ(P::GetInt("levelIndex", -1), 2);
}

TEST_F(FlowWithAStandInController, AlbumProgressNeverShrinksUntilDeleted) {
    MakeMainObject();
    GamePlaySaveData::LoadData(0);
    level_->levelIndex = 6;
    GamePlaySaveData::SaveData();
    level_->levelIndex = 2;  // as the developer overlay may do
    GamePlaySaveData::SaveData();
    // The larger value wins: 6 is kept when the second save comes with level 2.
    EXPECT_EQ(P::GetInt("albumProgress", -1), 6);
    EXPECT_EQ(level_->albumProgress, 6);
    GamePlaySaveData::DeleteData(0);
    EXPECT_EQ(P::GetInt("albumProgress", -1), 0);
    EXPECT_EQ(level_->levelIndex, 0);
    EXPECT_EQ(level_->displayLevel, 1);
}

TEST_F(FlowWithAStandInController, LoadingASilentSaveTurnsSoundAndMusicOff) {
    MakeMainObject();
    P::SetInt("levelIndex", 3);
    P::SetInt("displayLevel", 4);
    P::SetInt("language", 2);
    P::SetInt("soundState", 0);
    P::Save();
    // Emptying the copy in memory makes LoadData take its values from what Save stored.
    P::PlayerPrefsData = {};
    std::vector<std::pair<Quillon::Game::QnEventType, float>> events;
    for (auto type : {Quillon::Game::QnEventType::LANGUAGE_CHANGED, Quillon::Game::QnEventType::SOUND_CHANGED,
                      Quillon::Game::QnEventType::MUSIC_CHANGED})
        Quillon::Game::EventManager::AddListener(
            type, Quillon::Game::EventListener::Keyed(&events, Quillon::Game::ToString(type), [&events, type](const std::any& p) {
                // The fallback of -1 keeps an event without a number from passing as the 0 that
                // means off.
                events.emplace_back(type, Quillon::Game::PayloadFloat(p, -1));
            }));
    GamePlaySaveData::LoadData(0);
    EXPECT_EQ(level_->levelIndex, 3);
    EXPECT_EQ(level_->displayLevel, 4);
    // An assertion, because the lines below index three events.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], std::make_pair(Quillon::Game::QnEventType::LANGUAGE_CHANGED, 2.0f));
    EXPECT_EQ(events[1], std::make_pair(Quillon::Game::QnEventType::SOUND_CHANGED, 0.0f));
    // No music key was stored: the one soundState of 0 switches off both sound and music.
    EXPECT_EQ(events[2], std::make_pair(Quillon::Game::QnEventType::MUSIC_CHANGED, 0.0f));
    EXPECT_EQ(GameSetting::Instance()->soundState, GameSetting::SoundState::OFF);
}
