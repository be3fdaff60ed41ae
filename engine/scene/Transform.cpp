/*
 * Keeps a tree of placements in which only the local position, rotation and scale are stored and
 * world values are derived from them. World setters convert their argument into the parent's space
 * and write the local fields. Each change of placement then goes through MarkDirty, which flags
 * the whole subtree and tells observers, while the matrix is rebuilt only when LocalToWorldMatrix
 * is next asked for it. Sibling order lives in the parent's child list, or in the world's root
 * list for objects without a parent.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// A rotation that is already of unit length (to float rounding) is kept bit for bit: normalising it
// again would move it by a unit in the last place on every set, so a prefab written and read back
// would never come out the same.
Quaternion Unit(Quaternion q) {
    // Compares the squared length, which saves a square root: a quaternion of length 2 gives 4 and
    // is normalised, one within about 4.8e-7 of 1 is returned as it came.
    const float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::fabs(n2 - 1.0f) <= 4 * std::numeric_limits<float>::epsilon() ? q : q.Normalized();
}
}  // namespace

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else {
        // Roots are listed as objects, so their transforms are copied out to let one search serve
        // both cases; this makes the call cost a pass over the roots.
        for (SceneObject* r : owner_->GetWorld().Roots()) roots.push_back(&r->GetTransform());
        list = &roots;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        // Removed before clamping, so the index counts positions among the other siblings: moving
        // A to 2 in [A, B, C] leaves [B, C], and inserting at 2 gives [B, C, A].
        list.erase(std::find(list.begin(), list.end(), this));
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
    } else {
        auto& list = owner_->GetWorld().roots_;
        auto it = std::find(list.begin(), list.end(), owner_);
        if (it == list.end()) return;
        list.erase(it);
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, owner_);
    }
}

// The huge index is clamped to the end of the list by SetSiblingIndex.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // Each round consumes one name, and an empty path yields this transform itself. The first
    // child with a matching name is taken without backtracking: with two children "A", "A/B" fails
    // if only the second has a "B".
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Leaves the transform in neither list, so the caller must link it again or be tearing it down.
void Transform::DetachFromParent() {
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
    } else {
        owner_->GetWorld().RemoveFromRoots(owner_);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    WB_ASSERT(!(parent && parent->IsChildOf(*this)),
              "a transform can't go under itself or its own child: move the child out first");
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    if (owner_->IsTearingDown()) {
        // Its memory goes with the dying tree; moving it elsewhere would leave a dangling child.
        Log::Warning("'{0}' can't be re-parented while it is being destroyed", owner_->Name());
        return;
    }
    if (parent && parent->owner_->IsTearingDown()) {
        Log::Warning("'{0}' can't be put under '{1}' while that is being destroyed", owner_->Name(), parent->owner_->Name());
        return;
    }
    // Read before detaching, because these values are computed through the old parent chain.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    World& world = owner_->GetWorld();
    if (parent) {
        parent->children_.push_back(this);
        owner_->scene_ = parent->owner_->scene_;
    } else {
        world.roots_.push_back(owner_);
    }
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(worldPos);
            localRotation_ = (Quaternion::Inverse(parent->Rotation()) * worldRot).Normalized();
            Vector3 ps = parent->LossyScale();
            // Undoes the parent's scale per axis: a world scale of 6 under a parent scale of 2
            // becomes 3. An axis the parent flattens to 0 can't be divided, so it gets 0.
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    MarkDirty();
    // Comes last because it derives the active state from the new parent and may run enable and
    // disable hooks, which should find the tree already linked.
    world.RefreshActive(owner_);
}

// Doesn't stop at a transform that is already dirty, so versions and observers register each
// change even if no matrix was read in between. Observers here run before the children are marked,
// so a child's cached matrix may still be the old one during the call.
void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    for (TransformObserver* o = observers_; o; o = o->nextObserver_) o->TransformChanged(*this);
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::AddObserver(TransformObserver* observer) {
    if (!observer) return;
    // The link is stored in the observer itself, so adding one that is already chained would
    // overwrite its link and break the chain.
    observer->nextObserver_ = observers_;
    observers_ = observer;
}

void Transform::RemoveObserver(TransformObserver* observer) {
    // Walks the links rather than the observers, so removing the head needs no special case; an
    // observer that isn't found is left untouched.
    for (TransformObserver** at = &observers_; *at; at = &(*at)->nextObserver_)
        if (*at == observer) {
            *at = observer->nextObserver_;
            observer->nextObserver_ = nullptr;
            return;
        }
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = Unit(q);
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = Unit(q);
    MarkDirty();
}

// Cleans the ancestors on the way up, but not siblings or children. A clean matrix can be trusted
// because MarkDirty reaches all descendants. The returned reference is to the cache, so its
// contents change at a later rebuild.
const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->LocalToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vector3 Transform::Position() const {
    if (!parent_) return localPosition_;
    return LocalToWorldMatrix().GetPosition();
}

Quaternion Transform::Rotation() const {
    Quaternion q = localRotation_;
    // Composed from the local rotations rather than taken from the matrix, which also holds scale.
    // Each ancestor multiplies from the left, giving grandparent * parent * local.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// A plain per-axis product that ignores rotations between the levels, so it is only approximate
// when a turned child sits under an unevenly scaled parent.
Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(p->localScale_, s);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->Rotation()) * q).Normalized() : q.Normalized();
    MarkDirty();
}

// Marks dirty twice, so observers are called twice, unlike SetLocalPositionAndRotation, which does
// it once.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Translate(Vector3 delta, Space space) {
    // The direction is rotated but not scaled, so the distance moved stays in world units even
    // under a scaled parent.
    if (space == Space::Self) delta = TransformDirection(delta);
    SetPosition(Position() + delta);
}

void Transform::Rotate(Vector3 euler, Space space) {
    Quaternion r = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    Vector3 pos = Position();
    // Turns the offset from the point: at x = 3, half a turn about the vertical axis through x = 1
    // takes the offset 2 to -2 and the position to x = -1.
    SetPosition(point + q * (pos - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 dir = target - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

}  // namespace engine
