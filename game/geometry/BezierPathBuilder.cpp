/*
 * Samples a spline at equal time steps and fills the path object with either a quad strip or a row
 * of model copies. Rebuild clears, builds and then runs the derived class's hook. TimeStep guards
 * both kinds of build, returning 0 when no usable step exists. Built objects are children of the
 * path and are also listed in pathGo, so Clear must empty both.
 */
#include "game/geometry/BezierPathBuilder.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/geometry/AuthoringBounds.h"
#include "game/geometry/QnQuad.h"

using engine::SceneObject;
using engine::Vector3;
using Quillon::Library::QnMesh;
using Quillon::Library::QnQuad;
using Quillon::Library::Vertex;

const char* BezierPathBuilder::Tag() const { return TypeName().c_str(); }

void BezierPathBuilder::OnCreate() {
    if (!bezierSplineBehaviour) bezierSplineBehaviour = GetComponent<BezierSplineBehaviour>();
}

BezierSpline* BezierPathBuilder::Spline() {
    // Looked up again here because the holder may be missing at creation and added later.
    if (!bezierSplineBehaviour) bezierSplineBehaviour = GetComponent<BezierSplineBehaviour>();
    if (!bezierSplineBehaviour) {
        engine::Log::Error("[{0}] {1} carries no BezierSplineBehaviour", Tag(), Owner().Name());
        return nullptr;
    }
    return &bezierSplineBehaviour->bezierSpline;
}

void BezierPathBuilder::Clear() {
    engine::World& world = Owner().GetWorld();
    // Children are destroyed now so that a rebuild in the same call sees an empty path object.
    while (GetTransform().ChildCount() > 0)
        world.DestroyImmediate(&GetTransform().GetChild(GetTransform().ChildCount() - 1)->Owner());
    // The list holds raw pointers to the children just destroyed, so it must not outlive them.
    pathGo.clear();
}

void BezierPathBuilder::ResetData() {
    if (BezierSpline* spline = Spline()) spline->Init();
    Clear();
}

// Clearing first keeps old copies from piling up beside new ones. AfterRebuild runs even when
// Build stopped with an error, so an override must cope with an empty path.
void BezierPathBuilder::Rebuild() {
    Clear();
    Build();
    AfterRebuild();
}

void BezierPathBuilder::Build() {
    // Ground mode wins over a set model and needs none.
    if (isGround) {
        CreateGroundMesh();
        return;
    }
    if (!model) {
        engine::Log::Error("Mode is null");
        return;
    }
    BuildModels();
}

float BezierPathBuilder::TimeStep() {
    BezierSpline* spline = Spline();
    if (!spline) return 0.0f;
    const float length = spline->GetCurveLength();
    // Spline time runs from 0 to 1, so the step is the spacing as a share of the length: spacing
    // 2.5 on length 10 gives 0.25. A zero length gives infinity or NaN, which the finite test
    // below rejects.
    const float step = modelDistance / length;
    if (!std::isfinite(step) || step <= 0.0f || !spline->IsWellFormed()) {
        engine::Log::Error("[{0}] {1}: spacing {2} along a spline of length {3} gives no step", Tag(), Owner().Name(),
                           modelDistance, length);
        return 0.0f;
    }
    // Spacing 0.001 on length 200 would need 200000 steps and is refused before anything is
    // allocated.
    if (1.0f / step > static_cast<float>(MAX_STEPS)) {
        engine::Log::Error("[{0}] {1}: spacing {2} along a spline of length {3} needs more than {4} steps", Tag(),
                           Owner().Name(), modelDistance, length, MAX_STEPS);
        return 0.0f;
    }
    return step;
}

void BezierPathBuilder::BuildModels() {
    const float step = TimeStep();
    if (step <= 0.0f) return;
    // Direct access is sound here: a positive step means Spline() found the holder.
    BezierSpline& spline = bezierSplineBehaviour->bezierSpline;
    engine::World& world = Owner().GetWorld();
    const engine::Transform& mt = model->GetTransform();
    // Both ends get a copy: a step of 0.25 gives 4 intervals and 5 copies, at times 0, 0.25, 0.5,
    // 0.75 and 1.
    moves = static_cast<int32_t>(std::floor(1.0f / step)) + 1;
    pathGo.assign(static_cast<size_t>(moves), nullptr);
    float u = 0.0f;
    for (int32_t i = 0; i < moves; ++i, u += step) {
        Vector3 p, d;
        spline.GetPointAndDirectionAtTime(u, p, d);
        SceneObject* copy = world.Clone(*model, &GetTransform(), false);
        copy->SetName(std::to_string(i));
        engine::Transform& ct = copy->GetTransform();
        ct.SetLocalPositionAndRotation(Vector3::Zero(), engine::Quaternion::Identity());
        ct.SetLocalScale(mt.LocalScale());
        // Measured with the template's scale but before the copy is turned to the path, so the
        // lift is half the height of the unturned model. It is added to the template's own local
        // height.
        const float half = AuthoringBounds::Combined(*copy).extents.y;
        ct.SetLocalPosition({p.x, p.y + mt.LocalPosition().y + half, p.z});
        // With lookAtPath the copy faces along the curve; otherwise its up axis is turned onto the
        // curve direction. A zero direction has no such rotation, so the copy then stays unturned.
        if (lookAtPath) ct.LookAt(ct.Position() + d, Vector3::Up());
        else if (d.SqrMagnitude() > 0.0f) ct.SetRotation(engine::Quaternion::FromToRotation(Vector3::Up(), d));
        pathGo[static_cast<size_t>(i)] = copy;
    }
}

void BezierPathBuilder::CreateGroundMesh() {
    BezierSpline* spline = Spline();
    if (!spline) return;
    engine::World& world = Owner().GetWorld();
    SceneObject* ground = world.CreateObject("ground", &GetTransform());
    ground->GetTransform().SetLocalPositionAndRotation(Vector3::Zero(), engine::Quaternion::Identity());
    ground->GetTransform().SetLocalScale({1, 1, 1});
    pathGo = {ground};

    // The cached mesh component is reused only while it is alive and on the ground object.
    if (qnMesh && (world.FindComponent(qnMesh->GetInstanceId()) != qnMesh || &qnMesh->Owner() != ground))
        qnMesh = nullptr;
    if (!qnMesh) qnMesh = ground->GetComponent<QnMesh>();
    if (!qnMesh) qnMesh = ground->AddComponent<QnMesh>();
    qnMesh->SetMaterial(groundMaterial);

    const float step = TimeStep();
    std::vector<QnQuad> quads;
    if (step > 0.0f) {
        const Vector3 up = Vector3::Up();
        Vector3 prev = spline->GetPointAtTime(0.0f);
        // The first edge has no earlier sample, so it takes its sideways direction from the chord
        // to the next one. The offset applies to both sides, making the strip twice groundWidth
        // across: a groundWidth of 1 gives 2 units.
        const Vector3 side0 = Vector3::Cross(spline->GetPointAtTime(step) - prev, up).Normalized() * groundWidth;
        Vector3 a = prev - side0, b = prev + side0;
        const int q = static_cast<int>(std::floor(1.0f / step));
        const engine::Color white = engine::Color::White();
        quads.reserve(static_cast<size_t>(q));
        float u = 0.0f;
        for (int k = 1; k <= q; ++k) {
            u += step;
            Vector3 pk, unused;
            spline->GetPointAndDirectionAtTime(u, pk, unused);
            const Vector3 side = Vector3::Cross(pk - prev, up).Normalized() * groundWidth;
            const Vector3 c = pk - side, d = pk + side;
            quads.emplace_back(Vertex(a, QnQuad::uv[0], white), Vertex(b, QnQuad::uv[1], white),
                               Vertex(c, QnQuad::uv[2], white), Vertex(d, QnQuad::uv[3], white));
            // The far edge becomes the next quad's near edge, so neighbouring quads meet without
            // gaps even where the path bends.
            a = c;
            b = d;
            prev = pk;
        }
    }
    // Also called with no quads, so a refused step leaves an empty mesh.
    qnMesh->CreateMesh(quads, static_cast<int32_t>(quads.size()));
    if (quads.empty()) return;  // the new mesh stays empty
    // Authoring runs outside the frame loop as often as inside it: the strip exists at once.
    qnMesh->UpdateGeometry();
    qnMesh->geometryNeedUpdate = false;
}

// Copies the inputs only. The built objects, their count, the mesh component and the spline holder
// stay with the source; the model and the material are shared, not duplicated.
void BezierPathBuilder::CopySettingsTo(BezierPathBuilder& to) const {
    to.modelDistance = modelDistance;
    to.model = model;
    to.modelName = modelName;
    to.isGround = isGround;
    to.groundMaterial = groundMaterial;
    to.groundWidth = groundWidth;
    to.lookAtPath = lookAtPath;
}
