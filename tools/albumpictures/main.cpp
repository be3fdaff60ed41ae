// Renders the album pictures from the designed levels' block models: assets/models/<name>.txt (voxel
// text with a "# palette:" line) to assets/data/Album/Level_NNN.png, picture number NNN in the order
// below (the stage table's LevelPrefabID). The same sources give the same pictures.
//
//   SDL_VIDEODRIVER=offscreen albumpictures [--root DIR] [--size PIXELS]
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "game/geometry/AuthoringBounds.h"
#include "game/geometry/GridMapTool.h"

namespace {

struct Picture {
    const char* model;
    engine::Color background;
};

// Picture number i + 1 shows MODELS[i], over a soft backdrop that suits it.
const Picture MODELS[] = {
    {"cottage", {0.78f, 0.91f, 0.98f, 1}},  {"windmill", {0.99f, 0.89f, 0.78f, 1}},
    {"lighthouse", {0.74f, 0.86f, 0.97f, 1}}, {"tree", {0.86f, 0.95f, 0.84f, 1}},
    {"car", {1.0f, 0.93f, 0.78f, 1}},        {"boat", {0.80f, 0.93f, 0.96f, 1}},
    {"castle", {0.90f, 0.86f, 0.98f, 1}},    {"robot", {0.83f, 0.95f, 0.93f, 1}},
    {"cat", {0.99f, 0.88f, 0.90f, 1}},       {"rocket", {0.80f, 0.82f, 0.96f, 1}},
    {"bridge", {0.98f, 0.92f, 0.84f, 1}},    {"pagoda", {0.98f, 0.95f, 0.80f, 1}},
};

bool ReadFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::stringstream s;
    s << f.rdbuf();
    out = s.str();
    return true;
}

// The colours of the "# palette: #RRGGBB,#RRGGBB,..." line.
bool ReadPalette(const std::string& text, std::vector<engine::Color>& palette, std::string& error) {
    const std::string key = "# palette:";
    size_t at = text.find(key);
    if (at == std::string::npos) {
        error = "no \"# palette:\" line";
        return false;
    }
    std::string line = text.substr(at + key.size(), text.find('\n', at) - at - key.size());
    std::stringstream list(line);
    for (std::string item; std::getline(list, item, ',');) {
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        auto c = engine::Color::ParseHtml(item);
        if (!c) {
            error = "\"" + item + "\" is not a colour";
            return false;
        }
        palette.push_back(*c);
    }
    return true;
}

bool Render(engine::Renderer& renderer, engine::World& world, const engine::SceneObject& model, engine::Color background,
            const std::string& path) {
    const engine::Bounds b = AuthoringBounds::Combined(model);
    const float radius = std::max(b.extents.Magnitude(), 0.5f);
    engine::SceneObject* eye = world.CreateObject("Album Camera");
    eye->GetTransform().SetPosition(b.center + engine::Vector3{-0.62f, 0.5f, -1.0f}.Normalized() * (radius * 2.7f));
    eye->GetTransform().LookAt(b.center);
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->backgroundColor = background;
    camera->fieldOfView = 40.0f;
    camera->farClipPlane = std::max(1000.0f, radius * 10);
    world.Step(1.0 / 30.0);
    world.Step(1.0 / 30.0);
    const bool saved = renderer.SaveScreenshot(path);
    world.DestroyImmediate(eye);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"albumpictures: renders the album pictures from the block models"};
    std::string root = ".";
    int size = 512;
    app.add_option("--root", root, "the source tree (assets/models in, assets/data/Album out); default: here");
    app.add_option("--size", size, "picture edge in pixels")->check(CLI::Range(64, 2048));
    CLI11_PARSE(app, argc, argv);

    const std::filesystem::path models = std::filesystem::path(root) / "assets" / "models";
    const std::filesystem::path album = std::filesystem::path(root) / "assets" / "data" / "Album";
    std::filesystem::create_directories(album);

    engine::World world;
    engine::RendererOptions options;
    options.headless = true;
    options.width = size;
    options.height = size;
    engine::Renderer renderer(options);
    if (!renderer.HasGl()) {
        std::cerr << "albumpictures: no OpenGL context (run with SDL_VIDEODRIVER=offscreen)\n";
        return 1;
    }
    world.AddSystem(&renderer);
    engine::RenderSettings::SetAmbientLight({0.62f, 0.62f, 0.66f, 1});
    engine::SceneObject* sun = world.CreateObject("Album Sun");
    sun->GetTransform().SetEulerAngles({48, -35, 0});
    sun->AddComponent<engine::Light>()->intensity = 0.55f;

    int failures = 0;
    for (size_t i = 0; i < std::size(MODELS); ++i) {
        const std::filesystem::path source = models / (std::string(MODELS[i].model) + ".txt");
        std::string text, error;
        std::vector<VoxelSystem::Voxel_t> voxels;
        std::vector<int> colours;
        std::vector<engine::Color> palette;
        if (!ReadFile(source, text) || !ReadPalette(text, palette, error) ||
            !GridMapTool::ParseVoxelText(text, voxels, colours, error)) {
            std::cerr << "albumpictures: " << source.string() << ": " << (error.empty() ? "cannot read" : error) << "\n";
            ++failures;
            continue;
        }
        engine::SceneObject* model = GridMapTool::BuildVoxelModel(world, MODELS[i].model, voxels, colours, palette, 1.0f);
        char name[32];
        std::snprintf(name, sizeof name, "Level_%03zu.png", i + 1);
        if (!Render(renderer, world, *model, MODELS[i].background, (album / name).string())) ++failures;
        else std::cout << name << ": " << MODELS[i].model << ", " << voxels.size() << " voxels\n";
        world.DestroyImmediate(model);
    }
    world.RemoveSystem(&renderer);
    return failures ? 1 : 0;
}
