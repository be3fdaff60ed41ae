// A capsule along one of the object's axes (`direction` 0 x, 1 y, 2 z). `height` is the full length
// including both half-sphere caps; a height below twice the radius gives a sphere.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    Vector3 Center() const { return center; }
    float Radius() const { return radius; }
    float Height() const { return height; }
    int Direction() const { return direction; }
    void SetCenter(Vector3 c);
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);

    ColliderShape LocalShape() const override;

    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Base<Collider>()
            .Field("center", &CapsuleCollider::center)
            .Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
    }

private:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

}  // namespace engine
