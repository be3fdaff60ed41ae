#include "game/gameplay/PlayerController.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Time.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"

using engine::Vector3;

namespace {
bool NearZero(Vector3 v) { return std::fabs(v.x) <= 1e-7f && std::fabs(v.y) <= 1e-7f && std::fabs(v.z) <= 1e-7f; }
}  // namespace

void PlayerController::OnCreate() {
    mainCamera = engine::Camera::Main();
    gameplay = GamePlay::Instance();
    rigid_ = GetComponent<engine::Rigidbody>();
    mCollider = GetComponent<engine::Collider>();
    if (mCollider) mCollider->SetIsTrigger(false);
}

void PlayerController::StartMove() {}

void PlayerController::StopMove() {
    if (rigid_) {
        rigid_->SetVelocity({});
        rigid_->SetAngularVelocity({});
    }
}

void PlayerController::StopAnimation() {}

void PlayerController::Die() {
    if (mCollider) mCollider->SetEnabled(false);
    if (rigid_) {
        rigid_->SetUseGravity(false);
        rigid_->SetIsKinematic(true);
    }
    dead_ = true;
}

void PlayerController::Reset(Vector3 newPos) {
    GetTransform().SetPosition(newPos);
    if (rigid_) {
        rigid_->SetPosition(newPos);
        rigid_->SetUseGravity(true);
        rigid_->SetIsKinematic(false);
    }
    if (mCollider) mCollider->SetEnabled(true);
    dead_ = false;
    hasLastTouchPos = false;
    lastTouchPos = fromTarget = toTarget = lastMoveDelta = lastMoveDIr = {};
    changeAniTime = 0.0f;
    deckObjectID = 0;
    deckObject = nullptr;
    deckObjectPosition = {};
}

void PlayerController::SetPosition(Vector3 pos) {
    GetTransform().SetPosition(pos);
    if (rigid_) rigid_->SetPosition(pos);
    fromTarget = toTarget = pos;
}

void PlayerController::OnFixedUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    fromTarget = toTarget = rigid_ ? rigid_->Position() : GetTransform().Position();
    if (gameplay && gameplay->isPlaying()) {
        engine::Input* input = engine::Input::Current();
        if (input && input->GamePointerDown()) {
            engine::Vector2 m = input->PointerPosition();
            Vector3 p{m.x, 0, m.y};
            Vector3 d;
            if (hasLastTouchPos) {
                d = p - lastTouchPos;
                if (NearZero(d))
                    d = lastMoveDelta;
                else
                    lastMoveDelta = d;
            } else {
                lastMoveDelta = {};
            }
            lastTouchPos = p;
            hasLastTouchPos = true;
            float heading = mainCamera ? mainCamera->GetTransform().EulerAngles().y : 0.0f;
            Vector3 dir = engine::Quaternion::AngleAxis(heading, Vector3::Up()) * d;
            toTarget += dir.Normalized() * moveSpeed * dt;
            neededAdjust = true;
            StartMove();
            lastMoveDIr = toTarget - fromTarget;
            lastMoveDIr.y = 0;
        } else {
            if (hasLastTouchPos) changeAniTime = 0;
            lastTouchPos = {};
            hasLastTouchPos = false;
            changeAniTime += dt;
            if (changeAniTime > 0.3f) {
                StopMove();
                changeAniTime = 0;
            }
        }
        if (!NearZero(lastMoveDIr)) {
            engine::Quaternion target = engine::Quaternion::LookRotation(lastMoveDIr, Vector3::Up());
            engine::Quaternion now = rigid_ ? rigid_->Rotation() : GetTransform().Rotation();
            engine::Quaternion next = engine::Quaternion::Slerp(now, target, dt * rotateSpeed);
            if (rigid_)
                rigid_->MoveRotation(next);
            else
                GetTransform().SetRotation(next);
        }
    }
    FinalStep();
}

void PlayerController::FinalStep() {
    Level* level = gameplay ? gameplay->level : nullptr;
    if (deckObjectID != 0 && deckObject) {
        toTarget += deckObject->GetTransform().Position() - deckObjectPosition;
        neededAdjust = true;
    }
    const float lowY = level ? level->lowY : 0.0f;
    if (toTarget.y < lowY) {
        toTarget.y = lowY;
        neededAdjust = true;
    }
    if (neededAdjust) {
        if (rigid_)
            rigid_->MovePosition(toTarget);
        else
            GetTransform().SetPosition(toTarget);
    }
    CameraRotationAround* cam = gameplay ? gameplay->cameraRotationAround : nullptr;
    if (cam) {
        cam->addRadius = -((toTarget.Magnitude() - cameraCenterRadius) * cameraScaleRadius);
        if (gameplay->isPlaying()) cam->UpdatePositionSlerp();
    }
}
