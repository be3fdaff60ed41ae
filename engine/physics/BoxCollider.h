// A box: `center` in the object's frame, `size` the full edge lengths (scaled by the object).
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 Center() const { return center; }
    Vector3 Size() const { return size; }
    void SetCenter(Vector3 c);
    void SetSize(Vector3 s);

    ColliderShape LocalShape() const override;

    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
    }

private:
    Vector3 center;
    Vector3 size{1, 1, 1};
};

}  // namespace engine
