// What a ray cast found.
#pragma once

#include "engine/core/Vector.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;    // the collider hit
    Rigidbody* rigidbody = nullptr;  // its body, none for a static collider
    Vector3 point;                   // world position of the hit
    Vector3 normal;                  // surface normal there (unit length, facing the ray)
    float distance = 0;              // from the ray's origin along its direction
};

// Whether ray casts see trigger volumes.
enum class QueryTriggers { Ignore, Collide };

}  // namespace engine
