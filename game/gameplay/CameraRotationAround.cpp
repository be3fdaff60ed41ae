#include "game/gameplay/CameraRotationAround.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Time.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/PlayerController.h"
#include "game/library/InputAdaptor.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
bool Differs(Vector3 a, Vector3 b) {
    return std::fabs(a.x - b.x) > 1e-7f || std::fabs(a.y - b.y) > 1e-7f || std::fabs(a.z - b.z) > 1e-7f;
}
bool NearZero(Vector3 v) { return !Differs(v, {}); }
}  // namespace

void CameraRotationAround::Reflect(engine::TypeBuilder<CameraRotationAround>& t) {
    t.Field("enableCameraRotation", &CameraRotationAround::enableCameraRotation)
        .Field("orbiterCenter", &CameraRotationAround::orbiterCenter)
        .Field("orbiterObject", &CameraRotationAround::orbiterObject)
        .Field("orbiterCenterOffset", &CameraRotationAround::orbiterCenterOffset)
        .Field("radius", &CameraRotationAround::radius)
        .Field("xAngle", &CameraRotationAround::xAngle)
        .Field("speed", &CameraRotationAround::speed)
        .Field("startRotationRadius", &CameraRotationAround::startRotationRadius)
        .Field("moveSpeed", &CameraRotationAround::moveSpeed)
        .Field("endCutLookAtPositonSmall", &CameraRotationAround::endCutLookAtPositonSmall)
        .Field("endCutPositionSmall", &CameraRotationAround::endCutPositionSmall)
        .Field("endCutLookAtPositonMid", &CameraRotationAround::endCutLookAtPositonMid)
        .Field("endCutPositionMid", &CameraRotationAround::endCutPositionMid)
        .Field("endCutLookAtPositonLarge", &CameraRotationAround::endCutLookAtPositonLarge)
        .Field("endCutPositionLarge", &CameraRotationAround::endCutPositionLarge)
        .Field("endCutTimeSpeed", &CameraRotationAround::endCutTimeSpeed)
        .Field("enableEndAutoRotate", &CameraRotationAround::enableEndAutoRotate)
        .Field("endCutAutoRotateAngle", &CameraRotationAround::endCutAutoRotateAngle)
        .Field("enableCutAutoRotateByUser", &CameraRotationAround::enableCutAutoRotateByUser)
        .Field("userRotateSpeed", &CameraRotationAround::userRotateSpeed)
        .Field("keyTurnPixels", &CameraRotationAround::keyTurnPixels)
        .Field("seeThroughRadius", &CameraRotationAround::seeThroughRadius)
        .Field("seeThroughHeight", &CameraRotationAround::seeThroughHeight);
}

void CameraRotationAround::OnCreate() {
    restPosition_ = GetTransform().Position();
    restRotation_ = GetTransform().Rotation();
}

void CameraRotationAround::ReturnToRestPose() {
    GetTransform().SetPosition(restPosition_);
    GetTransform().SetRotation(restRotation_);
    mVelocity = {};
    addRadius = 0;
    Init();
    KeepBuilderInSight(false);
    hasLastTouchPos = false;
    lastTouchPos = lastMoveDelta = {};
}

void CameraRotationAround::Init() {
    endCutTime = 0;
    hasEndCutMoveEnd = false;
    endCutLerp = false;
}

void CameraRotationAround::SetOrbiterObject(engine::SceneObject* orbiter) {
    orbiterObject = orbiter;
    UpdatePosition();
}

Vector3 CameraRotationAround::PlacementFor(Quaternion rotation, Vector3 builder) const {
    return builder + rotation * Vector3::Up() * orbiterCenterOffset.z + rotation * Vector3::Right() * orbiterCenterOffset.x +
           rotation * Vector3::Forward() * (radius + addRadius);
}

void CameraRotationAround::UpdatePosition() {
    if (!orbiterObject) return;
    Vector3 b = orbiterObject->GetTransform().Position();
    Vector3 look = orbiterCenter - b;
    Vector3 e = NearZero(look) ? GetTransform().EulerAngles() : Quaternion::LookRotation(look, Vector3::Up()).EulerAngles();
    e.x = xAngle;
    Quaternion r = Quaternion::Euler(e);
    GetTransform().SetRotation(r);
    GetTransform().SetPosition(PlacementFor(r, b));
}

void CameraRotationAround::UpdatePositionSlerp() {
    if (!orbiterObject) return;
    const float dt = engine::Time::DeltaTime();
    engine::Transform& tr = GetTransform();
    Vector3 b = orbiterObject->GetTransform().Position();
    if (Vector3::Distance(orbiterCenter, b) > startRotationRadius) {
        Vector3 target = Quaternion::LookRotation(orbiterCenter - b, Vector3::Up()).EulerAngles();
        Vector3 current = tr.EulerAngles();
        // Angles read back lie in [0, 360). Each target is taken on the near side of the current
        // angle: a builder stepping across the line in front of the centre wants a heading just
        // past 0 seen from just below 360 (or the reverse), and smoothing 359 toward 1 as plain
        // numbers swung the camera the long way round, through the model, several times a minute.
        target = {current.x + engine::Mathf::DeltaAngle(current.x, target.x),
                  current.y + engine::Mathf::DeltaAngle(current.y, target.y),
                  current.z + engine::Mathf::DeltaAngle(current.z, target.z)};
        Vector3 smoothed = Vector3::SmoothDamp(current, target, mVelocity, dt * speed, dt);
        Vector3 wanted{xAngle, smoothed.y, smoothed.z};
        if (Differs(current, wanted)) tr.SetRotation(Quaternion::Slerp(tr.Rotation(), Quaternion::Euler(wanted), dt * speed));
    }
    tr.SetPosition(Vector3::Slerp(tr.Position(), PlacementFor(tr.Rotation(), b), dt * moveSpeed));
}

void CameraRotationAround::StartEndCut() {
    endCutPositionFrom = GetTransform().Position();
    endCutPositionTo = endCutPositionSmall;
    GamePlay* gp = GamePlay::Instance();
    const std::string size = gp ? gp->sceneSize : std::string();
    if (size == "S") {
        endCutPositionTo = endCutPositionSmall;
        endCutLookAtPositon = endCutLookAtPositonSmall;
    } else if (size == "M") {
        endCutPositionTo = endCutPositionMid;
        endCutLookAtPositon = endCutLookAtPositonMid;
    } else if (size == "L") {
        endCutPositionTo = endCutPositionLarge;
        endCutLookAtPositon = endCutLookAtPositonLarge;
    }
    endCutDist = Vector3::Distance(endCutPositionTo, GetTransform().Position());
    endCutTime = 0;
    hasEndCutMoveEnd = false;
    currentEndCutAutoRotateAngle = endCutAutoRotateAngle;
    endCutLerp = false;
}

void CameraRotationAround::OnUpdate() {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    if (!gp) return;
    PlayerController* pc = gp->playerController;
    const bool endFlight = gp->isEndGame && !(pc && pc->IsDead());
    if (endFlight) EndStep();
    if (gp->isPlaying() && enableCameraRotation) UpdatePositionSlerp();
    // The finished model is framed whole; during play the builder is often inside it.
    KeepBuilderInSight(pc && orbiterObject && !endFlight);
}

void CameraRotationAround::KeepBuilderInSight(bool on) {
    auto* cam = Owner().GetComponent<engine::Camera>();
    if (!cam) return;
    if (!on || seeThroughRadius <= 0 || !orbiterObject) {
        cam->seeThroughRadius = 0;
        return;
    }
    const Vector3 feet = orbiterObject->GetTransform().Position();
    cam->seeThroughPoint = feet + Vector3{0, seeThroughHeight, 0};
    cam->seeThroughRadius = seeThroughRadius;
    // The ground and what lies at the builder's feet stay whole.
    cam->seeThroughFloor = feet.y + 0.05f;
}

void CameraRotationAround::EndStep() {
    const float dt = engine::Time::DeltaTime();
    engine::Transform& tr = GetTransform();
    if (!hasEndCutMoveEnd) {
        endCutTime += dt * endCutTimeSpeed;
        if (endCutLerp) {
            tr.SetPosition(endCutPositionFrom + (endCutPositionTo - endCutPositionFrom) * std::clamp(endCutTime, 0.0f, 1.0f));
            tr.LookAt(endCutLookAtPositon);
            if (endCutTime >= 1.0f) hasEndCutMoveEnd = true;
        } else {
            Vector3 p = tr.Position();
            tr.SetPosition(p + (endCutPositionTo - p) * std::clamp(dt * endCutTimeSpeed, 0.0f, 1.0f));
            tr.LookAt(endCutLookAtPositon);
            if (endCutTime > 0.8f) {
                endCutPositionFrom = tr.Position();
                endCutLerp = true;
                endCutTime = 0;
            }
        }
    } else if (enableEndAutoRotate) {
        if (enableCutAutoRotateByUser)
            UserTurn();
        else
            TurnAround(currentEndCutAutoRotateAngle);
    }
}

void CameraRotationAround::TurnAround(float degrees) {
    engine::Transform& tr = GetTransform();
    Quaternion q = Quaternion::AngleAxis(degrees, Vector3::Up());
    tr.SetPosition(endCutLookAtPositon + q * (tr.Position() - endCutLookAtPositon));
    tr.LookAt(endCutLookAtPositon);
}

float CameraRotationAround::KeyTurn() const {
    auto* adaptor = Quillon::Library::InputAdaptor::Instance();
    float k = 0;
    if (adaptor && adaptor->input)
        k = adaptor->GetAxis(Quillon::Library::AxisType::HORIZONTAL) + adaptor->GetAxis(Quillon::Library::AxisType::HORIZONTAL_R);
    if (engine::Input* input = engine::Input::Current()) {
        if (input->GetKey(engine::KeyCode::E)) k += 1;
        if (input->GetKey(engine::KeyCode::Q)) k -= 1;
    }
    return std::clamp(k, -1.0f, 1.0f);
}

void CameraRotationAround::UserTurn() {
    engine::Input* input = engine::Input::Current();
    float a = 0;
    // A drag that starts on a screen's button belongs to the button, not to the turn.
    if (input && input->GamePointerDown()) {
        engine::Vector2 m = input->PointerPosition();
        Vector3 p{m.x, 0, m.y};
        Vector3 d;
        if (hasLastTouchPos) {
            d = p - lastTouchPos;
            if (NearZero(d)) d = lastMoveDelta;
        }
        lastMoveDelta = d;
        lastTouchPos = p;
        hasLastTouchPos = true;
        a = d.x;
    } else {
        lastTouchPos = {};
        hasLastTouchPos = false;
        // Keys and sticks turn as a steady horizontal drag would.
        a = KeyTurn() * keyTurnPixels;
    }
    if (a < 0) currentEndCutAutoRotateAngle = -1;
    if (a > 0) currentEndCutAutoRotateAngle = 1;
    TurnAround(currentEndCutAutoRotateAngle + a * userRotateSpeed);
}
