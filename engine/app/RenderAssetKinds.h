// The renderer's kinds of asset in the built-in store: pictures (.png, .jpg), materials
// (.mat.json), meshes (.mesh.json), and the built-in primitive meshes "Mesh/Cube", "Mesh/HalfBlock",
// "Mesh/Slope", "Mesh/Cylinder", "Mesh/Quad", "Mesh/Plane".
#pragma once

namespace engine {

class AssetStore;

void RegisterRenderAssetKinds(AssetStore& store);

}  // namespace engine
