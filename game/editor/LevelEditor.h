// The level editor's screen: a level source open for editing (LevelEdit) drawn on its stage with
// the game's block materials, an orbit camera, a grid on the ground, a cursor on the voxel under the
// pointer and Dear ImGui panels for the tools, the palette, the pieces, saving and the shortcuts.
//
// Mouse: left button uses the tool (a box tool takes the press and the release as its corners),
// right drag orbits, middle drag pans, the wheel zooms. Keys: 1-6 pick the tool (6: the start point), the arrows orbit,
// +/- zoom, Ctrl+Z undoes, Ctrl+Shift+Z or Ctrl+Y redoes, Ctrl+S saves, Delete erases the voxel
// under the pointer, F1 shows and hides the help.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/ui/ImmediateGui.h"
#include "tools/levelcompiler/LevelEdit.h"

namespace Wirebuild {

class LevelEditor : public engine::Component, public engine::ImmediateGuiDrawer {
public:
    enum class Tool { Place, Erase, Paint, BoxFill, BoxErase, Start };

    // Where the pointer is: the voxel it is on and the empty cell in front of the face it is on
    // (on the ground: no voxel, the cell above the ground).
    struct Hit {
        std::optional<LevelCompiler::Cell> voxel;
        LevelCompiler::Cell front;
    };

    // Opened before the screen is made; the editor takes it.
    static void Open(LevelCompiler::LevelEdit edit, std::string size, LevelCompiler::CompileOptions options);
    // The level could not be opened: the screen shows why instead.
    static void Refuse(std::string why);

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnGui() override;

    LevelCompiler::LevelEdit* Document() { return edit_ ? &*edit_ : nullptr; }
    const std::string& Status() const { return status_; }
    // The ray from the camera through a screen point (pixels, bottom-left origin) against the
    // voxels and the ground.
    std::optional<Hit> Pick(engine::Vector2 screen) const;
    // Uses the current tool on a cell (and on the box from the anchor for the box tools).
    bool Apply(const Hit& hit, std::optional<LevelCompiler::Cell> boxStart);
    bool Save();

    Tool tool = Tool::Place;
    std::string colourHex;  // the colour the tools lay ("F3E3C3")
    int piece = 0;
    bool showHelp = false;

private:
    void MakeStage();
    void RebuildVoxels();
    void MakeGrid();
    void PlaceCamera();
    void MoveCursor(const std::optional<Hit>& hit);
    void HandleKeys();
    void HandleMouse();
    std::shared_ptr<engine::Material> MaterialOf(int slot);
    // The palette slot of the chosen colour (added to the level's palette when new).
    std::optional<int> Slot();
    void DrawToolsPanel();
    void DrawPiecesPanel();
    void DrawHelp();
    // While a piece is being renamed the keys type its new name: letters (Shift for capitals),
    // digits, Backspace; Return keeps the name, Escape drops it.
    void TypeName();

    static inline std::optional<LevelCompiler::LevelEdit> pending_;
    static inline std::string pendingSize_;
    static inline LevelCompiler::CompileOptions pendingOptions_;
    static inline std::string pendingRefusal_;

    std::optional<LevelCompiler::LevelEdit> edit_;
    std::string size_;
    LevelCompiler::CompileOptions options_;
    std::string status_, message_;
    std::vector<std::string> colours_;  // the level's palette, then the game's other block colours
    std::shared_ptr<engine::Mesh> cube_;
    std::map<std::string, std::shared_ptr<engine::Material>> materials_;  // by colour text
    std::shared_ptr<engine::Material> gridMaterial_, cursorMaterial_, startMaterial_;
    engine::SceneObject* voxels_ = nullptr;
    engine::SceneObject* cursor_ = nullptr;
    engine::SceneObject* start_ = nullptr;
    engine::SceneObject* eye_ = nullptr;
    float yaw_ = 35.0f, pitch_ = 35.0f, distance_ = 40.0f;
    engine::Vector3 target_{0, 3, 0};
    engine::Vector2 lastPointer_;
    std::optional<LevelCompiler::Cell> boxStart_;
    std::optional<std::string> renaming_;  // the name typed so far
    bool shownDirty_ = true;
};

}  // namespace Wirebuild
