// Readers of the player's own models: glTF 2.0 (.glb, and .gltf with its buffers and textures
// beside it), OBJ (with its .mtl colours and textures) and MagicaVoxel .vox (its palette, its
// models, and the scene's translations as far as they place the models). Every reader counts
// against ModelLimits as it goes and refuses a file it cannot use with one sentence saying why;
// nothing in a file can make it crash. Files a model names are read only from its own folder.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/ReadLimits.h"
#include "game/importer/ModelData.h"

namespace ModelImport {

// Gives the bytes of a file a model names (a buffer, a material library, a texture), by the name
// written in the model; none when it is not there or may not be read. The file readers use one
// that stays in the model's folder and keeps to the limits.
using NamedFileReader = std::function<std::optional<std::string>(const std::string& name, std::string& problem)>;

// A file by its extension (.glb, .gltf, .obj, .vox, in any case). False with `problem` (one
// sentence, without the file's name) when it cannot be used; a file that reads but lost a part
// (a texture, its material library) returns true with the warning in `problem`.
bool ReadModelFile(const std::string& file, const engine::ReadLimits& limits, Model& out, std::string& problem);

// The readers on bytes already read (the fuzz targets and the tests use these).
bool ReadGltf(const std::string& bytes, bool binary, const NamedFileReader& files, const engine::ReadLimits& limits,
              Model& out, std::string& problem);
bool ReadObj(const std::string& text, const NamedFileReader& files, const engine::ReadLimits& limits, Model& out,
             std::string& problem);
bool ReadVox(const std::string& bytes, const engine::ReadLimits& limits, Model& out, std::string& problem);

// A texture's bytes (PNG or JPEG) decoded within the picture limits; none with `problem`.
std::shared_ptr<const Picture> DecodeTexture(const std::string& bytes, const engine::ReadLimits& limits,
                                             std::string& problem);

}  // namespace ModelImport
