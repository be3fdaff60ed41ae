// The UI's OpenGL side: one small shader (textured or glyph-coverage quads with a smooth rounded
// cut and a clip rectangle), a streaming vertex buffer, the glyph atlas texture and the textures of
// images. Lives while the renderer's context does; every call needs that context current.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/ui/UiBatch.h"

namespace engine {
class GlyphAtlas;
}

namespace engine::detail {

class UiGl {
public:
    UiGl() = default;
    ~UiGl();
    UiGl(const UiGl&) = delete;
    UiGl& operator=(const UiGl&) = delete;

    // False (with an error logged once) when the shader cannot be built.
    bool Init();
    bool Ready() const { return program_ != 0; }
    // Draws the batch over what the target holds; returns the number of draw calls.
    int Draw(const UiBatch& batch, int width, int height, GlyphAtlas& atlas);

private:
    unsigned TextureFor(const Texture& t);
    // After the context came back: every object is made again (the old names are gone with it).
    void ForgetObjects();
    void UploadAtlas(GlyphAtlas& atlas);

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, atlasTex_ = 0;
    int screenLoc_ = -1, texLoc_ = -1;
    int atlasSize_ = 0;
    uint32_t atlasGeneration_ = 0;
    struct CachedTexture {
        unsigned id = 0;
        uint64_t version = 0;
    };
    std::unordered_map<int32_t, CachedTexture> textures_;
    bool failed_ = false;
    unsigned epoch_ = 0;
};

}  // namespace engine::detail
