// Wavefront OBJ through tinyobjloader, with the colours (Kd) and textures (map_Kd) of the material
// library its first "mtllib" names. The lines are counted against the limits before it is parsed.
// OBJ is y up and right-handed; z is turned round for the game's left-handed frame.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#include <map>
#include <string_view>
#include <sstream>

#include "game/importer/ModelReaders.h"

namespace ModelImport {

namespace {

// The library a file names ("mtllib house.mtl"), or "".
std::string MaterialLibrary(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The rest of the line is taken as one name, so "mtllib my house.mtl" keeps its space.
        // Later mtllib lines are not looked at.
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line.compare(i, 7, "mtllib ") != 0) continue;
        std::string name = line.substr(i + 7);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ' || name.back() == '\t')) name.pop_back();
        // A name of blanks only is empty by now and stays "", which ReadObj treats as no library.
        return name.substr(name.find_first_not_of(" \t") == std::string::npos ? 0 : name.find_first_not_of(" \t"));
    }
    return {};
}

}  // namespace

// Filters and counts the lines in one pass, parses what is kept, then copies materials and
// triangles into the mesh. Each corner of a triangle becomes a vertex of its own, so positions,
// uvs and indices (and colours, if there are some) grow in step. On true `problem` may hold a
// warning, which a later failure overwrites; on false `out` may already hold materials.
bool ReadObj(const std::string& text, const NamedFileReader& files, const engine::ReadLimits& limits, Model& out,
             std::string& problem) {
    const engine::ModelLimits& lim = limits.model;
    out.voxels = false;
    out.mesh = {};
    // Comes first, before the text is copied or walked through.
    if (text.size() > lim.maxFileBytes) {
        problem = "it is " + std::to_string(text.size()) + " bytes, more than the limit of " + std::to_string(lim.maxFileBytes);
        return false;
    }
    // Vertices and faces before parsing: every polygon gives at least one triangle, at most
    // (corners - 2), and a face line has at most as many corners as it has words.
    // Only the lines that say where the surface is and what it wears go to the parser (skin
    // weights, lines, points and curves say nothing the game uses, and the parser's reading of
    // weights is not safe on hostile numbers).
    std::string kept;
    kept.reserve(text.size());
    int64_t positions = 0, triangles = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const char* l = text.data() + at;
        const size_t n = end - at;
        const std::string_view line(l, n);
        const size_t first = line.find_first_not_of(" \t");
        // On a line of one word the second search gives npos; npos - first is still longer than
        // the line, and substr stops at its end.
        const std::string_view word = first == std::string_view::npos ? std::string_view() : line.substr(first, line.find_first_of(" \t", first) - first);
        if (word == "v" || word == "vt" || word == "vn" || word == "f" || word == "usemtl" || word == "mtllib" ||
            word == "o" || word == "g" || word == "s") {
            kept.append(line);
            kept.push_back('\n');
        }
        if (n > 2 && l[0] == 'v' && (l[1] == ' ' || l[1] == '\t')) ++positions;
        if (n > 2 && l[0] == 'f' && (l[1] == ' ' || l[1] == '\t')) {
            // Counting starts behind the f: "f 1 2 3 4" has four words and gives two triangles.
            // The \r of a Windows line end counts as a blank, or it could pass for another corner.
            int64_t words = 0;
            bool inWord = false;
            for (size_t k = 1; k < n; ++k) {
                const bool space = l[k] == ' ' || l[k] == '\t' || l[k] == '\r';
                if (!space && !inWord) ++words;
                inWord = !space;
            }
            triangles += std::max<int64_t>(1, words - 2);
        }
        // Behind a last line without a newline this is one past the size, which ends the loop.
        at = end + 1;
    }
    if (positions > lim.maxVertices) {
        problem = "it has " + std::to_string(positions) + " vertices, more than the limit of " + std::to_string(lim.maxVertices);
        return false;
    }
    if (triangles > lim.maxTriangles) {
        problem = "it has " + std::to_string(triangles) + " triangles, more than the limit of " + std::to_string(lim.maxTriangles);
        return false;
    }
    // Stays empty when no library is named or it cannot be read. The model still loads then, with
    // its faces on the default material.
    std::string mtlText;
    if (const std::string library = MaterialLibrary(text); !library.empty()) {
        std::string why;
        if (std::optional<std::string> mtl = files(library, why)) mtlText = std::move(*mtl);
        else problem = "its material library " + library + " cannot be read (" + why + "); the model is grey";
    }
    tinyobj::ObjReaderConfig config;
    // The face loop below takes the indices three at a time and depends on this.
    config.triangulate = true;
    // The parser fills in white for vertices without a colour, which changes nothing when colours
    // are multiplied together.
    config.vertex_color = true;
    // The library's text is handed over as a string, so there is no path for the parser to search.
    config.mtl_search_path = "";
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(kept, mtlText, config)) {
        problem = "it is not an OBJ file that can be read (" + reader.Error() + ")";
        return false;
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    const auto& materials = reader.GetMaterials();
    if (static_cast<int>(materials.size()) > lim.maxMaterials) {
        problem = "it has more than " + std::to_string(lim.maxMaterials) + " materials";
        return false;
    }
    Mesh& mesh = out.mesh;
    // Pictures by the name in the library, so materials that share a texture share one decoded
    // picture.
    std::map<std::string, std::shared_ptr<const Picture>> textures;
    for (const tinyobj::material_t& m : materials) {
        Material mat;
        mat.name = m.name;
        mat.colour = {m.diffuse[0], m.diffuse[1], m.diffuse[2], 1.0f};
        if (!m.diffuse_texname.empty()) {
            auto it = textures.find(m.diffuse_texname);
            if (it == textures.end()) {
                std::shared_ptr<const Picture> picture;
                std::string why;
                // Counts distinct names, including those that failed. Past the limit a material
                // keeps just its colour.
                if (static_cast<int>(textures.size()) >= lim.maxTextures) {
                    why = "more than " + std::to_string(lim.maxTextures) + " textures";
                } else if (std::optional<std::string> bytes = files(m.diffuse_texname, why)) {
                    picture = DecodeTexture(*bytes, limits, why);
                }
                // Only the first warning is kept.
                if (!picture && problem.empty())
                    problem = "the texture " + m.diffuse_texname + " cannot be used (" + why + "); its colour is used instead";
                // A failed texture is stored as well, as null, so the next material that names it
                // does not read it again.
                it = textures.emplace(m.diffuse_texname, picture).first;
            }
            mat.texture = it->second;
        }
        mesh.materials.push_back(std::move(mat));
    }
    // The grey default goes behind the file's own materials: with three of them its index is 3,
    // and each id below that is one of the file's.
    const int defaultMaterial = static_cast<int>(mesh.materials.size());
    mesh.materials.push_back(Material{"default", {0.8f, 0.8f, 0.8f, 1.0f}, nullptr});
    // All vertices or none, so that mesh.colours is either as long as the positions, as
    // VoxelizeMesh asks, or empty.
    const bool hasColours = attrib.colors.size() == attrib.vertices.size() && !attrib.colors.empty();
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const auto& idx = shape.mesh.indices;
        // `f` is a triangle's first corner and f / 3 the triangle itself, which has one entry in
        // material_ids.
        for (size_t f = 0; f + 2 < idx.size() + 0 && f / 3 < shape.mesh.material_ids.size(); f += 3) {
            // All three corners are checked before anything is pushed, so a dropped triangle
            // leaves no stray vertices and triangleMaterial stays in step with the indices.
            bool good = true;
            for (int k = 0; k < 3; ++k) {
                const int v = idx[f + size_t(k)].vertex_index;
                // Three floats a vertex: vertex 9 reads floats 27 to 29 and needs at least 30.
                good = good && v >= 0 && static_cast<size_t>(v) * 3 + 2 < attrib.vertices.size();
            }
            if (!good) continue;
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t& c = idx[f + size_t(k)];
                const size_t v = static_cast<size_t>(c.vertex_index) * 3;
                mesh.positions.push_back({attrib.vertices[v], attrib.vertices[v + 1], -attrib.vertices[v + 2]});
                // Means nothing for a corner without a texture coordinate (index -1), so the sign
                // is tested first below. Such a corner still pushes (0, 0), because VoxelizeMesh
                // uses uvs only when there are as many as positions.
                const size_t t = static_cast<size_t>(c.texcoord_index) * 2;
                mesh.uvs.push_back(c.texcoord_index >= 0 && t + 1 < attrib.texcoords.size()
                                       ? engine::Vector2{attrib.texcoords[t], attrib.texcoords[t + 1]}
                                       : engine::Vector2{0, 0});
                if (hasColours) mesh.colours.push_back({attrib.colors[v], attrib.colors[v + 1], attrib.colors[v + 2], 1.0f});
                mesh.indices.push_back(static_cast<int>(mesh.positions.size()) - 1);
            }
            const int id = shape.mesh.material_ids[f / 3];
            // Faces before any usemtl, or with a name the library lacks, come with -1 and go to
            // the default.
            mesh.triangleMaterial.push_back(id >= 0 && id < defaultMaterial ? id : defaultMaterial);
        }
    }
    // Also catches a file whose faces were all dropped above.
    if (mesh.indices.empty()) {
        problem = "it has no faces";
        return false;
    }
    return true;
}

}  // namespace ModelImport
