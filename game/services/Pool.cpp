/*
 * Hands out clones of a template and takes them back onto a stack. A clone is either resting, with
 * isPooled set and an entry on the stack, or taken, with neither; PutToRest and
 * NextAvailableObject are where it changes sides. Objects can be destroyed from outside, so stored
 * pointers are checked against instance ids before use.
 */
#include "game/services/Pool.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace Quillon::Library {

Pool::Pool(std::string name, engine::SceneObject* tmpl, int32_t initialCount, bool fixed, engine::Transform* cacheRoot)
    : fixedSize(fixed), poolObjectTemplate(tmpl), poolSize(initialCount), poolName(std::move(name)), cacheRoot_(cacheRoot) {
    if (!tmpl) return;
    world_ = &tmpl->GetWorld();
    templateId_ = tmpl->GetInstanceId();
    // The template gets its PoolObject and pool name before any cloning, so that clones carry
    // both; ReturnObjectToPool recognises its own objects by that name.
    PoolObject* po = tmpl->GetComponent<PoolObject>();
    if (!po) po = tmpl->AddComponent<PoolObject>();
    po->poolName = poolName;
    po->isPooled = false;  // the template itself is never on a stack
    if (initialCount > 0) availableObjStack.reserve(static_cast<size_t>(initialCount));
    for (int32_t i = 0; i < initialCount; ++i) {
        engine::SceneObject* clone = NewClone();
        if (!clone) break;
        PutToRest(clone->GetComponent<PoolObject>());
    }
}

engine::SceneObject* Pool::Template() const {
    if (!poolObjectTemplate || !world_) return nullptr;
    engine::SceneObject* live = world_->FindObject(templateId_);
    // The id is looked up first and the pointer only compared, so a destroyed template is never
    // read through the old pointer.
    return live == poolObjectTemplate && !live->IsDestroyed() ? live : nullptr;
}

bool Pool::IsNullPoolObject() const { return poolObjectTemplate == nullptr; }

engine::SceneObject* Pool::NewClone() {
    engine::SceneObject* tmpl = Template();
    if (!tmpl) return nullptr;
    // Made straight under the inactive cache root, so no clone is ever live at the scene's root.
    return world_->Clone(*tmpl, cacheRoot_, false);
}

void Pool::PutToRest(PoolObject* po) {
    engine::SceneObject& o = po->Owner();
    o.SetActive(false);
    if (cacheRoot_ && o.GetTransform().Parent() != cacheRoot_) o.GetTransform().SetParent(cacheRoot_, true);
    availableObjStack.push_back({po, po->GetInstanceId()});
    po->isPooled = true;
}

engine::SceneObject* Pool::NextAvailableObject() {
    PoolObject* po = nullptr;
    // Entries whose clone was destroyed are dropped here until a living one turns up. The stored
    // pointer is compared with the id's component before it is followed.
    while (!availableObjStack.empty() && !po) {
        Entry e = availableObjStack.back();
        availableObjStack.pop_back();
        engine::World* w = engine::World::CurrentOrNull();
        engine::Component* live = w ? w->FindComponent(e.id) : nullptr;
        if (live == e.object && !e.object->Owner().IsDestroyed()) po = e.object;
    }
    if (!po) {
        if (fixedSize) return nullptr;
        if (IsNullPoolObject()) {
            engine::Log::Error("Pool name {0} is empty, but you try to Instance it!", poolName);
            return nullptr;
        }
        engine::SceneObject* clone = NewClone();
        if (!clone) return nullptr;  // the template was destroyed behind the pool's back
        // A growable pool made with 1 clone gives that one first; a second take with none returned
        // makes another and poolSize becomes 2.
        ++poolSize;
        po = clone->GetComponent<PoolObject>();
        if (!po) return nullptr;
    }
    po->isPooled = false;
    po->Owner().SetActive(true);
    return &po->Owner();
}

engine::SceneObject* Pool::NextAvailableObject(engine::Vector3 position, engine::Quaternion rotation) {
    engine::SceneObject* o = NextAvailableObject();
    if (o) o->GetTransform().SetPositionAndRotation(position, rotation);
    return o;
}

bool Pool::NextAvailableObject(engine::SceneObject*& result) {
    result = NextAvailableObject();
    return result != nullptr;
}

void Pool::ReturnObjectToPool(PoolObject* po) {
    if (!po || po->IsDestroyed() || po->Owner().IsDestroyed()) return;
    // The isPooled check stops a second return from pushing the same clone twice, which would let
    // two callers take one object.
    if (po->poolName != poolName || po->isPooled) return;
    // The template carries this pool's name and is not marked pooled, so it would pass the checks
    // above.
    if (poolObjectTemplate && &po->Owner() == poolObjectTemplate) return;  // the template is never handed out
    PutToRest(po);
}

}  // namespace Quillon::Library
