/*
 * Teaches an asset store to load pictures, materials and meshes, and adds the primitive shapes as
 * built-ins. The loaders use the one-step registration, so they run whole on the main thread,
 * where a material may load its textures from the same store.
 */
#include "engine/app/RenderAssetKinds.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/JsonAssetFile.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

std::shared_ptr<Texture> LoadPicture(std::string& bytes, AssetLoadContext& ctx) {
    // Named by its file while it decodes, so a refusal names the file.
    auto t = Texture::FromPngBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ctx.File(),
                                   ctx.Settings().picture);
    // Texture has logged the reason by now, so the load is marked failed without a second error.
    if (!t) {
        ctx.FailAlreadyReported();
        return nullptr;
    }
    // Over the decoded-picture budget the shared placeholder stands in; it keeps its own name.
    if (t != Texture::Placeholder()) t->SetName(ctx.Path());
    return t;
}

}  // namespace

void RegisterRenderAssetKinds(AssetStore& store) {
    // Makes a second call on the same store do nothing: ".mat.json" being present stands for the
    // whole set.
    for (const AssetLoader& l : store.Loaders())
        if (l.extension == ".mat.json") return;
    store.RegisterLoader<Texture>(".png", LoadPicture);
    store.RegisterLoader<Texture>(".jpg", LoadPicture);
    // A document naming a missing picture still loads with that field empty; materials and meshes
    // are not given this leniency.
    store.SetOptional(".png");
    store.SetOptional(".jpg");
    store.RegisterLoader<Material>(".mat.json", [&store](std::string& bytes, AssetLoadContext& ctx) -> std::shared_ptr<Material> {
        auto doc = ParseJsonObject(bytes, ctx);
        if (!doc) return nullptr;
        auto m = Material::FromJson(*doc, ctx.Path(), [&store](const std::string& path) { return store.Load<Texture>(path); });
        if (!m) ctx.FailAlreadyReported();
        return m;
    });
    store.RegisterLoader<Mesh>(".mesh.json", [](std::string& bytes, AssetLoadContext& ctx) -> std::shared_ptr<Mesh> {
        auto doc = ParseJsonObject(bytes, ctx);
        if (!doc) return nullptr;
        auto m = Mesh::FromJson(*doc, ctx.Path());
        if (!m) ctx.FailAlreadyReported();
        return m;
    });
    // A shape that yields no mesh is skipped.
    for (const char* shape : {"Cube", "HalfBlock", "Slope", "Cylinder", "Quad", "Plane"})
        if (auto mesh = Mesh::CreatePrimitive(shape)) store.AddBuiltin(std::string("Mesh/") + shape, mesh);
}

}  // namespace engine
