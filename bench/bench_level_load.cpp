// Loading a level: a level archive of 10,000 and of 100,000 real blocks, from the archive to a
// registered level (open, read the document, build, place, the creation hooks, Level::Init and
// the first frame that brings the colliders in), against only parsing the same document's JSON.
// Goals: the load takes at most 4x the raw parse, and no slice of it over 50 ms.
// Run: build/<dir>/bench/bench_level_load
#include <cstdio>

#include "BenchGame.h"
#include "engine/assets/PrefabReader.h"

using namespace benchgame;

namespace {

struct Phases {
    double open = 0, read = 0, place = 0, init = 0, frame = 0, parse = 0;
    double Total() const { return open + read + place + init + frame; }
};

Phases LoadOnce(Game& game, const std::string& archivePath, const std::string& name) {
    Phases p;
    auto t = std::chrono::steady_clock::now();
    auto archive = game.store->OpenArchive(archivePath);
    p.open = Seconds(t);
    t = std::chrono::steady_clock::now();
    std::shared_ptr<Prefab> tmpl = archive ? archive->LoadTemplate(name) : nullptr;
    p.read = Seconds(t);
    if (archive) archive->Close();
    t = std::chrono::steady_clock::now();
    {
        World::Batch batch(game.world);
        game.levelGo = tmpl ? tmpl->Instantiate(game.world) : nullptr;
        std::printf("  clone %.1f ms\n", Seconds(t) * 1e3);
    }
    p.place = Seconds(t);
    if (!game.levelGo) return p;
    t = std::chrono::steady_clock::now();
    game.Register();
    p.init = Seconds(t);
    t = std::chrono::steady_clock::now();
    game.Frame();
    p.frame = Seconds(t);
    return p;
}

}  // namespace

int main() {
    TempFolder folder("level-load");
    Game game;
    game.UseStore(folder.Path(), 0);
    bool pass = true;
    for (int blocks : {10000, 100000}) {
        const std::string name = "level_" + std::to_string(blocks);
        size_t bytes = 0;
        const std::string path = game.WriteLevelArchive(folder.Path(), name, blocks, &bytes);
        // The raw parse: the document's text, read once from the archive, parsed as JSON.
        std::string text;
        {
            auto archive = game.store->OpenArchive(path);
            if (auto entry = archive ? archive->ReadEntry(name + ".prefab.json") : std::nullopt) text = *entry;
        }
        double parse = 1e9;
        for (int i = 0; i < 3; ++i) {
            auto t = std::chrono::steady_clock::now();
            Json doc = Json::parse(text);
            parse = std::min(parse, Seconds(t));
        }
        Phases best;
        double bestTotal = 1e9;
        for (int i = 0; i < 3; ++i) {
            game.DropLevel();
            Phases p = LoadOnce(game, path, name);
            if (!game.levelGo) {
                std::printf("%s did not load\n", name.c_str());
                return 1;
            }
            if (p.Total() < bestTotal) bestTotal = p.Total(), best = p;
        }
        std::printf("%6d blocks, document %.1f MB: open %.1f ms, read %.1f ms, place %.1f ms, init %.1f ms, first frame %.1f ms; "
                    "total %.1f ms; raw parse %.1f ms\n",
                    blocks, bytes / 1e6, best.open * 1e3, best.read * 1e3, best.place * 1e3, best.init * 1e3, best.frame * 1e3,
                    bestTotal * 1e3, parse * 1e3);
        char what[96];
        std::snprintf(what, sizeof what, "load / raw parse at %d blocks", blocks);
        pass = Verdict(what, bestTotal / parse, 4.0, "x") && pass;
        game.DropLevel();
    }
    return pass ? 0 : 1;
}
