// Writes the seed archives of the archive fuzzer with the game's own archive writer.
#include <filesystem>
#include <string>

#include "engine/assets/AssetArchive.h"

// Builds three archives in memory (a small level prefab, a prefab together with a text file, and
// one entry that is no document) and writes them into the directory named by the first argument,
// which is made if needed. It exits with 2 when no directory is given and 1 when a write fails.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::filesystem::create_directories(argv[1]);
    const std::string dir = argv[1];
    engine::AssetArchiveWriter level;
    level.Add("level_001.prefab.json",
              R"({"format": "wirebuild-prefab", "version": 1, "root": {"name": "level_001", "children": [
                  {"name": "b0", "tag": "BlockObject", "position": [0, 1, 0],
                   "components": [{"type": "Part", "count": 2, "target": {"object": "b1"}}]},
                  {"name": "b1", "active": false, "components": [{"type": "BigPart", "partner": {"component": "b0"}}]}]}})");
    engine::AssetArchiveWriter two;
    two.Add("a.prefab.json", R"({"root": {"name": "a", "children": [{"prefab": "Prefab/Inner"}]}})");
    two.Add("folder/notes.txt", "hello");
    engine::AssetArchiveWriter plain;
    plain.Add("x", "just bytes");
    // && stops at the first failed write, so the archives after it aren't attempted.
    return level.Write(dir + "/level.ab") && two.Write(dir + "/two.ab") && plain.Write(dir + "/plain.ab") ? 0 : 1;
}
