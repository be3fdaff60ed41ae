// Drives the game in the test's own process the way a person would: a script of steps run one per
// frame (each waits until it reports done), input through the input service's synthetic events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/MainProcessManager.h"

namespace e2etest {

using namespace engine;

// A script of steps run one per frame until each reports done; input queued in a step reaches the
// game at the next frame, like a device's.
class Driver : public System {
public:
    using Step = std::function<bool(World&)>;
    std::vector<Step> steps;
    size_t next = 0;
    int frames = 0;

    void BeginFrame() override {
        ++frames;
        World& w = World::Current();
        while (next < steps.size() && steps[next](w)) ++next;
        if (next == steps.size()) w.RequestQuit();
    }
    bool Finished() const { return next == steps.size(); }

    void Then(Step s) { steps.push_back(std::move(s)); }
    // Lets `n` whole frames pass (counted from the frame after this step is reached).
    void WaitFrames(int n) {
        auto start = std::make_shared<int>(-1);
        Then([this, start, n](World&) {
            if (*start < 0) *start = frames;
            return frames - *start >= n;
        });
    }
    void WaitForState(const std::string& state) {
        Then([state](World&) {
            auto* m = Quillon::Library::MainProcessManager::Current();
            return m && m->CurrentStateName() == state;
        });
    }
    // Presses and releases the primary pointer on the middle of an active, clickable button.
    void Click(std::string path) {
        Then([path](World& w) {
            SceneObject* o = w.Find(path);
            auto* b = o ? o->GetComponent<Button>() : nullptr;
            if (!b || !o->ActiveInHierarchy() || !b->IsActiveAndEnabled()) return false;
            Input::Current()->SimulatePointerDown(o->GetComponent<RectTransform>()->WorldRect().Center());
            return true;
        });
        Then([](World&) {
            Input::Current()->SimulatePointerUp();
            return true;
        });
        WaitFrames(2);
    }
};

}  // namespace e2etest
