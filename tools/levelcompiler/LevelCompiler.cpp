/*
 * Turns a level source into the archive or prefab the game loads, writing or checking the
 * materials it refers to on the way. CompileLevel reads and cuts a declaration, settles the
 * materials, then hands over to BuildAndWrite; CompileSource enters at that last step with a
 * source already cut. Both make a world and an asset store of their own for the call and make the
 * caller's world current again before returning. The stage limits a source is read against are
 * measured from the game's own prefabs through that store, so component types and asset kinds must
 * be registered before anything is loaded.
 */
#include "tools/levelcompiler/LevelCompiler.h"

#include <cmath>
#include <filesystem>

#include "engine/app/RenderAssetKinds.h"
#include "engine/assets/AssetArchive.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/anim/Anim.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/ui/UiComponents.h"
#include "engine/scene/World.h"
#include "game/GameSetup.h"
#include "game/data/StaticTables.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/LevelSetting.h"
#include "game/gameplay/Magnet.h"
#include "game/geometry/LevelService.h"
#include "engine/physics/CapsuleCollider.h"
#include "tools/levelcompiler/BlockMaterials.h"
#include "tools/levelcompiler/LevelPicture.h"
#include "tools/levelcompiler/PieceCut.h"

namespace LevelCompiler {

namespace fs = std::filesystem;

namespace {

// Where the level service takes its area pieces from.
const std::string AREA_FOLDER = LevelService::RESOURCES_PATH;

// The level objects' own materials, kept with the level controller's shared ones.
struct ObjectMaterial {
    // Store path without an extension: WriteMaterial adds ".mat.json" for the file, and
    // BuildAndWrite loads by the bare path.
    const char* path;
    // Red, green, blue and alpha from 0 to 1. ObjectMaterialDocument appends the alpha to the
    // document's colours when seeThrough is set.
    std::array<float, 4> colour;
    bool seeThrough;
    // Dangerous: red crossed by white warning stripes, a look no model block has, whatever its
    // palette (a red car's body is the same red without them).
    bool hazard = false;
};
// BuildAndWrite picks these by index, 0 for Deadly to 8 for Trophy, so reordering or inserting a
// row gives objects the wrong material unless the indices there change with it.
const ObjectMaterial OBJECT_MATERIALS[] = {
    {"Material/Level/Deadly", {0.90f, 0.22f, 0.21f, 1.0f}, false, true},
    {"Material/Level/Platform", {1.0f, 0.78f, 0.34f, 1.0f}, false},
    {"Material/Level/Airflow", {0.85f, 0.95f, 1.0f, 0.35f}, true},
    {"Material/Level/Trampoline", {1.0f, 0.44f, 0.64f, 1.0f}, false},
    {"Material/Level/Path", {0.91f, 0.85f, 0.65f, 1.0f}, false},
    {"Material/Level/Plate", {0.25f, 0.55f, 0.95f, 1.0f}, false},
    {"Material/Level/Gate", {0.45f, 0.42f, 0.52f, 1.0f}, false},
    {"Material/Level/Gem", {0.35f, 0.95f, 0.95f, 1.0f}, false},
    {"Material/Level/Trophy", {1.0f, 0.82f, 0.18f, 1.0f}, false},
};

// Writes the document, or in check-only mode compares it with the file and writes nothing. The
// comparison is of the whole text, so a difference in spacing or the final newline is refused too,
// and so is a file that cannot be read.
bool WriteMaterial(const std::string& resources, const std::string& storePath, const engine::Json& doc, bool checkOnly,
                   std::string& error) {
    const std::string file = (fs::path(resources) / (storePath + ".mat.json")).string();
    const std::string text = doc.dump(1) + "\n";
    if (!checkOnly) return WriteFileAtomically(file, text, error);
    if (ReadTextFile(file) == text) return true;
    error = file + ": not the material the level's palette gives (run levelcompiler and commit what it writes)";
    return false;
}

// Starts from the same document a block of that colour gets and overrides only what differs, so a
// change to BlockMaterials::Document reaches the level objects as well.
engine::Json ObjectMaterialDocument(const ObjectMaterial& m) {
    engine::Json doc = BlockMaterials::Document(m.colour);
    if (m.hazard) {
        doc["shader"] = "Wirebuild/Hazard";
        doc["colors"]["_StripeColor"] = "#FFF6EA";
        doc["floats"]["_StripePeriod"] = 0.5;
    }
    if (m.seeThrough) {
        // A column of air: faint, and seen from inside as well.
        char alpha[8];
        // Two hex digits, rounded to the nearest step: Airflow's 0.35 gives 89.25, plus 0.5 is
        // 89.75, cut to 89, written "59". Alpha must stay within 0 to 1 or the text no longer is
        // two digits.
        std::snprintf(alpha, sizeof alpha, "%02X", static_cast<int>(m.colour[3] * 255.0f + 0.5f));
        // Each entry under "colors" gets the digits, so a colour added to the document above this
        // point must still be in the form without alpha.
        for (auto& [key, value] : doc["colors"].items()) value = value.get<std::string>() + alpha;
        doc["color"] = doc["color"].get<std::string>() + alpha;
        doc["renderQueue"] = 3000;
        doc["floats"]["_Cull"] = 0;
    }
    return doc;
}

}  // namespace

// The size's bounds name takes the place of "{0}" in the game's own path pattern. The pattern must
// contain that mark, since replace throws when find comes back empty-handed.
std::shared_ptr<engine::Prefab> LoadBounds(engine::AssetStore& store, const std::string& size) {
    std::string path = GamePlay::BOUNDS_PATH;
    path.replace(path.find("{0}"), 3, GamePlay::BoundsName(size));
    return store.Load<engine::Prefab>(path);
}

// Nothing is loaded from `path`; it is only recorded in the area. The result is empty unless the
// root has a LevelSetting with both its ground and start set and the ground has a MeshRenderer.
// The height is not set here: StagesOf adds it.
std::optional<StageArea> StageOfBounds(const engine::Prefab& bounds, const std::string& path) {
    const auto* setting = bounds.Root()->GetComponent<LevelSetting>();
    if (!setting || !setting->groundBounds || !setting->start) return std::nullopt;
    const auto* ground = setting->groundBounds->GetComponent<engine::MeshRenderer>();
    if (!ground) return std::nullopt;
    // The ground's box in the bounds object's own frame (its children are neither turned nor
    // nested deeper than the game places them).
    const engine::Transform& g = setting->groundBounds->GetTransform();
    // Half the scale serves as half the ground's size, which holds for a mesh one unit wide.
    const engine::Vector3 c = g.Position(), e = g.LossyScale() * 0.5f;
    StageArea area;
    area.bounds = path;
    // Cells whose whole square lies on the ground.
    area.x0 = static_cast<int>(std::ceil(c.x - e.x + 0.5f - 1e-4f));
    // A cell reaches half a unit to either side of its whole-number centre. Ground 10 wide around
    // 0 gives ceil(-4.5001) = -4 to floor(4.5001) = 4, nine cells, the half cells at the rim left
    // out. The 1e-4 keeps a cell whose edge misses by float error: an edge at 4.49999 still gives
    // 4, not 3.
    area.x1 = static_cast<int>(std::floor(c.x + e.x - 0.5f + 1e-4f));
    area.z0 = static_cast<int>(std::ceil(c.z - e.z + 0.5f - 1e-4f));
    area.z1 = static_cast<int>(std::floor(c.z + e.z - 0.5f + 1e-4f));
    const engine::Vector3 s = setting->start->GetTransform().Position();
    area.startX = s.x;
    area.startZ = s.z;
    return area;
}

std::optional<int> MagnetReach(engine::AssetStore& store) {
    std::shared_ptr<engine::Prefab> player = store.Load<engine::Prefab>(GamePlay::PLAYER_PATH);
    Magnet* magnet = player ? player->Root()->GetComponentInChildren<Magnet>(true) : nullptr;
    engine::CapsuleCollider* capsule = magnet ? magnet->scollider : nullptr;
    // A magnet with no collider assigned falls back to the capsule on its own object.
    if (magnet && !capsule) capsule = magnet->Owner().GetComponent<engine::CapsuleCollider>();
    if (!capsule) return std::nullopt;
    // The builder stands on its origin on the ground, so the capsule's top in the player's own frame
    // is the height it reaches.
    const engine::Transform& t = capsule->Owner().GetTransform();
    const engine::Vector3 top = t.TransformPoint(capsule->Center() + engine::Vector3{0, capsule->Height() * 0.5f, 0}) -
                                player->Root()->GetTransform().Position();
    // Only whole cells count: a top at 3.7 gives 3, while 2.99999 still gives 3 thanks to the
    // small allowance.
    return static_cast<int>(std::floor(top.y + 1e-4f));
}

// The reach is measured once, here, and shared by every size asked for. The returned function
// holds a reference to the store, so it must not outlive it.
StageLookup StagesOf(engine::AssetStore& store) {
    const std::optional<int> reach = MagnetReach(store);
    return [&store, reach](const std::string& size) -> std::optional<StageArea> {
        std::shared_ptr<engine::Prefab> bounds = LoadBounds(store, size);
        if (!bounds) return std::nullopt;
        std::optional<StageArea> area = StageOfBounds(*bounds, "Prefab/Level/Common/" + GamePlay::BoundsName(size));
        // Without a reach the area keeps the height and reachFrom that StageArea starts with.
        if (area && reach) {
            area->height = *reach;
            area->reachFrom = std::string(GamePlay::PLAYER_PATH) + "'s magnet";
        }
        return area;
    };
}

// The first row with the level's number wins. A table that cannot be read gives 0, the same as a
// level without a row.
int StageColourGroup(const std::string& resources, int levelPrefabID) {
    std::optional<std::string> text = ReadTextFile((fs::path(resources) / "Static" / "StageInfoList.json").string());
    if (!text) return 0;
    auto* stages = Quillon::Library::StageInfoListDataManager::CreateInstance();
    stages->Init(*text);
    for (const Quillon::Library::StageInfoListData& row : stages->ToArray())
        if (row.LevelPrefabID == levelPrefabID) return row.ColorGroupID;
    return 0;
}

// Both compile functions call this before they load a prefab or build a tree.
void RegisterAllComponents() {
    engine::RegisterAnimationComponents();
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterAudioComponents();
    engine::RegisterUiComponents();
    Wirebuild::RegisterGameComponents();
}

// Needed on each new store before its first Load, as StagesOf already loads prefabs while the
// source is being read.
void RegisterAssetKinds(engine::AssetStore& store) {
    engine::RegisterRenderAssetKinds(store);
    engine::RegisterAnimationAssetKinds(store);
    engine::RegisterAudioLoaders(store);
}

// The tree of a read and cut source with the store's materials, its archive and its preview.
static bool BuildAndWrite(engine::World& world, engine::AssetStore& store, const LevelSource& source, const PieceCut& cut,
                   const std::vector<std::string>& blockPaths, const CompileOptions& options, CompileResult& result,
                   std::string& error) {
    LevelAssets assets;
    std::string missing;
    auto material = [&](const std::string& path) {
        auto m = store.Load<engine::Material>(path);
        // Loading goes on after a failure, and the first path that failed is kept for the error
        // message.
        if (!m && missing.empty()) missing = path;
        return m;
    };
    assets.cube = store.Load<engine::Mesh>("Mesh/Cube");
    assets.cylinder = store.Load<engine::Mesh>("Mesh/Cylinder");
    assets.quad = store.Load<engine::Mesh>("Mesh/Quad");
    // Pushed in the order of blockPaths, so the index in assets.blocks is the palette slot.
    for (const std::string& p : blockPaths) assets.blocks.push_back(material(p));
    assets.deadly = material(OBJECT_MATERIALS[0].path);
    assets.platform = material(OBJECT_MATERIALS[1].path);
    assets.airflow = material(OBJECT_MATERIALS[2].path);
    assets.trampoline = material(OBJECT_MATERIALS[3].path);
    assets.path = material(OBJECT_MATERIALS[4].path);
    assets.plate = material(OBJECT_MATERIALS[5].path);
    assets.gate = material(OBJECT_MATERIALS[6].path);
    assets.gem = material(OBJECT_MATERIALS[7].path);
    assets.trophy = material(OBJECT_MATERIALS[8].path);
    if (!missing.empty() || !assets.cube || !assets.cylinder || !assets.quad) {
        error = options.resources + ": " + (missing.empty() ? std::string("Mesh/Cube") : missing) + " cannot be loaded";
        return false;
    }

    bool ok = true;
    {
        // The batch stays open while the tree is made and written, so no game code runs on it.
        engine::World::Batch batch(world);
        engine::SceneObject* root = BuildLevelTree(world, source, cut, assets, result.counts, error);
        if (!root) return false;
        result.name = source.Name();
        result.number = source.number;
        result.size = source.size;
        if (source.IsArea()) {
            // An area piece is a prefab of the built-in store, where the level service finds it.
            result.archive = (fs::path(options.resources) / (AREA_FOLDER + result.name + ".prefab.json")).string();
            const std::string text = engine::PrefabWriter::ToText(engine::PrefabWriter::WritePrefab(*root));
            // In check-only mode an area's prefab is compared like the materials, since it lives
            // in the same store. A level's archive, further down, is written in either mode.
            if (options.checkMaterialsOnly) {
                if (ReadTextFile(result.archive) != text) {
                    error = result.archive + ": not what the area's source gives (run levelcompiler and commit what it writes)";
                    ok = false;
                }
            } else {
                ok = WriteFileAtomically(result.archive, text, error);
            }
            result.bytes = text.size();
            // Destroyed while the batch is still open, so the tree is gone before the batch
            // closes.
            world.DestroyImmediate(root);
            return ok;
        }
        // With the default data folder, level_002 goes to
        // assets/data/Standalone/Level/level_002.ab. An archive path set in the options replaces
        // both the folder and the file name.
        const fs::path folder = options.archive.empty() ? fs::path(options.data) / "Standalone" / "Level"
                                                        : fs::path(options.archive).parent_path();
        std::error_code ec;
        // With an error code passed, a failure here does not throw; it is left to the writer below
        // to report that it cannot write.
        fs::create_directories(folder, ec);
        result.archive = options.archive.empty() ? (folder / (result.name + ".ab")).string() : options.archive;
        engine::AssetArchiveWriter writer;
        writer.AddPrefab(result.name, *root);
        std::string why;
        if (!writer.Write(result.archive, &why)) {
            error = why;
            ok = false;
        } else {
            result.bytes = static_cast<size_t>(fs::file_size(result.archive, ec));
        }
        // Drawn from the tree still in memory, after the archive is in place, so a failed picture
        // returns false although the archive has been written.
        if (ok && !options.preview.empty()) {
            PictureOptions po;
            po.width = po.height = options.previewSize;
            std::vector<const engine::SceneObject*> parts{root};
            // `bounds` owns the objects its root pointer leads to and must live until the picture
            // is drawn. Without bounds the level is pictured alone.
            std::shared_ptr<engine::Prefab> bounds = LoadBounds(store, source.size);
            if (bounds) parts.push_back(bounds->Root());
            ColourStage(store, options.resources, options.scene, StageColourGroup(options.resources, source.number), po);
            ok = RenderLevelPicture(parts, EndFraming(options.resources, options.scene, source.size), po, options.preview, error);
        }
        world.DestroyImmediate(root);
    }
    return ok;
}

bool CompileLevel(const std::string& declarationFile, const CompileOptions& options, CompileResult& result,
                  std::string& error) {
    RegisterAllComponents();
    // Taken before the new world is made, because that world becomes the current one.
    engine::World* previous = engine::World::CurrentOrNull();
    engine::World world;
    engine::AssetSettings settings;
    settings.workerThreads = 0;
    engine::AssetStore store(options.resources, options.data, settings);
    RegisterAssetKinds(store);
    // Every return after this point goes through here, or the caller would be left with a current
    // world that is destroyed on return.
    auto restore = [&](bool ok) {
        if (previous) previous->MakeCurrent();
        return ok;
    };

    SourceError sourceError;
    std::optional<LevelSource> source = ReadLevelSource(declarationFile, StagesOf(store), sourceError);
    PieceCut cut;
    // Cutting runs only on a source that was read, and both steps report through the same
    // sourceError.
    if (!source || !CutPieces(*source, cut, sourceError)) {
        error = sourceError.Text();
        return restore(false);
    }

    // The materials first: the tree refers to them by their store paths.
    std::vector<std::string> blockPaths;
    for (size_t i = 0; i < source->palette.size(); ++i) {
        // The path comes from the palette's text and the document from its parsed colour, so the
        // two lists must match slot for slot.
        blockPaths.push_back(BlockMaterials::StorePath(source->paletteText[i]));
        if (!WriteMaterial(options.resources, blockPaths.back(), BlockMaterials::Document(source->palette[i]),
                           options.checkMaterialsOnly, error))
            return restore(false);
    }
    // Written for every level, used or not, because BuildAndWrite loads all of them and fails if
    // one is missing.
    for (const ObjectMaterial& m : OBJECT_MATERIALS)
        if (!WriteMaterial(options.resources, m.path, ObjectMaterialDocument(m), options.checkMaterialsOnly, error))
            return restore(false);

    // The argument is evaluated first, so the build runs with this function's world current and
    // the caller's comes back afterwards.
    return restore(BuildAndWrite(world, store, *source, cut, blockPaths, options, result, error));
}

// Writes and checks no materials: those in blockPaths and the level objects' own must already be
// in the store, or BuildAndWrite fails naming the first one missing.
bool CompileSource(const LevelSource& source, const PieceCut& cut, const std::vector<std::string>& blockPaths,
                   const CompileOptions& options, CompileResult& result, std::string& error) {
    RegisterAllComponents();
    engine::World* previous = engine::World::CurrentOrNull();
    engine::World world;
    engine::AssetSettings settings;
    settings.workerThreads = 0;
    engine::AssetStore store(options.resources, options.data, settings);
    RegisterAssetKinds(store);
    const bool ok = BuildAndWrite(world, store, source, cut, blockPaths, options, result, error);
    if (previous) previous->MakeCurrent();
    return ok;
}

}  // namespace LevelCompiler
