#include "game/gameplay/CameraRotationAround.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/LevelSetting.h"
#include "game/library/InputAdaptor.h"
#include "game/library/PlatformUtility.h"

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
        .Field("seeThroughHeight", &CameraRotationAround::seeThroughHeight)
        .Field("endCutFitModel", &CameraRotationAround::endCutFitModel)
        .Field("endCutFitHeight", &CameraRotationAround::endCutFitHeight)
        .Field("endCutFitHeightLandscape", &CameraRotationAround::endCutFitHeightLandscape)
        .Field("endCutFitWidth", &CameraRotationAround::endCutFitWidth)
        .Field("playFitFootprint", &CameraRotationAround::playFitFootprint)
        .Field("playFitWidth", &CameraRotationAround::playFitWidth)
        .Field("playFitTop", &CameraRotationAround::playFitTop)
        .Field("playFitBottom", &CameraRotationAround::playFitBottom)
        .Field("playFitMaxDistance", &CameraRotationAround::playFitMaxDistance)
        .Field("fallViewHeight", &CameraRotationAround::fallViewHeight)
        .Field("fallViewHeightLandscape", &CameraRotationAround::fallViewHeightLandscape)
        .Field("fallTurnSpeed", &CameraRotationAround::fallTurnSpeed);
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
    flightUnderWay_ = false;
    SetPlayFootprint(nullptr);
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

void CameraRotationAround::SetPlayFootprint(const engine::Bounds* model) {
    hasFootprint_ = model != nullptr;
    if (model) footprint_ = *model;
}

float CameraRotationAround::PlayDistance(Quaternion rotation, Vector3 builder) const {
    const float plain = -(radius + addRadius);
    auto* cam = Owner().GetComponent<engine::Camera>();
    // A camera placed in front of the builder (a positive radius) or without a picture keeps it.
    if (!playFitFootprint || !hasFootprint_ || plain <= 0 || !cam || cam->orthographic || cam->PixelWidth() <= 0 ||
        cam->PixelHeight() <= 0)
        return plain;
    const float tanV = std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float tanH = tanV * cam->Aspect();
    const Vector3 fwd = rotation * Vector3::Forward(), right = rotation * Vector3::Right(), up = rotation * Vector3::Up();
    // The camera stands at `base + up * k * d - fwd * d`: its height over the builder grows with
    // the distance as at the radius, so the builder keeps its place low in the picture (with a
    // fixed height a camera standing back put the builder in the middle over empty ground). A
    // point's depth is then its depth from `base` plus d, its offset across does not change, and
    // its offset up loses k * d: each bound on the picture is a lower bound on d.
    const Vector3 base = builder + right * orbiterCenterOffset.x;
    const float k = orbiterCenterOffset.z / plain;
    const float top = tanV * playFitTop, bottom = tanV * playFitBottom;
    float need = plain;
    auto keep = [&](Vector3 p) {
        const Vector3 v = p - base;
        const float depth = Vector3::Dot(v, fwd), across = Vector3::Dot(v, right), high = Vector3::Dot(v, up);
        need = std::max(need, std::fabs(across) / (tanH * playFitWidth) - depth);
        // high - k d <= top (depth + d), and -(high - k d) <= bottom (depth + d).
        need = std::max(need, (high - top * depth) / (k + top));
        if (bottom > k) need = std::max(need, -(high + bottom * depth) / (bottom - k));
    };
    const Vector3 lo = footprint_.Min(), hi = footprint_.Max();
    for (int i = 0; i < 4; ++i) keep({(i & 1) ? hi.x : lo.x, lo.y, (i & 2) ? hi.z : lo.z});
    keep(builder);
    keep(builder + Vector3{0, 1.2f, 0});  // its head
    return std::min(need, std::max(plain, playFitMaxDistance));
}

Quaternion CameraRotationAround::SettledRotation(Vector3 builder) const {
    Vector3 e = GetTransform().EulerAngles();
    if (Vector3::Distance(orbiterCenter, builder) > startRotationRadius)
        e = Quaternion::LookRotation(orbiterCenter - builder, Vector3::Up()).EulerAngles();
    return Quaternion::Euler({xAngle, e.y, 0});
}

Vector3 CameraRotationAround::PlacementFor(Quaternion rotation, Vector3 builder) const {
    // The distance the camera will want once its heading has caught up: measured from the heading
    // it lags with, a builder running round the model pulled the camera far out and back.
    const float distance = PlayDistance(SettledRotation(builder), builder);
    const float plain = radius + addRadius;
    const float along = plain < 0 ? -distance : plain;
    // Higher as it stands farther back (see PlayDistance).
    const float rise = plain < 0 ? orbiterCenterOffset.z * distance / -plain : orbiterCenterOffset.z;
    return builder + rotation * Vector3::Up() * rise + rotation * Vector3::Right() * orbiterCenterOffset.x +
           rotation * Vector3::Forward() * along;
}

void CameraRotationAround::UpdatePosition() {
    flightUnderWay_ = false;  // placed behind the builder: a level (or a revived attempt) is on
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
    flightUnderWay_ = true;
    endCutPositionFrom = GetTransform().Position();
    endCutRotationFrom_ = GetTransform().Rotation();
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
    engine::Bounds model;
    if (endCutFitModel && gp && gp->level && gp->level->ModelBounds(model)) {
        // The stage's backdrop is the world's edge: seen from outside it covers everything.
        engine::Bounds room;
        engine::Transform* backdrop = gp->levelSetting ? gp->levelSetting->GetTransform().Find("Backdrop") : nullptr;
        auto* drawn = backdrop ? backdrop->Owner().GetComponent<engine::MeshRenderer>() : nullptr;
        if (drawn) room = drawn->WorldBounds();
        FitEndCutTo(model, drawn ? &room : nullptr);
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
    if (endFlight && !flightUnderWay_) StartEndCut();
    if (endFlight) EndStep();
    if (gp->isPlaying() && enableCameraRotation) UpdatePositionSlerp();
    if (pc && pc->IsDead() && orbiterObject) FrameTheFall();
    // The finished model is framed whole; during play the builder is often inside it.
    KeepBuilderInSight(pc && orbiterObject && !endFlight);
}

void CameraRotationAround::FitEndCutTo(const engine::Bounds& model, const engine::Bounds* room) {
    auto* cam = Owner().GetComponent<engine::Camera>();
    // Without a picture's shape (nothing drawn) the size's own points stand.
    if (!cam || cam->PixelWidth() <= 0 || cam->PixelHeight() <= 0 || cam->orthographic) return;
    const Vector3 centre = model.center;
    Vector3 away = endCutPositionTo - endCutLookAtPositon;
    if (away.SqrMagnitude() < 1e-6f) away = {0, 1, -1};
    away = away.Normalized();
    const float tanV = std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float tanH = tanV * cam->Aspect();
    const float fitV = Quillon::Library::PlatformUtility::IsLandscape() ? endCutFitHeightLandscape : endCutFitHeight;
    const Quaternion look = Quaternion::LookRotation(-away, Vector3::Up());
    const Vector3 fwd = look * Vector3::Forward(), right = look * Vector3::Right(), up = look * Vector3::Up();
    // How much of the allowed part of the screen the model's corners take from `distance` (1 fills it).
    auto taken = [&](float distance) {
        const Vector3 eye = centre + away * distance;
        float most = 0;
        for (int i = 0; i < 8; ++i) {
            const Vector3 e = model.extents;
            const Vector3 corner = centre + Vector3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z};
            const Vector3 v = corner - eye;
            const float z = std::max(Vector3::Dot(v, fwd), 1e-3f);
            most = std::max(most, std::fabs(Vector3::Dot(v, up)) / z / (tanV * fitV));
            most = std::max(most, std::fabs(Vector3::Dot(v, right)) / z / (tanH * endCutFitWidth));
        }
        return most;
    };
    // The screen size of what is far goes as one over the distance: a few steps settle it.
    float distance = std::max(model.extents.Magnitude(), 1.0f) * 3.0f;
    for (int i = 0; i < 8; ++i) distance = std::clamp(distance * std::clamp(taken(distance), 0.5f, 2.0f), 1.0f, 1000.0f);
    if (room) {
        // Nearer, if need be, to stay well inside it (a little smaller on the screen then).
        const float radius = std::min(room->extents.x, room->extents.z) * 0.88f;
        const float top = room->Max().y - room->extents.y * 0.12f;
        auto inside = [&](Vector3 eye) {
            const Vector3 flat{eye.x - room->center.x, 0, eye.z - room->center.z};
            return flat.Magnitude() <= radius && eye.y <= top;
        };
        while (distance > 1.0f && !inside(centre + away * distance)) distance *= 0.98f;
    }
    endCutLookAtPositon = centre;
    endCutPositionTo = centre + away * distance;
}

void CameraRotationAround::FrameTheFall() {
    auto* cam = Owner().GetComponent<engine::Camera>();
    const float height = Quillon::Library::PlatformUtility::IsLandscape() ? fallViewHeightLandscape : fallViewHeight;
    if (height <= 0 || !cam || cam->orthographic) return;
    engine::Transform& tr = GetTransform();
    // Its body, lying on the ground.
    const Vector3 to = orbiterObject->GetTransform().Position() + Vector3{0, 0.3f, 0} - tr.Position();
    if (to.SqrMagnitude() < 1e-6f) return;
    Vector3 e = Quaternion::LookRotation(to, Vector3::Up()).EulerAngles();
    // Looking at it puts it in the middle; the forward axis goes up (less pitch) by the angle at
    // which a point shows at `height`.
    const float tanV = std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    e.x += std::atan((height * 2 - 1) * tanV) * 180.0f / 3.14159265f;
    e.z = 0;
    tr.SetRotation(Quaternion::Slerp(tr.Rotation(), Quaternion::Euler(e), std::clamp(engine::Time::DeltaTime() * fallTurnSpeed, 0.0f, 1.0f)));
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
        // One eased move from where the play camera stood, turning from its turn toward the model
        // as it goes: no frame of it jumps.
        endCutLerp = true;
        endCutTime += dt * endCutTimeSpeed / std::max(endCutFlightSeconds, 1e-3f);
        const float t = std::clamp(endCutTime, 0.0f, 1.0f);
        const float s = t * t * (3.0f - 2.0f * t);
        const Vector3 p = endCutPositionFrom + (endCutPositionTo - endCutPositionFrom) * s;
        tr.SetPosition(p);
        const Vector3 look = endCutLookAtPositon - p;
        if (look.SqrMagnitude() > 1e-8f)
            tr.SetRotation(Quaternion::Slerp(endCutRotationFrom_, Quaternion::LookRotation(look, Vector3::Up()), s));
        if (t >= 1.0f) hasEndCutMoveEnd = true;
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
