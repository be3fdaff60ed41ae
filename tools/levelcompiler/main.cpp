// levelcompiler: turns level sources (a model's voxel text and the declaration beside it, see
// LevelSource.h) into the level archives the game loads.
//
//   levelcompiler assets/models/windmill.level            one level
//   levelcompiler --all                                    every assets/models/*.level
//   levelcompiler --all --preview-dir build/previews       with a picture of each finished level
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "tools/levelcompiler/LevelCompiler.h"

namespace fs = std::filesystem;

// Gathers the sources named on the command line and, with --all, those found in the two folders,
// then compiles them one after another. The exit code is 0 when all compiled, 1 when at least one
// was refused, and 2 when there was nothing to compile or the models folder couldn't be read;
// parse errors exit with CLI11's own code.
int main(int argc, char** argv) {
    CLI::App app{
        "levelcompiler: compiles level sources into the game's level archives.\n"
        "A source is a declaration NAME.level (level number, model, size, start, pieces, dynamic pieces,\n"
        "deadly objects, platforms, airflows, plates and gates, switches, timestops, thrusters,\n"
        "trophies, paths and orbits; see LevelSource.h) beside the model's voxel text; the archive goes to\n"
        "DATA/Standalone/Level/level_NNN.ab and the block materials to RESOURCES/Material/Block/.\n"
        "An area source (\"area NAME\", see assets/areas) gives the area piece\n"
        "RESOURCES/Project_1/Prefab/Areas/NAME.prefab.json that the arealevel program lays out.\n"
        "A bad source is refused with its file and line, and nothing is written for it."};
    std::vector<std::string> sources;
    bool all = false;
    std::string models = "assets/models", areas = "assets/areas", previewDir;
    LevelCompiler::CompileOptions options;
    // Each option is bound by reference to its variable, so one that isn't given leaves the
    // initial value in place.
    app.add_option("sources", sources, "declarations (.level) to compile");
    app.add_flag("--all", all, "compile every .level file of --models");
    app.add_option("--models", models, "the folder of the level sources (default assets/models)");
    app.add_option("--areas", areas, "the folder of the area piece sources, compiled by --all too (default assets/areas)");
    app.add_option("--resources", options.resources, "the built-in store (default assets/Resources)");
    app.add_option("--data", options.data, "the read-only data folder (default assets/data)");
    app.add_option("--preview-dir", previewDir, "write a picture of each finished level here (needs SDL_VIDEODRIVER=offscreen)");
    app.add_option("--preview-size", options.previewSize, "picture edge in pixels")->check(CLI::Range(64, 2048));
    // The macro returns from main on a bad argument and also on --help, so nothing below runs in
    // either case.
    CLI11_PARSE(app, argc, argv);

    if (all) {
        for (const std::string& folder : {models, areas}) {
            std::error_code ec;
            std::vector<std::string> found;
            // With an error code, a folder that can't be opened yields an empty range instead of
            // throwing. Subfolders aren't searched.
            for (const auto& entry : fs::directory_iterator(folder, ec))
                if (entry.path().extension() == ".level") found.push_back(entry.path().string());
            // Only the models folder is required: a missing areas folder just adds no sources.
            if (ec && folder == models) {
                std::cerr << "levelcompiler: " << folder << ": " << ec.message() << "\n";
                return 2;
            }
            // Directory order is unspecified, so sorting keeps the compile order and the output
            // the same between runs. Named sources come first, then models, then areas.
            std::sort(found.begin(), found.end());
            sources.insert(sources.end(), found.begin(), found.end());
        }
    }
    // Also reached when --all was given but found no .level file.
    if (sources.empty()) {
        std::cerr << "levelcompiler: name a source or give --all\n" << app.help();
        return 2;
    }
    int failures = 0;
    for (const std::string& source : sources) {
        LevelCompiler::CompileOptions o = options;
        // The picture takes the source's base name: windmill.level with build/previews gives
        // build/previews/windmill.png. Setting it on a per-source copy leaves the shared options
        // untouched.
        if (!previewDir.empty()) o.preview = (fs::path(previewDir) / (fs::path(source).stem().string() + ".png")).string();
        LevelCompiler::CompileResult r;
        std::string error;
        // A refused source is reported and counted, but the remaining ones are still compiled.
        if (!LevelCompiler::CompileLevel(source, o, r, error)) {
            std::cerr << error << "\n";
            ++failures;
            continue;
        }
        std::cout << r.archive << ": " << r.counts.totalBlocks << " blocks (" << r.counts.hiddenBlocks << " hidden), "
                  << r.counts.pieces << " pieces, " << r.counts.dynamicPieces << " dynamic, size " << r.size << ", "
                  << r.bytes << " bytes\n";
    }
    // The count is reduced to 1 because POSIX systems keep only the low eight bits of an exit
    // code, where 256 failures would read as success.
    return failures ? 1 : 0;
}
