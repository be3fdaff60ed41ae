/*
 * Turns a model file into a compiled level archive. ImportLevel reads the model, looks up the
 * stage areas in a short-lived world, has ModelToBlocks lay out blocks against those stages and
 * the colours from GameBlockColours, then fills a LevelSource and a PieceCut in memory for
 * CompileSource. LevelNameOf gives the base name that the archive and the picture share.
 */
#include "tools/importer/LevelImport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/ReadLimits.h"
#include "game/importer/ModelReaders.h"
#include "tools/levelcompiler/BlockMaterials.h"
#include "tools/levelcompiler/LevelCompiler.h"

namespace LevelImport {

namespace fs = std::filesystem;

// Opening the folder through an error code means a missing folder gives an empty list instead of
// an exception.
std::vector<std::string> GameBlockColours(const std::string& resources) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(resources) / LevelCompiler::BlockMaterials::FOLDER, ec)) {
        std::string name = e.path().filename().string();
        const std::string suffix = ".mat.json";
        // The suffix has 9 characters, so only 15-character names pass: "F3E3C3.mat.json" is kept
        // and cut to "F3E3C3" for the hex test.
        if (name.size() != 6 + suffix.size() || name.compare(6, suffix.size(), suffix) != 0) continue;
        name.resize(6);
        if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isxdigit(c); })) out.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the palette order the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

std::string LevelNameOf(const std::string& file) {
    std::string out;
    for (unsigned char c : fs::path(file).stem().string()) {
        // A run of other characters becomes one '_', and none at the start: "My Cat!" grows to
        // "my_cat_" before the trailing '_' is dropped. Bytes from 128 up count as other
        // characters, whatever the locale says.
        if (std::isalnum(c) && c < 128) out += static_cast<char>(std::tolower(c));
        else if (!out.empty() && out.back() != '_') out += '_';
        if (out.size() >= 40) break;
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "model" : out;
}

bool ImportLevel(const std::string& file, const ImportOptions& options, ImportResult& result, std::string& error) {
    result = {};
    ModelImport::Model model;
    std::string problem;
    if (!ModelImport::ReadModelFile(file, engine::ReadLimits::Current(), model, problem)) {
        error = file + ": " + problem;
        return false;
    }
    // After a successful read this text is only a note, so it is saved before ModelToBlocks gets
    // the same string for its own errors.
    result.warning = problem;

    // The stages the game places, smallest first, as the level compiler reads them.
    LevelCompiler::RegisterAllComponents();
    // The caller may have a world of its own current; it is remembered here and made current again
    // once the temporary one is gone.
    engine::World* previous = engine::World::CurrentOrNull();
    ModelImport::BlockOptions bo;
    {
        engine::World world;
        engine::AssetSettings settings;
        settings.workerThreads = 0;
        engine::AssetStore store(options.resources, options.data, settings);
        LevelCompiler::RegisterAssetKinds(store);
        const LevelCompiler::StageLookup stages = LevelCompiler::StagesOf(store);
        // A size with no stage is skipped. The bounds are copied out because the store ends with
        // this block.
        for (const char* size : {"S", "M", "L"})
            if (std::optional<LevelCompiler::StageArea> a = stages(size))
                bo.stages.push_back({size, a->x0, a->z0, a->x1, a->z1, a->startX, a->startZ, a->height});
    }
    if (previous) previous->MakeCurrent();
    bo.size = options.size;
    bo.fill = options.fill;
    bo.palette = GameBlockColours(options.resources);
    if (!ModelImport::ModelToBlocks(model, bo, result.level, problem)) {
        error = file + ": " + problem;
        return false;
    }

    // The level compiler's source, as a declaration with one piece per cut would give it.
    LevelCompiler::LevelSource source;
    source.declarationFile = file;
    source.modelFile = file;
    source.number = 0;
    source.size = result.level.stage;
    for (const std::string& hex : result.level.palette) {
        unsigned v = 0;
        std::sscanf(hex.c_str(), "%6x", &v);
        // "F3E3C3" becomes 243/255, 227/255, 195/255, about 0.95, 0.89, 0.76. Palette, paletteText
        // and blockPaths keep one order, since a block's slot indexes them.
        source.palette.push_back({((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f});
        source.paletteText.push_back(hex);
    }
    for (const ModelImport::BlockCell& b : result.level.blocks)
        source.blocks.push_back({{b.x, b.y, b.z}, b.slot, 0});
    LevelCompiler::PieceCut cut;
    cut.pieceOfBlock.assign(source.blocks.size(), 0);
    // The cut is stored both ways, piece to blocks and block to piece, and the two must agree.
    // Index 0 is named "Part01".
    for (size_t p = 0; p < result.level.pieces.size(); ++p) {
        LevelCompiler::PieceDecl decl;
        char name[16];
        std::snprintf(name, sizeof name, "Part%02zu", p + 1);
        decl.name = name;
        source.pieces.push_back(decl);
        cut.blocks.push_back(result.level.pieces[p]);
        for (int b : result.level.pieces[p]) cut.pieceOfBlock[size_t(b)] = static_cast<int>(p);
        // -1 means no other piece reveals this one, so it is shown from the start.
        cut.revealedBy.push_back(-1);
    }
    std::vector<std::string> blockPaths;
    for (const std::string& hex : result.level.palette) blockPaths.push_back(LevelCompiler::BlockMaterials::StorePath(hex));

    result.name = LevelNameOf(file);
    result.templateName = source.Name();
    result.pieces = static_cast<int>(source.pieces.size());
    LevelCompiler::CompileOptions co;
    co.resources = options.resources;
    co.data = options.data;
    co.archive = (fs::path(options.levels) / (result.name + ".ab")).string();
    if (options.preview) co.preview = (fs::path(options.levels) / (result.name + ".png")).string();
    LevelCompiler::CompileResult cr;
    std::string why;
    const bool ok = LevelCompiler::CompileSource(source, cut, blockPaths, co, cr, why);
    // The archive is written before the picture is drawn: a level without its picture still plays.
    if (!ok && cr.bytes == 0) {
        error = file + ": the level cannot be written: " + why;
        return false;
    }
    result.archive = cr.archive;
    // Stays empty when no preview was asked for, as co.preview was never set.
    if (ok) result.preview = co.preview;
    else engine::Log::Warning("{0}: the level's picture cannot be drawn ({1}); the level plays without it", file, why);
    return true;
}

}  // namespace LevelImport
