// The folders the program works with, found the way a desktop program finds them:
//   - the assets (Resources/ and data/): beside the executable ("<exe dir>/assets", a build tree or
//     an unpacked folder), the installed layout ("<exe dir>/../share/wirebuild"), then the XDG data
//     folders ("$XDG_DATA_HOME/wirebuild", then each of "$XDG_DATA_DIRS/wirebuild"). Never a path
//     compiled into the program, so an installed copy can be moved anywhere.
//   - the save folder: --save-dir, else "$XDG_DATA_HOME/wirebuild" (~/.local/share/wirebuild).
//   - the pictures folder for screenshots: XDG_PICTURES_DIR from "$XDG_CONFIG_HOME/user-dirs.dirs",
//     else ~/Pictures.
// Each check returns "" when all is well, else one plain sentence naming the folder and the trouble.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Reads an environment variable (none or empty: not set). Tests pass their own.
using EnvLookup = std::function<std::string(const char* name)>;
EnvLookup ProcessEnvironment();

// The folder holding the running executable ("" when it can't be told).
std::string ExecutableDir();

// The places the assets may be, in the order they are tried.
std::vector<std::string> AssetRootCandidates(const std::string& exeDir, const EnvLookup& env);
// The first candidate holding a Resources/ folder; "" when none does.
std::string FindAssetRoot(const std::vector<std::string>& candidates);

// Whether `root` holds the game's assets: it exists, has Resources/ and data/, and every path of
// `required` (files or folders, relative to the root) is there.
std::string CheckAssetRoot(const std::string& root, const std::vector<std::string>& required);

// Makes the save folder if needed and proves a file can be written in it (the probe is removed).
std::string CheckSaveFolder(const std::string& folder);

// Proves that the file `path` can be written without changing what is there: an existing file is
// opened for appending, a new one is created and removed again. `what` names it in the sentence
// ("the summary file").
std::string CheckOutputFile(const std::string& path, const std::string& what);

// The same for a screenshot: its folder is made if needed and a file written in it (numbered
// screenshots go beside the named one), and the path is not a folder.
std::string CheckScreenshotPath(const std::string& path);

// The user's data folder for the game's saves when --save-dir does not name one.
std::string DefaultSaveFolder(const EnvLookup& env);

// The user's pictures folder (XDG user dirs), where F12 puts screenshots.
std::string PicturesFolder(const EnvLookup& env);

}  // namespace engine
