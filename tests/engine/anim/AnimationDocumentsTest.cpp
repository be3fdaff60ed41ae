// Clip and controller documents: what a good one reads as, how keys are sampled, and every kind of
// bad document failing with one problem at the right place; both load from the built-in store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/Anim.h"
#include "engine/assets/AssetTestKit.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"

using namespace engine;
using ::testing::HasSubstr;

namespace {

// Runs one clip document through the reader under a fixed store path, so the tests can check the
// path and the name drawn from it. The text is parsed before the reader sees it, so a case has to
// be well-formed JSON even when it's a bad clip. The reader always gets real strings to fill;
// problem and place are copied out only when the caller passes them.
std::shared_ptr<AnimationClip> ReadClip(const std::string& text, std::string* problem = nullptr,
                                        std::string* place = nullptr) {
    std::string p, w;
    auto clip = AnimationClip::FromJson(Json::parse(text), "Anim/Test/wave", p, w);
    if (problem) *problem = p;
    if (place) *place = w;
    return clip;
}

// Compares by the length of the difference, so the tolerance covers all three axes together rather
// than each one.
bool Near(Vector3 a, Vector3 b, float tol = 1e-4f) { return (a - b).Magnitude() <= tol; }

// Gives an empty string when nothing was logged as an error. A substring check on the result then
// fails with a readable message.
std::string FirstError(const CaptureSink& log) {
    for (const auto& e : log.Entries())
        if (e.level == LogLevel::Error) return e.message;
    return {};
}

}  // namespace

TEST(AnimationClipDocument, ReadsNameLengthLoopAndChannels) {
    // The document leaves out name, length and the first track's interpolation, so the checks
    // below see the defaults. The last key sits at 0.8 in the middle channel, while the first ends
    // at 0.5 and the last at 0.2. A length taken from just the first or last channel would
    // therefore be wrong.
    auto clip = ReadClip(R"({"format": "wirebuild-anim", "version": 1, "loop": true,
        "tracks": [{"path": "Body/ArmL", "euler": [[0, -40, 0, 0], [0.5, 40, 0, 0]]},
                   {"path": "", "interpolation": "linear", "position": [[0, 0, 0, 0], [0.8, 0, 1, 0]],
                    "scale": [[0.2, 2, 2, 2]]}]})");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "wave") << "the name defaults to the store path's last segment";
    EXPECT_EQ(clip->Path(), "Anim/Test/wave");
    EXPECT_FLOAT_EQ(clip->Length(), 0.8f) << "the length defaults to the last key";
    EXPECT_TRUE(clip->IsLooping());
    // Tracks are found by their whole path. The empty path is a track of its own, and "Body" finds
    // nothing although it begins "Body/ArmL".
    ASSERT_NE(clip->FindTrack("Body/ArmL"), nullptr);
    ASSERT_NE(clip->FindTrack(""), nullptr);
    EXPECT_EQ(clip->FindTrack("Body"), nullptr);
    const AnimationTrack& arm = *clip->FindTrack("Body/ArmL");
    // This track names no interpolation, so smooth is the default; the other one asks for linear.
    EXPECT_EQ(arm.interpolation, KeyInterpolation::Smooth);
    // Euler keys end up as quaternions in the rotation channel. The angle between the two is
    // checked, not their components, because a quaternion and its negative are the same turn.
    EXPECT_LT(Quaternion::Angle(arm.rotation[1].value, Quaternion::Euler(40, 0, 0)), 0.01f) << "euler keys in degrees";
    EXPECT_TRUE(clip->FindTrack("")->rotation.empty());
}

TEST(AnimationClipDocument, KeysInterpolateAndHoldAtTheEnds) {
    // The first segment moves only x and the second only y, so sampling the wrong segment shows at
    // once. Linear at 1.5 is halfway from (4, 0, 0) to (4, 2, 0), which gives (4, 1, 0).
    std::vector<VectorKey> keys = {{0.0f, {0, 0, 0}}, {1.0f, {4, 0, 0}}, {2.0f, {4, 2, 0}}};
    // Smooth at a quarter is 3/16 - 2/64 = 0.15625 of the way, where linear would give 0.25. At a
    // half both modes agree, so the quarter is what tells them apart. Step keeps the old value up
    // to 0.99 and takes the new one exactly at its key's time.
    struct Case {
        KeyInterpolation mode;
        float t;
        Vector3 want;
    } cases[] = {
        {KeyInterpolation::Linear, 0.25f, {1, 0, 0}},
        {KeyInterpolation::Linear, 1.5f, {4, 1, 0}},
        {KeyInterpolation::Smooth, 0.25f, {4 * 0.15625f, 0, 0}},  // 3t² - 2t³ at a quarter
        {KeyInterpolation::Smooth, 0.5f, {2, 0, 0}},
        {KeyInterpolation::Step, 0.99f, {0, 0, 0}},
        {KeyInterpolation::Step, 1.0f, {4, 0, 0}},
        {KeyInterpolation::Linear, -1.0f, {0, 0, 0}},  // before the first key: the first value
        {KeyInterpolation::Smooth, 5.0f, {4, 2, 0}},   // after the last: the last value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " at " << c.t);
        // The fallback (9, 9, 9) equals no key, so it would be noticed if it leaked into a sample,
        // even outside the keys' range.
        EXPECT_TRUE(Near(SampleVectorKeys(keys, c.t, c.mode, {9, 9, 9}), c.want));
    }
    EXPECT_TRUE(Near(SampleVectorKeys({}, 0.5f, KeyInterpolation::Linear, {9, 9, 9}), {9, 9, 9})) << "no keys";

    // Rotations have their own sampler; halfway through a 90 degree turn about y is 45 degrees.
    std::vector<RotationKey> turn = {{0, Quaternion::Euler(0, 0, 0)}, {1, Quaternion::Euler(0, 90, 0)}};
    Quaternion half = SampleRotationKeys(turn, 0.5f, KeyInterpolation::Linear, {});
    EXPECT_LT(Quaternion::Angle(half, Quaternion::Euler(0, 45, 0)), 0.01f);
}

TEST(AnimationClipDocument, LoopingClipsWrapAndOthersHold) {
    AnimationClip clip;
    clip.SetLength(0.5f);
    clip.SetLooping(true);
    // 1.2 seconds in a 0.5 second loop is two whole rounds and 0.2 left over. Without looping the
    // same time stops at 0.5.
    EXPECT_NEAR(clip.ClipTime(1.2f), 0.2f, 1e-5f);
    clip.SetLooping(false);
    EXPECT_FLOAT_EQ(clip.ClipTime(1.2f), 0.5f);
    EXPECT_FLOAT_EQ(clip.ClipTime(0.3f), 0.3f);
}

TEST(AnimationClipDocument, BadDocumentsNameTheProblemAndPlace) {
    // The problem is matched as a part of the message, the place exactly. A place is a path into
    // the document: /tracks/0/position/0/3 is the first track's first position key, element 3, the
    // "x". An empty place means the document as a whole. Most cases carry no format or version,
    // which shows that both may be left out. A key past the end is reported at /length, not at the
    // key.
    struct Case {
        const char* doc;
        const char* problem;
        const char* place;
    } cases[] = {
        {R"([1, 2])", "not a JSON object", ""},
        {R"({"format": "wirebuild-prefab"})", "format", "/format"},
        {R"({"version": 2, "length": 1})", "version 1", "/version"},
        {R"({"length": 1, "speed": 2})", "unknown key \"speed\"", "/speed"},
        {R"({"length": -1})", "length", "/length"},
        {R"({"tracks": []})", "no length", ""},
        {R"({"length": 1, "tracks": [{"path": "A", "euler": [[0, 1, 2]]}]})", "a key must be", "/tracks/0/euler/0"},
        {R"({"length": 1, "tracks": [{"path": "A", "position": [[0, 1, 2, "x"]]}]})", "finite", "/tracks/0/position/0/3"},
        {R"({"length": 1, "tracks": [{"path": "A", "scale": [[0.5, 1, 1, 1], [0.5, 2, 2, 2]]}]})", "increase",
         "/tracks/0/scale/1"},
        {R"({"length": 1, "tracks": [{"path": "A", "position": [[2, 1, 1, 1]]}]})", "after the clip's length", "/length"},
        {R"({"length": 1, "tracks": [{"path": "A", "rotation": [[0, 0, 0, 0, 0]]}]})", "must not be zero",
         "/tracks/0/rotation/0"},
        {R"({"length": 1, "tracks": [{"path": "A", "interpolation": "cubic"}]})", "interpolation",
         "/tracks/0/interpolation"},
        {R"({"length": 1, "tracks": [{"path": "A", "bones": 1}]})", "unknown key \"bones\"", "/tracks/0/bones"},
        {R"({"length": 1, "tracks": [{"path": "A"}, {"path": "A"}]})", "second track", "/tracks/1"},
        {R"({"length": 1, "tracks": [{"path": "A", "euler": [[0, 0, 0, 0]], "rotation": [[0, 0, 0, 0, 1]]}]})",
         "either", "/tracks/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        // Declared inside the loop so that a case can't pass on the text left by the one before
        // it.
        std::string problem, place;
        EXPECT_FALSE(ReadClip(c.doc, &problem, &place));
        EXPECT_THAT(problem, HasSubstr(c.problem));
        EXPECT_EQ(place, c.place);
    }
    // A hostile clip can't make the reader hold millions of keys.
    Json many = {{"length", 1}, {"tracks", {{{"path", "A"}, {"position", Json::array()}}}}};
    // The times run from 0 to 0.9998, strictly increasing and inside the length of 1, so the
    // number of keys is the only thing wrong.
    for (int i = 0; i < 5000; ++i) many["tracks"][0]["position"].push_back({i / 5000.0, 0, 0, 0});
    std::string problem, place;
    EXPECT_FALSE(AnimationClip::FromJson(many, "x", problem, place));
    EXPECT_THAT(problem, HasSubstr("more than 4096 keys"));
}

// ---------------------------------------------------------------- controllers

namespace {

// The controller's counterpart of ReadClip, with a stand-alone clip loader so that no store or
// files are needed.
std::shared_ptr<AnimatorController> ReadController(const std::string& text, std::string* problem = nullptr,
                                                   std::string* place = nullptr) {
    std::string p, w;
    // Any path but "missing" yields an empty clip named after it, which lets a test see which clip
    // a state got. Each call makes a new clip, so sharing can't be checked here; the store tests
    // below do that.
    auto loader = [](const std::string& path) -> std::shared_ptr<AnimationClip> {
        if (path == "missing") return nullptr;
        auto c = std::make_shared<AnimationClip>();
        c->SetName(path);
        return c;
    };
    auto c = AnimatorController::FromJson(Json::parse(text), "Anim/Test/Hero", loader, p, w);
    if (problem) *problem = p;
    if (place) *place = w;
    return c;
}

}  // namespace

TEST(AnimatorControllerDocument, StatesFadesAndExitTransitions) {
    // The default state is the second in the list, so falling back to the first would be noticed.
    // The "*" transition to fall comes before the walk to fall pair, so the pair's 0.3 can't win
    // by being listed first.
    auto c = ReadController(R"({"format": "wirebuild-animator", "version": 1, "defaultState": "walk",
        "defaultTransition": 0.25,
        "states": [{"name": "idle", "clip": "a"}, {"name": "walk", "clip": "b", "speed": 2},
                   {"name": "fall", "clip": "c"}, {"name": "hop", "clip": "a"}],
        "transitions": [{"from": "*", "to": "fall", "duration": 0.05},
                        {"from": "walk", "to": "fall", "duration": 0.3},
                        {"from": "hop", "to": "idle", "duration": 0.2, "exitTime": 0.9}]})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Name(), "Hero");
    ASSERT_EQ(c->states.size(), 4u);
    EXPECT_EQ(c->DefaultStateIndex(), 1);
    EXPECT_FLOAT_EQ(c->states[1].speed, 2.0f);
    EXPECT_EQ(c->states[0].clip->Name(), "a");
    EXPECT_EQ(c->FindState("nope"), -1);
    EXPECT_FLOAT_EQ(c->FadeSeconds("walk", "fall"), 0.3f) << "the pair wins";
    EXPECT_FLOAT_EQ(c->FadeSeconds("idle", "fall"), 0.05f) << "then any state";
    EXPECT_FLOAT_EQ(c->FadeSeconds("idle", "walk"), 0.25f) << "then the default";
    // The hop to idle entry has a duration of 0.2, but its exitTime takes it out of this lookup,
    // leaving the default of 0.25.
    EXPECT_FLOAT_EQ(c->FadeSeconds("hop", "idle"), 0.25f) << "an automatic transition is not a requested fade";
    ASSERT_NE(c->ExitTransition("hop"), nullptr);
    EXPECT_FLOAT_EQ(c->ExitTransition("hop")->exitTime, 0.9f);
    // Walk does have a transition, but one without an exitTime, so there is nothing to follow
    // automatically.
    EXPECT_EQ(c->ExitTransition("walk"), nullptr);

    auto plain = ReadController(R"({"states": [{"name": "only", "clip": "a"}]})");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->DefaultStateIndex(), 0) << "the first state without a default";
}

TEST(AnimatorControllerDocument, BadDocumentsNameTheProblemAndPlace) {
    // A missing key is placed at the object that lacks it (/states/0), a bad value at the key
    // itself (/states/0/clip). An exitTime on a "*" transition is placed at "from", since the two
    // can't be combined.
    struct Case {
        const char* doc;
        const char* problem;
        const char* place;
    } cases[] = {
        {R"({"format": "wirebuild-anim"})", "format", "/format"},
        {R"({"layers": []})", "unknown key \"layers\"", "/layers"},
        {R"({"states": [{"clip": "a"}]})", "needs a name", "/states/0"},
        {R"({"states": [{"name": "x"}]})", "needs a clip", "/states/0"},
        {R"({"states": [{"name": "x", "clip": "missing"}]})", "couldn't be loaded", "/states/0/clip"},
        {R"({"states": [{"name": "x", "clip": "a"}, {"name": "x", "clip": "b"}]})", "second state", "/states/1"},
        {R"({"states": [{"name": "x", "clip": "a", "speed": -1}]})", "speed", "/states/0/speed"},
        {R"({"states": [{"name": "x", "clip": "a", "loop": true}]})", "unknown key \"loop\"", "/states/0/loop"},
        {R"({"states": [{"name": "x", "clip": "a"}], "defaultState": "y"})", "no state named \"y\"", "/defaultState"},
        {R"({"states": [{"name": "x", "clip": "a"}], "transitions": [{"from": "x", "to": "z"}]})",
         "no state named \"z\"", "/transitions/0/to"},
        {R"({"states": [{"name": "x", "clip": "a"}], "transitions": [{"from": "q", "to": "x"}]})",
         "no state named \"q\"", "/transitions/0/from"},
        {R"({"states": [{"name": "x", "clip": "a"}], "transitions": [{"from": "*", "to": "x", "exitTime": 1}]})",
         "exit time", "/transitions/0/from"},
        {R"({"states": [{"name": "x", "clip": "a"}], "transitions": [{"from": "x", "to": "x", "duration": "1"}]})",
         "duration", "/transitions/0/duration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        std::string problem, place;
        EXPECT_FALSE(ReadController(c.doc, &problem, &place));
        EXPECT_THAT(problem, HasSubstr(c.problem));
        EXPECT_EQ(place, c.place);
    }
}

// ---------------------------------------------------------------- the store

class AnimationAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AssetSettings s;
        // No worker threads are asked for, so the results and log counts below don't hang on
        // background timing.
        s.workerThreads = 0;
        store = std::make_unique<AssetStore>(content.Resources(), content.Data(), s);
        RegisterAnimationAssetKinds(*store);
        RegisterAnimationAssetKinds(*store);  // twice is harmless
        RegisterAnimationComponents();
    }
    // Members are destroyed in reverse order: the store goes first, then the world, and the
    // content folder last, after the store that was built on it. Keep this order when adding
    // members.
    assets_test::ContentFolder content;
    World world;
    std::unique_ptr<AssetStore> store;
};

TEST_F(AnimationAssetsTest, ControllerClipsAndPrefabComeFromTheStore) {
    // The files refer to each other by store path without the suffix: the prefab names Anim/Hero,
    // and that controller names Anim/wave.
    content.Write("Anim/wave.anim.json", R"({"format": "wirebuild-anim", "version": 1, "length": 1,
        "tracks": [{"path": "Arm", "euler": [[0, 0, 0, 0], [1, 90, 0, 0]]}]})");
    content.Write("Anim/Hero.controller.json",
                  R"({"format": "wirebuild-animator", "version": 1, "states": [{"name": "wave", "clip": "Anim/wave"}]})");
    content.Write("Hero.prefab.json", R"({"format": "wirebuild-prefab", "version": 1,
        "root": {"name": "Hero", "components": [{"type": "Animator", "controller": "Anim/Hero", "speed": 2}],
                 "children": [{"name": "Arm"}]}})");
    // Opened before the first load, so the count at the end covers loading, instantiating and
    // playing.
    ScopedLogCapture log;
    auto prefab = store->Load<Prefab>("Hero");
    ASSERT_TRUE(prefab);
    SceneObject* hero = prefab->Instantiate(world);
    auto* animator = hero->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->controller);
    EXPECT_EQ(animator->controller->Path(), "Anim/Hero");
    // Compares the pointers, so an equal copy of the clip would fail.
    EXPECT_EQ(animator->FindClip("wave"), store->Load<AnimationClip>("Anim/wave")) << "one clip, shared";
    world.Step(0.25);  // the default state starts; at speed 2 half the clip plays
    EXPECT_EQ(animator->CurrentStateName(), "wave");
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
    // The track's path "Arm" matches the prefab's child. Halfway from 0 to 90 degrees is 45, and
    // the default smooth curve also passes through one half there.
    Vector3 arm = hero->GetTransform().Find("Arm")->LocalEulerAngles();
    EXPECT_NEAR(arm.x, 45, 0.1f);
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(AnimationAssetsTest, BrokenFilesGiveOneErrorNamingTheFileAtFault) {
    // The key holds two numbers where a time and three angles are needed.
    content.Write("Anim/bad.anim.json", R"({"length": 1, "tracks": [{"path": "A", "euler": [[0, 1]]}]})");
    content.Write("Anim/UsesBad.controller.json", R"({"states": [{"name": "s", "clip": "Anim/bad"}]})");
    content.Write("Anim/UsesNothing.controller.json", R"({"states": [{"name": "s", "clip": "Anim/none"}]})");
    {
        // Each load has its own capture, so the second count starts from zero.
        ScopedLogCapture log;
        EXPECT_FALSE(store->Load<AnimatorController>("Anim/UsesBad"));
        // Exactly one: the controller that uses the bad clip adds no error of its own, and the
        // message points into the clip's file.
        ASSERT_EQ(log->Count(LogLevel::Error), 1);
        EXPECT_THAT(FirstError(*log), HasSubstr("bad.anim.json"));
        EXPECT_THAT(FirstError(*log), HasSubstr("/tracks/0/euler/0"));
    }
    {
        ScopedLogCapture log;
        EXPECT_FALSE(store->Load<AnimatorController>("Anim/UsesNothing"));
        ASSERT_EQ(log->Count(LogLevel::Error), 1);
        // Here there is no clip file to blame, so the error names the controller and the path it
        // asked for.
        EXPECT_THAT(FirstError(*log), HasSubstr("UsesNothing.controller.json"));
        EXPECT_THAT(FirstError(*log), HasSubstr("Anim/none"));
    }
}
