// A sphere: `center` in the object's frame; the radius is scaled by the largest scale axis.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 Center() const { return center; }
    float Radius() const { return radius; }
    void SetCenter(Vector3 c);
    void SetRadius(float r);

    ColliderShape LocalShape() const override;

    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
    }

private:
    Vector3 center;
    float radius = 0.5f;
};

}  // namespace engine
