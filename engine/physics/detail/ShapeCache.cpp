/*
 * Turns authored collider descriptions into Bullet collision shapes and counts the references
 * handed out. Acquire works out the scaled dimensions, then either finds a matching primitive
 * through shared_ or builds a new Entry. entries_ owns each Entry under the raw shape pointer
 * given to the caller, which is how Release finds it again, while shared_ only borrows those
 * pointers, so the two maps must change together. Validate has to accept a description before
 * Acquire sees it, because Acquire reads the vertex and triangle lists without checking them.
 */
#include "engine/physics/detail/ShapeCache.h"

#include <btBulletCollisionCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/physics/detail/BulletMath.h"

namespace engine::detail {

namespace {
constexpr float MIN_SCALE = 1e-4f;
constexpr float PI = 3.14159265f;

bool Finite(float f) { return std::isfinite(f); }
std::string Text(Vector3 v) { return fmt::format("({0}, {1}, {2})", v.x, v.y, v.z); }
float MaxOf(float a, float b) { return a > b ? a : b; }
}  // namespace

Vector3 UsableScale(Vector3 s) {
    // The sign is dropped as well as zero being raised: -2 becomes 2 and 0 becomes 0.0001.
    auto fix = [](float f) { return std::max(std::fabs(f), MIN_SCALE); };
    return {fix(s.x), fix(s.y), fix(s.z)};
}

// A shape and what it owns (mesh data must outlive a triangle mesh shape).
struct ShapeCache::Entry {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> vertexData;
    std::vector<int> indexData;
    // Acquire calls not yet matched by a Release; the entry is destroyed when this reaches zero.
    int refs = 0;
    // True when shared_ also points at this shape. Only then does key hold anything meaningful.
    bool shared = false;
    Key key{};
};

// Hashes the exact bits of the dimensions, so sizes that differ by one rounding step get separate
// shapes. Equal keys must hash alike, which 0 and -0 would break; the dimensions Acquire derives
// from a validated shape are never negative zero.
size_t ShapeCache::KeyHash::operator()(const Key& k) const {
    uint32_t bits[3];
    std::memcpy(&bits[0], &k.a, 4);
    std::memcpy(&bits[1], &k.b, 4);
    std::memcpy(&bits[2], &k.c, 4);
    size_t h = static_cast<size_t>(k.kind) * 0x9E3779B97F4A7C15ull;
    for (uint32_t b : bits) h = (h ^ b) * 0x100000001B3ull;
    return h;
}

// Constructor and destructor are defined here because the maps destroy Entry objects, and Entry is
// a complete type only in this file.
ShapeCache::ShapeCache() = default;
ShapeCache::~ShapeCache() = default;

// Stops at the first problem found and leaves the text untouched on success.
bool ShapeCache::Validate(const ColliderShape& s, std::string& problem) {
    if (!s.center.IsFinite()) {
        problem = "center " + Text(s.center) + " is not a number";
        return false;
    }
    switch (s.kind) {
        case ShapeKind::Box:
            // The finite test is needed beside the comparisons: NaN <= 0 is false, so NaN alone
            // would pass them.
            if (!s.size.IsFinite() || s.size.x <= 0 || s.size.y <= 0 || s.size.z <= 0) {
                problem = "size " + Text(s.size) + " must be positive";
                return false;
            }
            return true;
        case ShapeKind::Sphere:
            if (!Finite(s.radius) || s.radius <= 0) {
                problem = fmt::format("radius {0} must be positive", s.radius);
                return false;
            }
            return true;
        case ShapeKind::Capsule:
            if (!Finite(s.radius) || s.radius <= 0) {
                problem = fmt::format("radius {0} must be positive", s.radius);
                return false;
            }
            // A height below twice the radius is accepted; Acquire turns such a capsule into a
            // ball.
            if (!Finite(s.height) || s.height <= 0) {
                problem = fmt::format("height {0} must be positive", s.height);
                return false;
            }
            if (s.direction < 0 || s.direction > 2) {
                problem = fmt::format("direction {0} must be 0, 1 or 2", s.direction);
                return false;
            }
            return true;
        case ShapeKind::ConvexMesh:
        case ShapeKind::TriangleMesh: {
            const auto* v = s.vertices;
            const auto* t = s.triangles;
            if (!v || v->size() < 3) {
                problem = "the mesh needs at least 3 vertices";
                return false;
            }
            for (const Vector3& p : *v)
                if (!p.IsFinite()) {
                    problem = "the mesh has a vertex that is not a number";
                    return false;
                }
            // Only triangle meshes need indices. A convex hull is built from the points alone.
            if (s.kind == ShapeKind::TriangleMesh) {
                if (!t || t->empty() || t->size() % 3 != 0) {
                    problem = "the mesh needs triangles (three indices each)";
                    return false;
                }
                // Bullet reads vertices through these indices without a range check, so a bad one
                // would read outside the vertex array.
                for (int i : *t)
                    if (i < 0 || i >= static_cast<int>(v->size())) {
                        problem = fmt::format("triangle index {0} is outside the {1} vertices", i, v->size());
                        return false;
                    }
            }
            Vector3 lo = (*v)[0], hi = (*v)[0];
            for (const Vector3& p : *v) {
                lo = Vector3::Min(lo, p);
                hi = Vector3::Max(hi, p);
            }
            Vector3 ext = hi - lo;
            // Counts the axes along which the mesh has no thickness. One is fine, as for a floor
            // with extent (4, 0, 4); two, as in (4, 0, 0), leave only a line.
            int flat = (ext.x <= 0) + (ext.y <= 0) + (ext.z <= 0);
            if (flat >= 2) {
                problem = "the mesh has no area";
                return false;
            }
            return true;
        }
    }
    problem = "unknown shape";
    return false;
}

Vector3 ShapeCache::ScaledCenter(const ColliderShape& s, Vector3 scale) { return Vector3::Scale(s.center, scale); }

// The cache keeps ownership of the returned shape, and each call must be paired with one Release.
// Primitives may return a pointer that other colliders already use, so callers must not alter it.
btCollisionShape* ShapeCache::Acquire(const ColliderShape& s, Vector3 rawScale, bool needsConvex) {
    Vector3 scale = UsableScale(rawScale);
    ShapeKind kind = s.kind;
    if (kind == ShapeKind::TriangleMesh && needsConvex) kind = ShapeKind::ConvexMesh;

    if (kind == ShapeKind::Box || kind == ShapeKind::Sphere || kind == ShapeKind::Capsule) {
        // Dimensions a kind does not use stay 0, so that equal shapes compare equal.
        Key key{static_cast<int>(kind), 0, 0, 0};
        if (kind == ShapeKind::Box) {
            Vector3 half = Vector3::Scale(s.size, scale) * 0.5f;
            key.a = half.x;
            key.b = half.y;
            key.c = half.z;
        } else if (kind == ShapeKind::Sphere) {
            // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1,
            // 3, 2) gives 1.5.
            key.a = s.radius * MaxOf(scale.x, MaxOf(scale.y, scale.z));
        } else {
            int ax = s.direction;
            float along = scale[ax];
            // The two axes across the capsule, wrapping round after z. With direction 1, radius
            // 0.5, height 2 and scale (2, 3, 1), along is 3 and across is 2, so r is 1 and the
            // straight part is 2 * 3 - 2 = 4.
            float across = MaxOf(scale[(ax + 1) % 3], scale[(ax + 2) % 3]);
            float r = s.radius * across;
            key.a = r;
            key.b = std::max(0.0f, s.height * along - 2 * r);  // the straight part between the caps
            // The axis is part of the key; without it, a capsule along x could be handed out for
            // one along z.
            key.c = static_cast<float>(ax);
        }
        auto it = shared_.find(key);
        if (it != shared_.end()) {
            ++entries_[it->second]->refs;
            return it->second;
        }
        auto e = std::make_unique<Entry>();
        if (kind == ShapeKind::Box) {
            e->shape = std::make_unique<btBoxShape>(btVector3(key.a, key.b, key.c));
        } else if (kind == ShapeKind::Sphere) {
            e->shape = std::make_unique<btSphereShape>(key.a);
        } else if (s.direction == 0) {
            e->shape = std::make_unique<btCapsuleShapeX>(key.a, key.b);
        } else if (s.direction == 2) {
            e->shape = std::make_unique<btCapsuleShapeZ>(key.a, key.b);
        } else {
            e->shape = std::make_unique<btCapsuleShape>(key.a, key.b);
        }
        // Boxes keep Bullet's margin inside their faces; keep it small for thin blocks.
        if (kind == ShapeKind::Box) {
            float smallest = std::min(key.a, std::min(key.b, key.c));
            // Half extents (0.5, 0.05, 0.5) give a margin of 0.0125, while a unit cube stays at
            // 0.04.
            e->shape->setMargin(std::min(0.04f, smallest * 0.25f));
        }
        e->refs = 1;
        e->shared = true;
        e->key = key;
        btCollisionShape* raw = e->shape.get();
        shared_[key] = raw;
        entries_[raw] = std::move(e);
        return raw;
    }

    auto e = std::make_unique<Entry>();
    const auto& verts = *s.vertices;
    if (kind == ShapeKind::ConvexMesh) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Meshes take the raw scale, so a negative axis really mirrors them. Passing false puts
        // off the bounds update, which then runs once after the last point.
        for (const Vector3& p : verts) hull->addPoint(ToBt(Vector3::Scale(p, rawScale)), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        // Bullet adds a hull's margin outside its points, so a small value keeps the surface close
        // to the mesh.
        hull->setMargin(0.01f);
        e->shape = std::move(hull);
    } else {
        e->vertexData.reserve(verts.size() * 3);
        for (const Vector3& p : verts) {
            Vector3 q = Vector3::Scale(p, rawScale);
            e->vertexData.push_back(q.x);
            e->vertexData.push_back(q.y);
            e->vertexData.push_back(q.z);
        }
        e->indexData = *s.triangles;
        // The vertex array keeps pointers into the entry's two vectors and copies nothing, so they
        // must not be resized from here on. Moving the unique_ptr into entries_ leaves them in
        // place.
        e->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(e->indexData.size() / 3), e->indexData.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(verts.size()), e->vertexData.data(), 3 * static_cast<int>(sizeof(btScalar)));
        e->shape = std::make_unique<btBvhTriangleMeshShape>(e->meshInterface.get(), true, true);
    }
    e->refs = 1;
    btCollisionShape* raw = e->shape.get();
    entries_[raw] = std::move(e);
    return raw;
}

// Null and pointers the cache does not hold are ignored.
void ShapeCache::Release(btCollisionShape* shape) {
    if (!shape) return;
    auto it = entries_.find(shape);
    if (it == entries_.end()) return;
    if (--it->second->refs > 0) return;
    // Must come before the entry is erased, since the key is stored inside it.
    if (it->second->shared) shared_.erase(it->second->key);
    entries_.erase(it);
}

float ShapeCache::Volume(const btCollisionShape* shape) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return 8 * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape)->getRadius();
            return 4.0f / 3.0f * PI * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            float r = c->getRadius();
            // A cylinder plus the two caps as one sphere: radius 1 and half height 2 give about
            // 12.57 + 4.19 = 16.76.
            return PI * r * r * (2 * c->getHalfHeight()) + 4.0f / 3.0f * PI * r * r * r;
        }
        // Other shapes count as their bounding box, which overstates a hull. The lower limit keeps
        // the result above zero.
        default: {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 e = hi - lo;
            return std::max(1e-9f, e.x() * e.y() * e.z());
        }
    }
}

}  // namespace engine::detail
