/*
 * Lays copies of coloured models out on a flat grid and makes the ground under it. Colour indices
 * are written into the cells first; then FillObject walks the cells, matches each visited cell's
 * index to a ColorObject and has CreateObject clone, parent, scale and place the copy. FillObject
 * stores the step, scale and replacement object in members that CreateObject reads, so a direct
 * call to CreateObject uses whatever the last fill left there. The empty flags record which cells
 * are taken until ResetCellUnits frees them.
 */
#include "game/geometry/GridMap.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/World.h"
#include "game/geometry/QnMesh.h"
#include "game/geometry/QnQuad.h"

namespace BlockGridMap {

using engine::SceneObject;
using engine::Vector3;

GridMap::GridMap(int32_t width, int32_t height) {
    MakeRoots();
    // The product is taken in 64 bits because two int32_t sides can overflow: 65536 x 65536 could
    // wrap to 0 and pass the limit. A refused size becomes 0 x 0, so InGrid is false everywhere
    // and the fill loops do nothing.
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > MAX_CELLS) {
        engine::Log::Error("[GridMap] a grid of {0} x {1} cells cannot be made", width, height);
        width = height = 0;
    }
    size = {width, height};
    arrGridUnits.assign(static_cast<size_t>(width), {});
    for (int32_t x = 0; x < width; ++x) {
        auto& column = arrGridUnits[static_cast<size_t>(x)];
        column.reserve(static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y) column.emplace_back(x, y);
    }
}

GridMap::GridMap(const engine::Texture& picture) : GridMap(picture.Width(), picture.Height()) {}

// Runs from the constructor, from ResetCellUnits and from CreateObject when the cubes' parent is
// gone. Each call overwrites root as well, so a root pointer kept by a caller may no longer be the
// grid's.
void GridMap::MakeRoots() {
    root = SceneObject::Create("cell");
    objectRoot = SceneObject::Create("cubes", &root->GetTransform());
}

// Colour indices stay, so the grid can be filled again without reading the picture again.
void GridMap::ResetCellUnits() {
    MakeRoots();
    for (auto& column : arrGridUnits)
        for (GridUnit& u : column) u.ResetEmpty();
}

void GridMap::SetCellUnityColor(int32_t x, int32_t y, int32_t colorIndex) {
    if (!InGrid(x, y)) {
        engine::Log::Warning("[GridMap] no cell ({0}, {1}) in a grid of {2} x {3}", x, y, size.x, size.y);
        return;
    }
    arrGridUnits[static_cast<size_t>(x)][static_cast<size_t>(y)].colorIndex = colorIndex;
}

// A step of 0 would keep the fill loops on the same cell for ever, and a negative one would lead
// to indices below 0, so both are refused before FillObject changes a member.
bool GridMap::UsableStep(Vector2Int step) const {
    if (step.x > 0 && step.y > 0) return true;
    engine::Log::Error("[GridMap] cannot visit the cells in steps of ({0}, {1})", step.x, step.y);
    return false;
}

void GridMap::FillObject(const ColorObject& colorObject, Vector3 cubeScale_, Vector2Int pixelAdd_,
                         SceneObject* replanceObject_) {
    if (!colorObject.model) return;
    if (!UsableStep(pixelAdd_)) return;
    pixelAdd = pixelAdd_;
    replanceObject = replanceObject_;
    cubeScale = cubeScale_;
    // A taken cell is skipped, so filling twice with the same colour adds nothing the second time.
    // With a step of 2 in a grid 5 wide, columns 0, 2 and 4 are visited.
    for (int32_t y = 0; y < size.y; y += pixelAdd.y)
        for (int32_t x = 0; x < size.x; x += pixelAdd.x) {
            GridUnit& cell = arrGridUnits[static_cast<size_t>(x)][static_cast<size_t>(y)];
            if (cell.colorIndex != colorObject.colorIndex || !cell.empty) continue;
            CreateObject(x, y, colorObject, cell.colorIndex);
            cell.empty = false;
        }
}

void GridMap::FillObject(const std::vector<ColorObject>* listColorObject, Vector3 cubeScale_, Vector2Int pixelAdd_,
                         SceneObject* replanceObject_) {
    if (!listColorObject) return;
    if (!UsableStep(pixelAdd_)) return;
    pixelAdd = pixelAdd_;
    cubeScale = cubeScale_;
    replanceObject = replanceObject_;
    // Saves searching the list for each cell. emplace keeps the first entry when two objects share
    // an index, and the pointers lead into the caller's list, which must not change during the
    // fill.
    std::unordered_map<int32_t, const ColorObject*> byColor;
    for (const ColorObject& o : *listColorObject) byColor.emplace(o.colorIndex, &o);
    for (int32_t y = 0; y < size.y; y += pixelAdd.y)
        for (int32_t x = 0; x < size.x; x += pixelAdd.x) {
            GridUnit& cell = arrGridUnits[static_cast<size_t>(x)][static_cast<size_t>(y)];
            auto it = byColor.find(cell.colorIndex);
            // Unlike the single-object overload, this does not test cell.empty: a second call puts
            // another copy on a cell that is already taken.
            if (it == byColor.end() || !it->second->model) continue;
            CreateObject(x, y, *it->second, cell.colorIndex);
            cell.empty = false;
        }
}

SceneObject* GridMap::CreateObject(int32_t x, int32_t y, const ColorObject& colorObject, int32_t) {
    SceneObject* model = colorObject.model;
    if (!model) return nullptr;
    engine::World& world = engine::World::Current();
    if (!objectRoot || objectRoot->IsDestroyed()) MakeRoots();
    SceneObject* copy;
    if (replanceObject) {
        // The replacement supplies the object and its rotation, while the model still supplies the
        // material and, below, the scale. The material is carried over only when both sides have a
        // renderer.
        copy = world.Clone(*replanceObject);
        auto* own = model->GetComponent<engine::MeshRenderer>();
        if (auto* r = copy->GetComponentInChildren<engine::MeshRenderer>(true); r && own)
            r->SetSharedMaterial(own->SharedMaterial());
        copy->GetTransform().SetParent(&objectRoot->GetTransform(), true);
        copy->GetTransform().SetLocalRotation(replanceObject->GetTransform().LocalRotation());
    } else {
        copy = world.Clone(*model);
        copy->GetTransform().SetParent(&objectRoot->GetTransform(), true);
        copy->GetTransform().SetLocalRotation(model->GetTransform().LocalRotation());
    }
    const Vector3 ms = model->GetTransform().LocalScale();
    const Vector3 s{ms.x * cubeScale.x, ms.y * cubeScale.y, ms.z * cubeScale.z};
    copy->GetTransform().SetLocalScale(s);
    // Dividing by the step closes the gaps left by skipped cells: with a step of 2 and s.x = 1,
    // columns 0, 2 and 4 land at x = 0, 1 and 2. The values are relative to objectRoot, so they
    // are set after parenting.
    copy->GetTransform().SetLocalPosition({s.x * static_cast<float>(x) / static_cast<float>(pixelAdd.x),
                                           colorObject.AlignYToZero(),
                                           s.z * static_cast<float>(y) / static_cast<float>(pixelAdd.y)});
    return copy;
}

// Cells of the footprint outside the grid count as free: a 2 x 2 object at (3, 3) of a 4 x 4 grid
// tests cell (3, 3) alone. A caller that must keep objects inside has to check the bounds itself.
bool GridMap::CheckObjectInCellUnitsEmpty(int32_t x, int32_t y, const ColorObject& colorObjec) const {
    for (int32_t i = 0; i < colorObjec.cellSize.x; ++i)
        for (int32_t j = 0; j < colorObjec.cellSize.y; ++j)
            if (InGrid(x + i, y + j) && !arrGridUnits[static_cast<size_t>(x + i)][static_cast<size_t>(y + j)].empty)
                return false;
    return true;
}

// Marks the footprint that CheckObjectInCellUnitsEmpty tests, but without testing it, so call the
// check first where overlap matters.
void GridMap::FillObjectInCellUnits(int32_t x, int32_t y, const ColorObject& colorObjec) {
    for (int32_t i = 0; i < colorObjec.cellSize.x; ++i)
        for (int32_t j = 0; j < colorObjec.cellSize.y; ++j)
            if (InGrid(x + i, y + j)) arrGridUnits[static_cast<size_t>(x + i)][static_cast<size_t>(y + j)].empty = false;
}

SceneObject* GridMap::CreateGround(std::shared_ptr<engine::Material> groundMaterial) {
    if (!groundRoot) {
        engine::Log::Error("[GridMap] CreateGround needs groundRoot to be set");
        return nullptr;
    }
    if (!groundMaterial) {
        // The plain diffuse ground of the mobile shaders is the engine's lit shader.
        groundMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Wirebuild/Lit"), "ground");
        groundMaterial->SetColor({0, 0.25f, 0, 1});
    }
    const engine::Vector2 extent{static_cast<float>(size.x), static_cast<float>(size.y)};
    SceneObject* ground = Quillon::Library::QnQuad::Create("ground", extent, groundMaterial);
    if (auto* qm = ground->GetComponent<Quillon::Library::QnMesh>()) {
        qm->UpdateGeometry();  // there at once, for tools outside the frame loop
        qm->geometryNeedUpdate = false;
    }
    engine::Transform& t = ground->GetTransform();
    t.SetParent(&groundRoot->GetTransform(), true);
    // Half the extent moves the quad's middle so that its corner meets the corner of cell (0, 0):
    // a 10 x 6 grid puts it at (5, 0, 3).
    t.SetLocalPositionAndRotation({extent.x * 0.5f, 0, extent.y * 0.5f}, engine::Quaternion::Identity());
    t.SetLocalScale({1, 1, 1});
    ground->SetLayer(engine::LayerMask::NameToLayer("Ground"));
    auto* box = ground->AddComponent<engine::BoxCollider>();
    // With a height of 0.1 and its centre at -0.05, the box reaches from y = -0.1 to 0, so its top
    // is level with the ground.
    box->SetSize({extent.x, 0.1f, extent.y});
    box->SetCenter({0, -0.05f, 0});
    box->SetIsTrigger(true);
    return ground;
}

}  // namespace BlockGridMap
