/*
 * Turns meshes, materials and object trees into JSON files. WritePrefab drives the rest: it first
 * saves the meshes and materials that have no path and gives them one, then serializes the tree,
 * which by then can refer to those paths.
 */
#include "game/geometry/AuthoringOutput.h"

#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/assets/PrefabWriter.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using engine::Json;

namespace {

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the test below also catches a failure that appears only when
    // the last bytes are written.
    out.close();
    if (!out) {
        engine::Log::Error("[AuthoringOutput] cannot write {0}", path);
        return false;
    }
    return true;
}

Json ColorJson(engine::Color c) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace

Json AuthoringOutput::MeshToJson(const engine::Mesh& mesh) {
    // The arrays are flat: vertex i takes positions 3i to 3i+2, uvs 2i and 2i+1, and colors 4i to
    // 4i+3.
    Json pos = Json::array(), nor = Json::array(), uv = Json::array(), col = Json::array();
    for (const auto& p : mesh.Vertices()) pos.insert(pos.end(), {p.x, p.y, p.z});
    for (const auto& n : mesh.Normals()) nor.insert(nor.end(), {n.x, n.y, n.z});
    for (const auto& u : mesh.UV()) uv.insert(uv.end(), {u.x, u.y});
    for (const auto& c : mesh.Colors()) col.insert(col.end(), {c.r, c.g, c.b, c.a});
    Json subs = Json::array();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) subs.push_back(mesh.GetTriangles(s));
    Json doc = Json::object();
    doc["positions"] = std::move(pos);
    // An optional channel is written only when it has one entry per vertex, so a reader can index
    // it like the positions.
    if (mesh.Normals().size() == mesh.Vertices().size()) doc["normals"] = std::move(nor);
    if (mesh.UV().size() == mesh.Vertices().size()) doc["uvs"] = std::move(uv);
    if (mesh.Colors().size() == mesh.Vertices().size()) doc["colors"] = std::move(col);
    doc["submeshes"] = std::move(subs);
    return doc;
}

Json AuthoringOutput::MaterialToJson(const engine::Material& material) {
    Json doc = Json::object();
    const auto& shader = material.GetShader();
    doc["shader"] = !shader ? std::string("Wirebuild/Lit") : !shader->Path().empty() ? shader->Path() : shader->Name();
    doc["color"] = ColorJson(material.GetColor());
    return doc;
}

bool AuthoringOutput::WritePrefab(engine::SceneObject& root, const std::string& folder, const std::string& storeFolder,
                                  const std::string& name) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    int k = 0;
    std::unordered_map<const void*, bool> written;
    // Meshes and materials share the counter k: for the name "road", one mesh and one material
    // become road_0.mesh.json and road_1.mat.json. An asset used by several objects has a path
    // after its first visit and is not written again.
    auto place = [&](engine::Asset& asset, const Json& doc, const char* ext) {
        if (!asset.Path().empty() || written.count(&asset)) return true;
        const std::string file = name + "_" + std::to_string(k++);
        written[&asset] = true;
        asset.SetPath(storeFolder.empty() ? file : storeFolder + "/" + file);
        return WriteText(folder + "/" + file + ext, doc.dump() + "\n");
    };
    bool ok = true;
    // place stands before "&& ok", so after one failure the remaining files are still attempted
    // and the failure is still reported.
    for (auto* f : root.GetComponentsInChildren<engine::MeshFilter>(true))
        if (f->mesh) ok = place(*f->mesh, MeshToJson(*f->mesh), ".mesh.json") && ok;
    for (auto* r : root.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->sharedMaterial) ok = place(*r->sharedMaterial, MaterialToJson(*r->sharedMaterial), ".mat.json") && ok;
    const std::string text = engine::PrefabWriter::ToText(engine::PrefabWriter::WritePrefab(root));
    return WriteText(folder + "/" + name + ".prefab.json", text) && ok;
}
