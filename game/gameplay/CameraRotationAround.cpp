#include "game/gameplay/CameraRotationAround.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
constexpr float DEG = 3.14159265f / 180.0f;

// Critically damped smoothing of one value toward `target` over about `smoothTime` seconds, the
// velocity carried from step to step; it never overshoots a still target.
float SmoothTowards(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(smoothTime, 1e-4f);
    const float omega = 2.0f / smoothTime, x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // No overshoot past a target it was heading for.
    const bool up = target > current;
    if ((up && out > target) || (!up && out < target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

float HeadingOf(Vector3 look) { return Quaternion::LookRotation(look, Vector3::Up()).EulerAngles().y; }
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
        .Field("fallTurnSpeed", &CameraRotationAround::fallTurnSpeed)
        .Field("turnDeadBand", &CameraRotationAround::turnDeadBand)
        .Field("turnSettle", &CameraRotationAround::turnSettle)
        .Field("turnGain", &CameraRotationAround::turnGain)
        .Field("maxTurnRate", &CameraRotationAround::maxTurnRate)
        .Field("turnAcceleration", &CameraRotationAround::turnAcceleration)
        .Field("heldTurnLimit", &CameraRotationAround::heldTurnLimit)
        .Field("distanceSmoothTime", &CameraRotationAround::distanceSmoothTime)
        .Field("introSmoothTime", &CameraRotationAround::introSmoothTime)
        .Field("distanceHysteresis", &CameraRotationAround::distanceHysteresis)
        .Field("distanceInDelay", &CameraRotationAround::distanceInDelay)
        .Field("minBuilderPixels", &CameraRotationAround::minBuilderPixels)
        .Field("builderHeight", &CameraRotationAround::builderHeight)
        .Field("frameBlockWithin", &CameraRotationAround::frameBlockWithin)
        .Field("panSmoothTime", &CameraRotationAround::panSmoothTime);
}

void CameraRotationAround::OnCreate() {
    restPosition_ = GetTransform().Position();
    restRotation_ = GetTransform().Rotation();
}

engine::Camera* CameraRotationAround::OwnCamera() const { return Owner().GetComponent<engine::Camera>(); }

void CameraRotationAround::RestoreFieldOfView() {
    engine::Camera* cam = OwnCamera();
    if (cam && narrowedFrom_ > 0) cam->fieldOfView = narrowedFrom_;
    narrowedFrom_ = 0;
}

void CameraRotationAround::FitFieldOfViewForPlay() {
    RestoreFieldOfView();
    engine::Camera* cam = OwnCamera();
    const float plain = -(radius + addRadius);
    const float readable = ReadableDistance();
    if (!cam || !std::isfinite(readable) || readable >= plain) return;
    // The builder's size on the screen goes as 1 / (distance tan(fov / 2)).
    const float tanV = std::tan(cam->fieldOfView * 0.5f * DEG) * readable / plain;
    narrowedFrom_ = cam->fieldOfView;
    cam->fieldOfView = 2.0f * std::atan(tanV) / DEG;
}

void CameraRotationAround::ReturnToRestPose() {
    GetTransform().SetPosition(restPosition_);
    GetTransform().SetRotation(restRotation_);
    mVelocity = {};
    addRadius = 0;
    flightUnderWay_ = false;
    following_ = false;
    RestoreFieldOfView();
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

float CameraRotationAround::PlayDistance(Quaternion rotation, Vector3 builder, const Vector3* alsoKeep) const {
    return FitDistance(rotation, builder, alsoKeep, false);
}

float CameraRotationAround::StartDistance(Quaternion rotation, Vector3 builder) const {
    return FitDistance(rotation, builder, nullptr, true);
}

float CameraRotationAround::FitDistance(Quaternion rotation, Vector3 builder, const Vector3* alsoKeep, bool wholeModel) const {
    const float plain = -(radius + addRadius);
    auto* cam = Owner().GetComponent<engine::Camera>();
    // A camera placed in front of the builder (a positive radius) or without a picture keeps it.
    if (!playFitFootprint || (!hasFootprint_ && !alsoKeep) || plain <= 0 || !cam || cam->orthographic || cam->PixelWidth() <= 0 ||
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
    if (hasFootprint_)
        for (int i = 0; i < (wholeModel ? 8 : 4); ++i) keep({(i & 1) ? hi.x : lo.x, (i & 4) ? hi.y : lo.y, (i & 2) ? hi.z : lo.z});
    keep(builder);
    keep(builder + Vector3{0, 1.2f, 0});  // its head
    if (alsoKeep) keep(*alsoKeep);
    return std::min(need, std::max(plain, playFitMaxDistance));
}

float CameraRotationAround::ReadableDistance() const {
    auto* cam = Owner().GetComponent<engine::Camera>();
    const float plain = -(radius + addRadius);
    if (!cam || cam->orthographic || cam->PixelWidth() <= 0 || cam->PixelHeight() <= 0 || minBuilderPixels <= 0 || plain <= 0)
        return std::numeric_limits<float>::infinity();
    const float h = float(cam->PixelHeight()), shortSide = float(std::min(cam->PixelWidth(), cam->PixelHeight()));
    const float need = minBuilderPixels * shortSide / 720.0f;
    const float tanV = std::tan(cam->fieldOfView * 0.5f * DEG);
    // The builder stands below the picture's middle by k (its height over the builder per unit of
    // distance): seen from there a standing height h takes h (cos p - k sin p) / distance of the
    // picture's half-height tanV, p the pitch.
    const float k = orbiterCenterOffset.z / plain;
    const float seen = builderHeight * (std::cos(xAngle * DEG) - k * std::sin(xAngle * DEG));
    return std::max(seen * h / (2.0f * tanV * need), 2.0f);
}

float CameraRotationAround::BuilderPixels() const {
    auto* cam = Owner().GetComponent<engine::Camera>();
    if (!cam || !orbiterObject || cam->PixelHeight() <= 0) return 0;
    const Vector3 feet = orbiterObject->GetTransform().Position();
    const Vector3 a = cam->WorldToScreenPoint(feet), b = cam->WorldToScreenPoint(feet + Vector3{0, builderHeight, 0});
    if (a.z <= 0 || b.z <= 0) return 0;
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool CameraRotationAround::InPicture(Vector3 world) const {
    auto* cam = Owner().GetComponent<engine::Camera>();
    if (!cam) return false;
    const Vector3 v = cam->WorldToViewportPoint(world);
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

Vector3 CameraRotationAround::PlacementFor(Quaternion rotation, Vector3 builder, float distance, float pan) const {
    const float plain = radius + addRadius;
    // A camera placed in front of the builder (a positive radius) keeps that place.
    if (plain >= 0)
        return builder + rotation * Vector3::Up() * orbiterCenterOffset.z + rotation * Vector3::Right() * orbiterCenterOffset.x +
               rotation * Vector3::Forward() * plain;
    // Higher as it stands farther back (see PlayDistance).
    const float rise = orbiterCenterOffset.z * distance / -plain;
    return builder + rotation * Vector3::Up() * rise + rotation * Vector3::Right() * (orbiterCenterOffset.x + pan) -
           rotation * Vector3::Forward() * distance;
}

void CameraRotationAround::UpdatePosition() {
    flightUnderWay_ = false;  // placed behind the builder: a level (or a revived attempt) is on
    if (!orbiterObject) return;
    const Vector3 b = orbiterObject->GetTransform().Position();
    Vector3 look = orbiterCenter - b;
    look.y = 0;
    heading_ = NearZero(look) ? GetTransform().EulerAngles().y : HeadingOf(look);
    RestoreFieldOfView();
    turnRate_ = 0;
    turning_ = false;
    const Quaternion r = Quaternion::Euler({xAngle, heading_, 0});
    // The start of an attempt shows the model whole; play then eases in to the builder.
    distance_ = distanceGoal_ = StartDistance(r, b);
    distanceVelocity_ = nearerFor_ = nearerMost_ = 0;
    pan_ = panVelocity_ = 0;
    following_ = true;
    GetTransform().SetRotation(r);
    GetTransform().SetPosition(PlacementFor(r, b, distance_, pan_));
}

void CameraRotationAround::TurnTowardTheCentre(Vector3 b, float dt) {
    Vector3 look = orbiterCenter - b;
    look.y = 0;
    float delta = 0;
    if (look.Magnitude() > startRotationRadius) {
        delta = engine::Mathf::DeltaAngle(heading_, HeadingOf(look));
        // Small moves of the builder leave the camera be; once it turns it goes all the way.
        if (std::fabs(delta) > turnDeadBand) turning_ = true;
        if (std::fabs(delta) < turnSettle) turning_ = false;
    } else {
        turning_ = false;  // near the centre the way to it says nothing
    }
    const float wanted = turning_ ? std::clamp(delta * turnGain, -maxTurnRate, maxTurnRate) : 0.0f;
    turnRate_ += std::clamp(wanted - turnRate_, -turnAcceleration * dt, turnAcceleration * dt);
    heading_ += turnRate_ * dt;
    // A held direction keeps its meaning: the camera stays near the heading it was given at the
    // press (angles wrap, so the limit is taken on the near side).
    auto* pc = orbiterObject->GetComponent<PlayerController>();
    if (pc && pc->IsSteering()) {
        const float held = pc->SteeringHeading();
        const float off = engine::Mathf::DeltaAngle(held, heading_);
        if (std::fabs(off) > heldTurnLimit) {
            heading_ = held + std::copysign(heldTurnLimit, off);
            turnRate_ = 0;
        }
    }
    heading_ = engine::Mathf::Repeat(heading_, 360.0f);
}

float CameraRotationAround::PanFor(Quaternion rotation, Vector3 b, Vector3 block) const {
    auto* cam = Owner().GetComponent<engine::Camera>();
    if (!cam || cam->orthographic || cam->PixelWidth() <= 0 || cam->PixelHeight() <= 0) return 0;
    const float tanH = std::tan(cam->fieldOfView * 0.5f * DEG) * cam->Aspect() * playFitWidth;
    const Vector3 eye = PlacementFor(rotation, b, distance_, 0);
    const Vector3 fwd = rotation * Vector3::Forward(), right = rotation * Vector3::Right();
    // Each point allows the slides that keep it within the picture's sides at its depth.
    float lo = -1e9f, hi = 1e9f;
    for (const Vector3& p : {b, block}) {
        const Vector3 v = p - eye;
        const float depth = Vector3::Dot(v, fwd), across = Vector3::Dot(v, right);
        if (depth <= 0.5f) continue;
        lo = std::max(lo, across - tanH * depth);
        hi = std::min(hi, across + tanH * depth);
    }
    // No slide both fit: the builder comes first (a slide of none keeps it in the middle).
    if (lo > hi) return 0;
    return std::clamp(0.0f, lo, hi);
}

void CameraRotationAround::UpdatePositionSlerp() {
    if (!orbiterObject) return;
    if (!following_) {
        UpdatePosition();
        return;
    }
    const float dt = engine::Time::DeltaTime();
    engine::Transform& tr = GetTransform();
    const Vector3 b = orbiterObject->GetTransform().Position();
    if (dt > 0) TurnTowardTheCentre(b, dt);
    const Quaternion r = Quaternion::Euler({xAngle, heading_, 0});
    FitFieldOfViewForPlay();

    GamePlay* gp = GamePlay::GetCurrentInstance();
    Vector3 block;
    const bool hasBlock = gp && gp->level && frameBlockWithin > 0 && gp->level->NearestUnbuilt(b, frameBlockWithin, block);
    // Readability first: the builder never shrinks below its size, whatever else wants room.
    const float wanted = std::min(PlayDistance(r, b, hasBlock ? &block : nullptr), ReadableDistance());
    // Out at once when more is wanted; in only once less has been wanted for a while, and then
    // only to the most wanted meanwhile: a builder walking to and fro holds it where it is.
    if (wanted > distanceGoal_ * (1.0f - distanceHysteresis)) {
        distanceGoal_ = std::max(distanceGoal_, wanted);
        nearerFor_ = 0;
        nearerMost_ = 0;
    } else if (dt > 0) {
        nearerFor_ += dt;
        nearerMost_ = std::max(nearerMost_, wanted);
        if (nearerFor_ >= distanceInDelay) {
            distanceGoal_ = std::min(nearerMost_ * (1.0f + distanceHysteresis * 0.5f), ReadableDistance());
            nearerFor_ = 0;
            nearerMost_ = 0;
        }
    }
    // Coming in to where the builder reads (the start's whole-model view) does not wait.
    distanceGoal_ = std::min(distanceGoal_, ReadableDistance());
    if (dt > 0) {
        const float smoothing = distance_ > ReadableDistance() ? introSmoothTime : distanceSmoothTime;
        distance_ = SmoothTowards(distance_, distanceGoal_, distanceVelocity_, smoothing, dt);
        pan_ = SmoothTowards(pan_, hasBlock ? PanFor(r, b, block) : 0.0f, panVelocity_, panSmoothTime, dt);
    }
    tr.SetRotation(r);
    tr.SetPosition(PlacementFor(r, b, distance_, pan_));
}

void CameraRotationAround::OnLateUpdate() {
    // The builder's body moves in the physics step after the one that placed the camera, one or
    // two steps a frame: placed again where the builder now stands, it holds still in the picture
    // instead of shaking by a step's walk from frame to frame.
    GamePlay* gp = GamePlay::GetCurrentInstance();
    if (!following_ || !orbiterObject || !gp || !gp->isPlaying() || gp->isEndGame) return;
    const Quaternion r = Quaternion::Euler({xAngle, heading_, 0});
    GetTransform().SetRotation(r);
    GetTransform().SetPosition(PlacementFor(r, orbiterObject->GetTransform().Position(), distance_, pan_));
}

void CameraRotationAround::StartEndCut() {
    flightUnderWay_ = true;
    RestoreFieldOfView();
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
