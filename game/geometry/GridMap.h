// A flat grid of cells, one per pixel of a picture (or of a given size), filled with copies of the
// model of each cell's colour under a "cell"/"cubes" pair of scene objects, on a ground quad the
// grid can also make. Objects are made in the current world.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "game/geometry/ColorObject.h"
#include "game/geometry/GridUnit.h"

namespace BlockGridMap {

class GridMap {
public:
    // Larger grids are refused (kept empty, with an error).
    static constexpr int32_t MAX_CELLS = 4096 * 4096;

    Vector2Int size;
    std::vector<std::vector<GridUnit>> arrGridUnits;  // [column][row]
    engine::SceneObject* root = nullptr;        // "cell"
    engine::SceneObject* objectRoot = nullptr;  // "cubes", under root
    engine::SceneObject* groundRoot = nullptr;  // set by the caller before CreateGround
    std::vector<engine::Color> arrColor;
    std::vector<ColorObject> listColorObjects;
    engine::Vector3 cubeScale{1, 1, 1};
    Vector2Int pixelAdd{1, 1};
    engine::SceneObject* replanceObject = nullptr;

    GridMap(int32_t width, int32_t height);
    // The picture's width and height; its pixels are not read here.
    explicit GridMap(const engine::Texture& picture);

    // A fresh "cell"/"cubes" pair (the old one stays in the scene) and every cell empty again.
    void ResetCellUnits();
    void SetCellUnityColor(int32_t x, int32_t y, int32_t colorIndex);
    // Places a copy on every empty cell of the object's colour, visiting every pixelAdd-th cell.
    void FillObject(const ColorObject& colorObject, engine::Vector3 cubeScale_, Vector2Int pixelAdd_,
                    engine::SceneObject* replanceObject_);
    // Places a copy on every visited cell whose colour has an object with a model.
    void FillObject(const std::vector<ColorObject>* listColorObject, engine::Vector3 cubeScale_, Vector2Int pixelAdd_,
                    engine::SceneObject* replanceObject_);
    engine::SceneObject* CreateObject(int32_t x, int32_t y, const ColorObject& colorObject, int32_t colorIndex);
    bool CheckObjectInCellUnitsEmpty(int32_t x, int32_t y, const ColorObject& colorObjec) const;
    void FillObjectInCellUnits(int32_t x, int32_t y, const ColorObject& colorObjec);
    void AlyticsColors(const engine::Texture& picture) {}
    // The ground quad under groundRoot covering x 0..size.x and z 0..size.y, on the "Ground"
    // layer with a thin trigger box. None (with an error) without groundRoot.
    engine::SceneObject* CreateGround(std::shared_ptr<engine::Material> groundMaterial);

    bool InGrid(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < size.x && y < size.y; }

private:
    void MakeRoots();
    bool UsableStep(Vector2Int step) const;
};

}  // namespace BlockGridMap
