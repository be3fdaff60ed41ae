// Pictures of a level: the visible parts of its tree (a built tree or a template read from an
// archive) copied into a world of plain renderers and drawn offscreen from the camera of the
// game's end flight, in the colours of a colour group. The level compiler's preview and the
// album pictures are made this way. Nothing of the game runs: the copies carry only meshes and
// materials, so the picture shows the finished level as its blocks stand in the tree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"

namespace LevelCompiler {

struct Framing {
    engine::Vector3 position;
    engine::Vector3 lookAt;
    float fieldOfView = 50.0f;  // the main camera's
};

// The album's square pictures see about as wide as a portrait screen at the end of the flight.
constexpr float ALBUM_FIELD_OF_VIEW = 32.0f;

// The end flight's camera for a scene size: the values on the main scene's orbit camera
// (CameraRotationAround) when it has them, else the framing every size was laid out for.
Framing EndFraming(const std::string& resources, const std::string& scene, const std::string& size);

// Colours the level controller's shared stage materials (the ground, wall and backdrop materials
// the main scene's GamePlay names, as `store` holds them) and the light of `options` the way the
// controller does for colour group `colorGroupID`, from the design tables of `resources`: the
// group's flat ambient colour and no sun, as the game's stage is lit, so the lit ground shows its
// colour as in play. False when the scene, the tables or the group are missing.
struct PictureOptions;
bool ColourStage(engine::AssetStore& store, const std::string& resources, const std::string& scene, int colorGroupID,
                 PictureOptions& options);

struct PictureOptions {
    int width = 512, height = 512;
    // Hidden pieces (revealed later in play) are drawn too, as the finished level shows them.
    bool includeHidden = true;
    bool withStage = true;  // the ground, walls and backdrop
    engine::Color ambient{0.62f, 0.62f, 0.66f, 1};
    float sun = 0.55f;  // a directional light from above and behind the camera; 0 for none
    engine::Color background{0.8f, 0.9f, 0.97f, 1};
};

// Needs an offscreen OpenGL context (SDL_VIDEODRIVER=offscreen). False, with the reason, without
// one or when the file cannot be written.
// `parts`: the level's tree and the bounds object of its size (or any trees to draw together).
bool RenderLevelPicture(const std::vector<const engine::SceneObject*>& parts, const Framing& framing,
                        const PictureOptions& options, const std::string& path, std::string& error);

}  // namespace LevelCompiler
