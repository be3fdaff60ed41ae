// Where the program looks for its assets, its saves and the pictures folder, with a made-up
// environment; and the checks that turn a folder it can't use into one sentence.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/app/AppFolders.h"

namespace fs = std::filesystem;

namespace {

// An unset variable reads as an empty string, so the code under test can't tell unset from empty.
// The map is captured by value, so the lookup stays usable after the argument is gone.
engine::EnvLookup Env(std::map<std::string, std::string> vars) {
    return [vars](const char* name) {
        auto it = vars.find(name);
        return it == vars.end() ? std::string() : it->second;
    };
}

// Gives each test its own scratch folder, made before the body runs and removed with everything in
// it afterwards.
class AppFoldersTest : public ::testing::Test {
protected:
    AppFoldersTest() {
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("wb-folders-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that was cut short is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~AppFoldersTest() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(AppFoldersTest, AssetsAreLookedForBesideTheProgramThenInTheXdgDataFolders) {
    using V = std::vector<std::string>;
    // The order is the search order: beside the program, then share/ next to the program's folder,
    // then the user's data folder, then the two system folders used when XDG_DATA_DIRS is unset.
    EXPECT_EQ(engine::AssetRootCandidates("/opt/wb/bin", Env({{"HOME", "/home/p"}})),
              (V{"/opt/wb/bin/assets", "/opt/wb/share/wirebuild", "/home/p/.local/share/wirebuild",
                 "/usr/local/share/wirebuild", "/usr/share/wirebuild"}));
    // XDG folders that are not absolute are ignored; empty entries of the list too.
    EXPECT_EQ(engine::AssetRootCandidates(
                  "/b", Env({{"HOME", "/h"}, {"XDG_DATA_HOME", "/x/data"}, {"XDG_DATA_DIRS", "/d1::rel:/d2"}})),
              (V{"/b/assets", "/share/wirebuild", "/x/data/wirebuild", "/d1/wirebuild", "/d2/wirebuild"}));
    // Without a program folder neither of the two places derived from it is listed. The relative
    // data home is dropped and there is no HOME to fall back on, which leaves /d alone.
    EXPECT_EQ(engine::AssetRootCandidates("", Env({{"XDG_DATA_HOME", "relative"}, {"XDG_DATA_DIRS", "/d"}})),
              (V{"/d/wirebuild"}));

    // The first one holding Resources/ wins.
    fs::create_directories(dir / "second/Resources");
    fs::create_directories(dir / "third/Resources");
    // "first" was never created and both others qualify, so this checks that a missing folder is
    // skipped and that order decides between the rest.
    EXPECT_EQ(engine::FindAssetRoot({(dir / "first").string(), (dir / "second").string(), (dir / "third").string()}),
              (dir / "second").string());
    EXPECT_EQ(engine::FindAssetRoot({(dir / "first").string()}), "");
}

TEST_F(AppFoldersTest, TheSaveAndPicturesFoldersFollowTheXdgRules) {
    EXPECT_EQ(engine::DefaultSaveFolder(Env({{"HOME", "/home/p"}})), "/home/p/.local/share/wirebuild");
    EXPECT_EQ(engine::DefaultSaveFolder(Env({{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data"}})), "/data/wirebuild");
    // A relative XDG_DATA_HOME counts as unset, so the folder under HOME is used.
    EXPECT_EQ(engine::DefaultSaveFolder(Env({{"HOME", "/home/p"}, {"XDG_DATA_HOME", "rel"}})),
              "/home/p/.local/share/wirebuild");

    const std::string home = (dir / "home").string();
    fs::create_directories(dir / "home/.config");
    // Has to run before user-dirs.dirs is written below: with no such file the answer is Pictures
    // under HOME.
    EXPECT_EQ(engine::PicturesFolder(Env({{"HOME", home}})), home + "/Pictures");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    std::ofstream(dir / "home/.config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(engine::PicturesFolder(Env({{"HOME", home}})), home + "/Bilder");
    fs::create_directories(dir / "cfg");
    std::ofstream(dir / "cfg/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/media/shots\"\n";
    // The file under ~/.config still names Bilder, so this answer shows that XDG_CONFIG_HOME
    // replaces that folder.
    EXPECT_EQ(engine::PicturesFolder(Env({{"HOME", home}, {"XDG_CONFIG_HOME", (dir / "cfg").string()}})),
              "/media/shots");
    // A line that can't be read leaves the usual folder.
    std::ofstream(dir / "cfg/user-dirs.dirs") << "XDG_PICTURES_DIR=\"relative/place\"\n";
    EXPECT_EQ(engine::PicturesFolder(Env({{"HOME", home}, {"XDG_CONFIG_HOME", (dir / "cfg").string()}})),
              home + "/Pictures");
}

TEST_F(AppFoldersTest, FoldersTheGameCantUseAreNamedWithTheirTrouble) {
    std::ofstream(dir / "file") << "x";
    fs::create_directories(dir / "good/Resources/Scenes");
    fs::create_directories(dir / "good/data");
    fs::create_directories(dir / "nodata/Resources");
    const std::vector<std::string> required = {"Resources/Scenes"};
    const std::string d = dir.string();
    EXPECT_EQ(engine::CheckAssetRoot(d + "/good", required), "");
    EXPECT_EQ(engine::CheckAssetRoot(d + "/none", required), "the data root " + d + "/none does not exist");
    EXPECT_EQ(engine::CheckAssetRoot(d + "/file", required), "the data root " + d + "/file is not a folder");
    EXPECT_EQ(engine::CheckAssetRoot(d, required), "the data root " + d + " has no Resources/ folder (the game's built-in assets)");
    // Resources/Scenes is missing here too, yet data/ is what gets named: the two top folders are
    // checked before the required list.
    EXPECT_EQ(engine::CheckAssetRoot(d + "/nodata", required),
              "the data root " + d + "/nodata has no data/ folder (the read-only data folder)");
    fs::create_directories(dir / "nodata/data");
    // With data/ in place the list is reached. Both entries are missing: the first is named and
    // the other counted.
    EXPECT_EQ(engine::CheckAssetRoot(d + "/nodata", {"Resources/Scenes", "Resources/Static"}),
              "the data root " + d + "/nodata lacks the game's assets: Resources/Scenes is missing (and 1 more)");

    // A save folder is made when missing and left without the probe file.
    EXPECT_EQ(engine::CheckSaveFolder(d + "/saves/deep"), "");
    EXPECT_TRUE(fs::is_directory(dir / "saves/deep"));
    EXPECT_TRUE(fs::is_empty(dir / "saves/deep"));
    // A folder can't be made below a regular file, whatever the user's rights. Only the start of
    // the message is compared, since the reason in brackets comes after it.
    EXPECT_EQ(engine::CheckSaveFolder(d + "/file/save").rfind("the save folder " + d + "/file/save can't be made (", 0), 0u);
}

}  // namespace
