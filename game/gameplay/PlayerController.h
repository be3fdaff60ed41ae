// The builder: a small character with a rigid body that the player steers by dragging across the
// screen (or holding the arrow keys / WASD, or a controller's left stick: the same movement as a
// held drag in that screen direction). It walks relative to the camera's heading at moveSpeed, the
// heading taken when the drag or key press began (so a held direction keeps its meaning however the
// camera turns meanwhile; a new press takes the camera as it is then),
// turns toward where it goes, never goes below the level's lowY, rides moving platforms ("Floor"
// objects with a BlockInteractive), couples the orbit camera's distance to its distance from the
// level's centre and moves the camera one smoothing step per physics step while the level plays.
// A child carries its Magnet (the building range); touching a deadly object makes it Die().
//
// Every physics step (OnFixedUpdate): the drag rules, the turn, then the final step (platform
// carry, lowY clamp, magnet turn, camera distance, camera step). Contacts of its solid collider go
// to the trigger dispatcher and pick up the platform.
#pragma once

#include <string>

#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/gameplay/AnimationController.h"

class GamePlay;
class Magnet;

namespace engine {
class Camera;
}

class PlayerController : public engine::Component {
public:
    float moveSpeed = 4.0f;          // units per second while steering
    float rotateSpeed = 8.0f;        // turning rate factor
    float initGravityLength = 1.0f;  // the magnet's radius at creation
    float cameraCenterRadius = 0.0f;
    float cameraScaleRadius = 0.0f;
    engine::SceneObject* shoot = nullptr;        // where flying block copies start
    engine::SceneObject* weatherVane = nullptr;  // the hint pointer
    Magnet* magnet = nullptr;                    // set in the asset or found among the children
    engine::Collider* mCollider = nullptr;
    AnimationController* animationController = nullptr;
    engine::Camera* mainCamera = nullptr;
    GamePlay* gameplay = nullptr;

    // Drag state; positions are (screen x, 0, screen y) in pixels.
    bool hasLastTouchPos = false;
    engine::Vector3 lastTouchPos, lastMoveDelta;
    // Step state.
    engine::Vector3 fromTarget, toTarget;
    bool neededAdjust = false;  // once set, the body is moved to toTarget every step
    engine::Vector3 lastMoveDIr;
    float changeAniTime = 0.0f;  // seconds since the finger was lifted

    // The platform the builder stands on (0 / none when it stands on none).
    int deckObjectID = 0;
    engine::SceneObject* deckObject = nullptr;
    engine::Vector3 deckObjectPosition;

    // Keyboard and controller steering: the adaptor's "Horizontal" / "Vertical" axes stand for a
    // drag toward screen right / up. Off for tests that drive only the pointer.
    bool enableAxisSteering = true;
    // A finger that turns its drag by more than this many degrees aims afresh (takes the camera's
    // heading as it is then); smaller corrections keep the heading the drag began with.
    float reaimDegrees = 30.0f;

    engine::Rigidbody* rigid() const { return rigid_; }

    // The camera heading (degrees) a drag or steering key press took when it began: steering walks
    // relative to it for as long as it is held, whatever the camera does meanwhile. While nothing
    // steers, the main camera's heading now.
    float SteeringHeading() const;
    // A drag or a steering key (or the stick) is held in play.
    bool IsSteering() const { return steering_; }

    // Revives the builder and places it at newPos.
    void Reset(engine::Vector3 newPos);
    // Places the builder without reviving it.
    void SetPosition(engine::Vector3 pos);
    // Turns the builder, body and all, to face `point` across the ground (a level starts with it
    // looking at the model, not at the camera behind it).
    void FaceTowards(engine::Vector3 point);
    void StartMove();
    // Idle, and the body's velocities zeroed.
    void StopMove();
    // Collider off, no gravity, kinematic, magnet off (no more blocks), the lose animation.
    void Die();
    // The magnet is off (after Die(), until Reset()).
    bool IsDead() const;
    void PlayAnimation(AnimationController::AniState aniState);
    void StopAnimation();
    bool IsIdle() const;

    // What the player asset lacks for the builder to play ("" when nothing): the shoot point, the
    // hint pointer, the magnet, the animation controller and its states, the body, the collider.
    std::string DescribeMissing() const;

    void OnContactStart(engine::Collider& other) override;
    void OnContactKeep(engine::Collider& other) override;
    void OnContactEnd(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<PlayerController>& t);

protected:
    void OnCreate() override;
    void OnFixedUpdate() override;

private:
    // The keyboard / stick steering as a screen direction (x right, z up); zero when none is held.
    engine::Vector3 AxisSteering();
    // Walks along the screen direction `screenDelta` turned by the latched heading; `fresh` takes the
    // camera's heading now (a drag or key press beginning).
    void Steer(engine::Vector3 screenDelta, float dt, bool fresh);
    float CameraHeading();
    void FinalStep();
    void ClearDeck();

    engine::Rigidbody* rigid_ = nullptr;
    bool steeredByAxes_ = false;  // the last step was steered by keys or a stick
    bool steeringKeysHeld_ = false;
    unsigned steeringKeys_ = 0;   // which steering keys are down, one bit each
    bool newSteeringKey_ = false; // one went down in this step
    bool steering_ = false;       // the last step was steered (pointer, keys or stick)
    float steeringHeading_ = 0;   // the camera heading taken when the steering began
    engine::Vector3 dragWay_;     // the finger's direction when it last aimed (zero: not yet)
    bool dead_ = false;           // stands for the magnet's state when the asset has none
};
