/*
 * Checks how blocks sharing a mesh and material are packed into fixed-size matrix arrays, and what
 * each array costs in draws. A block enters by Add, which finds the group by mesh id and material
 * id and writes the block's world matrix into a slot; later calls hide that slot, re-read it or
 * move the block to another group. The shared fixture queues the arrays and steps a small world,
 * so the tests can compare the slots with the renderer's counts for that same frame. Slots follow
 * a moved block only after a re-read, so the tests move first, re-read next and look last.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/geometry/GpuInstance.h"
#include "game/geometry/GpuReflush.h"

using namespace engine;
using Quillon::Library::GpuInstance;
using Quillon::Library::GpuMaterialGroup;
using Quillon::Library::GpuReflush;

namespace {

// A world with the counting renderer and a camera, so submitted draws are counted as drawn. The
// camera stands far back, seeing every block the tests place (up to 1,100 along x).
struct Level {
    Level() {
        RendererOptions o;
        o.allowGl = false;
        renderer = std::make_unique<Renderer>(o);
        world.AddSystem(renderer.get());
        auto* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({550, 0, -5000});
        camera = cam->AddComponent<Camera>();
        // The camera is 5000 units back from the blocks, so the far plane has to lie well beyond
        // that or nothing would be counted as drawn.
        camera->farClipPlane = 100000;
    }
    // The camera at the origin looking down +z, seeing a small part of the world.
    void CloseCamera() {
        // Only position and range change; the camera was never turned, so it still faces +z and
        // blocks at negative z are behind it.
        camera->GetTransform().SetPosition({0, 0, 0});
        camera->farClipPlane = 1000;
    }
    // The world only holds a plain pointer to the renderer, and the renderer, declared after the
    // world, is destroyed before it. Taking it out here keeps the world from holding a dead system
    // while it is torn down.
    ~Level() { world.RemoveSystem(renderer.get()); }

    SceneObject* Block(Vector3 pos, const std::string& name = "block") {
        auto* o = world.CreateObject(name);
        o->GetTransform().SetPosition(pos);
        return o;
    }
    // The level's after-update draw, then the frame's render.
    RenderStats Frame() {
        // Queue first, then step: the renderer draws during the step, so arrays queued afterwards
        // would be missing from the counts returned here.
        gpu.Render();
        world.Step(1.0 / 30.0);
        return renderer->LastFrame();
    }
    // Both lookups go by instance id, so the pair must have been added before. The result is the
    // live group, and later additions and removals show through the same reference.
    GpuMaterialGroup& Group(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat) {
        auto* mg = gpu.FindMeshGroup(mesh->GetInstanceId());
        EXPECT_TRUE(mg);
        auto* g = mg->FindMaterialGroup(mat->GetInstanceId());
        EXPECT_TRUE(g);
        return *g;
    }
    // Returns a reference into the live array, not a snapshot. A test that needs the earlier
    // matrix must copy it before making the change.
    const Matrix4x4& SlotOf(GpuMaterialGroup& g, int list, int index) { return g.listDataArray[list]->arrMatrices[index]; }

    World world;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
    GpuInstance gpu;
    std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive("Cube");
    std::shared_ptr<Material> wire = std::make_shared<Material>(Shader::Find("Wirebuild/Wireframe"), "Wire");
    std::shared_ptr<Material> roof = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"), "Roof");
};

}  // namespace

TEST(GpuInstance, ArraysHold1022MatricesAndEachArrayIsOneDraw) {
    Level l;
    // The blocks run from x = 0 to 1021, with the camera near the middle at 550.
    for (int i = 0; i < 1022; ++i) l.gpu.Add(l.cube, l.wire, l.Block({float(i), 0, 0}));
    GpuMaterialGroup& g = l.Group(l.cube, l.wire);
    ASSERT_EQ(g.listDataArray.size(), 1u);
    EXPECT_EQ(g.currentDataArray->count, 1022);
    // A full array does not open the next one by itself: there is still a single array here, and
    // the second appears with block 1023.
    EXPECT_TRUE(g.currentDataArray->isFull());
    EXPECT_EQ(l.Frame().drawCalls, 1);

    auto* extra = l.Block({5, 6, 7}, "b1023");
    l.gpu.Add(l.cube, l.wire, extra);
    ASSERT_EQ(g.listDataArray.size(), 2u);
    EXPECT_EQ(g.listDataArrayIndex, 1);
    EXPECT_EQ(g.currentDataArray, g.listDataArray[1].get());
    // The record, found by the block's instance id, says where its matrix lives: array 1, slot 0
    // for the first block past the limit.
    const auto* d = g.mapData.at(extra->GetInstanceId());
    EXPECT_EQ(d->listIndex, 1);
    EXPECT_EQ(d->arrIndex, 0);
    EXPECT_EQ(l.SlotOf(g, 1, 0).GetPosition(), Vector3(5, 6, 7));
    RenderStats s = l.Frame();
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.instances, 1023);
}

TEST(GpuInstance, DrawCallsAreTheSumOfCeilingsOverMeshMaterialPairs) {
    struct Case {
        int wire, roof, slope;
        // Each pair rounds up on its own. 1023 wire blocks need 2 arrays and 2044 roof blocks
        // exactly 2, which makes 4; in the last row 3000 needs 3, since two arrays hold 2044 and
        // 956 are left over.
        int draws;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {1022, 1, 0, 2}, {1023, 2044, 0, 4}, {3000, 10, 1023, 3 + 1 + 2}};
    for (const Case& c : cases) {
        Level l;
        // The slope shares the roof material but is another mesh, so its blocks never fill up the
        // cube's arrays.
        auto slope = Mesh::CreatePrimitive("Slope");
        for (int i = 0; i < c.wire; ++i) l.gpu.Add(l.cube, l.wire, l.Block({0, 0, 0}));
        for (int i = 0; i < c.roof; ++i) l.gpu.Add(l.cube, l.roof, l.Block({0, 0, 0}));
        for (int i = 0; i < c.slope; ++i) l.gpu.Add(slope, l.roof, l.Block({0, 0, 0}));
        RenderStats s = l.Frame();
        EXPECT_EQ(s.drawCalls, c.draws) << c.wire << "/" << c.roof << "/" << c.slope;
        EXPECT_EQ(s.instances, c.wire + c.roof + c.slope);
    }
}

TEST(GpuInstance, RemovalHidesTheSlotAndAdditionsAppendWhileRecordsAreReused) {
    Level l;
    auto* a = l.Block({1, 2, 3}, "a");
    // A turn and a scale other than 1 give the matrix recognisable values, so the check that
    // removal leaves them alone means something.
    a->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    a->GetTransform().SetLocalScale({2, 2, 2});
    auto* b = l.Block({4, 5, 6}, "b");
    l.gpu.Add(l.cube, l.wire, a);
    l.gpu.Add(l.cube, l.wire, b);
    GpuMaterialGroup& g = l.Group(l.cube, l.wire);
    // A copy on purpose, because the removal below overwrites this very slot.
    Matrix4x4 before = l.SlotOf(g, 0, 0);
    GpuMaterialGroup::Data* recordOfA = g.mapData.at(a->GetInstanceId());

    l.gpu.Remove(l.cube->GetInstanceId(), l.wire->GetInstanceId(), a);
    const Matrix4x4& hidden = l.SlotOf(g, 0, 0);
    EXPECT_EQ(hidden.GetPosition(), Vector3(0, 10000, 0));
    // Elements 0 to 11 are the three columns of rotation and scale, and the position sits in 12 to
    // 14. Hiding a block rewrites the position alone.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(hidden.m[i], before.m[i]) << "rotation and scale stay";
    EXPECT_EQ(hidden.m[15], 1.0f);
    EXPECT_TRUE(recordOfA->hasRemoved);
    EXPECT_FALSE(g.mapData.count(a->GetInstanceId()));
    ASSERT_EQ(g.listEmptyData.size(), 1u);

    auto* c = l.Block({7, 8, 9}, "c");
    l.gpu.Add(l.cube, l.wire, c);
    EXPECT_EQ(g.mapData.at(c->GetInstanceId()), recordOfA) << "the freed record is reused";
    EXPECT_FALSE(recordOfA->hasRemoved);
    EXPECT_EQ(recordOfA->arrIndex, 2) << "but the slot is a fresh one at the end";
    // Two blocks are live but the count is 3: slot 0 hidden, slot 1 for b, slot 2 for c. The count
    // gives slots handed out, not blocks in use.
    EXPECT_EQ(g.currentDataArray->count, 3);
    EXPECT_TRUE(g.listEmptyData.empty());

    // Re-reading follows live blocks only; the removed slot stays out of sight.
    a->GetTransform().SetPosition({-1, -1, -1});
    b->GetTransform().SetPosition({0, 1, 0});
    l.gpu.Reflush();
    EXPECT_EQ(l.SlotOf(g, 0, 0).GetPosition(), Vector3(0, 10000, 0));
    EXPECT_EQ(l.SlotOf(g, 0, 1).GetPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(l.Frame().instances, 3) << "removed instances are still drawn, out of sight";
}

TEST(GpuInstance, FailedLookupsWarnAndChangeNothing) {
    Level l;
    auto* a = l.Block({1, 0, 0}, "Chimney");
    auto* stranger = l.Block({2, 0, 0}, "Stranger");
    l.gpu.Add(l.cube, l.wire, a);
    GpuMaterialGroup& g = l.Group(l.cube, l.wire);
    // The offsets added to these ids below are large enough to miss every mesh and material this
    // small test creates.
    const int meshId = l.cube->GetInstanceId(), matId = l.wire->GetInstanceId();
    struct Case {
        int mesh, mat;
        SceneObject* block;
        LogLevel level;
        std::string text;
    } cases[] = {
        {meshId + 100000, matId, a, LogLevel::Warning, fmt::format("MeshID {0} not in meshGroup", meshId + 100000)},
        {meshId, matId + 100000, a, LogLevel::Warning, fmt::format("materialID {0} not in GpuMaterialGroup", matId + 100000)},
        {meshId, matId, stranger, LogLevel::Warning, "Stranger"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the single entry expected is all that this one removal
        // logged.
        ScopedLogCapture log;
        l.gpu.Remove(c.mesh, c.mat, c.block);
        auto entries = log->Entries();
        ASSERT_EQ(entries.size(), 1u) << c.text;
        EXPECT_EQ(entries[0].level, c.level);
        EXPECT_NE(entries[0].message.find(c.text), std::string::npos) << entries[0].message;
        if (c.block == stranger) {
            EXPECT_NE(entries[0].message.find("Wire"), std::string::npos) << "names the material";
        }
        EXPECT_EQ(g.mapData.size(), 1u);
        EXPECT_EQ(l.SlotOf(g, 0, 0).GetPosition(), Vector3(1, 0, 0));
    }
    {
        ScopedLogCapture log;
        // Adding a block that is already in the group is an error rather than a warning, and no
        // second slot is used up.
        l.gpu.Add(l.cube, l.wire, a);
        EXPECT_TRUE(log->Contains("same game object id Chimney!"));
        EXPECT_EQ(log->Count(LogLevel::Error), 1);
        EXPECT_EQ(g.currentDataArray->count, 1);
    }
    {
        // Re-reading with unknown ids or an unknown block is silent.
        ScopedLogCapture log;
        stranger->GetTransform().SetPosition({9, 9, 9});
        l.gpu.Mofify(meshId + 1000, matId, a);
        l.gpu.Mofify(meshId, matId + 1000, a);
        l.gpu.Mofify(meshId, matId, stranger);
        EXPECT_TRUE(log->Entries().empty());
        // Moving the block does not touch its slot; the matrix is written by the call that
        // follows.
        a->GetTransform().SetPosition({3, 3, 3});
        l.gpu.Mofify(meshId, matId, a);
        EXPECT_EQ(l.SlotOf(g, 0, 0).GetPosition(), Vector3(3, 3, 3));
    }
}

TEST(GpuInstance, ModifyMaterialMovesTheBlockBetweenGroups) {
    Level l;
    auto* a = l.Block({1, 0, 0}, "Door");
    l.gpu.Add(l.cube, l.wire, a);
    a->GetTransform().SetPosition({1, 2, 0});  // read when the block is built
    {
        ScopedLogCapture log;
        // The new material comes as an object and the old one as an id, last. The old slot is
        // hidden and the new one takes the block's present position, not the one it had when first
        // added.
        l.gpu.ModifyMaterial(l.cube, l.roof, a, l.wire->GetInstanceId());
        EXPECT_TRUE(log->Entries().empty());
    }
    GpuMaterialGroup& wire = l.Group(l.cube, l.wire);
    GpuMaterialGroup& roof = l.Group(l.cube, l.roof);
    EXPECT_TRUE(wire.mapData.empty());
    EXPECT_EQ(wire.listDataArray[0]->arrMatrices[0].GetPosition(), Vector3(0, 10000, 0));
    EXPECT_EQ(roof.listDataArray[0]->arrMatrices[0].GetPosition(), Vector3(1, 2, 0));
    // The wire array has no live block left, yet its hidden slot still costs a draw next to the
    // roof's.
    EXPECT_EQ(l.Frame().drawCalls, 2);

    // Twice to the same material: a remove-fail warning for the old group, the duplicate error for
    // the new one, and nothing changes.
    ScopedLogCapture log;
    l.gpu.ModifyMaterial(l.cube, l.roof, a, l.wire->GetInstanceId());
    EXPECT_EQ(log->Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log->Contains("same game object id Door!"));
    EXPECT_EQ(roof.currentDataArray->count, 1);
    EXPECT_EQ(wire.currentDataArray->count, 1);
    // The failed removal must not free the same record twice, or two later blocks could end up
    // sharing it.
    EXPECT_EQ(wire.listEmptyData.size(), 1u);
}

TEST(GpuInstance, ModifyMaterialOnAnUnknownMeshCreatesItSilently) {
    Level l;
    auto* a = l.Block({0, 0, 0}, "a");
    ScopedLogCapture log;
    // There is no old group to take the block from. With the mesh itself unknown this passes
    // without the warning that a failed removal gives when the mesh is known.
    l.gpu.ModifyMaterial(l.cube, l.roof, a, l.wire->GetInstanceId());
    EXPECT_TRUE(log->Entries().empty());
    EXPECT_EQ(l.Group(l.cube, l.roof).mapData.size(), 1u);
    EXPECT_EQ(l.Frame().drawCalls, 1);
}

TEST(GpuInstance, LookAlikeMaterialsAreSeparateGroups) {
    Level l;
    // The clone has an instance id of its own, and groups are keyed by that id, so equal looks do
    // not merge the draws.
    auto twin = l.roof->Clone();
    l.gpu.Add(l.cube, l.roof, l.Block({0, 0, 0}));
    l.gpu.Add(l.cube, twin, l.Block({1, 0, 0}));
    EXPECT_EQ(l.gpu.FindMeshGroup(l.cube->GetInstanceId())->MaterialGroups().size(), 2u);
    EXPECT_EQ(l.Frame().drawCalls, 2);
}

TEST(GpuInstance, ReflushFollowsMovingBlocksAndSkipsDestroyedOnes) {
    Level l;
    auto* a = l.Block({0, 0, 0}, "a");
    auto* b = l.Block({0, 0, 0}, "b");
    l.gpu.Add(l.cube, l.roof, a);
    l.gpu.Add(l.cube, l.roof, b);
    auto* holder = l.world.CreateObject("Level");
    holder->AddComponent<GpuReflush>();
    GpuInstance* current = &l.gpu;
    // The source captures the local pointer by reference, so setting that pointer to null later
    // plays the part of a level that has gone.
    GpuReflush::SetInstanceSource([&current] { return current; });
    GpuMaterialGroup& g = l.Group(l.cube, l.roof);

    a->GetTransform().SetPosition({4, 0, 0});
    l.world.DestroyImmediate(b);
    l.Frame();  // the reflush runs in the frame update; the destroyed block keeps its last slot
    EXPECT_EQ(g.listDataArray[0]->arrMatrices[0].GetPosition(), Vector3(4, 0, 0));
    EXPECT_EQ(g.listDataArray[0]->arrMatrices[1].GetPosition(), Vector3(0, 0, 0));

    current = nullptr;  // no level: nothing happens
    a->GetTransform().SetPosition({5, 0, 0});
    l.Frame();
    EXPECT_EQ(g.listDataArray[0]->arrMatrices[0].GetPosition(), Vector3(4, 0, 0));
    // The source is static and outlives this test, while the pointer it captured does not, so it
    // has to be cleared before returning.
    GpuReflush::SetInstanceSource(nullptr);
}

TEST(GpuInstance, MatricesAreTranslationRotationLossyScale) {
    Level l;
    auto* parent = l.world.CreateObject("Piece");
    // The child's local x of 1 is doubled by the parent's scale and then turned by 90 degrees,
    // which puts it at z = -2. Its own scale is 1, so the 2 in its matrix can come only from the
    // parent.
    parent->GetTransform().SetLocalScale({2, 2, 2});
    parent->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto* child = l.world.CreateObject("b", &parent->GetTransform());
    child->GetTransform().SetLocalPosition({1, 0, 0});
    l.gpu.Add(l.cube, l.roof, child);
    const Matrix4x4& m = l.Group(l.cube, l.roof).listDataArray[0]->arrMatrices[0];
    Matrix4x4 want = Matrix4x4::TRS(child->GetTransform().Position(), child->GetTransform().Rotation(),
                                    child->GetTransform().LossyScale());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], want.m[i], 1e-5f);
    EXPECT_NEAR(m.GetPosition().z, -2.0f, 1e-5f);  // heading 90 turns +x toward -z
}

TEST(GpuInstance, AnIdleLevelQueuesItsArraysWithoutCopyingAndOnlyRealChangesAreNoted) {
    Level l;
    std::vector<SceneObject*> blocks;
    for (int i = 0; i < 3000; ++i) {
        // Lays the blocks out as a grid of 50 by 60, so every block has a spot of its own within
        // the camera's view.
        blocks.push_back(l.Block({float(i % 50), 0, float(i / 50)}));
        l.gpu.Add(l.cube, l.wire, blocks.back());
    }
    GpuMaterialGroup& g = l.Group(l.cube, l.wire);
    // Adding the blocks noted every slot as changed. Taking those notes now leaves an empty range,
    // so whatever shows up later comes from the steps below.
    for (auto& arr : g.listDataArray) arr->arrMatrices.TakeChanges();  // as an upload would
    RenderStats idle = l.Frame();
    EXPECT_EQ(idle.drawCalls, 3);
    EXPECT_EQ(idle.instances, 3000);
    EXPECT_EQ(idle.copiedInstances, 0) << "the arrays are drawn where they are";

    // Re-reading blocks that did not move changes no slot; a removal and a moved block change theirs.
    l.gpu.Reflush();
    // An empty range has equal begin and end. The re-read must compare before it writes, or an
    // idle level would have its matrices uploaded again.
    for (auto& arr : g.listDataArray) EXPECT_EQ(arr->arrMatrices.ChangedBegin(), arr->arrMatrices.ChangedEnd());
    l.gpu.Remove(l.cube->GetInstanceId(), l.wire->GetInstanceId(), blocks[1500]);
    blocks[2100]->GetTransform().SetPosition({0, 7, 0});
    l.gpu.Reflush();
    const engine::InstanceBuffer& second = g.listDataArray[1]->arrMatrices;
    // Block 1500 is slot 478 of the second array, as the first holds 1022. The end is one past the
    // last changed slot, so a single change reads as 478 to 479.
    EXPECT_EQ(second.ChangedBegin(), 1500 - 1022);
    EXPECT_EQ(second.ChangedEnd(), 1500 - 1022 + 1);
    const engine::InstanceBuffer& third = g.listDataArray[2]->arrMatrices;
    // The first two arrays hold 2044 blocks, which puts block 2100 in slot 56 of the third.
    EXPECT_EQ(third.ChangedBegin(), 2100 - 2044);
    EXPECT_EQ(third.ChangedEnd(), 2100 - 2044 + 1);
    EXPECT_EQ(g.listDataArray[0]->arrMatrices.ChangedBegin(), g.listDataArray[0]->arrMatrices.ChangedEnd());
}

TEST(GpuInstance, AnArrayNoCameraSeesIsLeftOutUntilOneOfItsBlocksComesIntoView) {
    Level l;
    l.CloseCamera();
    for (int i = 0; i < 3; ++i) l.gpu.Add(l.cube, l.roof, l.Block({float(i), 0, 20}, "ahead"));
    SceneObject* behind[2] = {l.Block({0, 0, -20}, "behind"), l.Block({3, 0, -25}, "behind")};
    for (SceneObject* b : behind) l.gpu.Add(l.cube, l.wire, b);
    RenderStats s = l.Frame();
    EXPECT_EQ(s.drawCalls, 1);
    // Culling counts arrays, not blocks: the two blocks behind the camera share one array and
    // count once.
    EXPECT_EQ(s.culled, 1);

    // A block that moves into view brings its whole array back.
    behind[1]->GetTransform().SetPosition({3, 0, 25});
    // The other block stays behind the camera, but an array is drawn whole or not at all, so one
    // visible block is enough.
    l.gpu.Mofify(l.cube->GetInstanceId(), l.wire->GetInstanceId(), behind[1]);
    s = l.Frame();
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.culled, 0);

    // A removed block's slot, put out of sight (high above the origin), counts for no box: with it
    // the box would reach past the camera.
    Level other;
    other.CloseCamera();
    for (int i = 0; i < 2; ++i) {
        SceneObject* b = other.Block({0, 0, -20.0f - i}, "behind");
        other.gpu.Add(other.cube, other.roof, b);
        // Only the second block is removed, which leaves one live block at z = -20 to decide
        // whether the array is seen.
        if (i == 1) other.gpu.Remove(other.cube->GetInstanceId(), other.roof->GetInstanceId(), b);
    }
    s = other.Frame();
    EXPECT_EQ(s.drawCalls, 0);
    EXPECT_EQ(s.culled, 1);
}
