// MagicaVoxel .vox: "VOX ", a version, then chunks (id, content size, children size). MAIN holds
// SIZE and XYZI pairs (one per model), RGBA (the palette), and the scene nodes: nTRN (a
// translation "_t"), nGRP (a group of nodes) and nSHP (the models a node shows). The file is
// z up; the game is y up, so (x, y, z) becomes (x, z, y), which also turns its right-handed
// frame into the game's left-handed one.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "game/importer/ModelReaders.h"

namespace ModelImport {

namespace {

struct Cursor {
    const std::string& bytes;
    size_t pos = 0, end = 0;
    bool ok = true;

    bool Has(size_t n) const { return ok && end - pos >= n; }
    uint32_t U32() {
        if (!Has(4)) {
            ok = false;
            return 0;
        }
        uint32_t v = static_cast<uint8_t>(bytes[pos]) | static_cast<uint8_t>(bytes[pos + 1]) << 8 |
                     static_cast<uint8_t>(bytes[pos + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 3])) << 24;
        pos += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    std::string Text() {
        const uint32_t n = U32();
        if (!Has(n)) {
            ok = false;
            return {};
        }
        std::string s = bytes.substr(pos, n);
        pos += n;
        return s;
    }
    std::map<std::string, std::string> Dict() {
        std::map<std::string, std::string> d;
        const uint32_t n = U32();
        // Each pair takes at least 8 bytes, so a count beyond what is left is a lie.
        if (!ok || n > (end - pos) / 8) {
            ok = false;
            return d;
        }
        for (uint32_t i = 0; i < n && ok; ++i) {
            std::string k = Text();
            std::string v = Text();
            d[k] = v;
        }
        return d;
    }
};

struct Shape {
    int x = 0, y = 0, z = 0;  // size in the file's frame
    std::vector<std::array<uint8_t, 4>> voxels;  // x, y, z, palette index
};

struct Node {
    enum Kind { Transform, Group, ShapeNode } kind = Transform;
    std::array<int, 3> translation{0, 0, 0};
    std::vector<int> children;  // node ids; for a shape node the model ids
};

// The palette a file without an RGBA chunk gets: hues round the wheel in four brightnesses, so
// different indices stay told apart.
engine::Color FallbackColour(int index) {
    const float hue = static_cast<float>((index * 37) % 256) / 256.0f * 6.0f;
    const float value = 1.0f - 0.18f * static_cast<float>(index % 4);
    const int sector = static_cast<int>(hue) % 6;
    const float f = hue - static_cast<float>(static_cast<int>(hue));
    const float p = value * 0.35f, q = value * (1.0f - 0.65f * f), t = value * (0.35f + 0.65f * f);
    switch (sector) {
        case 0: return {value, t, p};
        case 1: return {q, value, p};
        case 2: return {p, value, t};
        case 3: return {p, q, value};
        case 4: return {t, p, value};
        default: return {value, p, q};
    }
}

}  // namespace

bool ReadVox(const std::string& bytes, const engine::ReadLimits& limits, Model& out, std::string& problem) {
    const engine::ModelLimits& lim = limits.model;
    out.voxels = true;
    out.cells.clear();
    if (bytes.size() > lim.maxFileBytes) {
        problem = "it is " + std::to_string(bytes.size()) + " bytes, more than the limit of " + std::to_string(lim.maxFileBytes);
        return false;
    }
    if (bytes.size() < 8 || bytes.compare(0, 4, "VOX ") != 0) {
        problem = "it is not a MagicaVoxel file (no \"VOX \" at its start)";
        return false;
    }
    Cursor top{bytes, 8, bytes.size()};
    std::vector<Shape> shapes;
    std::map<int, Node> nodes;
    std::array<engine::Color, 256> palette;
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = FallbackColour(i);
    int chunks = 0;
    int64_t voxelTotal = 0;
    bool inMain = false;
    while (top.pos < top.end) {
        if (!top.Has(12)) {
            problem = "a chunk header is cut off at byte " + std::to_string(top.pos);
            return false;
        }
        if (++chunks > lim.maxVoxChunks) {
            problem = "it has more than " + std::to_string(lim.maxVoxChunks) + " chunks";
            return false;
        }
        const std::string id = bytes.substr(top.pos, 4);
        top.pos += 4;
        const uint32_t content = top.U32(), children = top.U32();
        if (content > lim.maxVoxChunkBytes || content > top.end - top.pos) {
            problem = "the chunk " + id + " at byte " + std::to_string(top.pos - 12) + " declares " + std::to_string(content) +
                      " bytes, more than the file or the limit holds";
            return false;
        }
        if (id == "MAIN") {
            // Its children are the chunks that follow; its size must still fit the file.
            if (inMain || children > top.end - top.pos - content) {
                problem = "the MAIN chunk's children do not fit the file";
                return false;
            }
            inMain = true;
            top.pos += content;
            continue;
        }
        Cursor c{bytes, top.pos, top.pos + content};
        top.pos += content;
        if (children > top.end - top.pos) {
            problem = "the chunk " + id + "'s children do not fit the file";
            return false;
        }
        if (id == "SIZE") {
            Shape s;
            s.x = c.I32();
            s.y = c.I32();
            s.z = c.I32();
            if (!c.ok || s.x < 1 || s.y < 1 || s.z < 1 || s.x > lim.maxVoxSide || s.y > lim.maxVoxSide || s.z > lim.maxVoxSide) {
                problem = "a model's size is not between 1 and " + std::to_string(lim.maxVoxSide) + " along every axis";
                return false;
            }
            if (static_cast<int>(shapes.size()) >= lim.maxVoxModels) {
                problem = "it has more than " + std::to_string(lim.maxVoxModels) + " models";
                return false;
            }
            shapes.push_back(std::move(s));
        } else if (id == "XYZI") {
            if (shapes.empty() || !shapes.back().voxels.empty()) {
                problem = "voxels (XYZI) come without a size (SIZE) before them";
                return false;
            }
            const uint32_t n = c.U32();
            if (!c.ok || n > (c.end - c.pos) / 4) {
                problem = "a model declares more voxels than its chunk holds";
                return false;
            }
            voxelTotal += n;
            if (voxelTotal > lim.maxVoxVoxels) {
                problem = "it has more than " + std::to_string(lim.maxVoxVoxels) + " voxels";
                return false;
            }
            Shape& s = shapes.back();
            s.voxels.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                std::array<uint8_t, 4> v;
                std::memcpy(v.data(), bytes.data() + c.pos, 4);
                c.pos += 4;
                if (v[0] < s.x && v[1] < s.y && v[2] < s.z && v[3] != 0) s.voxels.push_back(v);
            }
        } else if (id == "RGBA") {
            if (content < 256 * 4) {
                problem = "the palette (RGBA) is shorter than 256 colours";
                return false;
            }
            // Palette index i (1..255) is the file's colour i - 1.
            for (int i = 1; i < 256; ++i) {
                const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + c.pos + size_t(i - 1) * 4);
                palette[size_t(i)] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
            }
        } else if (id == "nTRN" || id == "nGRP" || id == "nSHP") {
            const int nodeId = c.I32();
            c.Dict();
            Node node;
            if (id == "nTRN") {
                node.kind = Node::Transform;
                node.children.push_back(c.I32());
                c.I32();  // reserved
                c.I32();  // layer
                const uint32_t frames = c.U32();
                if (c.ok && frames >= 1 && frames <= 1024) {
                    std::map<std::string, std::string> frame = c.Dict();
                    if (auto t = frame.find("_t"); t != frame.end()) {
                        std::istringstream in(t->second);
                        int x = 0, y = 0, z = 0;
                        // Far beyond any scene the editor makes; it keeps every cell's number small.
                        auto near = [](int v) { return std::clamp(v, -4096, 4096); };
                        if (in >> x >> y >> z) node.translation = {near(x), near(y), near(z)};
                    }
                }
            } else {
                node.kind = id == "nGRP" ? Node::Group : Node::ShapeNode;
                const uint32_t n = c.U32();
                if (!c.ok || n > (c.end - c.pos) / 4) {
                    problem = "a scene node (" + id + ") names more children than its chunk holds";
                    return false;
                }
                for (uint32_t i = 0; i < n && c.ok; ++i) {
                    node.children.push_back(c.I32());
                    if (node.kind == Node::ShapeNode) c.Dict();
                }
            }
            if (!c.ok) {
                problem = "a scene node (" + id + ") is cut off";
                return false;
            }
            nodes[nodeId] = std::move(node);
        }
        // Other chunks (materials, layers, cameras) say nothing about where voxels stand.
        (void)children;
    }
    if (shapes.empty()) {
        problem = "it holds no model";
        return false;
    }

    // Where each model stands: the scene's translations added up from the root, a model centred on
    // its node as the editor shows it; without a scene the models stand side by side along x.
    std::vector<std::pair<int, std::array<int, 3>>> placed;  // model, offset of its cell (0, 0, 0)
    auto centred = [&](int model, std::array<int, 3> t) {
        const Shape& s = shapes[size_t(model)];
        return std::array<int, 3>{t[0] - s.x / 2, t[1] - s.y / 2, t[2] - s.z / 2};
    };
    if (nodes.count(0)) {
        std::set<int> seen;
        std::function<void(int, std::array<int, 3>, int)> walk = [&](int id, std::array<int, 3> t, int depth) {
            auto it = nodes.find(id);
            if (it == nodes.end() || depth > 64 || !seen.insert(id).second) return;
            const Node& n = it->second;
            if (n.kind == Node::Transform) {
                for (int k = 0; k < 3; ++k) t[size_t(k)] = std::clamp(t[size_t(k)] + n.translation[size_t(k)], -65536, 65536);
                for (int child : n.children) walk(child, t, depth + 1);
            } else if (n.kind == Node::Group) {
                for (int child : n.children) walk(child, t, depth + 1);
            } else {
                for (int model : n.children)
                    if (model >= 0 && model < static_cast<int>(shapes.size())) placed.push_back({model, centred(model, t)});
            }
        };
        walk(0, {0, 0, 0}, 0);
    }
    if (placed.empty()) {
        int x = 0;
        for (size_t m = 0; m < shapes.size(); ++m) {
            placed.push_back({static_cast<int>(m), {x, 0, 0}});
            x += shapes[m].x + 1;
        }
    }
    for (const auto& [model, offset] : placed)
        for (const auto& v : shapes[size_t(model)].voxels)
            out.cells.push_back({offset[0] + v[0], offset[2] + v[2], offset[1] + v[1], palette[v[3]]});
    if (out.cells.empty()) {
        problem = "its models hold no voxels";
        return false;
    }
    return true;
}

}  // namespace ModelImport
