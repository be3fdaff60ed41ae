// Bullet shapes built from collider descriptions. Primitive shapes of the same kind and size are
// shared (a level's thousands of unit blocks use one box); mesh shapes belong to one collider.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/physics/Collider.h"

class btCollisionShape;

namespace engine::detail {

class ShapeCache {
public:
    ShapeCache();
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // Checks an authored shape; false with a readable reason ("size (0, 1, 1) must be positive").
    static bool Validate(const ColliderShape& shape, std::string& problem);

    // A shape for `shape` under the object's lossy scale, with one reference taken. Triangle meshes
    // become convex hulls when `needsConvex` (dynamic bodies). Never fails on a validated shape.
    btCollisionShape* Acquire(const ColliderShape& shape, Vector3 scale, bool needsConvex);
    void Release(btCollisionShape* shape);

    // The offset of the shape's centre in the object's frame, scaled.
    static Vector3 ScaledCenter(const ColliderShape& shape, Vector3 scale);
    // Volume of a shape (for the centre of mass of a body of several colliders).
    static float Volume(const btCollisionShape* shape);

    int SharedCount() const { return static_cast<int>(shared_.size()); }

private:
    struct Key {
        int kind;
        float a, b, c;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry;
    std::unordered_map<Key, btCollisionShape*, KeyHash> shared_;
    std::unordered_map<const btCollisionShape*, std::unique_ptr<Entry>> entries_;
};

// Keeps a scale usable by Bullet: magnitudes, with zero axes raised to a tiny size.
Vector3 UsableScale(Vector3 lossyScale);

}  // namespace engine::detail
