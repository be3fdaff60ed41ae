// Small models written in code for the import tests: a textured cube as glTF (binary, or text with
// its buffer and picture beside it), two boxes of two materials as OBJ with its .mtl, and voxel art
// of two models, a palette and a scene as MagicaVoxel .vox.
#pragma once

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace modelfiles {

inline void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// A PNG of `w` x `h` RGBA pixels.
inline std::string Png(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size_t(size)); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// The cube's texture: its left half red, its right half blue.
constexpr uint8_t CUBE_SIDE[3] = {220, 40, 40};
constexpr uint8_t CUBE_TOP[3] = {40, 80, 220};

// A unit cube (0..1 on every axis) whose four sides take the picture's left half (red) and whose
// top and bottom take its right half (blue). `binary`: one .glb holding everything; else a .gltf
// with "cube.bin" and "cube.png" beside it. Returns the model's file.
inline std::filesystem::path WriteGltfCube(const std::filesystem::path& folder, bool binary) {
    std::vector<float> pos, uv;
    std::vector<uint16_t> idx;
    // Each face: a corner and two edges, and the u of the picture it takes.
    struct Face {
        float o[3], a[3], b[3], u;
    };
    const Face faces[6] = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.25f}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0.25f},
                           {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.25f}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.25f},
                           {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.75f}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 0.75f}};
    for (const Face& f : faces) {
        const uint16_t base = static_cast<uint16_t>(pos.size() / 3);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                for (int k = 0; k < 3; ++k) pos.push_back(f.o[k] + f.a[k] * float(i) + f.b[k] * float(j));
                uv.push_back(f.u);
                uv.push_back(0.5f);
            }
        for (uint16_t k : {0, 1, 2, 1, 3, 2}) idx.push_back(uint16_t(base + k));
    }
    std::string bin;
    auto append = [&bin](const void* p, size_t n) {
        bin.append(static_cast<const char*>(p), n);
        while (bin.size() % 4) bin.push_back('\0');
    };
    append(pos.data(), pos.size() * 4);
    const size_t uvAt = bin.size();
    append(uv.data(), uv.size() * 4);
    const size_t idxAt = bin.size();
    append(idx.data(), idx.size() * 2);
    const size_t idxBytes = idx.size() * 2;
    const std::string png = Png(2, 1, {CUBE_SIDE[0], CUBE_SIDE[1], CUBE_SIDE[2], 255, CUBE_TOP[0], CUBE_TOP[1], CUBE_TOP[2], 255});
    const size_t pngAt = bin.size();
    if (binary) append(png.data(), png.size());
    nlohmann::json j = nlohmann::json::parse(R"({
        "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 0}}}],
        "textures": [{"source": 0}]})");
    auto view = [](size_t at, size_t bytes) { return nlohmann::json{{"buffer", 0}, {"byteOffset", at}, {"byteLength", bytes}}; };
    j["bufferViews"] = nlohmann::json::array({view(0, pos.size() * 4), view(uvAt, uv.size() * 4), view(idxAt, idxBytes)});
    nlohmann::json positions = {{"bufferView", 0}, {"componentType", 5126}, {"count", pos.size() / 3}, {"type", "VEC3"}};
    positions["min"] = nlohmann::json::array({0, 0, 0});
    positions["max"] = nlohmann::json::array({1, 1, 1});
    j["accessors"] = nlohmann::json::array(
        {positions, nlohmann::json{{"bufferView", 1}, {"componentType", 5126}, {"count", uv.size() / 2}, {"type", "VEC2"}},
         nlohmann::json{{"bufferView", 2}, {"componentType", 5123}, {"count", idx.size()}, {"type", "SCALAR"}}});
    if (binary) {
        j["bufferViews"].push_back(view(pngAt, png.size()));
        j["images"] = nlohmann::json::array({nlohmann::json{{"bufferView", 3}, {"mimeType", "image/png"}}});
        j["buffers"] = nlohmann::json::array({nlohmann::json{{"byteLength", bin.size()}}});
        std::string json = j.dump();
        while (json.size() % 4) json.push_back(' ');
        std::string glb = "glTF";
        auto u32 = [&glb](uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
        u32(2);
        u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        u32(static_cast<uint32_t>(json.size()));
        u32(0x4E4F534Au);
        glb += json;
        u32(static_cast<uint32_t>(bin.size()));
        u32(0x004E4942u);
        glb += bin;
        Write(folder / "cube.glb", glb);
        return folder / "cube.glb";
    }
    j["images"] = nlohmann::json::array({nlohmann::json{{"uri", "cube.png"}}});
    j["buffers"] = nlohmann::json::array({nlohmann::json{{"byteLength", bin.size()}, {"uri", "cube.bin"}}});
    Write(folder / "cube.bin", bin);
    Write(folder / "cube.png", png);
    Write(folder / "cube.gltf", j.dump(1));
    return folder / "cube.gltf";
}

constexpr float OBJ_RED[3] = {0.85f, 0.2f, 0.2f};
constexpr float OBJ_GREEN[3] = {0.2f, 0.7f, 0.3f};

// Two boxes a unit apart along x: the left one (x 0..2, 3 high) red, the right one (x 3..5,
// 2 high) green, each 2 deep; materials in "boxes.mtl".
inline std::filesystem::path WriteObjBoxes(const std::filesystem::path& folder) {
    std::string obj = "# two boxes\nmtllib boxes.mtl\n";
    auto box = [&obj](float x0, float y1, float x1, int base, const char* material) {
        for (float x : {x0, x1})
            for (float y : {0.0f, y1})
                for (float z : {0.0f, 2.0f}) obj += "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
        obj += std::string("usemtl ") + material + "\n";
        const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& q : quads)
            obj += "f " + std::to_string(base + q[0] + 1) + " " + std::to_string(base + q[1] + 1) + " " +
                   std::to_string(base + q[2] + 1) + " " + std::to_string(base + q[3] + 1) + "\n";
    };
    box(0, 3, 2, 0, "red");
    box(3, 2, 5, 8, "green");
    auto kd = [](const char* name, const float* c) {
        return std::string("newmtl ") + name + "\nKd " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
               std::to_string(c[2]) + "\n";
    };
    Write(folder / "boxes.mtl", kd("red", OBJ_RED) + kd("green", OBJ_GREEN));
    Write(folder / "boxes.obj", obj);
    return folder / "boxes.obj";
}

// .vox chunks.
inline std::string VoxChunk(const std::string& id, const std::string& content, const std::string& children = {}) {
    std::string out = id;
    auto u32 = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    u32(static_cast<uint32_t>(content.size()));
    u32(static_cast<uint32_t>(children.size()));
    return out + content + children;
}
inline std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
inline std::string VoxText(const std::string& s) { return U32(uint32_t(s.size())) + s; }

constexpr uint8_t VOX_RED[3] = {200, 30, 30};
constexpr uint8_t VOX_BLUE[3] = {30, 60, 200};

// Two models: a solid 3 x 3 x 3 red block (palette index 1) and a blue column 2 x 2 wide and 4
// high (index 2, the file's z), the column's node moved 10 along x; a palette holding the two
// colours; the scene root -> group -> two transforms -> two shapes.
inline std::string VoxTwoModels() {
    std::string red, blue;
    int nr = 0, nb = 0;
    for (uint8_t x = 0; x < 3; ++x)
        for (uint8_t y = 0; y < 3; ++y)
            for (uint8_t z = 0; z < 3; ++z, ++nr) red += std::string{char(x), char(y), char(z), char(1)};
    for (uint8_t x = 0; x < 2; ++x)
        for (uint8_t y = 0; y < 2; ++y)
            for (uint8_t z = 0; z < 4; ++z, ++nb) blue += std::string{char(x), char(y), char(z), char(2)};
    std::string palette(256 * 4, '\0');
    for (int k = 0; k < 3; ++k) {
        palette[size_t(k)] = char(VOX_RED[k]);
        palette[size_t(4 + k)] = char(VOX_BLUE[k]);
    }
    palette[3] = palette[7] = char(255);
    const std::string noDict = U32(0);
    auto transform = [&](int id, int child, const std::string& t) {
        std::string frame = t.empty() ? U32(0) : U32(1) + VoxText("_t") + VoxText(t);
        return VoxChunk("nTRN", U32(uint32_t(id)) + noDict + U32(uint32_t(child)) + U32(0xFFFFFFFFu) + U32(0) + U32(1) + frame);
    };
    std::string children = VoxChunk("SIZE", U32(3) + U32(3) + U32(3)) + VoxChunk("XYZI", U32(uint32_t(nr)) + red) +
                           VoxChunk("SIZE", U32(2) + U32(2) + U32(4)) + VoxChunk("XYZI", U32(uint32_t(nb)) + blue) +
                           transform(0, 1, "") + VoxChunk("nGRP", U32(1) + noDict + U32(2) + U32(2) + U32(4)) +
                           transform(2, 3, "0 0 0") + VoxChunk("nSHP", U32(3) + noDict + U32(1) + U32(0) + noDict) +
                           transform(4, 5, "10 0 0") + VoxChunk("nSHP", U32(5) + noDict + U32(1) + U32(1) + noDict) +
                           VoxChunk("RGBA", palette);
    return "VOX " + U32(150) + VoxChunk("MAIN", "", children);
}

}  // namespace modelfiles
