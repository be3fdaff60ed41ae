/*
 * Reads a model file from disk and hands its bytes to the reader for its extension; it also
 * decodes textures and looks up their colours. ReadModelFile turns away other extensions before it
 * opens the file. The OBJ and glTF readers also get a function for the files a model names, bound
 * to the model's folder and the same size limit.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/LimitedRead.h"
#include "engine/render/detail/PictureDecode.h"
#include "game/importer/ModelReaders.h"

namespace ModelImport {

namespace fs = std::filesystem;

engine::Color Picture::Sample(engine::Vector2 uv) const {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return engine::Color::White();
    auto wrap = [](float v) {
        if (!std::isfinite(v)) return 0.0f;
        v -= std::floor(v);
        return v;
    };
    // A u of 1.25 wraps to 0.25, which is column 1 of 4. A v of 0 gives row 4 of 4, which the
    // clamp brings back to 3, the bottom row.
    const int x = std::clamp(static_cast<int>(wrap(uv.x) * static_cast<float>(width)), 0, width - 1);
    // Rows are stored top first; v = 0 is the bottom.
    const int y = std::clamp(static_cast<int>((1.0f - wrap(uv.y)) * static_cast<float>(height)), 0, height - 1);
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<const Picture> DecodeTexture(const std::string& bytes, const engine::ReadLimits& limits, std::string& problem) {
    auto p = std::make_shared<Picture>();
    if (!engine::detail::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), limits.picture, p->width,
                                       p->height, p->rgba, problem))
        return nullptr;
    return p;
}

bool ReadModelFile(const std::string& file, const engine::ReadLimits& limits, Model& out, std::string& problem) {
    out = {};
    out.file = file;
    std::string ext = fs::path(file).extension().string();
    // The cast to unsigned char matters, as tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".glb" && ext != ".gltf" && ext != ".obj" && ext != ".vox") {
        problem = "it is not a model the game reads (.glb, .gltf, .obj or .vox)";
        return false;
    }
    std::string bytes;
    if (!engine::ReadFileWithin(file, limits.model.maxFileBytes, bytes, problem)) return false;
    if (ext == ".vox") return ReadVox(bytes, limits, out, problem);
    // A file the model names: a plain name or a path below the model's folder, never one that
    // leaves it.
    const fs::path folder = fs::path(file).parent_path();
    // The limits are captured by reference, so this function mustn't outlive the call.
    NamedFileReader named = [folder, &limits](const std::string& name, std::string& why) -> std::optional<std::string> {
        // Normalising first exposes hidden climbs: "a/../../b" becomes "../b" and is refused,
        // while "a/../b" becomes "b" and passes.
        const fs::path rel = fs::path(name).lexically_normal();
        if (name.empty() || rel.is_absolute() || rel.has_root_name() || (!rel.empty() && *rel.begin() == "..")) {
            why = "it names a file outside the model's folder";
            return std::nullopt;
        }
        std::string data;
        if (!engine::ReadFileWithin((folder / rel).string(), limits.model.maxFileBytes, data, why)) return std::nullopt;
        return data;
    };
    if (ext == ".obj") return ReadObj(bytes, named, limits, out, problem);
    return ReadGltf(bytes, ext == ".glb", named, limits, out, problem);
}

}  // namespace ModelImport
