// The orbit camera on the main camera. During play it follows the builder from behind and above, at
// a fixed pitch, looking past it toward the level's centre; it turns round the level only slowly
// and for a reason (the builder has gone well round the model: a dead band, a bounded turn rate),
// and never so far while a direction is held that the held direction would turn against the
// player. Its distance fits the model around the builder and the nearest unbuilt block, smoothed
// and with hysteresis, but never so far that the builder reads smaller than minBuilderPixels. When
// the level is complete it flies to a framing shot of the finished model and may then turn slowly
// around it (or as the player drags).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Camera;
}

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
    // landscape the card stands left of the middle and the buttons right of it, both in the upper
    // two thirds, so the builder goes low, under them).
    float fallViewHeight = 0.48f;
    float fallViewHeightLandscape = 0.17f;
    float fallTurnSpeed = 5.0f;
    // Following in play. The heading the camera wants looks from the builder toward the centre; it
    // starts turning only once that is more than turnDeadBand degrees away and stops within
    // turnSettle of it, easing in (turnAcceleration) at turnGain per second of the angle left, never
    // faster than maxTurnRate degrees a second. While the builder is steered the heading stays
    // within heldTurnLimit of the one the drag or key press took, so the held direction never turns
    // by more than that on the screen. (speed, moveSpeed and mVelocity are the smoothing of an
    // earlier follow; they are read from documents but no longer used in play.)
    float turnDeadBand = 40.0f;
    float turnSettle = 0.5f;
    float turnGain = 1.2f;
    float maxTurnRate = 30.0f;
    float turnAcceleration = 60.0f;
    float heldTurnLimit = 45.0f;
    // The distance follows the one wanted (the footprint, the builder and the nearest unbuilt block
    // within frameBlockWithin units fitting the picture) critically damped over distanceSmoothTime
    // seconds; it goes out as soon as more is wanted, and in only once the wanted distance has been
    // distanceHysteresis (a part) nearer for distanceInDelay seconds, then to the most wanted in
    // that time, so a builder walking to and fro never pumps it. Coming in from farther than the
    // builder reads (the whole-model view an attempt starts with) goes at once, over about
    // introSmoothTime seconds.
    float distanceSmoothTime = 0.8f;
    float introSmoothTime = 0.25f;
    float distanceHysteresis = 0.12f;
    float distanceInDelay = 2.5f;
    float frameBlockWithin = 8.0f;
    // Never so far that the builder, builderHeight tall, is shorter than minBuilderPixels on a
    // screen whose short side is 720 pixels (as many more on a bigger one). Where that would be
    // nearer than the radius (a landscape picture is only 720 high), the camera keeps the radius
    // and narrows its field of view instead (the scene's own again for the start's view, the end
    // flight and the title).
    float minBuilderPixels = 54.0f;
    float builderHeight = 1.1f;
    // The camera slides sideways (over panSmoothTime seconds) when the nearest unbuilt block would
    // be out of the picture's side with the builder in the middle.
    float panSmoothTime = 0.6f;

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
    // How far behind the builder the camera must stand when turned to `rotation` for the model's
    // footprint, the builder and `alsoKeep` (when given) to fit the picture (at most
    // playFitMaxDistance).
    float PlayDistance(engine::Quaternion rotation, engine::Vector3 builder, const engine::Vector3* alsoKeep = nullptr) const;
    // The same for the whole model (its top too) and the builder: the view an attempt starts with.
    float StartDistance(engine::Quaternion rotation, engine::Vector3 builder) const;
    // The farthest the camera may stand in play for the builder to read at minBuilderPixels.
    float ReadableDistance() const;
    // The builder's height on the screen in pixels (feet to head), 0 without a picture.
    float BuilderPixels() const;
    // Whether a world point is in front of the camera and inside the picture.
    bool InPicture(engine::Vector3 world) const;
    // The heading the follow has (degrees) and the distance it stands at.
    float FollowHeading() const { return heading_; }
    float FollowDistance() const { return distance_; }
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
    void OnLateUpdate() override;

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

    // Follow state (see turnDeadBand and distanceSmoothTime).
    bool following_ = false;
    float heading_ = 0, turnRate_ = 0;
    bool turning_ = false;
    float distance_ = 0, distanceGoal_ = 0, distanceVelocity_ = 0;
    float nearerFor_ = 0, nearerMost_ = 0;  // how long less has been wanted, and the most meanwhile
    float pan_ = 0, panVelocity_ = 0;
    float narrowedFrom_ = 0;  // the camera's own field of view while play narrows it (0: not narrowed)

    engine::Camera* OwnCamera() const;
    // The scene's field of view back, or in play the narrower one the builder reads at.
    void RestoreFieldOfView();
    void FitFieldOfViewForPlay();

    float FitDistance(engine::Quaternion rotation, engine::Vector3 builder, const engine::Vector3* alsoKeep, bool wholeModel) const;
    engine::Vector3 PlacementFor(engine::Quaternion rotation, engine::Vector3 builder, float distance, float pan) const;
    void TurnTowardTheCentre(engine::Vector3 builder, float dt);
    // The sideways slide that keeps `block` in the picture beside the builder.
    float PanFor(engine::Quaternion rotation, engine::Vector3 builder, engine::Vector3 block) const;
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
