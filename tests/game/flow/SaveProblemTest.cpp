// Progress that can't be saved reaches the player: when the save folder is another running copy's
// (or a write fails), the title shows "Your progress can't be saved: ..." once with the reason, the
// game goes on, and no save is logged as done.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/ui/QuillonText.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISystemInfo.h"
#include "support/FlowFixture.h"

using namespace Quillon::Library;
using flowtest::FlowFixture;

namespace {

int Lines(const engine::CaptureSink& log, const std::string& part) {
    int n = 0;
    for (const auto& e : log.Entries()) n += e.message.find(part) != std::string::npos;
    return n;
}

class SaveProblemTest : public FlowFixture {
protected:
    // The notice on screen now ("" when none is shown).
    std::string NoticeShown() const {
        UIManager* ui = UIManager::Instance();
        if (!ui->HasUI(UIManager::SYSTEMINFO_UI)) return "";
        auto* notice = ui->LoadUI<UISystemInfo>(UIManager::SYSTEMINFO_UI, true);
        if (!notice || !notice->Owner().ActiveInHierarchy() || !notice->text) return "";
        return notice->text->GetText();
    }
};

TEST_F(SaveProblemTest, AFolderAnotherCopyHoldsIsToldOnceAtTheTitleAndNoSaveIsLoggedAsDone) {
    // This run is the second copy on its folder: the first holds the lock.
    const std::string folder = (dir_ / "shared").string();
    engine::StoredSettings firstCopy(folder);
    engine::StoredSettings thisCopy(folder);
    engine::StoredSettings::SetCurrent(&thisCopy);
    const std::string told = "Your progress can't be saved: another copy of the game is using the save folder";

    engine::ScopedLogCapture log;
    MakeMainObject();
    RunUntil("MENU");
    Frames(2);
    EXPECT_EQ(NoticeShown(), told);
    EXPECT_EQ(Lines(*log, told), 1);

    // The game goes on; a save it asks for says it did not happen, and the player is not told again.
    EXPECT_FALSE(GamePlaySaveData::SaveData());
    EXPECT_TRUE(log->ContainsSubstring("[GamePlaySaveData] The game was not saved: another copy of the game is using the save folder"));
    EXPECT_FALSE(log->ContainsSubstring("Save Game"));
    Frames(200);
    EXPECT_EQ(NoticeShown(), "") << "the notice closes";
    level_->EnterGame();
    RunUntil("TAP_TO_START");
    EXPECT_EQ(State(), "TAP_TO_START");
    Frames(5);
    EXPECT_EQ(Lines(*log, told), 1);
    EXPECT_EQ(NoticeShown(), "");
    engine::StoredSettings::SetCurrent(store_.get());
}

// A folder that takes saves says nothing, and its saves are logged.
TEST_F(SaveProblemTest, AWorkingFolderShowsNoNotice) {
    engine::ScopedLogCapture log;
    MakeMainObject();
    RunUntil("MENU");
    Frames(2);
    EXPECT_EQ(NoticeShown().find("can't be saved"), std::string::npos);
    EXPECT_TRUE(GamePlaySaveData::SaveData());
    EXPECT_TRUE(log->Contains("[GamePlaySaveData] Save Game"));
    EXPECT_FALSE(log->ContainsSubstring("can't be saved"));
}

}  // namespace
