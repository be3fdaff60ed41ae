// Loading a level: a level archive of 10,000 and of 100,000 real blocks, from the archive to a
// registered level, against only parsing the same document's JSON (the raw parse). Two ways:
//   - in one go, as a template (LoadTemplate) placed with Instantiate, then Level::Init;
//   - in slices of 10 ms with PrefabBuild, frames running between them (the document parsed a
//     slice at a time, then objects, components, references, creation hooks), then Level::Init.
// Both end with the first frame, which brings the colliders in. Then every shipped level of
// assets/data, in slices, with its archive's and document's size. Goals for the sliced load: at
// most 4x the raw parse, no slice over 50 ms (Level::Init and the first frame count as slices).
// Run: build/<dir>/bench/bench_level_load
#include <algorithm>
#include <cstdio>

#include "BenchGame.h"
#include "engine/assets/PrefabBuild.h"
#include "engine/assets/PrefabReader.h"
#include "engine/app/RenderAssetKinds.h"
#include "game/GameSetup.h"

using namespace benchgame;

namespace {

constexpr double SLICE = 0.010;
constexpr int ROUNDS = 5;

struct Load {
    double total = 0;
    double longestSlice = 0;
    int slices = 0;
};

Load InOneGo(Game& game, const std::string& archivePath, const std::string& name) {
    Load l;
    auto t = std::chrono::steady_clock::now();
    auto archive = game.store->OpenArchive(archivePath);
    std::shared_ptr<Prefab> tmpl = archive ? archive->LoadTemplate(name) : nullptr;
    if (archive) archive->Close();
    game.levelGo = tmpl ? tmpl->Instantiate(game.world) : nullptr;
    tmpl.reset();
    if (!game.levelGo) return l;
    game.Register();
    game.Frame();
    l.total = l.longestSlice = Seconds(t);
    l.slices = 1;
    return l;
}

Load InSlices(Game& game, const std::string& archivePath, const std::string& name) {
    Load l;
    auto t = std::chrono::steady_clock::now();
    auto slice = [&](auto&& work) {
        auto s = std::chrono::steady_clock::now();
        work();
        l.longestSlice = std::max(l.longestSlice, Seconds(s));
        ++l.slices;
    };
    std::unique_ptr<PrefabBuild> build;
    slice([&] {
        auto archive = game.store->OpenArchive(archivePath);
        if (archive) build = PrefabBuild::FromArchive(*archive, name, game.world);
    });
    if (!build) return l;
    bool done = false;
    while (!done) {
        slice([&] { done = build->Step(SLICE); });
        if (!done) game.Frame();  // the loading screen's frame
    }
    l.longestSlice = std::max(l.longestSlice, build->LongestStep());
    const double built = Seconds(t);
    game.levelGo = build->Root();
    if (!game.levelGo) return l;
    auto r = std::chrono::steady_clock::now();
    slice([&] { game.Register(); });
    const double registered = Seconds(r);
    r = std::chrono::steady_clock::now();
    slice([&] { game.Frame(); });
    const double frame = Seconds(r);
    // The game's load routine drops the build as it ends, a few frames on, and the document is
    // then freed on the store's worker: the drop is timed, the freeing (like the raw parse's) not.
    build.reset();
    l.total = Seconds(t);
    game.store->FinishAll();
    if (getenv("WIREBUILD_BENCH_DETAIL"))
        std::printf("  built %.1f ms (longest step %.1f ms), Level::Init %.1f ms, first frame %.1f ms\n", built * 1e3,
                    l.longestSlice * 1e3, registered * 1e3, frame * 1e3);
    return l;
}

// The text of a level archive's document, read once.
std::string DocumentText(Game& game, const std::string& archivePath, const std::string& name) {
    auto archive = game.store->OpenArchive(archivePath);
    auto entry = archive ? archive->ReadEntry(name + ".prefab.json") : std::nullopt;
    return entry ? *entry : std::string();
}

// The fastest of three raw parses of `text`.
double RawParse(const std::string& text) {
    double parse = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto t = std::chrono::steady_clock::now();
        Json doc = Json::parse(text);
        parse = std::min(parse, Seconds(t));
    }
    return parse;
}

// The levels the game ships, each loaded in slices from the shipped assets: the sizes and the load
// of each, and the load of all of them against parsing all their documents.
bool ShippedLevels() {
    Wirebuild::RegisterGameComponents();  // the levels' objects carry triggers, tweens and areas too
    const std::filesystem::path assets = std::filesystem::path(WIREBUILD_SOURCE_DIR) / "assets";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(assets / "data" / "Standalone" / "Level"))
        if (e.path().extension() == ".ab") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    Game game;
    AssetSettings settings;
    settings.workerThreads = 1;
    game.store = std::make_unique<AssetStore>((assets / "Resources").string(), (assets / "data").string(), settings);
    RegisterRenderAssetKinds(*game.store);
    game.world.AddSystem(game.store.get());
    double loads = 0, parses = 0, longest = 0;
    std::printf("shipped levels:\n");
    for (const auto& file : files) {
        const std::string name = file.stem().string(), path = "Standalone/Level/" + file.filename().string();
        const std::string text = DocumentText(game, path, name);
        const double parse = RawParse(text);
        Load best{1e9};
        int blocks = 0;
        for (int i = 0; i < 3; ++i) {
            game.DropLevel();
            Load l = InSlices(game, path, name);
            if (!game.levelGo) return std::printf("%s did not load\n", name.c_str()), false;
            blocks = game.gamePlay->level ? game.gamePlay->level->totalBlocks : 0;
            if (l.total < best.total) best = l;
        }
        std::printf("  %s: %5d blocks, archive %5.1f kB, document %6.1f kB: load %5.1f ms in %d slices (longest %.1f ms), "
                    "raw parse %4.1f ms\n",
                    name.c_str(), blocks, std::filesystem::file_size(file) / 1e3, text.size() / 1e3, best.total * 1e3,
                    best.slices, best.longestSlice * 1e3, parse * 1e3);
        loads += best.total;
        parses += parse;
        longest = std::max(longest, best.longestSlice);
        game.DropLevel();
    }
    const bool ratio = Verdict("shipped levels: load / raw parse", loads / parses, 4.0, "x");
    return Verdict("shipped levels: longest load slice", longest * 1e3, 50.0, " ms") && ratio;
}

}  // namespace

int main(int argc, char** argv) {
    // --sliced: only the sliced way (for profiling it).
    const bool slicedOnly = argc > 1 && std::string(argv[1]) == "--sliced";
    TempFolder folder("level-load");
    Game game;
    game.UseStore(folder.Path(), 1);
    bool pass = true;
    for (int blocks : {10000, 100000}) {
        const std::string name = "level_" + std::to_string(blocks);
        size_t bytes = 0;
        const std::string path = game.WriteLevelArchive(folder.Path(), name, blocks, &bytes);
        const std::string text = DocumentText(game, path, name);
        // Rounds of each way in turn, the best of each kept: on a machine whose speed wanders
        // (other work on it) both ways are timed in the same stretches.
        double parse = 1e9;
        Load oneGo{1e9}, sliced{1e9};
        for (int i = 0; i < ROUNDS; ++i) {
            {
                auto t = std::chrono::steady_clock::now();
                Json doc = Json::parse(text);
                parse = std::min(parse, Seconds(t));
            }
            game.DropLevel();
            if (!slicedOnly) {
                Load a = InOneGo(game, path, name);
                if (!game.levelGo) return std::printf("%s did not load in one go\n", name.c_str()), 1;
                if (a.total < oneGo.total) oneGo = a;
                game.DropLevel();
            }
            game.DropLevel();
            Load b = InSlices(game, path, name);
            if (!game.levelGo) return std::printf("%s did not load in slices\n", name.c_str()), 1;
            if (b.total < sliced.total) sliced = b;
        }
        if (!slicedOnly) std::printf("%6d blocks: in one go %.1f ms\n", blocks, oneGo.total * 1e3);
        std::printf("%6d blocks, document %.1f MB: raw parse %.1f ms; in slices of %.0f ms %.1f ms, longest slice %.1f ms\n",
                    blocks, bytes / 1e6, parse * 1e3, SLICE * 1e3, sliced.total * 1e3, sliced.longestSlice * 1e3);
        char what[96];
        std::snprintf(what, sizeof what, "load / raw parse at %dk blocks", blocks / 1000);
        pass = Verdict(what, sliced.total / parse, 4.0, "x") && pass;
        std::snprintf(what, sizeof what, "longest load slice at %dk blocks", blocks / 1000);
        pass = Verdict(what, sliced.longestSlice * 1e3, 50.0, " ms") && pass;
        game.DropLevel();
    }
    if (!slicedOnly) pass = ShippedLevels() && pass;
    return pass ? 0 : 1;
}
