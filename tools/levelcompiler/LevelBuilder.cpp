#include "tools/levelcompiler/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockGroup.h"
#include "game/gameplay/BlockInteractive.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/DirectionalAirflow.h"
#include "game/gameplay/DynamicBlock.h"
#include "game/gameplay/GameTrigger.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/Level.h"
#include "game/geometry/AreaData.h"
#include "game/library/AnimationCurve.h"
#include "game/gameplay/BlockTrigger.h"
#include "game/gameplay/TriggerEnterExit.h"
#include "game/geometry/BezierSplineBehaviour.h"
#include "game/library/MoveingBezier.h"
#include "game/library/MoveingTo.h"
#include "game/library/SelfScale.h"
#include "game/library/VirtualOrbiterRotationAround.h"
#include "game/library/RotationAdd.h"
#include "game/library/RotationAround2.h"
#include "game/library/RotationTo.h"
#include "game/library/ScaleTo.h"

namespace LevelCompiler {

using engine::SceneObject;
using engine::Vector3;
namespace Lib = Quillon::Library;

engine::Vector3 CellCentre(const Cell& c) {
    return {static_cast<float>(c.x), static_cast<float>(c.y) + 0.5f, static_cast<float>(c.z)};
}

namespace {

// An area's path lies just over the stage's ground, so the two never fight over the same depth.
constexpr float PATH_HEIGHT = 0.01f;

// A platform is a thin deck at the floor of its box, so the builder walks straight onto it.
constexpr float PLATFORM_THICKNESS = 0.08f;

Vector3 ToVector(const Vec3& v) { return {v.x, v.y, v.z}; }

// Slow at both ends: swings and patrols turn round gently.
Lib::AnimationCurve EaseInOut() { return Lib::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }

SceneObject* Child(engine::World& world, const std::string& name, SceneObject* parent) {
    return world.CreateObject(name, &parent->GetTransform());
}

// A box in a material: a scaled cube mesh, optionally with a collider.
SceneObject* Slab(engine::World& world, const std::string& name, SceneObject* parent, Vector3 centre, Vector3 size,
                  const LevelAssets& assets, const std::shared_ptr<engine::Material>& material, bool collider) {
    SceneObject* o = Child(world, name, parent);
    o->GetTransform().SetLocalPosition(centre);
    o->GetTransform().SetLocalScale(size);
    o->AddComponent<engine::MeshFilter>()->mesh = assets.cube;
    o->AddComponent<engine::MeshRenderer>()->sharedMaterial = material;
    if (collider) o->AddComponent<engine::BoxCollider>();
    return o;
}

// The centre of the box of cells, in world units.
Vector3 BoxCentre(const CellBox& b) {
    return (CellCentre(b.min) + CellCentre(b.max)) * 0.5f;
}
Vector3 BoxSize(const CellBox& b) {
    return {float(b.max.x - b.min.x + 1), float(b.max.y - b.min.y + 1), float(b.max.z - b.min.z + 1)};
}

// The tweens of a mover on `o`, whose local position is `origin`. Off when `dormant` (a dynamic
// piece switches them on when it comes alive).
void AddMover(SceneObject* o, const Mover& m, Vector3 origin, bool dormant) {
    engine::Component* added = nullptr;
    switch (m.kind) {
    case Mover::Kind::Spin: {
        // A turn about the axis through the object's own origin, a fixed angle every frame. The
        // centre is a marker beside the object rather than a point of the world, so the turn goes
        // with the object wherever its tree is placed (an area piece laid out by the area tool).
        SceneObject* centre = o->GetWorld().CreateObject(o->Name() + "_Pivot", o->GetTransform().Parent());
        centre->GetTransform().SetLocalPosition(origin);
        auto* r = o->AddComponent<Lib::RotationAround2>();
        r->orbiterObject = centre;
        r->axis = ToVector(m.value).Normalized();
        r->facingOrbiter = true;
        r->hasAniAngle = true;
        r->minAngle = r->maxAngle = m.amount / FRAMES_PER_SECOND;
        r->constantRotateSpeed = false;
        added = r;
        break;
    }
    case Mover::Kind::Swing: {
        auto* r = o->AddComponent<Lib::RotationTo>();
        r->toAngle = ToVector(m.value);
        r->timeSpeed = 1.0f / m.amount;
        r->loop = true;
        r->curveSpeed = EaseInOut();
        added = r;
        break;
    }
    case Mover::Kind::Turn: {
        auto* r = o->AddComponent<Lib::RotationAdd>();
        r->addAngle = ToVector(m.value);
        r->timeSpeed = 1.0f / m.amount;
        r->curveSpeed = EaseInOut();
        added = r;
        break;
    }
    case Mover::Kind::Move: {
        auto* r = o->AddComponent<Lib::MoveingTo>();
        r->start = origin;
        r->toPosition = origin + ToVector(m.value);
        r->timeSpeed = 1.0f / m.amount;
        r->loop = m.loop;
        r->curveSpeed = EaseInOut();
        added = r;
        break;
    }
    case Mover::Kind::Pulse: {
        auto* r = o->AddComponent<Lib::ScaleTo>();
        r->toScale = ToVector(m.value);
        r->timeSpeed = 1.0f / m.amount;
        r->loop = true;
        r->curveSpeed = EaseInOut();
        added = r;
        break;
    }
    }
    if (dormant) added->SetEnabled(false);
}

// The middle of the bottom face of a piece's blocks: where it stands when it turns or grows.
Vector3 DefaultPivot(const LevelSource& source, const std::vector<int>& blocks) {
    float x0 = std::numeric_limits<float>::max(), x1 = -x0, z0 = x0, z1 = -x0, y0 = x0;
    for (int b : blocks) {
        const Cell& c = source.blocks[b].cell;
        x0 = std::min(x0, float(c.x));
        x1 = std::max(x1, float(c.x));
        z0 = std::min(z0, float(c.z));
        z1 = std::max(z1, float(c.z));
        y0 = std::min(y0, float(c.y));
    }
    return {(x0 + x1) * 0.5f, y0, (z0 + z1) * 0.5f};
}

// A trigger volume a cell high over the floor of the box, on `obj` itself.
engine::BoxCollider* FloorVolume(SceneObject* obj, Vector3 size) {
    auto* volume = obj->AddComponent<engine::BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetCenter({0, 0.5f, 0});
    volume->SetSize({size.x, 1.0f, size.z});
    return volume;
}

// An arrow over a plate, switch or timestop while the builder is not on it: the template stays
// hidden and the game shows its copy. Its volume is its own, so it keeps seeing the builder after
// a once-only plate has switched the plate's volume off.
void AddMarker(engine::World& world, SceneObject* obj, Vector3 size, const LevelAssets& assets) {
    SceneObject* holder = Child(world, "Marker", obj);
    FloorVolume(holder, size);
    SceneObject* arrow = Slab(world, "Arrow", holder, {0, 2.2f, 0}, {0.45f, 0.45f, 0.45f}, assets, assets.plate, false);
    arrow->GetTransform().SetLocalEulerAngles({45, 0, 45});
    arrow->SetActive(false);
    holder->AddComponent<TriggerEnterExit>()->canEnterActiveObject = arrow;
}

// A deadly object, a platform, an airflow or a trampoline, its movers running from the start.
SceneObject* BuildObject(engine::World& world, const ObjectDecl& o, const LevelAssets& assets, SceneObject* parent) {
    const Vector3 centre = BoxCentre(o.box), size = BoxSize(o.box);
    // Platforms, airflows and trampolines stand on the floor of their box.
    const Vector3 floor{centre.x, static_cast<float>(o.box.min.y), centre.z};
    SceneObject* obj = nullptr;
    switch (o.kind) {
    case ObjectDecl::Kind::Deadly:
        // A solid body: only the builder's body touching it is dispatched.
        obj = Slab(world, o.name, parent, centre, size, assets, assets.deadly, true);
        obj->SetTag("GameTrigger");
        obj->AddComponent<GameTrigger>()->triggerType = GameTriggerManager::TriggerType::DIE;
        break;
    case ObjectDecl::Kind::Platform: {
        // A thin deck the builder steps onto and rides.
        obj = Slab(world, o.name, parent, floor + Vector3{0, PLATFORM_THICKNESS * 0.5f, 0}, {size.x, PLATFORM_THICKNESS, size.z},
                   assets, assets.platform, true);
        obj->SetTag("Floor");
        obj->AddComponent<BlockInteractive>()->interactiveType = BlockInteractive::InteractiveType::DECK;
        break;
    }
    case ObjectDecl::Kind::Airflow:
    case ObjectDecl::Kind::Trampoline: {
        const bool airflow = o.kind == ObjectDecl::Kind::Airflow;
        obj = Child(world, o.name, parent);
        obj->GetTransform().SetLocalPosition(floor);
        // The volume that pushes: the whole box for an airflow, a cell high over a trampoline.
        const float high = airflow ? size.y : 1.0f;
        auto* volume = obj->AddComponent<engine::BoxCollider>();
        volume->SetIsTrigger(true);
        volume->SetCenter({0, high * 0.5f, 0});
        volume->SetSize({size.x, high, size.z});
        auto* push = obj->AddComponent<DirectionalAirflow>();
        push->continuousTrigger = airflow;
        push->frequency = airflow ? o.frequency : 0.0f;
        push->strength = o.strength;
        if (airflow) {
            Slab(world, "Fan", obj, {0, 0.05f, 0}, {size.x, 0.1f, size.z}, assets, assets.platform, false)
                ->GetComponent<engine::MeshFilter>()->mesh = assets.cylinder;
            Slab(world, "Draft", obj, {0, size.y * 0.5f, 0}, {size.x * 0.8f, size.y, size.z * 0.8f}, assets, assets.airflow, false)
                ->GetComponent<engine::MeshFilter>()->mesh = assets.cylinder;
        } else {
            Slab(world, "Pad", obj, {0, 0.12f, 0}, {size.x, 0.24f, size.z}, assets, assets.trampoline, false)
                ->GetComponent<engine::MeshFilter>()->mesh = assets.cylinder;
        }
        break;
    }
    case ObjectDecl::Kind::Plate:
    case ObjectDecl::Kind::Switch: {
        // A pad on the floor and the volume over it; a plate's links and a switch's object are
        // set once every object is made.
        const bool plate = o.kind == ObjectDecl::Kind::Plate;
        obj = Child(world, o.name, parent);
        obj->GetTransform().SetLocalPosition(floor);
        FloorVolume(obj, size);
        Slab(world, "Pad", obj, {0, 0.06f, 0}, {size.x * 0.9f, 0.12f, size.z * 0.9f}, assets, assets.plate, false)
            ->GetComponent<engine::MeshFilter>()->mesh = plate ? assets.cube : assets.cylinder;
        if (plate) {
            auto* link = obj->AddComponent<BlockInteractive>();
            link->interactiveType = BlockInteractive::InteractiveType::LINKED;
            link->enableScript = true;  // the gates' openings are off until then
            link->triggerOnes = true;
            link->skipGameTriggerObject = true;
        } else {
            obj->AddComponent<BlockTrigger>();
        }
        if (o.marker) AddMarker(world, obj, size, assets);
        break;
    }
    case ObjectDecl::Kind::Gate:
        // Solid; its opening move waits for its plate.
        obj = Slab(world, o.name, parent, centre, size, assets, assets.gate, true);
        break;
    case ObjectDecl::Kind::TimeStop: {
        // A gem over the floor that shrinks away on the real clock as the game's clock stops.
        obj = Child(world, o.name, parent);
        obj->GetTransform().SetLocalPosition(floor);
        FloorVolume(obj, size);
        SceneObject* gem = Slab(world, "Gem", obj, {0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, assets, assets.gem, false);
        gem->GetTransform().SetLocalEulerAngles({45, 0, 45});
        auto* shrink = gem->AddComponent<Lib::SelfScale>();
        shrink->to = Vector3::Zero();
        shrink->timeSpeed = 2.5f;
        shrink->useUnscaleTime = true;
        shrink->SetEnabled(false);
        auto* stop = obj->AddComponent<BlockInteractive>();
        stop->interactiveType = BlockInteractive::InteractiveType::LINKED;
        stop->linkedObject = {gem};
        stop->enableScript = true;
        stop->triggerOnes = true;
        stop->skipGameTriggerObject = true;
        stop->enableStopTime = true;
        stop->totalStopTime = o.seconds;
        if (o.marker) AddMarker(world, obj, size, assets);
        break;
    }
    case ObjectDecl::Kind::Thruster: {
        obj = Slab(world, o.name, parent, centre, size, assets, assets.deadly, true);
        obj->SetTag("GameTrigger");
        obj->AddComponent<GameTrigger>()->triggerType = GameTriggerManager::TriggerType::DIE;
        auto* ram = obj->AddComponent<BlockInteractive>();
        ram->interactiveType = BlockInteractive::InteractiveType::THRUSTING;
        // Along its stroke, as fast as the stroke goes.
        const Vector3 stroke = ToVector(o.movers.front().value);
        ram->direction = stroke.Normalized();
        ram->power = stroke.Magnitude() / o.movers.front().amount;
        break;
    }
    case ObjectDecl::Kind::Trophy:
        obj = Slab(world, o.name, parent, centre, size, assets, assets.trophy, true);
        obj->GetComponent<engine::MeshFilter>()->mesh = assets.cylinder;
        obj->SetTag("GameTrigger");
        obj->AddComponent<GameTrigger>()->triggerType = GameTriggerManager::TriggerType::GAME_CLEAR;
        break;
    }
    const Vector3 origin = obj->GetTransform().LocalPosition();
    for (const Mover& m : o.movers) AddMover(obj, m, origin, o.kind == ObjectDecl::Kind::Gate);
    if (!o.path.empty()) {
        // The path's holder stands where the deck starts; the spline's points are cells from there
        // and the deck, its sibling, is moved to each point plus the holder's place.
        SceneObject* holder = Child(world, o.name + "_Path", parent);
        holder->GetTransform().SetLocalPosition(origin);
        auto* spline = holder->AddComponent<BezierSplineBehaviour>();
        spline->bezierSpline.points = {Vector3::Zero()};
        for (const Vec3& p : o.path) spline->bezierSpline.points.push_back(ToVector(p));
        spline->bezierSpline.modes.assign(o.path.size() / 3 + 1, BezierControlPointMode::Free);
        spline->bezierSpline.length = spline->bezierSpline.GetCurveLength();
        auto* ride = holder->AddComponent<Lib::MoveingBezier>();
        ride->bezierSplineBehaviour = spline;
        ride->target = obj;
        ride->timeSpeed = 1.0f / o.pathSeconds;
        ride->loop = true;
        ride->curveSpeed = EaseInOut();
    }
    if (o.orbit > 0) {
        // Circles the place it is declared at, turning as it goes.
        auto* orbit = obj->AddComponent<Lib::VirtualOrbiterRotationAround>();
        orbit->axis = Vector3::Up();
        orbit->moveDirection = {1, 0, 0};
        orbit->addAngle = 1.0f;
        orbit->ConstantRotateSpeed = true;
        orbit->startRadius = o.orbit;
    }
    if (o.hidden) obj->SetActive(false);
    return obj;
}

// Plates' gates and switches' objects, by name.
void LinkObjects(const LevelSource& source, const std::vector<SceneObject*>& made) {
    std::map<std::string, SceneObject*> byName;
    for (size_t i = 0; i < source.objects.size(); ++i) byName[source.objects[i].name] = made[i];
    for (size_t i = 0; i < source.objects.size(); ++i) {
        const ObjectDecl& o = source.objects[i];
        if (o.kind == ObjectDecl::Kind::Plate)
            for (const std::string& t : o.targets) made[i]->GetComponent<BlockInteractive>()->linkedObject.push_back(byName.at(t));
        if (o.kind == ObjectDecl::Kind::Switch) made[i]->GetComponent<BlockTrigger>()->activeObject = byName.at(o.targets.front());
    }
}

SceneObject* Block(engine::World& world, const LevelSource& source, const LevelAssets& assets, int index, SceneObject* piece,
                   Vector3 pieceOrigin) {
    const VoxelBlock& v = source.blocks[index];
    SceneObject* b = Child(world, "Block_" + std::to_string(v.cell.x) + "_" + std::to_string(v.cell.y) + "_" + std::to_string(v.cell.z),
                           piece);
    b->SetTag("BlockObject");
    b->GetTransform().SetLocalPosition(CellCentre(v.cell) - pieceOrigin);
    b->AddComponent<engine::MeshFilter>()->mesh = assets.cube;
    b->AddComponent<engine::MeshRenderer>()->sharedMaterial = assets.blocks[v.colour];
    // A trigger: the builder's magnet finds it, and the builder walks through unbuilt blocks.
    b->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    b->AddComponent<BlockObject>();
    b->AddComponent<BlockAction>();
    return b;
}

}  // namespace

namespace {

// The model's pieces and the objects under `root`.
void BuildContent(engine::World& world, const LevelSource& source, const PieceCut& cut, const LevelAssets& assets,
                  LevelCounts& counts, SceneObject* root) {
    SceneObject* model = Child(world, "Model", root);
    const size_t pieceCount = source.pieces.size();
    // A revealed piece goes under the holder of the piece that reveals it; holders and shown pieces
    // lie directly under the model, so no piece's blocks are under another piece.
    std::vector<SceneObject*> holders(pieceCount, nullptr);
    // Pieces in declaration order, except that a revealed piece waits for its holder.
    std::vector<size_t> order;
    std::vector<bool> placed(pieceCount, false);
    while (order.size() < pieceCount) {
        const size_t before = order.size();
        for (size_t p = 0; p < pieceCount; ++p) {
            if (placed[p]) continue;
            const int by = cut.revealedBy[p];
            if (by >= 0 && !placed[by]) continue;
            placed[p] = true;
            order.push_back(p);
        }
        if (order.size() == before) break;  // the cut refuses circles, so this does not happen
    }

    for (size_t p : order) {
        const PieceDecl& decl = source.pieces[p];
        const std::vector<int>& blocks = cut.blocks[p];
        const int by = cut.revealedBy[p];
        SceneObject* parent = by >= 0 ? holders[by] : model;
        const bool dynamic = decl.Dynamic();
        Vector3 origin;
        // A pivot is given like a cell (its centre); without one the piece stands on its base.
        if (dynamic) origin = decl.pivot ? ToVector(*decl.pivot) + Vector3{0, 0.5f, 0} : DefaultPivot(source, blocks);
        SceneObject* piece = Child(world, decl.name, parent);
        piece->GetTransform().SetLocalPosition(origin);
        if (by >= 0) piece->SetActive(false);  // hidden until its revealer comes alive
        piece->AddComponent<BlockGroup>()->playFinishEffect = decl.finishEffect;
        for (int b : blocks) Block(world, source, assets, b, piece, origin);
        counts.pieces += 1;
        counts.totalBlocks += static_cast<int>(blocks.size());
        if (by >= 0) counts.hiddenBlocks += static_cast<int>(blocks.size());
        if (!dynamic) continue;

        counts.dynamicPieces += 1;
        auto* dyn = piece->AddComponent<DynamicBlock>();
        dyn->enableDynamic = true;
        // A piece that moves draws its own blocks, so they move with it.
        dyn->hideGPUWhenDynamicEnable = !decl.movers.empty();
        for (const Mover& m : decl.movers) AddMover(piece, m, origin, true);
        if (!decl.reveals.empty()) {
            SceneObject* holder = Child(world, decl.name + "_Reveal", model);
            holders[p] = holder;
            dyn->dynamicActiveChild = holder;
        }
    }
    SceneObject* objects = Child(world, "Objects", root);
    std::vector<SceneObject*> made;
    for (const ObjectDecl& o : source.objects) made.push_back(BuildObject(world, o, assets, objects));
    LinkObjects(source, made);
}

}  // namespace

SceneObject* BuildLevelTree(engine::World& world, const LevelSource& source, const PieceCut& cut, const LevelAssets& assets,
                            LevelCounts& counts, std::string& error) {
    counts = {};
    SceneObject* root = world.CreateObject(source.Name());
    if (source.IsArea()) {
        // The area's path, a strip laid flat whose y scale is the area's length along z: the level
        // service measures areas by their "ground" child that way.
        auto* data = root->AddComponent<AreaData>();
        data->areaName = source.area;
        data->higth = static_cast<float>(source.length);
        data->width = static_cast<float>(source.width);
        SceneObject* ground = Child(world, "ground", root);
        ground->GetTransform().SetLocalPosition({0, PATH_HEIGHT, 0});
        ground->GetTransform().SetLocalEulerAngles({90, 0, 0});
        ground->GetTransform().SetLocalScale({static_cast<float>(source.width), static_cast<float>(source.length), 1});
        ground->AddComponent<engine::MeshFilter>()->mesh = assets.quad;
        ground->AddComponent<engine::MeshRenderer>()->sharedMaterial = assets.path;
    } else {
        root->AddComponent<Level>()->lowY = source.lowY;
    }
    BuildContent(world, source, cut, assets, counts, root);
    return root;
}

}  // namespace LevelCompiler
