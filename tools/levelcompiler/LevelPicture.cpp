/*
 * Picks a camera and stage colours for a level from the scene file and the design tables, then
 * draws copies of the level's meshes in a temporary world and saves one image. EndFraming and
 * ColourStage fill the framing and the options that RenderLevelPicture reads, so they have to run
 * before it. ColourStage changes the materials the asset store hands out, and its colours reach
 * the picture through parts that use those materials.
 */
#include "tools/levelcompiler/LevelPicture.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/data/StaticTables.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/LevelSetting.h"
#include "tools/levelcompiler/LevelSource.h"

namespace LevelCompiler {

namespace fs = std::filesystem;
namespace Lib = Quillon::Library;

namespace {

// A file that cannot be read and one that does not parse both give nullopt: with exceptions
// switched off, the parser hands back a discarded value instead of throwing.
std::optional<engine::Json> ReadJson(const std::string& file) {
    std::optional<std::string> text = ReadTextFile(file);
    if (!text) return std::nullopt;
    engine::Json doc = engine::Json::parse(*text, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

// The first component of `type` anywhere in a scene or prefab document.
const engine::Json* FindComponent(const engine::Json& node, const std::string& type) {
    // An object is tested itself before its values are searched, depth first, so an outer match
    // wins over one nested in it. The result points into the document passed in, which therefore
    // has to outlive it.
    if (node.is_object()) {
        if (auto t = node.find("type"); t != node.end() && t->is_string() && *t == type) return &node;
        for (auto& [key, value] : node.items())
            if (const engine::Json* found = FindComponent(value, type)) return found;
    } else if (node.is_array()) {
        for (const engine::Json& value : node)
            if (const engine::Json* found = FindComponent(value, type)) return found;
    }
    return nullptr;
}

std::optional<engine::Vector3> VectorField(const engine::Json& c, const char* name) {
    auto it = c.find(name);
    // Anything but an array of exactly three numbers counts as absent, so EndFraming keeps its
    // fallback.
    if (it == c.end() || !it->is_array() || it->size() != 3) return std::nullopt;
    for (const engine::Json& v : *it)
        if (!v.is_number()) return std::nullopt;
    return engine::Vector3{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

void CopyVisuals(engine::World& world, const engine::SceneObject& source, bool includeHidden, bool withStage) {
    std::function<void(const engine::SceneObject&)> walk = [&](const engine::SceneObject& o) {
        // Returning here skips the children too: a hidden or stage object takes its whole subtree
        // out of the picture.
        if (!o.ActiveSelf() && !includeHidden) return;
        if (!withStage && o.GetComponent<LevelSetting>()) return;
        auto* filter = o.GetComponent<engine::MeshFilter>();
        auto* renderer = o.GetComponent<engine::MeshRenderer>();
        if (filter && renderer && filter->mesh && renderer->sharedMaterial) {
            engine::SceneObject* copy = world.CreateObject(o.Name());
            const engine::Transform& t = o.GetTransform();
            // The copies are made without a parent, so each gets the source's world position and
            // rotation, and its accumulated scale as a local scale. A child at scale 0.5 under a
            // parent at 2 is copied with scale 1.
            copy->GetTransform().SetPositionAndRotation(t.Position(), t.Rotation());
            copy->GetTransform().SetLocalScale(t.LossyScale());
            copy->AddComponent<engine::MeshFilter>()->mesh = filter->mesh;
            copy->AddComponent<engine::MeshRenderer>()->sharedMaterial = renderer->sharedMaterial;
        }
        for (const engine::Transform* child : o.GetTransform().Children()) walk(child->Owner());
    };
    walk(source);
}

}  // namespace

Framing EndFraming(const std::string& resources, const std::string& scene, const std::string& size) {
    // Laid out for the grids of LevelSource::GridForSize: the whole ground of the size in view,
    // from the front (-z) and above, a little to the left.
    Framing f;
    // Only position and lookAt are given, so fieldOfView keeps its default of 50.
    if (size == "S") f = {{-9.0f, 17.0f, -27.0f}, {0.0f, 5.0f, 0.0f}};
    else if (size == "M") f = {{-11.0f, 21.0f, -33.0f}, {0.0f, 6.5f, 0.0f}};
    else f = {{-13.0f, 25.0f, -40.0f}, {0.0f, 8.0f, 0.0f}};
    std::optional<engine::Json> doc = ReadJson((fs::path(resources) / (scene + ".scene.json")).string());
    const engine::Json* camera = doc ? FindComponent(*doc, "CameraRotationAround") : nullptr;
    if (!camera) return f;
    const char* suffix = size == "S" ? "Small" : size == "M" ? "Mid" : "Large";
    auto position = VectorField(*camera, (std::string("endCutPosition") + suffix).c_str());
    auto lookAt = VectorField(*camera, (std::string("endCutLookAtPositon") + suffix).c_str());
    // Both points have to be present and more than 0.1 apart, because a camera placed on its own
    // target has no direction to look in. One point alone is not mixed with the fallback.
    if (position && lookAt && (*position - *lookAt).Magnitude() > 0.1f) {
        f.position = *position;
        f.lookAt = *lookAt;
    }
    return f;
}

bool ColourStage(engine::AssetStore& store, const std::string& resources, const std::string& scene, int colorGroupID,
                 PictureOptions& options) {
    std::optional<engine::Json> doc = ReadJson((fs::path(resources) / (scene + ".scene.json")).string());
    const engine::Json* gp = doc ? FindComponent(*doc, "GamePlay") : nullptr;
    if (!gp) return false;
    auto shared = [&](const char* field) -> std::shared_ptr<engine::Material> {
        auto it = gp->find(field);
        if (it == gp->end() || !it->is_string()) return nullptr;
        return store.Load<engine::Material>(it->get<std::string>());
    };
    std::shared_ptr<engine::Material> ground = shared("materialGround"), wall = shared("materialWall"),
                                      background = shared("materialBackground");
    std::optional<std::string> palette = ReadTextFile((fs::path(resources) / "Static" / "ColorInfoList.json").string());
    std::optional<std::string> groups = ReadTextFile((fs::path(resources) / "Static" / "ColorGroupList.json").string());
    if (!palette || !groups) return false;
    Lib::ColorInfoListDataManager::CreateInstance()->Init(*palette);
    Lib::ColorGroupListDataManager::CreateInstance()->Init(*groups);
    Lib::ColorGroupListData g;
    // An unknown group ends the call before a material or an option is changed.
    if (!Lib::ColorGroupListDataManager::Instance()->TryGetValue(colorGroupID, g)) return false;
    const Lib::ColorInfoListDataManager& colours = *Lib::ColorInfoListDataManager::Instance();
    if (ground) ground->SetColor(colours.GetColor(g.GroundColor));
    GamePlay::SetMaterialColor4(background.get(), g.BackgroundColorUp, g.BackgroundColorLeft, g.BackgroundColorRight,
                                g.BackgroundColorBottom);
    GamePlay::SetMaterialColor4(wall.get(), g.WallColorUp, g.WallColorLeft, g.WallColorRight, g.WallColorLow);
    options.ambient = colours.GetColor(g.AmbientColor);
    // Zero makes RenderLevelPicture leave out its directional light.
    options.sun = 0.0f;
    return true;
}

bool RenderLevelPicture(const std::vector<const engine::SceneObject*>& parts, const Framing& framing,
                        const PictureOptions& options, const std::string& path, std::string& error) {
    // Remembered because the picture gets a world of its own; the block below destroys that world
    // and its renderer before this one is made current again.
    engine::World* previous = engine::World::CurrentOrNull();
    bool saved = false;
    {
        engine::World world;
        engine::RendererOptions ro;
        ro.headless = true;
        ro.width = options.width;
        ro.height = options.height;
        engine::Renderer renderer(ro);
        if (!renderer.HasGl()) {
            error = "no OpenGL context for " + path + " (run with SDL_VIDEODRIVER=offscreen)";
        } else {
            world.AddSystem(&renderer);
            engine::RenderSettings::SetAmbientLight(options.ambient);
            if (options.sun > 0) {
                engine::SceneObject* sun = world.CreateObject("Picture Sun");
                sun->GetTransform().SetEulerAngles({50, -35, 0});
                sun->AddComponent<engine::Light>()->intensity = options.sun;
            }
            for (const engine::SceneObject* part : parts) CopyVisuals(world, *part, options.includeHidden, options.withStage);
            engine::SceneObject* eye = world.CreateObject("Picture Camera");
            eye->GetTransform().SetPosition(framing.position);
            eye->GetTransform().LookAt(framing.lookAt);
            auto* camera = eye->AddComponent<engine::Camera>();
            camera->fieldOfView = framing.fieldOfView;
            camera->backgroundColor = options.background;
            camera->farClipPlane = 1000.0f;
            world.Step(1.0 / 30.0);
            world.Step(1.0 / 30.0);
            // A bare file name has an empty parent path and needs no directory. The error code is
            // dropped: success is judged by the screenshot alone.
            if (std::error_code ec; !fs::path(path).parent_path().empty()) fs::create_directories(fs::path(path).parent_path(), ec);
            saved = renderer.SaveScreenshot(path);
            if (!saved) error = path + " cannot be written";
            // The renderer is declared after the world and so destroyed first; taking it out here
            // keeps the world from holding a pointer to a dead object.
            world.RemoveSystem(&renderer);
        }
    }
    if (previous) previous->MakeCurrent();
    return saved;
}

}  // namespace LevelCompiler
