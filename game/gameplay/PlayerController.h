// The builder: a small character with a rigid body that the player steers by dragging across the
// screen. It walks relative to the camera's heading, never goes below the level's lowY, moves the
// orbit camera one smoothing step per physics step while the level plays, and dies on a deadly
// object. The level controller places it at the level's start after loading.
#pragma once

#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class GamePlay;

namespace engine {
class Camera;
}

class PlayerController : public engine::Component {
public:
    float moveSpeed = 4.0f;
    float rotateSpeed = 8.0f;
    float initGravityLength = 1.0f;
    float cameraCenterRadius = 0.0f;
    float cameraScaleRadius = 0.0f;
    engine::SceneObject* shoot = nullptr;        // where flying block copies start
    engine::SceneObject* weatherVane = nullptr;  // the hint pointer
    engine::Collider* mCollider = nullptr;
    engine::Camera* mainCamera = nullptr;
    GamePlay* gameplay = nullptr;

    bool hasLastTouchPos = false;
    engine::Vector3 lastTouchPos, lastMoveDelta;
    engine::Vector3 fromTarget, toTarget;
    bool neededAdjust = false;
    engine::Vector3 lastMoveDIr;
    float changeAniTime = 0.0f;

    int deckObjectID = 0;
    engine::SceneObject* deckObject = nullptr;
    engine::Vector3 deckObjectPosition;

    engine::Rigidbody* rigid() const { return rigid_; }

    // Revives the builder and places it at newPos.
    void Reset(engine::Vector3 newPos);
    // Places the builder without reviving it.
    void SetPosition(engine::Vector3 pos);
    void StartMove();
    void StopMove();
    void Die();
    bool IsDead() const { return dead_; }
    void StopAnimation();

    static void Reflect(engine::TypeBuilder<PlayerController>& t) {
        t.Field("moveSpeed", &PlayerController::moveSpeed)
            .Field("rotateSpeed", &PlayerController::rotateSpeed)
            .Field("initGravityLength", &PlayerController::initGravityLength)
            .Field("cameraCenterRadius", &PlayerController::cameraCenterRadius)
            .Field("cameraScaleRadius", &PlayerController::cameraScaleRadius)
            .Field("shoot", &PlayerController::shoot)
            .Field("weatherVane", &PlayerController::weatherVane);
    }

protected:
    void OnCreate() override;
    void OnFixedUpdate() override;

private:
    void FinalStep();
    engine::Rigidbody* rigid_ = nullptr;
    bool dead_ = false;
};
