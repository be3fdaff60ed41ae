// importer: makes a level of a 3D model or voxel art, as the game's --import does.
//
//   importer cat.glb --size small --levels build/levels      -> build/levels/cat.ab and cat.png
#include <CLI/CLI.hpp>

#include <iostream>

#include "tools/importer/LevelImport.h"

// Returns 0 when the level is written, 1 when the import fails and 2 for an unknown size;
// CLI11_PARSE returns its own code for bad arguments or --help.
int main(int argc, char** argv) {
    CLI::App app{"importer: makes a level of a model (.glb, .gltf, .obj or .vox) in a levels folder, with a picture\n"
                 "of the finished level (needs SDL_VIDEODRIVER=offscreen)."};
    std::string file, size = "medium";
    std::string fill = "auto";
    bool noPreview = false;
    LevelImport::ImportOptions options;
    // Options are bound by reference, so a value set before parsing stays as the default when its
    // flag is absent.
    options.levels = "levels";
    app.add_option("model", file, "the model file")->required();
    app.add_option("--size", size, "small, medium or large (about 1,000, 4,000 or 15,000 blocks)");
    // IsMember turns away other words during parsing, so the last branch of the fill choice below
    // can only mean auto.
    app.add_option("--fill", fill, "surface, solid (its inside too) or auto (solid when the surface is far below the size)")
        ->check(CLI::IsMember({"auto", "surface", "solid"}));
    app.add_flag("--no-preview", noPreview, "write no picture");
    app.add_option("--levels", options.levels, "the folder the level goes to (default levels)");
    app.add_option("--resources", options.resources, "the built-in store (default assets/Resources)");
    app.add_option("--data", options.data, "the read-only data folder (default assets/data)");
    CLI11_PARSE(app, argc, argv);
    // CLI11 takes any text for --size; ParseBuildSize is what checks it, and it also fills
    // options.size.
    if (!ModelImport::ParseBuildSize(size, options.size)) {
        std::cerr << "importer: --size wants small, medium or large, got \"" << size << "\"\n";
        return 2;
    }
    options.fill = fill == "solid" ? ModelImport::Fill::Solid : fill == "surface" ? ModelImport::Fill::Surface : ModelImport::Fill::Auto;
    options.preview = !noPreview;
    LevelImport::ImportResult result;
    std::string error;
    if (!LevelImport::ImportLevel(file, options, result, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    // The warning goes to stderr, which leaves stdout with just the summary line.
    if (!result.warning.empty()) std::cerr << file << ": " << result.warning << "\n";
    // The picture is named only if one was drawn: the path is empty after --no-preview and also
    // when drawing failed, which still counts as success.
    std::cout << result.archive << ": " << result.level.blocks.size() << " blocks, " << result.pieces << " pieces, "
              << result.level.palette.size() << " colours, stage " << result.level.stage
              << (result.preview.empty() ? "" : ", picture " + result.preview) << "\n";
    return 0;
}
