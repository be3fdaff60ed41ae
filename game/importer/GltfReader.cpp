// glTF 2.0 through tinygltf: the default scene's (or the first scene's, or every root node's)
// triangle primitives placed by their nodes, with the base colour and base colour texture of their
// materials and their first texture coordinates. Files the model names come through the caller's
// reader and pictures through the game's own bounded decoder; the JSON is checked against the text
// limits before it is parsed. glTF is y up and right-handed; z is turned round for the game.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include <array>
#include <cstring>
#include <set>

#include "engine/core/LimitedRead.h"
#include "game/importer/ModelReaders.h"

namespace ModelImport {

namespace {

using Mat4 = std::array<double, 16>;  // column-major

// The ones sit at 0, 5, 10 and 15, the diagonal; 12, 13 and 14 hold the translation.
Mat4 Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Gives a times b, where the element at (row, c) lies at c * 4 + row. The product applies b to a
// point first and a afterwards, so a parent's matrix belongs on the left and its child's on the
// right.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[size_t(k * 4 + row)] * b[size_t(c * 4 + k)];
            r[size_t(c * 4 + row)] = s;
        }
    return r;
}

// The node's transform relative to its parent. A full matrix of 16 values wins, and the separate
// parts are then not read. Otherwise a missing translation, rotation or scale stays the identity,
// so a node with none of them sits exactly where its parent does.
Mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (size_t i = 0; i < 16; ++i) m[i] = n.matrix[i];
        return m;
    }
    Mat4 t = Identity(), r = Identity(), s = Identity();
    if (n.translation.size() == 3) {
        t[12] = n.translation[0];
        t[13] = n.translation[1];
        t[14] = n.translation[2];
    }
    if (n.rotation.size() == 4) {
        const double x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
        // The rotation matrix of a unit quaternion, written column by column. With y = w = 0.7071,
        // a quarter turn about y, the first column becomes (0, 0, -1): the x axis turns to -z.
        r = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
             2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
             2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
             0, 0, 0, 1};
    }
    if (n.scale.size() == 3) {
        s[0] = n.scale[0];
        s[5] = n.scale[1];
        s[10] = n.scale[2];
    }
    // Scale acts first, then rotation, then translation. With scale 2 and translation 5 along x, x
    // = 1 goes to 7; in the opposite order it would go to 12.
    return Multiply(t, Multiply(r, s));
}

// The state that the loader's callbacks share through their user pointer. ReadGltf keeps it on its
// stack and the two pointers are borrowed, so it serves a single load. The picture count runs on
// from LoadPicture into the later loop over buffer-view images, so one limit covers both. The
// warning keeps just the first picture problem.
struct Context {
    const NamedFileReader* files = nullptr;
    const engine::ReadLimits* limits = nullptr;
    int pictures = 0;
    std::string warning;
    // Images held in a buffer view: tinygltf hands their bytes over without checking that the view
    // lies inside its buffer, so they are decoded here afterwards, once the view is checked.
    std::set<int> inBuffers;
};

// Called by tinygltf for an image while the model loads. It returns true even when the picture
// can't be used, because false would make the whole load fail. Such an image is left at size 0 by
// 0, which the material loop in ReadGltf takes as no texture.
bool LoadPicture(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
    auto* ctx = static_cast<Context*>(user);
    // Left empty for now and not counted; ReadGltf decodes these after the load and counts them
    // there.
    if (ctx->inBuffers.count(index)) {
        image->width = image->height = 0;
        return true;
    }
    std::string why;
    std::shared_ptr<const Picture> p;
    // The count rises before the comparison, so with a limit of 4 the fifth picture is turned down
    // without being decoded. Attempts that fail to decode count too.
    if (++ctx->pictures > ctx->limits->model.maxTextures) why = "more than " + std::to_string(ctx->limits->model.maxTextures) + " textures";
    else if (size > 0) p = DecodeTexture(std::string(reinterpret_cast<const char*>(bytes), size_t(size)), *ctx->limits, why);
    if (!p) {
        // The model still reads; its material's colour stands in for the picture.
        if (ctx->warning.empty()) ctx->warning = "a texture cannot be used (" + why + "); its colour is used instead";
        image->width = image->height = 0;
        return true;
    }
    // DecodeTexture gives RGBA8, so the image is described as four components of 8 bits whatever
    // the file held.
    image->width = p->width;
    image->height = p->height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = p->rgba;
    (void)err;
    return true;
}

// Every name is said to exist, so that the attempt reaches ReadNamed, whose reader decides and
// gives the reason for a refusal.
bool Exists(const std::string&, void*) { return true; }
// Names stay as written, with no expansion of variables or home folders.
std::string Expand(const std::string& path, void*) { return path; }
// Passes a file request from tinygltf on to the caller's reader, which applies its own rules on
// names and sizes. A refusal is added to the error text that ReadGltf shows when the load fails.
bool ReadNamed(std::vector<unsigned char>* out, std::string* err, const std::string& name, void* user) {
    auto* ctx = static_cast<Context*>(user);
    std::string why;
    std::optional<std::string> bytes = (*ctx->files)(name, why);
    if (!bytes) {
        if (err) *err += name + ": " + why + "\n";
        return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// The bytes of accessor `index` as `count` elements of `components` floats (positions, UVs,
// colours; normalised integers are scaled); false when the accessor does not fit its buffer.
bool ReadFloats(const tinygltf::Model& m, int index, int components, std::vector<float>& out) {
    // Each index in the chain from accessor to view to buffer is checked before it is followed. An
    // accessor without a buffer view has a negative one and is refused.
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) return false;
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
    const tinygltf::BufferView& view = m.bufferViews[size_t(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return false;
    const std::vector<unsigned char>& data = m.buffers[size_t(view.buffer)].data;
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int bytesEach = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // More components than asked for are fine: a colour with alpha is read as three floats and the
    // fourth is passed over. Fewer are refused, since the reads would run into the next element.
    if (have < components || bytesEach <= 0) return false;
    const size_t element = size_t(have) * size_t(bytesEach);
    // A stride of 0 in the view means tightly packed elements.
    const size_t stride = view.byteStride ? view.byteStride : element;
    const size_t start = view.byteOffset + a.byteOffset;
    // The offset is compared first so that the subtraction after it can't wrap round.
    if (a.count == 0 || stride < element || view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        return false;
    // The last element has to end inside the view, and dividing avoids a product of count and
    // stride that could overflow. For 12-byte elements packed in a view of 36 bytes, (36 - 12) /
    // 12 = 2, so a count of 3 passes and 4 fails. The final test refuses a view too short for even
    // one element, where the subtraction above has wrapped.
    if (a.byteOffset > view.byteLength || (a.count - 1) > (view.byteLength - a.byteOffset - element) / stride ||
        view.byteLength - a.byteOffset < element)
        return false;
    out.resize(a.count * size_t(components));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        for (int k = 0; k < components; ++k) {
            const unsigned char* q = p + size_t(k) * size_t(bytesEach);
            float v = 0;
            switch (a.componentType) {
                // Copied with memcpy because the bytes in the buffer need not be aligned for a
                // float.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *q / 255.0f; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, q, 2);
                    v = s / 65535.0f;
                    break;
                }
                default: return false;
            }
            // NaN and infinity become 0, so later steps get finite numbers from here.
            out[i * size_t(components) + size_t(k)] = std::isfinite(v) ? v : 0.0f;
        }
    }
    return true;
}

// Reads an index accessor of 1, 2 or 4 bytes per value into ints. The caller must have checked
// that the accessor index is in range. On false the output may be partly filled, and the caller
// drops the primitive.
bool ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, std::vector<int>& out) {
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return false;
    const tinygltf::BufferView& view = m.bufferViews[size_t(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return false;
    const std::vector<unsigned char>& data = m.buffers[size_t(view.buffer)].data;
    const int bytesEach = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (bytesEach != 1 && bytesEach != 2 && bytesEach != 4) return false;
    const size_t stride = view.byteStride ? view.byteStride : size_t(bytesEach);
    // The same bounds as in ReadFloats, with one index as the element.
    if (a.count == 0 || view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
        a.byteOffset > view.byteLength || view.byteLength - a.byteOffset < size_t(bytesEach) ||
        (a.count - 1) > (view.byteLength - a.byteOffset - size_t(bytesEach)) / stride)
        return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + view.byteOffset + a.byteOffset + i * stride;
        uint32_t v = 0;
        if (bytesEach == 1) v = *p;
        else if (bytesEach == 2) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            v = s;
        } else std::memcpy(&v, p, 4);
        // One index past the primitive's own vertices refuses the whole list: with 4 vertices, 0
        // to 3 are allowed. This must be tested before the base is added, as a larger value would
        // then point into another primitive's vertices.
        if (v >= vertexCount) return false;
        out[i] = static_cast<int>(v);
    }
    return true;
}

}  // namespace

// Checks the size and the JSON, lets tinygltf load the model, decodes the pictures held in
// buffers, then builds materials and finally triangles. On false, the problem tells why and the
// mesh may be half built. On true, the problem holds a texture warning or is empty, so callers
// must go by the return value and not by the text.
bool ReadGltf(const std::string& bytes, bool binary, const NamedFileReader& files, const engine::ReadLimits& limits,
              Model& out, std::string& problem) {
    const engine::ModelLimits& lim = limits.model;
    out.voxels = false;
    out.mesh = {};
    if (bytes.size() > lim.maxFileBytes) {
        problem = "it is " + std::to_string(bytes.size()) + " bytes, more than the limit of " + std::to_string(lim.maxFileBytes);
        return false;
    }
    // The JSON part first: a .glb's first chunk, or the whole .gltf.
    std::string_view json = bytes;
    if (binary) {
        uint32_t length = 0, type = 0;
        // A 12-byte file header and an 8-byte chunk header come before the JSON. Requiring 20
        // bytes also keeps the subtraction below from wrapping.
        if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0) {
            problem = "it is not a binary glTF file (no \"glTF\" at its start)";
            return false;
        }
        std::memcpy(&length, bytes.data() + 12, 4);
        std::memcpy(&type, bytes.data() + 16, 4);
        if (type != 0x4E4F534Au || length > bytes.size() - 20) {
            problem = "its JSON chunk is missing or does not fit the file";
            return false;
        }
        json = std::string_view(bytes).substr(20, length);
    }
    // This comes before any parsing, so the limits on the text hold for both parsers that read it
    // next.
    if (std::optional<std::string> why = engine::CheckJsonText(json, limits.text)) {
        problem = "its JSON is refused: " + *why;
        return false;
    }
    Context ctx{&files, &limits, 0, {}, {}};
    {
        // Finds which images live in buffer views, before the load, because LoadPicture needs to
        // know while it runs. The block ends the parsed document's life before tinygltf parses the
        // text again.
        std::optional<nlohmann::json> doc = engine::ParseJsonWithin(json, limits.text);
        if (doc && doc->is_object() && doc->contains("images") && (*doc)["images"].is_array()) {
            const nlohmann::json& images = (*doc)["images"];
            for (size_t i = 0; i < images.size(); ++i)
                if (images[i].is_object() && images[i].contains("bufferView")) ctx.inBuffers.insert(static_cast<int>(i));
        }
    }
    tinygltf::TinyGLTF loader;
    // The loader keeps a pointer to ctx, so ctx is declared before it and outlives it.
    loader.SetImageLoader(LoadPicture, &ctx);
    loader.SetFsCallbacks({Exists, Expand, ReadNamed, NoWrite, &ctx});
    tinygltf::Model m;
    std::string err, warn;
    // The base folder is empty, so the names reach ReadNamed relative to the model; the reader
    // knows the folder.
    const bool ok = binary ? loader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         static_cast<unsigned>(bytes.size()), "")
                           : loader.LoadASCIIFromString(&m, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), "");
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        // The loader's error text can be long; at most 300 characters of it go into the message.
        problem = "it is not a glTF 2.0 model that can be read (" + (err.empty() ? std::string("no reason given") : err.substr(0, 300)) + ")";
        return false;
    }
    // Counts the file's own materials; the default one added below comes on top of the limit.
    if (static_cast<int>(m.materials.size()) > lim.maxMaterials) {
        problem = "it has more than " + std::to_string(lim.maxMaterials) + " materials";
        return false;
    }
    // The pictures held in buffer views, each view checked against its buffer first.
    for (int index : ctx.inBuffers) {
        // The indices come from the separate parse of the JSON, so they are compared with what the
        // loader really made.
        if (index >= static_cast<int>(m.images.size())) continue;
        tinygltf::Image& img = m.images[size_t(index)];
        const int v = img.bufferView;
        std::string why = "its buffer view lies outside its buffer";
        std::shared_ptr<const Picture> p;
        if (v >= 0 && v < static_cast<int>(m.bufferViews.size())) {
            const tinygltf::BufferView& view = m.bufferViews[size_t(v)];
            if (view.buffer >= 0 && view.buffer < static_cast<int>(m.buffers.size())) {
                const std::vector<unsigned char>& data = m.buffers[size_t(view.buffer)].data;
                // With 100 bytes of data and an offset of 40, a length of 60 fits and 70 doesn't.
                // The order of the tests keeps the subtraction from wrapping.
                if (view.byteOffset <= data.size() && view.byteLength <= data.size() - view.byteOffset) {
                    if (++ctx.pictures > lim.maxTextures) why = "more than " + std::to_string(lim.maxTextures) + " textures";
                    else p = DecodeTexture(std::string(reinterpret_cast<const char*>(data.data()) + view.byteOffset, view.byteLength),
                                           limits, why);
                }
            }
        }
        if (!p) {
            // The image stays 0 by 0, so its materials fall back to their colour.
            if (ctx.warning.empty()) ctx.warning = "a texture cannot be used (" + why + "); its colour is used instead";
            continue;
        }
        img.width = p->width;
        img.height = p->height;
        img.component = 4;
        img.bits = 8;
        img.image = p->rgba;
    }
    Mesh& mesh = out.mesh;
    for (const tinygltf::Material& mat : m.materials) {
        Material mm;
        mm.name = mat.name;
        const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
        // The alpha of the factor is dropped and every material's colour is opaque.
        if (f.size() == 4) mm.colour = {float(f[0]), float(f[1]), float(f[2]), 1.0f};
        const int t = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (t >= 0 && t < static_cast<int>(m.textures.size())) {
            const int src = m.textures[size_t(t)].source;
            if (src >= 0 && src < static_cast<int>(m.images.size())) {
                const tinygltf::Image& img = m.images[size_t(src)];
                // Takes the picture only when its bytes match its size at four per pixel, which
                // leaves out the images marked 0 by 0.
                if (img.width > 0 && img.height > 0 && img.image.size() == size_t(img.width) * size_t(img.height) * 4) {
                    auto p = std::make_shared<Picture>();
                    p->width = img.width;
                    p->height = img.height;
                    p->rgba = img.image;
                    mm.texture = p;
                }
            }
        }
        mesh.materials.push_back(std::move(mm));
    }
    // The default material goes last, so the file's own material numbers stay valid as they are.
    // With three materials in the file it gets number 3.
    const int defaultMaterial = static_cast<int>(mesh.materials.size());
    mesh.materials.push_back(Material{"default", {0.8f, 0.8f, 0.8f, 1.0f}, nullptr});

    bool tooBig = false;
    std::set<int> visiting;
    // Adds the triangles of a node and its descendants to the mesh, with the parent's world matrix
    // handed down. It is a std::function so that it can call itself.
    std::function<void(int, const Mat4&, int)> place = [&](int nodeIndex, const Mat4& parent, int depth) {
        // The set holds the nodes on the current path down the tree, which ends a cycle, while a
        // node reached by two separate paths is placed twice. The insertion comes last in the
        // condition, so a call turned away by an earlier test leaves nothing behind in the set.
        if (tooBig || nodeIndex < 0 || nodeIndex >= static_cast<int>(m.nodes.size()) || depth > 64 ||
            !visiting.insert(nodeIndex).second)
            return;
        const tinygltf::Node& node = m.nodes[size_t(nodeIndex)];
        const Mat4 world = Multiply(parent, NodeMatrix(node));
        if (node.mesh >= 0 && node.mesh < static_cast<int>(m.meshes.size())) {
            for (const tinygltf::Primitive& prim : m.meshes[size_t(node.mesh)].primitives) {
                // A mode of -1 counts as triangles; points, lines, strips and fans are skipped.
                if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
                auto pos = prim.attributes.find("POSITION");
                std::vector<float> p, uv, col;
                if (pos == prim.attributes.end() || !ReadFloats(m, pos->second, 3, p)) continue;
                const size_t n = p.size() / 3;
                // Tested before anything is added, so the mesh never grows past the limit. The
                // flag stops the remaining nodes as well.
                if (static_cast<int64_t>(mesh.positions.size() + n) > lim.maxVertices) {
                    tooBig = true;
                    return;
                }
                if (auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) ReadFloats(m, t->second, 2, uv);
                if (auto c = prim.attributes.find("COLOR_0"); c != prim.attributes.end()) ReadFloats(m, c->second, 3, col);
                std::vector<int> idx;
                if (prim.indices >= 0) {
                    if (prim.indices >= static_cast<int>(m.accessors.size()) || !ReadIndices(m, prim.indices, n, idx)) continue;
                } else {
                    // Without indices the vertices are taken in order, three to a triangle.
                    idx.resize(n);
                    for (size_t i = 0; i < n; ++i) idx[i] = static_cast<int>(i);
                }
                if (static_cast<int64_t>(mesh.TriangleCount() + idx.size() / 3) > lim.maxTriangles) {
                    tooBig = true;
                    return;
                }
                // Indices in the file count from the primitive's first vertex. If 24 vertices are
                // already in the mesh, index 5 becomes 29.
                const int base = static_cast<int>(mesh.positions.size());
                for (size_t i = 0; i < n; ++i) {
                    const double x = p[i * 3], y = p[i * 3 + 1], z = p[i * 3 + 2];
                    const double wx = world[0] * x + world[4] * y + world[8] * z + world[12];
                    const double wy = world[1] * x + world[5] * y + world[9] * z + world[13];
                    const double wz = world[2] * x + world[6] * y + world[10] * z + world[14];
                    const bool finite = std::isfinite(wx) && std::isfinite(wy) && std::isfinite(wz);
                    // Negating z also reverses the winding, so counter-clockwise triangles come
                    // out clockwise with their indices in file order, unless the node itself
                    // mirrors them. A position that isn't finite goes to the origin instead of
                    // being left out, which would shift the indices after it.
                    mesh.positions.push_back(finite ? engine::Vector3{float(wx), float(wy), float(-wz)} : engine::Vector3{0, 0, 0});
                    // glTF's v runs down the picture; the mesh keeps v up, as the sampler reads it.
                    mesh.uvs.push_back(uv.size() == n * 2 ? engine::Vector2{uv[i * 2], 1.0f - uv[i * 2 + 1]} : engine::Vector2{0, 0});
                    mesh.colours.push_back(col.size() == n * 3 ? engine::Color{col[i * 3], col[i * 3 + 1], col[i * 3 + 2], 1}
                                                               : engine::Color::White());
                }
                // A missing or out-of-range material number leads to the default one.
                const int material = prim.material >= 0 && prim.material < defaultMaterial ? prim.material : defaultMaterial;
                // Leftover indices that don't make a full triangle are dropped: 7 indices give two
                // triangles.
                for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                    for (int k = 0; k < 3; ++k) mesh.indices.push_back(base + idx[i + size_t(k)]);
                    mesh.triangleMaterial.push_back(material);
                }
            }
        }
        for (int child : node.children) place(child, world, depth + 1);
        // Taken off the path again, so that another parent can place the same node.
        visiting.erase(nodeIndex);
    };
    std::vector<int> roots;
    // A file that names no default scene uses its first.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (sceneIndex < static_cast<int>(m.scenes.size())) roots = m.scenes[size_t(sceneIndex)].nodes;
    else
        for (int i = 0; i < static_cast<int>(m.nodes.size()); ++i) roots.push_back(i);
    for (int r : roots) place(r, Identity(), 0);
    if (tooBig) {
        problem = "it has more than " + std::to_string(lim.maxVertices) + " vertices or " + std::to_string(lim.maxTriangles) +
                  " triangles";
        return false;
    }
    // Primitives that were skipped on the way don't fail the load by themselves, but a model left
    // with no triangles does.
    if (mesh.indices.empty()) {
        problem = "its scene holds no triangles";
        return false;
    }
    problem = ctx.warning;
    return true;
}

}  // namespace ModelImport
