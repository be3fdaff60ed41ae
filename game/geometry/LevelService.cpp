/*
 * Builds a level from prefab copies under one parent, by two separate routes. The area-string
 * route advances the static nowZpos: each area or buffer is centred half its length past that
 * cursor, which then moves on by the full length, so the order of placement decides where
 * everything lands. The stored-level route leaves the cursor alone and applies the recorded
 * position, rotation and scale of each piece. Both get their copies from Load and have to handle
 * the null it returns when a piece is not found.
 */
#include "game/geometry/LevelService.h"

#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/geometry/LevelDataForEdit.h"

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {
constexpr size_t AREA_NAME_LENGTH = 12;  // "Area_XX_XXXX"
const char* const TURNED = "(r)";

Vector3 ParentPosition(Transform* parent) { return parent ? parent->Position() : Vector3::Zero(); }
}  // namespace

SceneObject* LevelService::Load(const std::string& asset, Transform* transParent) {
    engine::AssetStore* store = engine::AssetStore::Current();
    std::shared_ptr<engine::Prefab> prefab = store ? store->Load<engine::Prefab>(RESOURCES_PATH + asset) : nullptr;
    if (!prefab) {
        engine::Log::Error("[LevelService] no area piece {0}{1}", RESOURCES_PATH, asset);
        return nullptr;
    }
    // The copy is made in the parent's own world, which need not be the current one.
    engine::World& world = transParent ? transParent->Owner().GetWorld() : engine::World::Current();
    return prefab->Instantiate(world);
}

bool LevelService::AreaLength(const SceneObject& area, float& length) {
    for (Transform* child : area.GetTransform().Children())
        if (child->Owner().Name() == "ground") {
            length = child->LocalScale().y;
            return true;
        }
    engine::Log::Error("[LevelService] area piece {0} has no \"ground\" child", area.Name());
    return false;
}

void LevelService::CreatStartArea(Transform* transParent) {
    SceneObject* start = Load("Start", transParent);
    if (!start) return;
    start->GetTransform().SetPosition(ParentPosition(transParent));
    start->GetTransform().SetParent(transParent, true);
    start->SetName("Start");
}

bool LevelService::PlaceEnd(Transform* transParent, float z) {
    SceneObject* end = Load("End", transParent);
    if (!end) return false;
    end->SetName("End");
    end->GetTransform().SetParent(transParent, true);
    const Vector3 p = ParentPosition(transParent);
    end->GetTransform().SetPosition({p.x, p.y, z + 2.5f});
    return true;
}

void LevelService::CreatEndArea(Transform* transParent, float nowZpos_) { PlaceEnd(transParent, nowZpos_); }

// Callers may pass nowZpos as both z and after: z is a copy, and after is written only once the
// buffer is placed. With z = 2.5 and a length of 5, the buffer is centred at 5 and after becomes
// 7.5.
bool LevelService::PlaceBuffer(Transform* transParent, float z, float& after) {
    SceneObject* buffer = Load("Area_00_0000", transParent);
    if (!buffer) return false;
    buffer->SetName("Area_00_0000");
    float length = 0.0f;
    if (!AreaLength(*buffer, length)) {
        buffer->GetWorld().DestroyImmediate(buffer);  // not left loose outside the level
        return false;
    }
    const Vector3 p = ParentPosition(transParent);
    buffer->GetTransform().SetPosition({p.x, p.y, z + length * 0.5f});
    buffer->GetTransform().SetParent(transParent, true);
    after = z + length;
    return true;
}

float LevelService::CreatBufferArea(Transform* transParent, float nowZpos_) {
    float after = nowZpos_;
    PlaceBuffer(transParent, nowZpos_, after);
    return after;
}

// With buffers 5 long and two plain areas 20 long, the buffer spans 2.5 to 7.5, the first area is
// centred at 17.5 and ends at 27.5, the next buffer ends at 32.5, the second area at 52.5, the
// closing buffer at 57.5, and the end piece stands at 60.
void LevelService::CreateLevelByAreasString(const std::string& strAreas, Transform* transParent) {
    nowZpos = 2.5f;
    CreatStartArea(transParent);
    std::vector<std::string> items;
    // Items are not trimmed and empty ones are kept, so an empty list or a trailing comma yields
    // an empty item, which stops the layout at the name length check below.
    for (size_t from = 0;;) {
        const size_t comma = strAreas.find(',', from);
        items.push_back(strAreas.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    bool skipBuffer = false;
    const Vector3 base = ParentPosition(transParent);
    for (const std::string& item : items) {
        // An item that is itself a buffer gets no automatic buffer before it, and the flag
        // suppresses the one before the item that follows. The flag covers just that one item.
        if (skipBuffer) {
            skipBuffer = false;
        } else if (item.find("Area_00_00") != std::string::npos) {
            skipBuffer = true;
        } else if (!PlaceBuffer(transParent, nowZpos, nowZpos)) {
            return;
        }
        const bool turned = item.find(TURNED) != std::string::npos;
        if (item.size() < AREA_NAME_LENGTH) {
            engine::Log::Error("[LevelService] \"{0}\" is not an area name (Area_XX_XXXX)", item);
            return;
        }
        // "Area_01_0001(r)" loads Area_01_0001, while the object keeps the full item as its name.
        SceneObject* area = Load(item.substr(0, AREA_NAME_LENGTH), transParent);
        if (!area) return;
        area->SetName(item);
        float length = 0.0f;
        if (!AreaLength(*area, length)) {
            area->GetWorld().DestroyImmediate(area);  // not left loose outside the level
            return;
        }
        Transform& t = area->GetTransform();
        // The position is the middle of the stretch the piece fills, so the half turn below leaves
        // it on the same stretch.
        t.SetPosition({base.x, base.y, nowZpos + length * 0.5f});
        t.SetParent(transParent, true);
        // Rotation and scale are reset before the turn, so a turned piece ends at exactly 180
        // degrees whatever the prefab held.
        t.SetRotation(engine::Quaternion::Identity());
        t.SetLocalScale({1, 1, 1});
        if (turned) t.Rotate({0, 180, 0}, engine::Space::Self);
        nowZpos += length;
    }
    if (!PlaceBuffer(transParent, nowZpos, nowZpos)) return;
    PlaceEnd(transParent, nowZpos);  // 2.5 beyond the last buffer
}

// Takes the first level whose name matches exactly. True means the name was found; the layout
// itself may still have stopped at a piece that did not load.
bool LevelService::EditeCreateLevelByLevel(int level, Transform* transParent) {
    const std::string name = "Level_" + std::to_string(level);
    const auto& levels = LevelDataForEdit::Instance().aryLevel;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].name != name) continue;
        EditeCreateLevelByIndex(static_cast<int>(i), transParent);
        engine::Log::Info("[LevelService] {0} laid out", name);
        return true;
    }
    engine::Log::Error("[LevelService] no stored level named {0}", name);
    return false;
}

void LevelService::EditeCreateLevelByIndex(int index, Transform* transParent) {
    const auto& levels = LevelDataForEdit::Instance().aryLevel;
    if (index < 0 || static_cast<size_t>(index) >= levels.size()) {
        engine::Log::Error("[LevelService] no stored level at {0} ({1} stored)", index, static_cast<int>(levels.size()));
        return;
    }
    for (const LevelDataForEdit::LevelObject& o : levels[static_cast<size_t>(index)].aryObject) {
        std::string asset = o.n;
        // Here the marker only shortens the asset name; the turn itself comes from the stored
        // rotation. Names without it are loaded whole, so short ones such as "Start" pass.
        if (asset.find(TURNED) != std::string::npos) {
            if (asset.size() < AREA_NAME_LENGTH) {
                engine::Log::Error("[LevelService] \"{0}\" is not an area name (Area_XX_XXXX)", asset);
                return;
            }
            asset = asset.substr(0, AREA_NAME_LENGTH);
        }
        SceneObject* piece = Load(asset, transParent);
        if (!piece) return;
        piece->GetTransform().SetParent(transParent, true);
        piece->SetName(o.n);
        // Set after parenting, so the stored position and scale count relative to the parent.
        piece->GetTransform().SetLocalPosition(o.p);
        piece->GetTransform().SetRotation(engine::Quaternion::Euler(o.r));
        piece->GetTransform().SetLocalScale(o.l);
    }
}
