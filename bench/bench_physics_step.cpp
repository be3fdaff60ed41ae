// The fixed step with the builder walking over a registered level of 1,000, 10,000 and 100,000
// blocks: a kinematic body with a solid capsule and a trigger capsule (its building range) walking
// a circle on top of the first piece, the trigger meeting the blocks it passes (the same blocks in
// every level: the rest of the level only rests). Resting blocks should cost
// nothing per step, however many there are. Goal: the 100,000-block step at most 2x the
// 1,000-block step.
// Run: build/<dir>/bench/bench_physics_step
#include <algorithm>
#include <cstdio>

#include "BenchGame.h"

using namespace benchgame;

namespace {

class RangeCounter : public Component {
public:
    int entered = 0;
    void OnTriggerEnter(Collider&) override { ++entered; }
};

// The builder's path: a circle of radius 3 on top of the first piece (a 10 x 10 x 10 cube of
// blocks, the same in every level), one lap in 500 steps; its range reaches the top layers.
Vector3 WalkAt(int step) {
    const float a = float(step) * 6.2831853f / 500.0f;
    return {5.0f + 3.0f * std::cos(a), 11.0f, 5.0f + 3.0f * std::sin(a)};
}

struct StepCost {
    double seconds = 0;
    int entered = 0;
};

StepCost WalkingStep(Game& game, int blocks) {
    game.MakeLevel(blocks);
    SceneObject* builder = game.world.CreateObject("Builder");
    builder->GetTransform().SetPosition(WalkAt(0));
    auto* body = builder->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    auto* solid = builder->AddComponent<CapsuleCollider>();
    solid->SetRadius(0.4f);
    solid->SetHeight(1.6f);
    SceneObject* magnet = game.world.CreateObject("Magnet", &builder->GetTransform());
    auto* range = magnet->AddComponent<CapsuleCollider>();
    range->SetRadius(2.5f);
    range->SetHeight(6.0f);
    range->SetIsTrigger(true);
    auto* counter = magnet->AddComponent<RangeCounter>();
    int step = 0;
    for (; step < 50; ++step) {  // settle: statics placed, the first blocks met
        body->MovePosition(WalkAt(step));
        game.world.Step(0.02);
    }
    std::vector<double> runs;
    for (int r = 0; r < 7; ++r) {
        const int steps = 200;
        auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i, ++step) {
            body->MovePosition(WalkAt(step));
            game.world.Step(0.02);  // one fixed step per frame
        }
        runs.push_back(Seconds(t) / steps);
    }
    std::sort(runs.begin(), runs.end());
    StepCost c{runs[runs.size() / 2], counter->entered};
    game.world.DestroyImmediate(builder);
    game.DropLevel();
    return c;
}

}  // namespace

int main() {
    Game game(true, false);
    StepCost costs[3];
    const int sizes[3] = {1000, 10000, 100000};
    for (int i = 0; i < 3; ++i) {
        costs[i] = WalkingStep(game, sizes[i]);
        std::printf("%6d blocks: %.1f us per step with the builder walking, %d blocks entered its range\n", sizes[i],
                    costs[i].seconds * 1e6, costs[i].entered);
    }
    std::printf("step 10k / 1k blocks: %.2fx\n", costs[1].seconds / costs[0].seconds);
    const bool pass = Verdict("step 100k / 1k blocks", costs[2].seconds / costs[0].seconds, 2.0, "x");
    return pass ? 0 : 1;
}
