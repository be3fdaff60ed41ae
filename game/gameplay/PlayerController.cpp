/*
 * Moves and turns the builder once per physics step from the pointer, keys or stick. OnFixedUpdate
 * starts toTarget at the body's position, Steer adds the walk to it, and FinalStep adds the
 * platform's travel, clamps the height and moves the body. The camera heading is latched while
 * steering lasts, and contact events keep the platform's last position, from which FinalStep works
 * out how far to carry the builder.
 */
#include "game/gameplay/PlayerController.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Time.h"
#include "game/gameplay/BlockInteractive.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/Magnet.h"
#include "game/library/InputAdaptor.h"

using engine::Quaternion;
using engine::Vector3;
using AniState = AnimationController::AniState;

namespace {

bool NearZero(Vector3 v) { return std::fabs(v.x) <= 1e-7f && std::fabs(v.y) <= 1e-7f && std::fabs(v.z) <= 1e-7f; }
bool Differs(Vector3 a, Vector3 b) { return !NearZero(a - b); }

// Axis values below this are a stick at rest (the engine's dead zone is already applied).
constexpr float AXIS_THRESHOLD = 0.01f;

}  // namespace

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& t) {
    t.Field("moveSpeed", &PlayerController::moveSpeed)
        .Field("rotateSpeed", &PlayerController::rotateSpeed)
        .Field("initGravityLength", &PlayerController::initGravityLength)
        .Field("cameraCenterRadius", &PlayerController::cameraCenterRadius)
        .Field("cameraScaleRadius", &PlayerController::cameraScaleRadius)
        .Field("shoot", &PlayerController::shoot)
        .Field("weatherVane", &PlayerController::weatherVane)
        .Field("magnet", &PlayerController::magnet)
        .Field("enableAxisSteering", &PlayerController::enableAxisSteering)
        .Field("reaimDegrees", &PlayerController::reaimDegrees);
}

// ---------------------------------------------------------------- creation and asset check

void PlayerController::OnCreate() {
    mainCamera = engine::Camera::Main();
    gameplay = GamePlay::Instance();
    rigid_ = GetComponent<engine::Rigidbody>();
    mCollider = GetComponent<engine::Collider>();
    // The collider has to be solid for the builder to get the contact events that drive the
    // dispatcher and the platform carry.
    if (mCollider) mCollider->SetIsTrigger(false);
    if (!magnet) magnet = GetComponentInChildren<Magnet>(true);
    if (magnet) magnet->Init(initGravityLength);
    animationController = GetComponent<AnimationController>();
    PlayAnimation(AniState::IDLE);
}

// Joins the missing parts with a semicolon, as in "a collider; the magnet". The animation
// controller's own list is added only when the controller exists.
std::string PlayerController::DescribeMissing() const {
    std::string missing;
    auto add = [&missing](const std::string& what) { missing += (missing.empty() ? "" : "; ") + what; };
    if (!rigid_) add("a rigid body");
    if (!mCollider) add("a collider");
    if (!shoot) add("the shoot point");
    if (!weatherVane) add("the weatherVane pointer");
    if (!magnet) add("the magnet");
    if (!animationController)
        add("the animation controller");
    else if (std::string a = animationController->DescribeMissing(); !a.empty())
        add(a);
    return missing;
}

// ---------------------------------------------------------------- states

void PlayerController::PlayAnimation(AniState aniState) {
    if (animationController) animationController->PlayAnimation(aniState);
}

void PlayerController::StartMove() { PlayAnimation(AniState::RUN01); }

void PlayerController::StopMove() {
    PlayAnimation(AniState::IDLE);
    if (rigid_) {
        rigid_->SetVelocity({});
        rigid_->SetAngularVelocity({});
    }
}

void PlayerController::StopAnimation() { PlayAnimation(AniState::IDLE); }

bool PlayerController::IsIdle() const { return animationController && animationController->HasPlaying(AniState::IDLE); }

// The magnet's active state is the answer whenever there is a magnet; dead_ counts only without
// one. Code that switches the magnet's object therefore also changes what this returns.
bool PlayerController::IsDead() const { return magnet ? !magnet->Owner().ActiveSelf() : dead_; }

void PlayerController::Die() {
    if (mCollider) mCollider->SetEnabled(false);
    if (rigid_) {
        rigid_->SetUseGravity(false);
        rigid_->SetIsKinematic(true);
    }
    if (magnet) magnet->Owner().SetActive(false);
    dead_ = true;
    PlayAnimation(AniState::LOSE);
}

// Undoes Die and drops the drag, steering and platform state, so the next step measures nothing
// from before the move. Transform and body are both placed because the physics step starts from
// the body's position when there is one.
void PlayerController::Reset(Vector3 newPos) {
    GetTransform().SetPosition(newPos);
    if (rigid_) rigid_->SetPosition(newPos);
    PlayAnimation(AniState::IDLE);
    if (mCollider) mCollider->SetEnabled(true);
    if (rigid_) {
        rigid_->SetUseGravity(true);
        rigid_->SetIsKinematic(false);
    }
    if (magnet) magnet->Owner().SetActive(true);
    dead_ = false;
    hasLastTouchPos = false;
    lastTouchPos = fromTarget = toTarget = lastMoveDelta = lastMoveDIr = {};
    changeAniTime = 0.0f;
    steeredByAxes_ = false;
    steering_ = false;
    dragWay_ = {};
    ClearDeck();
}

void PlayerController::SetPosition(Vector3 pos) {
    if (magnet) magnet->Owner().SetActive(false);
    GetTransform().SetPosition(pos);
    if (rigid_) rigid_->SetPosition(pos);
    if (magnet) magnet->Owner().SetActive(true);
}

// A point straight above or below gives no direction and leaves the builder as it is. lastMoveDIr
// is not touched, so a direction left from earlier steering turns the builder back during play;
// Reset clears it.
void PlayerController::FaceTowards(Vector3 point) {
    Vector3 d = point - GetTransform().Position();
    d.y = 0;
    if (NearZero(d)) return;
    const Quaternion r = Quaternion::LookRotation(d, Vector3::Up());
    GetTransform().SetRotation(r);
    if (rigid_) rigid_->SetRotation(r);
    if (magnet) magnet->GetTransform().SetLocalRotation(GetTransform().LocalRotation());
}

// ---------------------------------------------------------------- the physics step

Vector3 PlayerController::AxisSteering() {
    if (!enableAxisSteering) return {};
    auto* adaptor = Quillon::Library::InputAdaptor::Instance();
    if (!adaptor || !adaptor->input) return {};
    // The keyboard's part of the axes eases in and out; a released key must stop the builder as a
    // lifted finger does, so the eased part is put back to rest when the last steering key goes up.
    unsigned keys = 0;
    if (engine::Input* in = engine::Input::Current()) {
        using engine::KeyCode;
        // One bit per key in list order: Up is 1, Down 2, Left 4, Right 8. With Up held, pressing
        // Right gives 9, and 9 without the old 1 leaves 8, a new press. Letting Right go gives 1,
        // which leaves nothing new.
        unsigned bit = 1;
        for (KeyCode k : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::W,
                          KeyCode::A, KeyCode::S, KeyCode::D}) {
            if (in->GetKey(k)) keys |= bit;
            bit <<= 1;
        }
    }
    const bool keysHeld = keys != 0;
    // A key that went down is a new press: it takes the camera's heading as it is now.
    newSteeringKey_ = (keys & ~steeringKeys_) != 0;
    steeringKeys_ = keys;
    if (!keysHeld && steeringKeysHeld_) adaptor->ResetAxis();
    steeringKeysHeld_ = keysHeld;
    const float h = adaptor->GetAxis(Quillon::Library::AxisType::HORIZONTAL);
    const float v = adaptor->GetAxis(Quillon::Library::AxisType::VERTICAL);
    // The result keeps its raw length; Steer normalizes it, so a stick pushed halfway walks as
    // fast as one pushed fully.
    if (std::fabs(h) < AXIS_THRESHOLD && std::fabs(v) < AXIS_THRESHOLD) return {};
    return {h, 0, v};
}

float PlayerController::CameraHeading() {
    if (!mainCamera) mainCamera = engine::Camera::Main();
    return mainCamera ? mainCamera->GetTransform().EulerAngles().y : 0.0f;
}

// Unlike CameraHeading this is const, so it looks the main camera up without storing it.
float PlayerController::SteeringHeading() const {
    if (steering_) return steeringHeading_;
    engine::Camera* cam = mainCamera ? mainCamera : engine::Camera::Main();
    return cam ? cam->GetTransform().EulerAngles().y : 0.0f;
}

void PlayerController::Steer(Vector3 d, float dt, bool fresh) {
    // The heading is latched when the drag or press begins: the camera may turn while it is held
    // (it turns slowly, toward where the builder goes), and re-reading it every step made a held
    // direction swing round with the camera until the builder walked back the way it came.
    if (fresh || !steering_) steeringHeading_ = CameraHeading();
    steering_ = true;
    // The speed does not depend on how far the finger moved: only the direction counts.
    Vector3 dir = Quaternion::AngleAxis(steeringHeading_, Vector3::Up()) * d;
    // At moveSpeed 4 and a step of 0.02 s this adds 0.08 units, however long the drag was.
    toTarget += dir.Normalized() * moveSpeed * dt;
    neededAdjust = true;
    StartMove();
    lastMoveDIr = toTarget - fromTarget;
    lastMoveDIr.y = 0;
}

void PlayerController::OnFixedUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    // Each step starts again from where physics left the body, so falls and collisions are kept
    // and lastMoveDIr holds only this step's walk.
    fromTarget = toTarget = rigid_ ? rigid_->Position() : GetTransform().Position();
    if (gameplay && gameplay->isPlaying()) {
        engine::Input* input = engine::Input::Current();
        // Read before the pointer is checked, so the key bits stay current during a drag as well.
        // The pointer wins when both are in use.
        const Vector3 axes = AxisSteering();
        if (input && input->GamePointerDown()) {
            const engine::Vector2 m = input->PointerPosition();
            const Vector3 p{m.x, 0, m.y};
            Vector3 d;
            bool fresh = !hasLastTouchPos || steeredByAxes_;
            if (hasLastTouchPos) {
                d = p - lastTouchPos;
                // A finger held still keeps the builder going the same way.
                if (NearZero(d)) {
                    d = lastMoveDelta;
                } else {
                    lastMoveDelta = d;
                    // A finger that sets off a new way aims afresh, at the camera as it is now.
                    const Vector3 way = d.Normalized();
                    // dragWay_ changes only on a new aim, not on every movement, so small turns
                    // add up. With 30 degrees, turns of 12, 12 and 12 reach 36 on the third, whose
                    // dot product 0.81 is below 0.87, and the heading is taken again.
                    if (NearZero(dragWay_) || Vector3::Dot(way, dragWay_) < std::cos(reaimDegrees * 3.14159265f / 180.0f)) {
                        fresh = true;
                        dragWay_ = way;
                    }
                }
            } else {
                // The first step of a touch has no earlier position to compare with, so its
                // movement is zero and no older direction may be reused.
                lastMoveDelta = {};
            }
            if (!hasLastTouchPos) dragWay_ = {};
            lastTouchPos = p;
            hasLastTouchPos = true;
            steeredByAxes_ = false;
            Steer(d, dt, fresh);
        } else if (!NearZero(axes)) {
            // Keys and sticks steer as a held drag toward their screen direction would.
            hasLastTouchPos = false;
            lastTouchPos = {};
            lastMoveDelta = axes;
            const bool fresh = !steeredByAxes_ || newSteeringKey_;
            steeredByAxes_ = true;
            changeAniTime = 0;
            Steer(axes, dt, fresh);
        } else {
            // The wait is counted from the release. With steps of 0.02 s the run animation lasts
            // about 0.3 s longer, which bridges a short lift of the finger.
            if (hasLastTouchPos || steeredByAxes_) changeAniTime = 0;
            lastTouchPos = {};
            hasLastTouchPos = false;
            steeredByAxes_ = false;
            steering_ = false;
            changeAniTime += dt;
            // The timer restarts after each stop, so StopMove is repeated about every 0.3 s while
            // nothing steers.
            if (changeAniTime > 0.3f) {
                StopMove();
                changeAniTime = 0;
            }
        }
        // lastMoveDIr outlives the release, so a turn under way is finished after the finger is
        // lifted.
        if (!NearZero(lastMoveDIr)) {
            const Quaternion target = Quaternion::LookRotation(lastMoveDIr, Vector3::Up());
            const Quaternion now = rigid_ ? rigid_->Rotation() : GetTransform().Rotation();
            if (Differs(now.EulerAngles(), target.EulerAngles())) {
                // Each step covers a fixed share of the angle left: 0.02 s times 8 is 0.16, so a
                // gap of 90 degrees closes by 14.4, and the turn slows as it nears the target.
                const Quaternion next = Quaternion::Slerp(now, target, dt * rotateSpeed);
                if (rigid_)
                    rigid_->SetRotation(next);
                else
                    GetTransform().SetRotation(next);
            }
        }
    } else {
        // Leaving play drops the latched heading, so steering after a pause or a new start takes
        // the camera's heading afresh. FinalStep still runs.
        steering_ = false;
    }
    FinalStep();
}

// The platform's travel is added before the clamp, so a sinking platform cannot carry the builder
// below lowY.
void PlayerController::FinalStep() {
    Level* level = gameplay ? gameplay->level : nullptr;
    if (deckObjectID != 0 && deckObject) {
        // Only the travel since the last contact event is added: a platform seen at x 2.0 and now
        // at 2.1 moves the builder by 0.1. OnContactKeep must refresh the stored position, or the
        // same travel would be added again in the next step.
        toTarget += deckObject->GetTransform().Position() - deckObjectPosition;
        neededAdjust = true;
    }
    const float lowY = level ? level->lowY : 0.0f;
    if (toTarget.y < lowY) {
        toTarget.y = lowY;
        neededAdjust = true;
        // Held at lowY: the fall stops here, so gravity does not build a speed that would carry the
        // body below lowY again in the next step.
        if (rigid_ && !rigid_->IsKinematic()) {
            Vector3 v = rigid_->Velocity();
            if (v.y < 0) rigid_->SetVelocity({v.x, 0, v.z});
        }
    }
    if (neededAdjust) {
        if (rigid_)
            rigid_->MovePosition(toTarget);
        else
            GetTransform().SetPosition(toTarget);
    }
    if (magnet) magnet->GetTransform().SetLocalRotation(GetTransform().LocalRotation());
    CameraRotationAround* cam = gameplay ? gameplay->cameraRotationAround : nullptr;
    if (cam) {
        // The distance is taken from the world origin, height included. With a centre radius of 5
        // and a scale of 0.5, a builder 9 units out gives -2; inside the centre radius the sign
        // turns.
        cam->addRadius = -((toTarget.Magnitude() - cameraCenterRadius) * cameraScaleRadius);
        if (gameplay->isPlaying()) cam->UpdatePositionSlerp();
    }
}

// ---------------------------------------------------------------- contacts and the platform

void PlayerController::OnContactStart(engine::Collider& other) {
    if (!gameplay || !gameplay->isPlaying()) return;
    GameTriggerManager::Instance()->DoAction(&other);
    engine::SceneObject& o = other.Owner();
    // The first platform touched is kept until its own contact ends; touching another meanwhile
    // does not replace it.
    if (deckObjectID == 0 && o.CompareTag(GameTriggerManager::FloorTagName) && o.GetComponent<BlockInteractive>()) {
        deckObject = &o;
        deckObjectID = o.GetInstanceId();
        deckObjectPosition = o.GetTransform().Position();
    }
}

// Moves the reference point along with the platform, so FinalStep sees only new travel.
void PlayerController::OnContactKeep(engine::Collider& other) {
    if (deckObjectID != 0 && other.Owner().GetInstanceId() == deckObjectID)
        deckObjectPosition = other.Owner().GetTransform().Position();
}

void PlayerController::OnContactEnd(engine::Collider& other) {
    if (deckObjectID != 0 && other.Owner().GetInstanceId() == deckObjectID) ClearDeck();
}

// An id of 0 means no platform, and the contact methods and FinalStep all test it, so the id and
// the pointer have to be cleared together.
void PlayerController::ClearDeck() {
    deckObjectID = 0;
    deckObject = nullptr;
    deckObjectPosition = {};
}
