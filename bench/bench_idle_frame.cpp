// An idle frame of a registered level: 1,000 blocks against 100,000, with physics and the counting
// renderer on (the engine's whole frame without a GPU: world update, fixed steps, the level's
// instanced draw queued and counted) and the builder standing on the level. Nothing moves, so a
// level at rest should cost its draws only. Goal: the 100,000-block frame at most 1.5x the 1,000-block frame.
// Then the same frames drawn with OpenGL offscreen at 720x1280 (the camera over the whole of the
// larger level, the same for both). Goal: the drawn 100,000-block frame at most 2x the 1,000-block one.
// Run: build/<dir>/bench/bench_idle_frame
#include <algorithm>
#include <cstdio>

#include "BenchGame.h"

using namespace benchgame;

namespace {

struct FrameCost {
    double seconds = 0;
    int drawCalls = 0, instances = 0, copied = 0, culled = 0;
};

// The median of several runs of many frames, so one slow moment does not decide.
FrameCost IdleFrame(Game& game, int blocks, int runsOf = 300) {
    game.MakeLevel(blocks);
    // The builder, standing on the first piece: a kinematic body with its solid capsule and the
    // trigger capsule of its building range over the blocks below.
    SceneObject* builder = game.world.CreateObject("Builder");
    builder->GetTransform().SetPosition({5, 11, 5});
    builder->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* solid = builder->AddComponent<CapsuleCollider>();
    solid->SetRadius(0.4f);
    solid->SetHeight(1.6f);
    auto* range = game.world.CreateObject("Magnet", &builder->GetTransform())->AddComponent<CapsuleCollider>();
    range->SetRadius(2.5f);
    range->SetHeight(6.0f);
    range->SetIsTrigger(true);
    for (int i = 0; i < 10; ++i) game.Frame();  // first frames: statics placed, hooks learnt, uploads
    std::vector<double> runs;
    for (int r = 0; r < 7; ++r) {
        const int frames = runsOf;
        auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) game.Frame();
        runs.push_back(Seconds(t) / frames);
    }
    std::sort(runs.begin(), runs.end());
    FrameCost c;
    c.seconds = runs[runs.size() / 2];
    const RenderStats& s = game.GetRenderer()->LastFrame();
    c.drawCalls = s.drawCalls;
    c.instances = s.instances;
    c.copied = s.copiedInstances;
    c.culled = s.culled;
    game.world.DestroyImmediate(builder);
    game.DropLevel();
    return c;
}

void Print(const char* what, int blocks, const FrameCost& c) {
    std::printf("%s %6d blocks: %.1f us per idle frame, %d draws of %d instances (%d left out), %d matrices copied\n",
                what, blocks, c.seconds * 1e6, c.drawCalls, c.instances, c.culled, c.copied);
}

}  // namespace

int main() {
    bool pass = true;
    {
        Game game;
        FrameCost small = IdleFrame(game, 1000), large = IdleFrame(game, 100000);
        Print("counted", 1000, small);
        Print("counted", 100000, large);
        pass &= Verdict("idle frame 100k / 1k blocks", large.seconds / small.seconds, 1.5, "x");
    }
    {
        Game game(true, true, true);
        if (!game.GetRenderer()->HasGl()) {
            std::printf("FAIL: no OpenGL context for the drawn frames\n");
            return 1;
        }
        FrameCost small = IdleFrame(game, 1000, 5), large = IdleFrame(game, 100000, 5);
        Print("drawn  ", 1000, small);
        Print("drawn  ", 100000, large);
        pass &= Verdict("drawn idle frame 100k / 1k blocks", large.seconds / small.seconds, 2.0, "x");
    }
    return pass ? 0 : 1;
}
