// The orbit camera on the main camera. During play it keeps the camera behind the builder on the
// line from the builder to the level's centre, at a fixed pitch, so it swings around the level as
// the builder walks; when the level is complete it flies to a framing shot chosen by the level's
// scene size and may then turn slowly around the finished model (or as the player drags).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class CameraRotationAround : public engine::Component {
public:
    bool enableCameraRotation = false;
    engine::Vector3 orbiterCenter;
    engine::SceneObject* orbiterObject = nullptr;
    engine::Vector3 orbiterCenterOffset;
    float radius = 0.0f;
    float xAngle = 0.0f;
    float addRadius = 0.0f;
    float speed = 1.0f;
    engine::Vector3 mVelocity;
    float startRotationRadius = 5.0f;
    float moveSpeed = 1.0f;
    engine::Vector3 endCutLookAtPositonSmall, endCutPositionSmall;
    engine::Vector3 endCutLookAtPositonMid, endCutPositionMid;
    engine::Vector3 endCutLookAtPositonLarge, endCutPositionLarge;
    engine::Vector3 endCutLookAtPositon;
    engine::Vector3 endCutPositionFrom;
    engine::Vector3 endCutPositionTo;
    float endCutTimeSpeed = 1.0f;
    // The end flight: from the play camera's pose, eased at both ends, this long (at endCutTimeSpeed 1).
    float endCutFlightSeconds = 1.2f;
    float endCutDist = 0.0f;
    float endCutTime = 0.0f;
    bool hasEndCutMoveEnd = false;
    bool enableEndAutoRotate = false;
    float endCutAutoRotateAngle = 1.0f;
    float currentEndCutAutoRotateAngle = 0.0f;
    bool enableCutAutoRotateByUser = false;
    bool endCutLerp = false;
    bool hasLastTouchPos = false;
    engine::Vector3 lastTouchPos;
    engine::Vector3 lastMoveDelta;
    float userRotateSpeed = 0.5f;  // degrees of turn per pixel of horizontal drag
    // The camera-turn keys (Q / E, the arrows, A / D, the right stick) stand for a horizontal drag
    // of this many pixels per frame.
    float keyTurnPixels = 6.0f;
    // While a level is played the builder is kept in sight through the model around it: the main
    // camera's see-through cone (engine Camera::seeThroughPoint) is aimed this high above its feet,
    // this wide there. 0 switches it off.
    float seeThroughRadius = 1.5f;
    float seeThroughHeight = 0.6f;
    // The end flight frames the finished model itself: it looks at the middle of the level's
    // blocks, from the direction of the size's end position, at the distance where the model
    // takes at most these parts of the screen (of its half-height from the centre, and of its
    // half-width): the room the clear screen leaves between its header and its buttons, which is
    // more in landscape. The size's fixed points alone framed a tall model under the header. The
    // model is shown big: in portrait it reaches a little behind the header's subtitle and the
    // NEXT button's top edge (the clear screen's veil is light, its buttons draw over it).
    bool endCutFitModel = true;
    float endCutFitHeight = 0.58f;
    float endCutFitHeightLandscape = 0.70f;
    float endCutFitWidth = 0.92f;
    // During play the camera stands back far enough (never nearer than the radius) for the ground
    // the model covers and the builder to take at most these parts of the screen: of its
    // half-width, of its half-height above the centre (the HUD is at the top) and below it. A
    // narrow portrait picture at the radius alone showed a wide model's middle only. Never farther
    // than playFitMaxDistance. playFitFootprint false keeps the plain radius.
    bool playFitFootprint = true;
    float playFitWidth = 0.85f;
    float playFitTop = 0.62f;
    float playFitBottom = 0.85f;
    float playFitMaxDistance = 60.0f;
    // When the builder falls the camera, staying where it is, turns in the second before the
    // failure screen so the builder lies at this height of the picture (0 the bottom, 1 the top),
    // turning this fast (a part of the way per second): in portrait the failure screen's card is
    // high and its buttons low, and the builder used to lie behind them. 0 keeps the view (in
    // landscape the card and buttons stand to the sides).
    float fallViewHeight = 0.48f;
    float fallViewHeightLandscape = 0.0f;
    float fallTurnSpeed = 5.0f;

    void Init();
    void SetOrbiterObject(engine::SceneObject* orbiter);
    // Places the camera at once.
    void UpdatePosition();
    // One smoothing step toward the place behind the builder.
    void UpdatePositionSlerp();
    // Starts the flight to the framing shot of the finished level.
    void StartEndCut();
    // Sets the flight's look-at point and end to frame `model` from the current end position's
    // direction (see endCutFitModel), staying inside `room` (the stage's backdrop) when given;
    // StartEndCut does it with the level's blocks.
    void FitEndCutTo(const engine::Bounds& model, const engine::Bounds* room = nullptr);
    // The ground the model covers (its blocks' bounds, of which the bottom face counts), kept in
    // view during play (see playFitFootprint); none forgets it. The level controller gives the
    // level's as it places the camera; ReturnToRestPose forgets it.
    void SetPlayFootprint(const engine::Bounds* model);
    // How far behind the builder the camera stands when turned to `rotation`.
    float PlayDistance(engine::Quaternion rotation, engine::Vector3 builder) const;
    // The flight has reached its end (the clear screen waits for this).
    bool EndCutFinished() const { return endCutLerp && hasEndCutMoveEnd; }
    // The end flight of this level has begun (at the moment of completion).
    bool EndFlightUnderWay() const { return flightUnderWay_; }
    // Puts the camera back where the scene placed it, the title's framing of its showcase model,
    // and forgets the flight and the smoothing (a level left for the title must not leave the
    // title looking at the empty ground from the play or end pose).
    void ReturnToRestPose();
    engine::Vector3 RestPosition() const { return restPosition_; }
    engine::Quaternion RestRotation() const { return restRotation_; }

    static void Reflect(engine::TypeBuilder<CameraRotationAround>& t);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // The end flight of this level has begun. It begins at the moment of completion: the clear
    // event comes a second later, and until then the end step would fly toward the last level's
    // framing (the origin before the first), diving into the model.
    bool flightUnderWay_ = false;
    engine::Quaternion endCutRotationFrom_ = engine::Quaternion::Identity();  // the play camera's turn as the flight began
    engine::Vector3 restPosition_;
    engine::Quaternion restRotation_ = engine::Quaternion::Identity();
    bool hasFootprint_ = false;
    engine::Bounds footprint_;

    engine::Vector3 PlacementFor(engine::Quaternion rotation, engine::Vector3 builder) const;
    // The rotation the smoothing heads for with the builder at `builder`.
    engine::Quaternion SettledRotation(engine::Vector3 builder) const;
    void EndStep();
    void TurnAround(float degrees);
    void UserTurn();
    // -1..1 from the camera-turn keys and sticks.
    float KeyTurn() const;
    // One step of the turn that shows the fallen builder (see fallViewHeight).
    void FrameTheFall();
    // Aims the camera's see-through at the builder, or switches it off (no builder, the end flight).
    void KeepBuilderInSight(bool on);

};
