// The orbit camera: its placement behind the builder, the swing around the level's centre, the
// end flight's two phases and the turns after it, on the real component driven by frames.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayFixture.h"
#include "engine/core/Geometry.h"
#include "engine/platform/Device.h"
#include "engine/render/Screen.h"

namespace playtest {
namespace {

class CameraRotationAroundTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        AddGround({0, -0.5f, 0}, {80, 1, 80});
        InitLevel();
        camera_->radius = -10;
        camera_->xAngle = 30;
        camera_->endCutFitModel = false;  // the flight's own mechanics, on the size's fixed points
        camera_->orbiterCenter = {0, 0, 0};
    }
    float Heading() const { return camera_->GetTransform().EulerAngles().y; }
    static float AngleDiff(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }
};

TEST_F(CameraRotationAroundTest, PlacesTheCameraBehindTheBuilderFacingTheCentre) {
    engine::SceneObject* b = world_.CreateObject("builder");
    b->GetTransform().SetPosition({10, 0, 0});
    camera_->SetOrbiterObject(b);
    const Vector3 e = camera_->GetTransform().EulerAngles();
    EXPECT_NEAR(e.y, 270, 1e-3f) << "heading -90: facing -x, toward the centre";
    EXPECT_NEAR(e.x, 30, 1e-3f);
    // 10 units behind the builder along its forward axis: above and beyond, on the far side.
    const Vector3 forward = camera_->GetTransform().Forward();
    const Vector3 p = camera_->GetTransform().Position();
    EXPECT_LT(Vector3::Distance(p, Vector3{10, 0, 0} - forward * 10), 1e-3f);
    EXPECT_GT(p.x, 10);
    EXPECT_NEAR(p.y, 5, 1e-3f);
    // The offset moves the camera along its own right and up axes; addRadius adds to the distance.
    camera_->orbiterCenterOffset = {1, 99, 2};
    camera_->addRadius = -2;
    camera_->UpdatePosition();
    const engine::Transform& t = camera_->GetTransform();
    EXPECT_LT(Vector3::Distance(t.Position(), Vector3{10, 0, 0} + t.Up() * 2 + t.Right() * 1 - t.Forward() * 12), 1e-3f);
}

TEST_F(CameraRotationAroundTest, TheCameraSwingsWithABuilderWalkingRoundTheCentreAndStopsTurningInside) {
    engine::SceneObject* b = world_.CreateObject("builder");
    b->GetTransform().SetPosition({10, 0, 0});
    camera_->enableCameraRotation = true;
    camera_->SetOrbiterObject(b);
    Play();
    // A quarter circle at radius 10 over 4 s, then a while standing still.
    for (int i = 0; i <= 200; ++i) {
        float a = 1.5707963f * std::min(i, 200) / 200;
        b->GetTransform().SetPosition({10 * std::cos(a), 0, 10 * std::sin(a)});
        Frame();
    }
    Frames(400);
    // At (0, 0, 10) the camera faces -z (heading 180) from beyond the builder.
    EXPECT_LT(AngleDiff(Heading(), 180), 0.5f) << Heading();
    EXPECT_GT(camera_->GetTransform().Position().z, 12);

    // Inside the 5-unit circle the heading is kept while the position still follows.
    const float kept = Heading();
    b->GetTransform().SetPosition({3, 0, 0});
    const Vector3 target = Vector3{3, 0, 0} - camera_->GetTransform().Forward() * 10;
    const float before = Vector3::Distance(camera_->GetTransform().Position(), target);
    Frames(100);
    EXPECT_LT(AngleDiff(Heading(), kept), 1e-3f);
    EXPECT_LT(Vector3::Distance(camera_->GetTransform().Position(), target), 0.3f * before)
        << "the position follows the builder";
}

TEST_F(CameraRotationAroundTest, ABuilderCrossingTheLineInFrontOfTheCentreTurnsTheCameraTheShortWay) {
    // The levels start the builder in front of the model (-z), where the camera's heading is 0: a
    // step to either side puts the wanted heading just past 0 or just below 360. The camera must
    // turn by those few degrees, never the long way round through 180 (through the model).
    engine::SceneObject* b = world_.CreateObject("builder");
    b->GetTransform().SetPosition({0.5f, 0, -15});
    camera_->speed = 4;  // the main scene's smoothing
    camera_->moveSpeed = 6;
    camera_->enableCameraRotation = true;
    camera_->SetOrbiterObject(b);
    Play();
    float worst = 0, worstRoll = 0;
    for (int i = 0; i < 600; ++i) {
        // Side to side across x = 0, a stride of 3 units each way, for 20 s.
        const float x = 3.0f * std::sin(i * 0.05f);
        b->GetTransform().SetPosition({x, 0, -15});
        Frame();
        worst = std::max(worst, AngleDiff(Heading(), 0));
        worstRoll = std::max(worstRoll, AngleDiff(camera_->GetTransform().EulerAngles().z, 0));
        ASSERT_LT(AngleDiff(Heading(), 0), 90.0f) << "frame " << i << ": the camera came round into the level";
    }
    // atan(3 / 15) is 11.3 degrees.
    EXPECT_LT(worst, 12.0f);
    EXPECT_LT(worstRoll, 0.01f);
}

// Small moves of the builder leave the heading be; past the dead band it turns, easing in, never
// faster than its rate, and settles on the way to the centre; it never rolls.
TEST_F(CameraRotationAroundTest, TheHeadingTurnsOnlyPastItsDeadBandNoFasterThanItsRateAndSettles) {
    engine::SceneObject* b = world_.CreateObject("builder");
    b->GetTransform().SetPosition({0, 0, -15});
    camera_->enableCameraRotation = true;
    camera_->SetOrbiterObject(b);
    Play();
    // Up to 35 degrees round the centre either way, back and forth: the camera does not turn.
    for (int i = 0; i < 300; ++i) {
        const float a = 0.61f * std::sin(i * 0.05f);
        b->GetTransform().SetPosition({15 * std::sin(a), 0, -15 * std::cos(a)});
        Frame();
        ASSERT_LT(AngleDiff(Heading(), 0), 1e-3f) << "frame " << i;
    }
    // A quarter round (the wanted heading 90 away): it turns, at most maxTurnRate a second.
    b->GetTransform().SetPosition({-15, 0, 0});
    float last = Heading(), fastest = 0;
    for (int i = 0; i < 500; ++i) {
        Frame();
        fastest = std::max(fastest, AngleDiff(Heading(), last) / STEP);
        last = Heading();
        ASSERT_LT(AngleDiff(camera_->GetTransform().EulerAngles().z, 0), 1e-3f) << "no roll";
    }
    EXPECT_LE(fastest, camera_->maxTurnRate + 0.01f);
    EXPECT_GT(fastest, camera_->maxTurnRate * 0.9f) << "a long turn goes at its rate";
    EXPECT_LT(AngleDiff(Heading(), 90), camera_->turnSettle + 0.1f) << Heading();
    EXPECT_LT(AngleDiff(camera_->FollowHeading(), Heading()), 1e-3f);
}

// The builder walks with a held key from in front of the model across its middle to beyond: the
// way to the centre turns right round, but the camera stays within heldTurnLimit of the heading
// the press took, so up on the screen stays up the screen; let go, it turns round to the centre.
TEST_F(CameraRotationAroundTest, WhileADirectionIsHeldTheHeadingStaysNearThePressesAndTurnsOnOnceLetGo) {
    AddBuilder({0.3f, 0.5f, -10});
    builder_->enableAxisSteering = true;
    camera_->SetOrbiterObject(&builder_->Owner());
    Play();
    Frames(5);
    const float pressed = Heading();
    In().SimulateKeyDown(engine::KeyCode::UpArrow);
    float farthest = 0;
    for (int i = 0; i < 400; ++i) {  // 8 s at 4 units a second
        Frame();
        farthest = std::max(farthest, AngleDiff(Heading(), pressed));
    }
    EXPECT_GT(BuilderPosition().z, 15) << "it walked across the middle";
    EXPECT_LE(farthest, camera_->heldTurnLimit + 0.01f);
    EXPECT_GT(farthest, camera_->heldTurnLimit - 1) << "it turned as far as a held press allows";
    In().SimulateKeyUp(engine::KeyCode::UpArrow);
    Frames(600);
    const Vector3 b = BuilderPosition();
    const float toCentre = std::atan2(-b.x, -b.z) * 180 / 3.14159265f;
    EXPECT_LT(AngleDiff(Heading(), toCentre), camera_->turnSettle + 0.1f) << "facing the centre from beyond it";
    EXPECT_GT(AngleDiff(Heading(), 0), 170);
}

// The distance follows the wanted one smoothly and with hysteresis: a builder walking to and fro
// at the edge of what the model's footprint needs (which made it pump) moves it a couple of times
// at most. However much room a wide model wants, the builder reads at 48 px or more: in portrait
// the camera comes no farther back than that allows, in landscape (a picture 720 high) it keeps
// its radius and narrows its field of view, which the end flight gives back.
TEST_F(CameraRotationAroundTest, TheDistanceDoesNotPumpAndTheBuilderAlwaysReads) {
    auto* cam = camera_->Owner().GetComponent<engine::Camera>();
    cam->fieldOfView = 50;
    camera_->radius = -12;
    camera_->xAngle = 35;
    camera_->orbiterCenterOffset = {0, 0, 3};
    camera_->enableCameraRotation = true;
    engine::SceneObject* b = world_.CreateObject("builder");
    struct Case {
        const char* what;
        bool landscape;
        engine::Bounds model;
        float z;  // the builder walks to and fro across x = 0 at this z
        int mostReversals;
        bool readable = true;  // false: no limit for the builder's size, the fit alone moves it
    };
    const Case cases[] = {
        {"a cottage in portrait", false, engine::Bounds({0, 2.5f, 0}, {9, 5, 8}), -7, 2},
        {"a car in portrait, the fit alone", false, engine::Bounds({0, 3.5f, 0}, {17, 7, 9}), -6, 2, false},
        {"a cottage in portrait, the fit alone", false, engine::Bounds({0, 2.5f, 0}, {9, 5, 8}), -7, 2, false},
        {"a bridge in portrait", false, engine::Bounds({0, 7.5f, 0}, {29, 15, 9}), -7, 1},
        {"a bridge in landscape", true, engine::Bounds({0, 7.5f, 0}, {29, 15, 9}), -7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::DeviceOptions o;
        o.orientation = c.landscape ? "landscape" : "portrait";
        engine::Device::Configure(o);
        engine::Screen::SetSize(c.landscape ? 1280 : 720, c.landscape ? 720 : 1280);
        camera_->SetPlayFootprint(&c.model);
        camera_->minBuilderPixels = c.readable ? 54.0f : 0.0f;
        b->GetTransform().SetPosition({0, 0, c.z});
        camera_->SetOrbiterObject(b);
        Play();
        Frames(100);  // in from the start's whole-model view
        float last = camera_->FollowDistance(), extreme = last, smallest = 1e9f;
        int trend = 0, reversals = 0;
        for (int i = 0; i < 1000; ++i) {  // 20 s, a stride of 5 units each way
            b->GetTransform().SetPosition({5 * std::sin(i * 0.04f), 0, c.z + 2 * std::sin(i * 0.013f)});
            Frame();
            const float d = camera_->FollowDistance();
            // A change of direction counts once the distance has gone 0.05 back from its last extreme.
            if ((trend > 0 && d > extreme) || (trend < 0 && d < extreme)) {
                extreme = d;
            } else if (std::fabs(d - extreme) > 0.05f) {
                reversals += trend != 0;
                trend = d > extreme ? 1 : -1;
                extreme = d;
            }
            last = d;
            smallest = std::min(smallest, camera_->BuilderPixels());
        }
        EXPECT_LE(reversals, c.mostReversals);
        if (!c.readable) continue;
        EXPECT_GE(smallest, 48.0f);
        EXPECT_LE(last, camera_->ReadableDistance() + 1e-3f);
        if (c.landscape) {
            EXPECT_NEAR(last, 12.0f, 1e-3f) << "the radius kept";
            EXPECT_LT(cam->fieldOfView, 49.0f) << "the view narrowed instead";
            gameplay_->isEndGame = true;
            camera_->StartEndCut();
            EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f) << "the end flight has the scene's own";
            gameplay_->isEndGame = false;
        } else {
            EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f);
        }
        // Not needlessly near either: no more than a little over 48 px where the model wants room.
        EXPECT_LT(smallest, 60.0f);
    }
    camera_->ReturnToRestPose();
    engine::Device::Configure({});
}

// The nearest unbuilt block within reach of the framing, off to the side where a camera straight
// behind the builder would leave it out of the narrow portrait picture, is brought in by sliding
// the camera sideways; the builder stays in the picture.
TEST_F(CameraRotationAroundTest, TheNearestUnbuiltBlockBesideTheBuilderIsBroughtIntoThePicture) {
    auto* cam = camera_->Owner().GetComponent<engine::Camera>();
    cam->fieldOfView = 50;
    camera_->radius = -12;
    camera_->xAngle = 35;
    camera_->orbiterCenterOffset = {0, 0, 3};
    camera_->enableCameraRotation = true;
    engine::DeviceOptions o;
    o.orientation = "portrait";
    engine::Device::Configure(o);
    engine::Screen::SetSize(720, 1280);
    // The builder in front of the model (heading 0), a block 7.5 units to its right.
    AddBlock({7.5f, 0.5f, -9});
    InitLevel();
    engine::SceneObject* b = world_.CreateObject("builder");
    b->GetTransform().SetPosition({0, 0, -9});
    camera_->SetOrbiterObject(b);
    Play();
    Frames(150);
    EXPECT_TRUE(camera_->InPicture({7.5f, 0.5f, -9}));
    EXPECT_TRUE(camera_->InPicture({0, 0, -9}));
    EXPECT_TRUE(camera_->InPicture({0, 1.1f, -9}));
    const Vector3 straight = Vector3{0, 0, -9} + camera_->GetTransform().Up() * (3 * camera_->FollowDistance() / 12) -
                             camera_->GetTransform().Forward() * camera_->FollowDistance();
    EXPECT_GT(Vector3::Dot(camera_->GetTransform().Position() - straight, camera_->GetTransform().Right()), 0.1f)
        << "slid to the right";
    engine::Device::Configure({});
}

TEST_F(CameraRotationAroundTest, TheEndFlightEasesOutOfThePlayPoseAndReportsItsEnd) {
    AddBuilder({10, 0.5f, 0});
    camera_->SetOrbiterObject(&builder_->Owner());
    camera_->endCutPositionMid = {0, 20, -20};
    camera_->endCutLookAtPositonMid = {0, 2, 0};
    camera_->endCutPositionSmall = {0, 9, -9};
    gameplay_->sceneSize = "M";
    Play();
    const Vector3 fromPos = camera_->GetTransform().Position(), fromFwd = camera_->GetTransform().Forward();
    gameplay_->isEndGame = true;
    camera_->StartEndCut();
    EXPECT_EQ(camera_->endCutPositionTo, Vector3(0, 20, -20));
    EXPECT_FALSE(camera_->EndCutFinished());
    int frames = 0;
    float worstTurn = 0;
    Vector3 lastFwd = fromFwd;
    for (; frames < 200 && !camera_->hasEndCutMoveEnd; ++frames) {
        Frame(1.0 / 30);
        const Vector3 fwd = camera_->GetTransform().Forward();
        worstTurn = std::max(worstTurn, std::acos(std::clamp(Vector3::Dot(fwd, lastFwd), -1.0f, 1.0f)) * 57.29578f);
        lastFwd = fwd;
        if (frames == 0) {
            // The first frame barely leaves the play camera's pose: no jump toward the model.
            EXPECT_LT(Vector3::Distance(camera_->GetTransform().Position(), fromPos), 0.1f);
            EXPECT_GT(Vector3::Dot(fwd, fromFwd), 0.999f);
        }
    }
    // 1.2 s at 30 frames a second, turning smoothly all the way.
    EXPECT_NEAR(frames, 36, 1);
    EXPECT_LT(worstTurn, 5.0f);
    EXPECT_TRUE(camera_->hasEndCutMoveEnd);
    EXPECT_TRUE(gameplay_->EndCutFinished());
    EXPECT_LT(Vector3::Distance(camera_->GetTransform().Position(), {0, 20, -20}), 1e-3f);
    // Arrived, it looks at the look-at point.
    const Vector3 toTarget = (Vector3{0, 2, 0} - camera_->GetTransform().Position()).Normalized();
    EXPECT_GT(Vector3::Dot(camera_->GetTransform().Forward(), toTarget), 0.9999f);

    // Any other size flies to the Small position with the look-at point left as it was.
    gameplay_->sceneSize = "XL";
    camera_->StartEndCut();
    EXPECT_EQ(camera_->endCutPositionTo, Vector3(0, 9, -9));
    EXPECT_EQ(camera_->endCutLookAtPositon, Vector3(0, 2, 0));
}

TEST_F(CameraRotationAroundTest, TheCameraSeesTheBuilderThroughTheModelWhilePlayingButFramesTheFinishedModelWhole) {
    AddBuilder({10, 0.5f, 0});
    camera_->SetOrbiterObject(&builder_->Owner());
    auto* cam = camera_->Owner().GetComponent<engine::Camera>();
    ASSERT_NE(cam, nullptr);
    Play();
    Frames(3);
    const Vector3 feet = builder_->GetTransform().Position();
    EXPECT_FLOAT_EQ(cam->seeThroughRadius, camera_->seeThroughRadius);
    EXPECT_LT(Vector3::Distance(cam->seeThroughPoint, feet + Vector3{0, camera_->seeThroughHeight, 0}), 0.05f);
    EXPECT_NEAR(cam->seeThroughFloor, feet.y + 0.05f, 0.05f);
    // The end flight shows the whole model.
    gameplay_->isEndGame = true;
    camera_->StartEndCut();
    Frame();
    EXPECT_EQ(cam->seeThroughRadius, 0.0f);
    // Back at the title: off too.
    gameplay_->isEndGame = false;
    Frame();
    EXPECT_GT(cam->seeThroughRadius, 0.0f);
    camera_->ReturnToRestPose();
    EXPECT_EQ(cam->seeThroughRadius, 0.0f);
}

TEST_F(CameraRotationAroundTest, TheFlightSetsOffForTheLevelsFramingTheMomentTheLevelIsComplete) {
    // The clear event (and its StartEndCut) comes a second after completion; until then the camera
    // used to fly toward the origin (no flight had set its targets yet), into the model's base.
    AddBuilder({10, 0.5f, 0});
    camera_->SetOrbiterObject(&builder_->Owner());
    camera_->endCutPositionSmall = {0, 20, -20};
    camera_->endCutLookAtPositonSmall = {0, 2, 0};
    gameplay_->sceneSize = "S";
    Play();
    const float before = Vector3::Distance(camera_->GetTransform().Position(), {0, 20, -20});
    gameplay_->isEndGame = true;  // completion
    float nearestOrigin = 1e9f;
    for (int i = 0; i < 30; ++i) {
        Frame(1.0 / 30);
        nearestOrigin = std::min(nearestOrigin, camera_->GetTransform().Position().Magnitude());
    }
    EXPECT_EQ(camera_->endCutPositionTo, Vector3(0, 20, -20));
    EXPECT_LT(Vector3::Distance(camera_->GetTransform().Position(), {0, 20, -20}), 0.5f * before);
    EXPECT_GT(nearestOrigin, 10.0f) << "the camera dove toward the origin";
    // The clear event's start carries on from where the camera is: no jump.
    const Vector3 at = camera_->GetTransform().Position();
    camera_->StartEndCut();
    Frame(1.0 / 30);
    EXPECT_LT(Vector3::Distance(camera_->GetTransform().Position(), at), 1.0f);
    for (int i = 0; i < 100 && !camera_->hasEndCutMoveEnd; ++i) Frame(1.0 / 30);
    EXPECT_TRUE(camera_->EndCutFinished());
    EXPECT_LT(Vector3::Distance(camera_->GetTransform().Position(), {0, 20, -20}), 1e-3f);
}

TEST_F(CameraRotationAroundTest, TheEndFramingFitsTheFinishedModelBetweenTheClearScreensHeaderAndButtons) {
    auto* cam = camera_->Owner().GetComponent<engine::Camera>();
    cam->fieldOfView = 50;
    struct Case {
        bool landscape;
        engine::Bounds model;
    };
    const Case cases[] = {
        {false, engine::Bounds({0, 8, 0}, {9, 16, 9})},    // tall and narrow, like the tree
        {false, engine::Bounds({0, 3, 0}, {17, 6, 17})},   // wide and low
        {true, engine::Bounds({0, 8, 0}, {9, 16, 9})},
        {true, engine::Bounds({1, 5, -2}, {29, 10, 25})},  // a large stage's model, off the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.landscape ? "landscape" : "portrait");
        engine::DeviceOptions o;
        o.orientation = c.landscape ? "landscape" : "portrait";
        engine::Device::Configure(o);
        engine::Screen::SetSize(c.landscape ? 1280 : 720, c.landscape ? 720 : 1280);
        camera_->endCutLookAtPositon = {0, 4, 0};
        camera_->endCutPositionTo = {18, 23.2f, -30};
        camera_->FitEndCutTo(c.model);
        EXPECT_LT(Vector3::Distance(camera_->endCutLookAtPositon, c.model.center), 1e-4f);
        // From the size's direction.
        const Vector3 away = (camera_->endCutPositionTo - c.model.center).Normalized();
        EXPECT_GT(Vector3::Dot(away, Vector3{18, 19.2f, -30}.Normalized()), 0.9999f);
        engine::Transform& t = camera_->GetTransform();
        t.SetPosition(camera_->endCutPositionTo);
        t.LookAt(camera_->endCutLookAtPositon);
        const float fitV = c.landscape ? camera_->endCutFitHeightLandscape : camera_->endCutFitHeight;
        float mostV = 0, mostH = 0;
        for (int i = 0; i < 8; ++i) {
            const Vector3 e = c.model.extents;
            const Vector3 p = cam->WorldToViewportPoint(
                c.model.center + Vector3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z});
            mostV = std::max(mostV, std::fabs(p.y * 2 - 1));
            mostH = std::max(mostH, std::fabs(p.x * 2 - 1));
        }
        EXPECT_LE(mostV, fitV + 1e-3f);
        EXPECT_LE(mostH, camera_->endCutFitWidth + 1e-3f);
        EXPECT_GT(std::max(mostV / fitV, mostH / camera_->endCutFitWidth), 0.97f) << "as large as it may be";
    }
    // Inside the stage's backdrop (from outside, its far side would cover the whole picture): a
    // tall model in portrait wants the camera some 38 units away; this backdrop is 30 across its
    // middle.
    engine::Device::Configure({});
    engine::Screen::SetSize(720, 1280);
    const engine::Bounds tall({0, 8, 0}, {9, 16, 9}), room({0, 4, 0}, {60, 84, 60});
    camera_->endCutLookAtPositon = {0, 4, 0};
    camera_->endCutPositionTo = {18, 23.2f, -30};
    camera_->FitEndCutTo(tall);
    const float free = Vector3::Distance(camera_->endCutPositionTo, tall.center);
    camera_->endCutLookAtPositon = {0, 4, 0};
    camera_->endCutPositionTo = {18, 23.2f, -30};
    camera_->FitEndCutTo(tall, &room);
    const Vector3 eye = camera_->endCutPositionTo;
    EXPECT_LE(Vector3(eye.x, 0, eye.z).Magnitude(), 30 * 0.88f + 1e-3f);
    EXPECT_GT(Vector3(eye.x, 0, eye.z).Magnitude(), 30 * 0.8f) << "no nearer than it must";
    EXPECT_LT(Vector3::Distance(eye, tall.center), free);
}

// The distance is the one the camera wants once its heading has caught up: a builder running round
// the model used to pull the lagging camera far out (the model off to the side wanted more room).
TEST_F(CameraRotationAroundTest, ABuilderRunningRoundTheModelDoesNotPullTheCameraFarOut) {
    auto* cam = camera_->Owner().GetComponent<engine::Camera>();
    cam->fieldOfView = 50;
    camera_->radius = -12;
    camera_->xAngle = 35;
    camera_->orbiterCenterOffset = {0, 0, 3};
    camera_->speed = 4;  // the main scene's smoothing
    camera_->moveSpeed = 6;
    camera_->enableCameraRotation = true;
    engine::DeviceOptions o;
    o.orientation = "portrait";
    engine::Device::Configure(o);
    engine::Screen::SetSize(720, 1280);
    const engine::Bounds model({0, 4, 0}, {17, 8, 17});
    camera_->SetPlayFootprint(&model);
    engine::SceneObject* b = world_.CreateObject("builder");
    b->GetTransform().SetPosition({0, 0, -12});
    camera_->SetOrbiterObject(b);
    Play();
    // Half a circle at radius 12 in 1.5 s, a run the heading's smoothing lags behind.
    float farthest = 0, settled = 0;
    for (int i = 0; i <= 75; ++i) {
        const float a = 3.14159265f * i / 75;
        const Vector3 at{12 * std::sin(a), 0, -12 * std::cos(a)};
        b->GetTransform().SetPosition(at);
        Frame();
        farthest = std::max(farthest, Vector3::Distance(camera_->GetTransform().Position(), at));
        const float heading = std::atan2(-at.x, -at.z) * 180 / 3.14159265f;
        settled = std::max(settled, camera_->PlayDistance(engine::Quaternion::Euler({35, heading, 0}), at));
    }
    EXPECT_GT(settled, 12.5f) << "the model wants more room than the radius here";
    // Camera to builder: the distance behind it and a quarter of that up.
    EXPECT_LT(farthest, std::hypot(settled, settled / 4) * 1.05f);
    engine::Device::Configure({});
}

// In a narrow portrait picture the radius alone showed a wide model's middle only: an attempt
// starts with the camera standing back until the whole model and the builder fit the picture, and
// no farther than it must (a small model in landscape keeps the radius). Play then comes in to the
// builder (see TheDistanceDoesNotPumpAndTheBuilderAlwaysReads).
TEST_F(CameraRotationAroundTest, AnAttemptStartsWithTheWholeModelAndTheBuilderInThePicture) {
    auto* cam = camera_->Owner().GetComponent<engine::Camera>();
    cam->fieldOfView = 50;
    camera_->radius = -12;
    camera_->xAngle = 35;
    camera_->orbiterCenterOffset = {0, 0, 3};
    engine::SceneObject* b = world_.CreateObject("builder");
    struct Case {
        const char* what;
        bool landscape;
        engine::Bounds model;
        Vector3 builder;
        bool standsBack;  // farther than the radius
    };
    const Case cases[] = {
        {"a car in portrait, from its front", false, engine::Bounds({0, 4, 0}, {17, 8, 9}), {0, 0, -6}, true},
        {"a bridge in portrait, from its side", false, engine::Bounds({0, 7.5f, 0}, {29, 15, 9}), {12, 0, -10}, true},
        {"a builder inside the model", false, engine::Bounds({0, 4, 0}, {17, 8, 17}), {2, 0, 1}, true},
        {"a cottage in landscape", true, engine::Bounds({0, 2.5f, 0}, {9, 5, 8}), {0, 0, -6}, true},
        {"a low flower bed in landscape", true, engine::Bounds({0, 0.5f, 0}, {9, 1, 8}), {0, 0, -6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::DeviceOptions o;
        o.orientation = c.landscape ? "landscape" : "portrait";
        engine::Device::Configure(o);
        engine::Screen::SetSize(c.landscape ? 1280 : 720, c.landscape ? 720 : 1280);
        b->GetTransform().SetPosition(c.builder);
        camera_->SetPlayFootprint(&c.model);
        camera_->SetOrbiterObject(b);
        const engine::Transform& t = camera_->GetTransform();
        // The view an attempt starts with: the whole model and the builder.
        const float distance = camera_->StartDistance(t.Rotation(), c.builder);
        // Still behind the builder on its line to the centre, only farther, and higher by as much, so
        // the builder keeps its place low in the picture.
        EXPECT_LT(Vector3::Distance(t.Position(), c.builder + t.Up() * (3 * distance / 12) - t.Forward() * distance), 1e-3f);
        EXPECT_NEAR(cam->WorldToViewportPoint(c.builder).y, 0.5f - 0.5f * (3.0f / 12) / std::tan(25 * 3.14159265f / 180),
                    1e-3f);
        if (c.standsBack)
            EXPECT_GT(distance, 12.5f);
        else
            EXPECT_NEAR(distance, 12.0f, 1e-4f);
        const Vector3 lo = c.model.Min(), hi = c.model.Max();
        float mostH = 0, mostTop = 0, mostBottom = 0;
        for (int i = 0; i < 10; ++i) {
            const Vector3 p = i < 8 ? Vector3{(i & 1) ? hi.x : lo.x, (i & 4) ? hi.y : lo.y, (i & 2) ? hi.z : lo.z}
                                    : c.builder + Vector3{0, i == 8 ? 0.0f : 1.2f, 0};
            const Vector3 v = cam->WorldToViewportPoint(p);
            SCOPED_TRACE(i);
            EXPECT_GT(v.z, 0) << "in front of the camera";
            EXPECT_LE(std::fabs(v.x * 2 - 1), camera_->playFitWidth + 1e-3f);
            EXPECT_LE(v.y * 2 - 1, camera_->playFitTop + 1e-3f) << "clear of the HUD";
            EXPECT_GE(v.y * 2 - 1, -camera_->playFitBottom - 1e-3f);
            mostH = std::max(mostH, std::fabs(v.x * 2 - 1) / camera_->playFitWidth);
            mostTop = std::max(mostTop, (v.y * 2 - 1) / camera_->playFitTop);
            mostBottom = std::max(mostBottom, (1 - v.y * 2) / camera_->playFitBottom);
        }
        if (c.standsBack) EXPECT_GT(std::max({mostH, mostTop, mostBottom}), 0.99f) << "no farther than it must";
    }
    // Never beyond the most it may stand back, and a plain radius once the level is gone.
    engine::Device::Configure({});
    engine::Screen::SetSize(720, 1280);
    camera_->SetPlayFootprint(&cases[1].model);
    b->GetTransform().SetPosition(cases[1].builder);
    camera_->playFitMaxDistance = 20;
    EXPECT_NEAR(camera_->PlayDistance(camera_->GetTransform().Rotation(), b->GetTransform().Position()), 20.0f, 1e-4f);
    camera_->ReturnToRestPose();
    EXPECT_NEAR(camera_->PlayDistance(camera_->GetTransform().Rotation(), b->GetTransform().Position()), 12.0f, 1e-4f);
}

TEST_F(CameraRotationAroundTest, AfterTheFlightItTurnsADegreeAFrameAndADragSteersTheTurn) {
    AddBuilder({10, 0.5f, 0});
    camera_->SetOrbiterObject(&builder_->Owner());
    camera_->endCutPositionSmall = {0, 10, -10};
    camera_->enableEndAutoRotate = true;
    gameplay_->sceneSize = "S";
    Play();
    gameplay_->isEndGame = true;
    camera_->StartEndCut();
    for (int i = 0; i < 100 && !camera_->hasEndCutMoveEnd; ++i) Frame(1.0 / 30);
    ASSERT_TRUE(camera_->hasEndCutMoveEnd);

    // Automatic: one degree per frame about the look-at point, whatever the frame time.
    float h = Heading();
    Frame(1.0 / 30);
    EXPECT_NEAR(std::remainder(Heading() - h, 360.0f), 1.0f, 1e-3f);
    h = Heading();
    Frame(1.0 / 10);
    EXPECT_NEAR(std::remainder(Heading() - h, 360.0f), 1.0f, 1e-3f);

    // The player's turn: a drag of -20 pixels in one frame turns by -1 + (-20 x 0.5) = -11 degrees,
    // and the automatic turn then goes on at -1 degree per frame.
    camera_->enableCutAutoRotateByUser = true;
    In().SimulatePointerDown({400, 600});
    Frame(1.0 / 30);
    h = Heading();
    In().SimulatePointerMove({380, 600});
    Frame(1.0 / 30);
    EXPECT_NEAR(std::remainder(Heading() - h, 360.0f), -11.0f, 1e-2f);
    In().SimulatePointerUp();
    Frame(1.0 / 30);
    h = Heading();
    Frame(1.0 / 30);
    EXPECT_NEAR(std::remainder(Heading() - h, 360.0f), -1.0f, 1e-3f);
    EXPECT_EQ(camera_->currentEndCutAutoRotateAngle, -1);

    // The camera-turn keys turn as a steady drag does: E to the right.
    In().SimulateKeyDown(engine::KeyCode::E);
    Frame(1.0 / 30);
    h = Heading();
    Frame(1.0 / 30);
    EXPECT_NEAR(std::remainder(Heading() - h, 360.0f), 1 + camera_->keyTurnPixels * camera_->userRotateSpeed, 1e-2f);
    EXPECT_EQ(camera_->currentEndCutAutoRotateAngle, 1);
}

// It stays where it was and turns within the second before the failure screen so the fallen
// builder lies clear of that screen: in portrait between its card (high) and its buttons (low),
// where it used to lie behind them; in landscape low, under the card and buttons beside the middle.
TEST_F(CameraRotationAroundTest, OnDeathTheCameraStaysWhereItWasAndShowsTheFallenBuilder) {
    auto* cam = camera_->Owner().GetComponent<engine::Camera>();
    cam->fieldOfView = 50;
    // The main scene's placement: the builder low in the picture.
    camera_->radius = -12;
    camera_->xAngle = 35;
    camera_->orbiterCenterOffset = {0, 0, 3};
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        engine::DeviceOptions o;
        o.orientation = landscape ? "landscape" : "portrait";
        engine::Device::Configure(o);
        engine::Screen::SetSize(landscape ? 1280 : 720, landscape ? 720 : 1280);
        AddBuilder({10, 0.5f, 0});
        camera_->enableCameraRotation = true;
        camera_->SetOrbiterObject(&builder_->Owner());
        camera_->endCutPositionSmall = {0, 30, -30};
        gameplay_->isEndGame = false;
        Play();
        Frames(10);
        const Vector3 body = builder_->GetTransform().Position() + Vector3{0, 0.3f, 0};
        const float before = cam->WorldToViewportPoint(body).y;
        builder_->Die();
        gameplay_->isEndGame = true;
        const Vector3 p = camera_->GetTransform().Position();
        const engine::Quaternion r = camera_->GetTransform().Rotation();
        Frames(50);  // the failure event comes a second after the fall
        EXPECT_LT(Vector3::Distance(camera_->GetTransform().Position(), p), 1e-4f);
        const Vector3 seen = cam->WorldToViewportPoint(body);
        if (!landscape) EXPECT_LT(before, 0.4f) << "behind the buttons while playing";
        EXPECT_GT(engine::Quaternion::Angle(camera_->GetTransform().Rotation(), r), 1e-3f) << "it turned";
        EXPECT_NEAR(seen.y, landscape ? camera_->fallViewHeightLandscape : camera_->fallViewHeight, 0.01f);
        EXPECT_NEAR(seen.x, 0.5f, 0.01f);
        EXPECT_NEAR(camera_->GetTransform().EulerAngles().z, 0.0f, 0.01f) << "no roll";
        world_.DestroyImmediate(&builder_->Owner());
        builder_ = nullptr;
    }
    engine::Device::Configure({});
}

}  // namespace
}  // namespace playtest
