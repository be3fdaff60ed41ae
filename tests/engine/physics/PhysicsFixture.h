// A world with a physics service, stepped by whole fixed steps, and a component that writes down
// every physics event its object receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace physics_test {

using namespace engine;

// Seconds per fixed step. The fixture passes it both as the clock's fixed step and as the frame
// time, so a speed of 5 moves a body 5 * 0.02 = 0.1 per step.
constexpr float STEP = 0.02f;

// Keeps events in the order they arrive and knows the other side only by its object's name, so
// objects sharing a name are counted together.
class Recorder : public Component {
public:
    struct Entry {
        std::string what;   // "enter", "stay", "leave", "start", "keep", "end"
        std::string other;  // the other collider's object
        int step;
    };
    std::vector<Entry> log;
    // Points at the fixture's own counter, so steps noted by different recorders can be compared.
    // While it is null, entries carry step 0.
    const int* stepCounter = nullptr;

    // An empty other matches events with any object.
    int Count(const std::string& what, const std::string& other = "") const {
        int n = 0;
        for (const Entry& e : log)
            if (e.what == what && (other.empty() || e.other == other)) ++n;
        return n;
    }
    // The events about one other object, in order, without repeats of stay/keep.
    std::string Story(const std::string& other) const {
        std::string s;
        std::string last;
        for (const Entry& e : log) {
            if (e.other != other) continue;
            // Entries about other objects were skipped before this point, so they do not break up
            // a run: enter, stay, stay, leave reads "enter stay leave". Other repeats are kept, so
            // a doubled "enter" shows up in the story.
            if ((e.what == "stay" || e.what == "keep") && last == e.what) continue;
            if (!s.empty()) s += " ";
            s += e.what;
            last = e.what;
        }
        return s;
    }
    // Gives -1 when no such event was logged.
    int FirstStep(const std::string& what, const std::string& other) const {
        for (const Entry& e : log)
            if (e.what == what && e.other == other) return e.step;
        return -1;
    }

    void OnTriggerEnter(Collider& o) override { Add("enter", o); }
    void OnTriggerStay(Collider& o) override { Add("stay", o); }
    void OnTriggerLeave(Collider& o) override { Add("leave", o); }
    void OnContactStart(Collider& o) override { Add("start", o); }
    void OnContactKeep(Collider& o) override { Add("keep", o); }
    void OnContactEnd(Collider& o) override { Add("end", o); }

private:
    // The name is copied when the event arrives, so the log can be read without touching the other
    // object again.
    void Add(const char* what, Collider& o) { log.push_back({what, o.Owner().Name(), stepCounter ? *stepCounter : 0}); }
};

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    PhysicsWorld physics;
    int step = 0;

    PhysicsTest() {
        world.AddSystem(&physics);
        world.GetClock().fixedDeltaTime = STEP;
        // Without gravity a body moves only as the test drives it; a test about falling sets its
        // own.
        physics.SetGravity({0, 0, 0});
    }

    // Frames of exactly one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the world steps, so events of the first step carry 1, not 0.
            ++step;
            world.Step(STEP);
        }
    }

    // The position is set after parenting and is in world space: a child placed at x = 30 under a
    // parent at x = 30 stays at 30.
    SceneObject* Object(const std::string& name, Vector3 position, Transform* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent);
        o->GetTransform().SetPosition(position);
        return o;
    }
    // Adds no Rigidbody, so the collider counts as a static until the test gives its object one.
    BoxCollider* Box(SceneObject* o, Vector3 size = {1, 1, 1}, bool trigger = false) {
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return b;
    }
    SceneObject* StaticBox(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}, bool trigger = false) {
        SceneObject* o = Object(name, position);
        Box(o, size, trigger);
        return o;
    }
    Recorder* Record(SceneObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->stepCounter = &step;
        return r;
    }
};

}  // namespace physics_test
