/*
 * Runs the level editor as a scene component: it shows an editable level as cubes, turns pointer
 * and keys into edits, and draws the panels. Open or Refuse leaves a level or a reason in static
 * members, which OnCreate takes over, so they must be called before the component is added. On
 * each update, keys and mouse change the level held in edit_ and set shownDirty_; the voxels are
 * then rebuilt once and the camera is placed. The panels edit the same level and set the same
 * flag, so their changes appear at a later update. Without a level, only a message window is
 * drawn.
 */
#include "game/editor/LevelEditor.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets/AssetStore.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "tools/levelcompiler/BlockMaterials.h"
#include "tools/levelcompiler/LevelBuilder.h"

namespace Wirebuild {

using LevelCompiler::Cell;

namespace {

constexpr float PI = 3.14159265f;

// A code that does not parse shows as magenta instead of stopping the editor.
engine::Color ColourOf(const std::string& hex) {
    return engine::Color::ParseHtml("#" + hex).value_or(engine::Color{1, 0, 1, 1});
}

// The editor's own marks are shaded like blocks, so they read without lighting.
std::shared_ptr<engine::Material> Plain(engine::Color c) {
    return engine::Material::FromJson(LevelCompiler::BlockMaterials::Document({c.r, c.g, c.b, 1}), "Editor", {});
}

const char* ToolName(LevelEditor::Tool t) {
    switch (t) {
    case LevelEditor::Tool::Place: return "Place";
    case LevelEditor::Tool::Erase: return "Erase";
    case LevelEditor::Tool::Paint: return "Paint";
    case LevelEditor::Tool::BoxFill: return "Box fill";
    case LevelEditor::Tool::BoxErase: return "Box erase";
    case LevelEditor::Tool::Start: return "Start point";
    }
    return "";
}

std::string CellText(const Cell& c) {
    return std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z);
}

// A modifier counts when it is held or let go in this frame: a quick chord can go down and up
// with its key between two frames.
bool Held(const engine::Input& in, engine::KeyCode a, engine::KeyCode b) {
    return in.GetKey(a) || in.GetKey(b) || in.GetKeyUp(a) || in.GetKeyUp(b);
}

bool BoxTool(LevelEditor::Tool t) { return t == LevelEditor::Tool::BoxFill || t == LevelEditor::Tool::BoxErase; }

}  // namespace

// Static hand-over to the next LevelEditor created. There is one slot, so a second Open before
// that creation replaces the first.
void LevelEditor::Open(LevelCompiler::LevelEdit edit, std::string size, LevelCompiler::CompileOptions options) {
    pending_ = std::move(edit);
    pendingSize_ = std::move(size);
    pendingOptions_ = std::move(options);
}

// Dropping the pending level makes OnCreate find none, so the window shows the reason given here.
void LevelEditor::Refuse(std::string why) {
    pending_.reset();
    pendingRefusal_ = std::move(why);
}

void LevelEditor::OnCreate() {
    edit_ = std::move(pending_);
    // A moved-from optional still counts as holding a value, so it is reset; otherwise the next
    // editor created would take an emptied level for a real one.
    pending_.reset();
    message_ = std::move(pendingRefusal_);
    pendingRefusal_.clear();
    // Registered before the early return below, because the window that reports a missing level is
    // drawn through OnGui too.
    engine::ImmediateGui::Register(this);
    size_ = pendingSize_;
    options_ = pendingOptions_;
    cube_ = engine::Mesh::CreatePrimitive("Cube");
    gridMaterial_ = Plain({0.25f, 0.3f, 0.35f, 1});
    cursorMaterial_ = Plain({1.0f, 0.85f, 0.1f, 1});
    startMaterial_ = Plain({0.1f, 0.8f, 0.3f, 1});
    engine::World& w = Owner().GetWorld();
    eye_ = w.CreateObject("Editor Camera");
    auto* camera = eye_->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.8f, 0.9f, 0.97f, 1};
    engine::RenderSettings::SetAmbientLight({0.62f, 0.62f, 0.66f, 1});
    engine::SceneObject* sun = w.CreateObject("Editor Sun");
    sun->GetTransform().SetEulerAngles({50, -35, 0});
    sun->AddComponent<engine::Light>()->intensity = 0.55f;
    cursor_ = w.CreateObject("Editor Cursor");
    // The cursor is the twelve edges of a cube a little larger than a voxel.
    for (int axis = 0; axis < 3; ++axis)
        for (int a = -1; a <= 1; a += 2)
            for (int b = -1; b <= 1; b += 2) {
                engine::SceneObject* bar = w.CreateObject("Edge", &cursor_->GetTransform());
                engine::Vector3 p{0, 0, 0}, s{0.06f, 0.06f, 0.06f};
                float* pc = &p.x;
                float* sc = &s.x;
                // Each bar is stretched along one axis and pushed out on the other two. With axis
                // 0, a = -1 and b = 1 the scale is (1.06, 0.06, 0.06) and the position (0, -0.52,
                // 0.52). A bar 0.06 thick centred at 0.52 covers 0.49 to 0.55, so it stands out
                // from the voxel's face at 0.5.
                sc[axis] = 1.06f;
                pc[(axis + 1) % 3] = 0.52f * a;
                pc[(axis + 2) % 3] = 0.52f * b;
                bar->GetTransform().SetLocalPosition(p);
                bar->GetTransform().SetLocalScale(s);
                bar->AddComponent<engine::MeshFilter>()->mesh = cube_;
                bar->AddComponent<engine::MeshRenderer>()->sharedMaterial = cursorMaterial_;
            }
    cursor_->SetActive(false);
    // From here on everything needs a level. Nothing below is built without one, which is why
    // OnUpdate and OnGui test edit_ first.
    if (!edit_) {
        status_ = "No level open";
        return;
    }
    const LevelCompiler::Grid& g = edit_->GridOf();
    target_ = {(g.x0 + g.x1) * 0.5f, 3.0f, (g.z0 + g.z1) * 0.5f};
    // The camera starts further away on larger stages: an extent of 20 cells gives 1.6 * 20 = 32,
    // while 10 cells would give 16 and is raised to 20.
    distance_ = std::max(20.0f, 1.6f * static_cast<float>(std::max(g.x1 - g.x0, g.z1 - g.z0)));
    colours_ = edit_->Palette();
    // The game's block materials are named after their colours.
    if (auto* store = engine::AssetStore::Current()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(store->ResourcesRoot()) / LevelCompiler::BlockMaterials::FOLDER;
        std::vector<std::string> more;
        // With the error code passed in, a missing folder gives an empty walk instead of an
        // exception, and the palette's colours are still offered.
        for (const auto& f : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = f.path().filename().string();
            const std::string suffix = ".mat.json";
            // Only names of exactly six characters before the suffix are taken: "A1B2C3.mat.json"
            // has 6 + 9 = 15 characters and yields "A1B2C3".
            if (name.size() == 6 + suffix.size() && name.ends_with(suffix)) more.push_back(name.substr(0, 6));
        }
        // Directory order is unspecified, so the names are sorted to keep the swatches in the same
        // places from run to run. The level's own palette stays in front.
        std::sort(more.begin(), more.end());
        for (const std::string& hex : more)
            if (std::find(colours_.begin(), colours_.end(), hex) == colours_.end()) colours_.push_back(hex);
    }
    if (!colours_.empty()) colourHex = colours_.front();
    MakeStage();
    MakeGrid();
    RebuildVoxels();
    PlaceCamera();
}

void LevelEditor::OnDestroy() {
    engine::ImmediateGui::Unregister(this);
    // The warning needs both an edit that can be undone and a difference from the saved state, so
    // a new level left untouched is not reported.
    if (edit_ && edit_->CanUndo() && edit_->Changed())
        engine::Log::Warning("[Editor] {0} was left with changes that were not saved", edit_->DeclarationFile());
}

// The stage is only scenery here: without a store or bounds, editing goes on against the grid
// alone.
void LevelEditor::MakeStage() {
    auto* store = engine::AssetStore::Current();
    if (!store) return;
    if (std::shared_ptr<engine::Prefab> bounds = LevelCompiler::LoadBounds(*store, size_))
        bounds->Instantiate(Owner().GetWorld());
    else
        engine::Log::Warning("[Editor] The stage of size {0} could not be loaded; the level is shown without it", size_);
}

void LevelEditor::MakeGrid() {
    const LevelCompiler::Grid& g = edit_->GridOf();
    engine::World& w = Owner().GetWorld();
    engine::SceneObject* root = w.CreateObject("Editor Grid");
    // Cells are centred on whole x and z, so the outline lies half a cell outside the first and
    // last centres.
    const float x0 = g.x0 - 0.5f, x1 = g.x1 + 0.5f, z0 = g.z0 - 0.5f, z1 = g.z1 + 0.5f;
    auto line = [&](engine::Vector3 centre, engine::Vector3 scale) {
        engine::SceneObject* o = w.CreateObject("Line", &root->GetTransform());
        o->GetTransform().SetLocalPosition(centre);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<engine::MeshFilter>()->mesh = cube_;
        o->AddComponent<engine::MeshRenderer>()->sharedMaterial = gridMaterial_;
    };
    for (int x = g.x0; x <= g.x1 + 1; ++x) line({x - 0.5f, 0.02f, (z0 + z1) * 0.5f}, {0.05f, 0.04f, z1 - z0});
    for (int z = g.z0; z <= g.z1 + 1; ++z) line({(x0 + x1) * 0.5f, 0.02f, z - 0.5f}, {x1 - x0, 0.04f, 0.05f});
}

// A slot outside the palette gets the cursor's yellow, so such a block stays visible. The others
// share one material per colour.
std::shared_ptr<engine::Material> LevelEditor::MaterialOf(int slot) {
    const auto& palette = edit_->Palette();
    if (slot < 0 || slot >= static_cast<int>(palette.size())) return cursorMaterial_;
    const std::string& hex = palette[static_cast<size_t>(slot)];
    // The cache is keyed by colour, not by slot, so it stays right if a slot comes to hold another
    // colour. The reference lets the new material be stored in the entry this lookup has just
    // added.
    auto& m = materials_[hex];
    if (!m) {
        engine::Color c = ColourOf(hex);
        m = engine::Material::FromJson(LevelCompiler::BlockMaterials::Document({c.r, c.g, c.b, 1}),
                                       LevelCompiler::BlockMaterials::StorePath(hex), {});
    }
    return m;
}

// Gives the palette slot of the chosen colour, asking the level to take the colour in when the
// palette lacks it. An empty result means there is no slot, and callers then make no edit.
std::optional<int> LevelEditor::Slot() {
    const auto& palette = edit_->Palette();
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == colourHex) return static_cast<int>(i);
    return edit_->UseColour(colourHex);
}

// Throws away every voxel object and makes them anew from the level's blocks. That costs time in
// proportion to the level, so OnUpdate calls it only when shownDirty_ is set.
void LevelEditor::RebuildVoxels() {
    engine::World& w = Owner().GetWorld();
    if (voxels_) w.DestroyImmediate(voxels_);
    voxels_ = w.CreateObject("Editor Voxels");
    for (const LevelCompiler::VoxelBlock& b : edit_->Blocks()) {
        engine::SceneObject* o = w.CreateObject("Voxel", &voxels_->GetTransform());
        o->GetTransform().SetLocalPosition(LevelCompiler::CellCentre(b.cell));
        o->AddComponent<engine::MeshFilter>()->mesh = cube_;
        o->AddComponent<engine::MeshRenderer>()->sharedMaterial = MaterialOf(b.colour);
    }
    // The start marker is made once, outside the voxel parent, so that destroying the parent does
    // not take it along; later rebuilds only move it.
    if (!start_) {
        start_ = w.CreateObject("Editor Start");
        start_->AddComponent<engine::MeshFilter>()->mesh = cube_;
        start_->AddComponent<engine::MeshRenderer>()->sharedMaterial = startMaterial_;
        start_->GetTransform().SetLocalScale({0.8f, 0.05f, 0.8f});
    }
    // At height 0.03 and 0.05 thick the marker reaches up to 0.055, above the grid lines' top at
    // 0.04, so they do not cover it.
    start_->GetTransform().SetPosition({static_cast<float>(edit_->StartX()), 0.03f, static_cast<float>(edit_->StartZ())});
    shownDirty_ = false;
}

// Turns yaw, pitch and distance into a point on a sphere around target_. Yaw 0, pitch 30 and
// distance 20 give the offset (0, 10, -17.3). The handlers keep pitch between 5 and 85 degrees, so
// the view never points straight down, where LookAt would have no clear up direction.
void LevelEditor::PlaceCamera() {
    const float y = pitch_ * PI / 180.0f, a = yaw_ * PI / 180.0f;
    engine::Vector3 offset{std::sin(a) * std::cos(y) * distance_, std::sin(y) * distance_,
                           -std::cos(a) * std::cos(y) * distance_};
    eye_->GetTransform().SetPosition(target_ + offset);
    eye_->GetTransform().LookAt(target_);
}

// Follows the pointer's ray cell by cell to the first voxel or the ground. The result's voxel is
// empty for a ground hit; its front is the cell the ray was in just before, which is where a new
// block goes.
std::optional<LevelEditor::Hit> LevelEditor::Pick(engine::Vector2 screen) const {
    if (!edit_ || !eye_) return std::nullopt;
    auto* camera = eye_->GetComponent<engine::Camera>();
    engine::Vector3 o, d;
    camera->ScreenPointToRay(screen, o, d);
    const LevelCompiler::Grid& g = edit_->GridOf();
    // Walk the cells the ray crosses (cell centres at integer x, z and y + 0.5).
    engine::Vector3 p{o.x + 0.5f, o.y, o.z + 0.5f};
    // The half-cell shift puts cell borders on whole numbers: world x 2.7 becomes 3.2 and falls in
    // cell 3, which spans 2.5 to 3.5. floor is needed because a plain cast rounds towards zero and
    // would put -0.3 in cell 0 instead of -1.
    int cx = static_cast<int>(std::floor(p.x)), cy = static_cast<int>(std::floor(p.y)), cz = static_cast<int>(std::floor(p.z));
    const int sx = d.x > 0 ? 1 : -1, sy = d.y > 0 ? 1 : -1, sz = d.z > 0 ? 1 : -1;
    // Gives the ray length to the first border on one axis. From 3.2 in cell 3, direction 0.5
    // gives (4 - 3.2) / 0.5 = 1.6 and direction -0.5 gives (3 - 3.2) / -0.5 = 0.4. An axis the ray
    // hardly moves along gets a huge value, so another axis is stepped instead.
    auto next = [](float pos, float dir, int c) {
        if (std::fabs(dir) < 1e-6f) return 1e30f;
        float edge = dir > 0 ? static_cast<float>(c + 1) : static_cast<float>(c);
        return (edge - pos) / dir;
    };
    float tx = next(p.x, d.x, cx), ty = next(p.y, d.y, cy), tz = next(p.z, d.z, cz);
    // The ray length between two borders of the same axis: a direction of 0.5 needs 1 / 0.5 = 2 to
    // cross one cell.
    const float dx = std::fabs(d.x) < 1e-6f ? 1e30f : 1.0f / std::fabs(d.x);
    const float dy = std::fabs(d.y) < 1e-6f ? 1e30f : 1.0f / std::fabs(d.y);
    const float dz = std::fabs(d.z) < 1e-6f ? 1e30f : 1.0f / std::fabs(d.z);
    Cell previous{cx, cy, cz};
    // The step limit ends rays that meet neither a voxel nor the ground, such as a nearly level
    // one.
    for (int step = 0; step < 2000; ++step) {
        Cell c{cx, cy, cz};
        // Tested before the voxel lookup, so cells below the ground are never asked for. Leaving
        // through the ground beside the stage counts as no hit.
        if (cy < 0) {
            // Through the ground: the cell above it, when it is on the stage.
            if (g.Contains(previous) && previous.y == 0) return Hit{std::nullopt, previous};
            return std::nullopt;
        }
        if (edit_->ColourAt(c)) return Hit{c, previous};
        previous = c;
        // Steps over the nearest border, on one axis at a time. So no crossed cell is skipped,
        // even on a diagonal, and front shares a face with the voxel that is hit.
        if (tx <= ty && tx <= tz) {
            cx += sx;
            tx += dx;
        } else if (ty <= tz) {
            cy += sy;
            ty += dy;
        } else {
            cz += sz;
            tz += dz;
        }
        // A rising ray well above the stage cannot come down again, so the walk stops early.
        if (cy > g.height + 60 && sy > 0) return std::nullopt;
    }
    return std::nullopt;
}

// Runs the current tool on a hit and returns whether the level changed; only then are the voxels
// marked for rebuilding. boxStart matters to the box tools alone, and without it the box is the
// single cell that was hit.
bool LevelEditor::Apply(const Hit& hit, std::optional<Cell> boxStart) {
    if (!edit_) return false;
    bool changed = false;
    switch (tool) {
    case Tool::Place: changed = Slot() && edit_->Place(hit.front, *Slot()); break;
    case Tool::Erase: changed = hit.voxel && edit_->Erase(*hit.voxel); break;
    case Tool::Paint: changed = hit.voxel && Slot() && edit_->Paint(*hit.voxel, *Slot()); break;
    case Tool::BoxFill: changed = Slot() && edit_->FillBox(boxStart.value_or(hit.front), hit.front, *Slot()); break;
    case Tool::BoxErase:
        // Box erase needs a voxel under the pointer at release too; letting go over the ground
        // erases nothing.
        if (hit.voxel) changed = edit_->EraseBox(boxStart.value_or(*hit.voxel), *hit.voxel);
        break;
    // The start point can be set only on a ground hit, never by clicking a voxel.
    case Tool::Start: changed = !hit.voxel && edit_->SetStart(hit.front.x, hit.front.z); break;
    }
    if (changed) shownDirty_ = true;
    return changed;
}

// Writes the source and compiles it in one step. Either outcome goes to the log and to message_,
// which the tools panel shows; after a failure the level stays open for another try.
bool LevelEditor::Save() {
    if (!edit_) return false;
    LevelCompiler::CompileResult result;
    std::string error;
    if (edit_->Save(options_, result, error)) {
        message_ = "Saved " + edit_->DeclarationFile() + " and compiled " + result.archive;
        engine::Log::Info("[Editor] {0}", message_);
        return true;
    }
    message_ = "Not saved: " + error;
    engine::Log::Warning("[Editor] {0}", message_);
    return false;
}

void LevelEditor::HandleKeys() {
    engine::Input* in = engine::Input::Current();
    if (!in) return;
    const bool ctrl = Held(*in, engine::KeyCode::LeftControl, engine::KeyCode::RightControl);
    const bool shift = Held(*in, engine::KeyCode::LeftShift, engine::KeyCode::RightShift);
    if (in->GetKeyDown(engine::KeyCode::F1)) showHelp = !showHelp;
    // Ctrl+Z and Ctrl+Shift+Z share this branch, with Shift choosing redo. The voxels are marked
    // only when there was a step to take.
    if (ctrl && in->GetKeyDown("Z")) {
        if (shift ? edit_->Redo() : edit_->Undo()) shownDirty_ = true;
    } else if (ctrl && in->GetKeyDown("Y")) {
        if (edit_->Redo()) shownDirty_ = true;
    } else if (ctrl && in->GetKeyDown("S")) {
        Save();
    }
    // The order must match the keys 1 to 6, the numbers in the tools panel and the help text.
    const Tool tools[] = {Tool::Place, Tool::Erase, Tool::Paint, Tool::BoxFill, Tool::BoxErase, Tool::Start};
    for (int i = 0; i < 6; ++i)
        if (!ctrl && in->GetKeyDown(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha1) + i))) {
            // A change of tool by key also drops a box begun with the old one, since its first
            // corner was chosen by that tool's rule.
            tool = tools[i];
            boxStart_.reset();
        }
    // Erases under the pointer whichever tool is chosen.
    if (in->GetKeyDown(engine::KeyCode::Delete))
        if (auto hit = Pick(in->PointerPosition()); hit && hit->voxel && edit_->Erase(*hit->voxel)) shownDirty_ = true;
    // 60 degrees a second in unscaled time: a frame of 0.05 s turns the view by 3 degrees,
    // whatever the game's time scale is.
    const float turn = 60.0f * engine::Time::UnscaledDeltaTime();
    if (in->GetKey("LeftArrow")) yaw_ -= turn;
    if (in->GetKey("RightArrow")) yaw_ += turn;
    if (in->GetKey("UpArrow")) pitch_ = std::min(85.0f, pitch_ + turn);
    if (in->GetKey("DownArrow")) pitch_ = std::max(5.0f, pitch_ - turn);
    if (in->GetKey("Equals") || in->GetKey("KeypadPlus")) distance_ = std::max(5.0f, distance_ * 0.98f);
    if (in->GetKey("Minus") || in->GetKey("KeypadMinus")) distance_ = std::min(200.0f, distance_ * 1.02f);
}

void LevelEditor::HandleMouse() {
    engine::Input* in = engine::Input::Current();
    if (!in) return;
    const engine::Vector2 p = in->PointerPosition();
    // The last position is stored on each call, whether a button is down or not, so a drag starts
    // with one frame's movement and not with a jump.
    const engine::Vector2 delta = p - lastPointer_;
    lastPointer_ = p;
    // True while the pointer belongs to an ImGui window; the wheel and the left button then leave
    // the level alone.
    const bool overPanel = ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
    if (in->GetMouseButton(1)) {
        yaw_ += delta.x * 0.3f;
        pitch_ = std::clamp(pitch_ - delta.y * 0.3f, 5.0f, 85.0f);
    }
    if (in->GetMouseButton(2)) {
        const float a = yaw_ * PI / 180.0f, k = distance_ * 0.002f;
        // The target moves against the drag along the camera's right direction, so the scene
        // follows the pointer. The step grows with distance: at 50 a pixel moves it 50 * 0.002 =
        // 0.1 units, at 25 half of that.
        target_ = target_ + engine::Vector3{-std::cos(a) * delta.x * k, -delta.y * k, -std::sin(a) * delta.x * k};
    }
    if (float wheel = in->ScrollDelta().y; wheel != 0 && !overPanel)
        distance_ = std::clamp(distance_ * std::pow(0.9f, wheel), 5.0f, 200.0f);
    // The camera object is moved only at the end of OnUpdate, so this pick uses the view as last
    // placed, before this frame's orbit or zoom.
    std::optional<Hit> hit = Pick(p);
    MoveCursor(hit);
    if (hit) {
        status_ = hit->voxel ? "Voxel " + CellText(*hit->voxel) : "Ground " + CellText(hit->front);
        if (hit->voxel) {
            if (auto c = edit_->ColourAt(*hit->voxel)) status_ += "  colour #" + edit_->Palette()[static_cast<size_t>(*c)];
            if (auto pc = edit_->PieceAt(*hit->voxel)) status_ += "  piece " + edit_->Piece(*pc).name;
        }
    } else {
        status_ = "Nothing under the pointer";
    }
    // Comes after the pick, so the cursor and status text stay current over a panel while tools do
    // not act through it.
    if (overPanel) return;
    if (in->GetMouseButtonDown(0) && hit) {
        // A box tool only notes its first corner on press, and Apply waits for the release; the
        // other tools act at once. Box erase starts at the voxel itself, box fill at the free cell
        // in front of it.
        if (BoxTool(tool)) boxStart_ = tool == Tool::BoxErase && hit->voxel ? *hit->voxel : hit->front;
        else Apply(*hit, std::nullopt);
    }
    // A release with nothing under the pointer drops the box without an edit.
    if (in->GetMouseButtonUp(0) && boxStart_) {
        if (hit) Apply(*hit, boxStart_);
        boxStart_.reset();
    }
}

void LevelEditor::MoveCursor(const std::optional<Hit>& hit) {
    if (!hit) {
        cursor_->SetActive(false);
        return;
    }
    // The cursor marks the cell in front of a voxel for Place and Box fill, which add blocks
    // there, and the voxel itself for the other tools. Over the ground it marks the ground cell.
    const bool onVoxel = hit->voxel && tool != Tool::Place && tool != Tool::BoxFill;
    cursor_->SetActive(true);
    cursor_->GetTransform().SetPosition(LevelCompiler::CellCentre(onVoxel ? *hit->voxel : hit->front));
}

// Builds the new name in renaming_ from key presses, so it can hold only letters and digits. Call
// it only while renaming_ has a value.
void LevelEditor::TypeName() {
    engine::Input* in = engine::Input::Current();
    if (!in) return;
    const bool shift = Held(*in, engine::KeyCode::LeftShift, engine::KeyCode::RightShift);
    // Key codes serve as character codes: 97 types "a", and with Shift 97 - 32 = 65 types "A".
    for (int k = static_cast<int>(engine::KeyCode::A); k <= static_cast<int>(engine::KeyCode::Z); ++k)
        if (in->GetKeyDown(static_cast<engine::KeyCode>(k))) renaming_->push_back(static_cast<char>(shift ? k - 32 : k));
    for (int k = static_cast<int>(engine::KeyCode::Alpha0); k <= static_cast<int>(engine::KeyCode::Alpha9); ++k)
        if (in->GetKeyDown(static_cast<engine::KeyCode>(k))) renaming_->push_back(static_cast<char>(k));
    if (in->GetKeyDown(engine::KeyCode::Backspace) && !renaming_->empty()) renaming_->pop_back();
    // The two keys are tested in one chain because Escape empties renaming_, which the Return
    // branch reads.
    if (in->GetKeyDown(engine::KeyCode::Escape)) {
        renaming_.reset();
    } else if (in->GetKeyDown(engine::KeyCode::Return)) {
        // A refused name leaves the piece as it was and tells why in message_; typing ends either
        // way.
        if (edit_->RenamePiece(static_cast<size_t>(piece), *renaming_)) message_.clear();
        else message_ = "\"" + *renaming_ + "\" is no free name for a piece";
        renaming_.reset();
    }
}

void LevelEditor::OnUpdate() {
    if (!edit_) return;
    // While a name is typed the normal handlers are skipped; otherwise a digit in the name would
    // also switch the tool.
    if (renaming_) {
        TypeName();
        PlaceCamera();
        return;
    }
    HandleKeys();
    HandleMouse();
    // Runs after both handlers, so several edits in one frame cost a single rebuild.
    if (shownDirty_) RebuildVoxels();
    PlaceCamera();
}

void LevelEditor::OnGui() {
    if (!edit_) {
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos({size.x * 0.5f, size.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
        ImGui::Begin("Level editor", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::TextUnformatted("No level is open.");
        ImGui::TextUnformatted(message_.c_str());
        ImGui::End();
        return;
    }
    DrawToolsPanel();
    DrawPiecesPanel();
    if (showHelp) DrawHelp();
    const float h = ImGui::GetIO().DisplaySize.y;
    ImGui::SetNextWindowPos({0, h - 28});
    ImGui::SetNextWindowSize({ImGui::GetIO().DisplaySize.x, 28});
    // NoInputs keeps the bar from catching the pointer, so the level behind it can still be
    // edited.
    ImGui::Begin("Status", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs);
    ImGui::Text("%s | %s | %zu blocks | undo %zu%s", ToolName(tool), status_.c_str(), edit_->Blocks().size(),
                edit_->UndoDepth(), edit_->Changed() ? " | changed" : "");
    ImGui::End();
}

void LevelEditor::DrawToolsPanel() {
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Tools", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    // The file's name alone, so the panel keeps its size wherever the level lies.
    ImGui::TextUnformatted(std::filesystem::path(edit_->DeclarationFile()).filename().string().c_str());
    const Tool tools[] = {Tool::Place, Tool::Erase, Tool::Paint, Tool::BoxFill, Tool::BoxErase, Tool::Start};
    for (int i = 0; i < 6; ++i) {
        std::string label = std::to_string(i + 1) + " " + ToolName(tools[i]);
        if (ImGui::RadioButton(label.c_str(), tool == tools[i])) tool = tools[i];
    }
    ImGui::Separator();
    ImGui::TextUnformatted("Block colours");
    for (size_t i = 0; i < colours_.size(); ++i) {
        engine::Color c = ColourOf(colours_[i]);
        // The index serves as the ImGui ID of each swatch, so two buttons never share one.
        ImGui::PushID(static_cast<int>(i));
        // Seven swatches to a row: indices 0, 7 and 14 start a new line.
        if (i % 7 != 0) ImGui::SameLine();
        const bool chosen = colours_[i] == colourHex;
        if (ImGui::ColorButton(colours_[i].c_str(), {c.r, c.g, c.b, 1}, chosen ? 0 : ImGuiColorEditFlags_NoBorder,
                               chosen ? ImVec2{26, 26} : ImVec2{22, 22}))
            colourHex = colours_[i];
        ImGui::PopID();
    }
    ImGui::Text("Colour #%s", colourHex.c_str());
    ImGui::Separator();
    // The click is tested first, so Undo runs only when the button is pressed; Redo follows the
    // same pattern.
    if (ImGui::Button("Undo") && edit_->Undo()) shownDirty_ = true;
    ImGui::SameLine();
    if (ImGui::Button("Redo") && edit_->Redo()) shownDirty_ = true;
    ImGui::SameLine();
    if (ImGui::Button("SAVE")) Save();
    if (!message_.empty()) {
        // The wrap width stops a long message, such as one with a full path, from stretching the
        // self-sizing panel.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 210);
        ImGui::TextUnformatted(message_.c_str());
        ImGui::PopTextWrapPos();
    }
    ImGui::TextDisabled("F1: help");
    ImGui::End();
}

void LevelEditor::DrawPiecesPanel() {
    const float w = ImGui::GetIO().DisplaySize.x;
    ImGui::SetNextWindowPos({w - 250, 10}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Pieces", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    const int count = static_cast<int>(edit_->PieceCount());
    // Keeps the selection in range when the number of pieces has dropped. With none, count - 1 is
    // -1 and the inner max makes it 0, so piece alone does not prove that a piece exists.
    piece = std::clamp(piece, 0, std::max(0, count - 1));
    for (int i = 0; i < count; ++i) {
        const LevelCompiler::PieceDecl& p = edit_->Piece(static_cast<size_t>(i));
        // The piece being renamed shows the text typed so far, with an underscore as its caret.
        const std::string name = renaming_ && piece == i ? *renaming_ + "_" : p.name;
        std::string label = std::to_string(i + 1) + ". " + name + (p.rest ? " (rest)" : "");
        if (ImGui::Selectable(label.c_str(), piece == i)) piece = i;
    }
    ImGui::Separator();
    if (ImGui::Button("New")) {
        // Tries numbers until a name is accepted: with three pieces it starts at "Piece4" and goes
        // on to "Piece5" if that is refused. The new piece is then selected as the last in the
        // list.
        for (int n = count + 1;; ++n)
            if (edit_->CreatePiece("Piece" + std::to_string(n))) {
                piece = static_cast<int>(edit_->PieceCount()) - 1;
                break;
            }
    }
    ImGui::SameLine();
    // An empty string, not the old name, starts the renaming; having a value is what makes
    // OnUpdate pass the keys to TypeName.
    if (ImGui::Button("Rename") && count > 0) renaming_ = std::string();
    ImGui::SameLine();
    // The selection moves along with the piece, and only when the move was made.
    if (ImGui::Button("Up") && edit_->MovePiece(static_cast<size_t>(piece), -1)) --piece;
    ImGui::SameLine();
    if (ImGui::Button("Down") && edit_->MovePiece(static_cast<size_t>(piece), 1)) ++piece;
    // The voxels are rebuilt only when a slot was found and the piece took the colour.
    if (count > 0 && ImGui::Button("Take the chosen colour"))
        if (auto slot = Slot(); slot && edit_->AssignColour(static_cast<size_t>(piece), *slot)) shownDirty_ = true;
    ImGui::End();
}

void LevelEditor::DrawHelp() {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({size.x * 0.5f, size.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    // The window's close button clears the same flag that F1 toggles.
    ImGui::Begin("Help (F1)", &showHelp, ImGuiWindowFlags_AlwaysAutoResize);
    const char* lines[][2] = {
        {"1 - 6", "Place, erase, paint, box fill, box erase, start point"},
        {"Left button", "Use the tool (box tools: press and release are the corners)"},
        {"Right drag / arrows", "Orbit the camera"},
        {"Middle drag", "Pan"},
        {"Wheel / + -", "Zoom"},
        {"Delete", "Erase the voxel under the pointer"},
        {"Ctrl+Z", "Undo"},
        {"Ctrl+Shift+Z / Ctrl+Y", "Redo"},
        {"Ctrl+S", "Save the level source and compile it"},
        {"Rename, then keys", "Type the piece's name; Return keeps it, Escape drops it"},
        {"F1", "Show or hide this help"},
    };
    for (auto& l : lines) {
        ImGui::TextUnformatted(l[0]);
        ImGui::SameLine(190);
        ImGui::TextUnformatted(l[1]);
    }
    ImGui::End();
}

}  // namespace Wirebuild
