// A component that writes "<label>.<hook>" into a journal for every lifecycle hook and can run an
// action inside any of them; the scene tests read the journal to check order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace scenetest {

using Journal = std::vector<std::string>;

class Probe : public engine::Component {
public:
    using Action = std::function<void(Probe&)>;
    explicit Probe(std::string label = "probe", Journal* journal = nullptr) : label(std::move(label)), journal(journal) {}

    std::string label;
    Journal* journal;  // none: the fixture's journal (copies made by cloning write there too)
    bool silent = false;
    static inline Journal* defaultJournal = nullptr;
    Action onCreate, onEnable, onDisable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy;
    bool journalFixed = true;  // fixed steps can be left out of the journal
    int updates = 0;

    static void Reflect(engine::TypeBuilder<Probe>& t) { t.Field("label", &Probe::label); }

protected:
    void OnCreate() override { Hook("create", onCreate); }
    void OnEnable() override { Hook("enable", onEnable); }
    void OnDisable() override { Hook("disable", onDisable); }
    void OnStart() override { Hook("start", onStart); }
    void OnUpdate() override {
        ++updates;
        Hook("update", onUpdate);
    }
    void OnFixedUpdate() override {
        if (journalFixed) Hook("fixed", onFixedUpdate);
        else if (onFixedUpdate) onFixedUpdate(*this);
    }
    void OnLateUpdate() override { Hook("late", onLateUpdate); }
    void OnDestroy() override { Hook("destroy", onDestroy); }

private:
    void Hook(const char* what, const Action& action) {
        Journal* j = journal ? journal : defaultJournal;
        if (j && !silent) j->push_back(label + "." + what);
        if (action) action(*this);
    }
};

// A world whose fixed step is long enough never to run unless a test asks for it.
class SceneTest : public ::testing::Test {
public:
    SceneTest() {
        world.GetClock().fixedDeltaTime = 1000.0f;
        Probe::defaultJournal = &journal;
    }
    ~SceneTest() override { Probe::defaultJournal = nullptr; }

    Probe* AddProbe(engine::SceneObject* o, const std::string& label) { return o->AddComponent<Probe>(label, &journal); }
    engine::SceneObject* Make(const std::string& name, engine::Transform* parent = nullptr) {
        return world.CreateObject(name, parent);
    }
    // Steps one frame and returns the journal written during it.
    Journal Frame(double seconds = 1.0 / 30) {
        journal.clear();
        world.Step(seconds);
        return Take();
    }
    Journal Take() {
        Journal j;
        j.swap(journal);
        return j;
    }

    Journal journal;  // before the world: the world's tear-down still writes to it
    engine::World world;
};

}  // namespace scenetest
