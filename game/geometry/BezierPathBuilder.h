// What the two path builders share: a spline on the same object (BezierSplineBehaviour) turned into
// scene content under the path object, either one ground strip of quads following the spline or a
// row of copies of a model at equal steps along it. BlockBezierPath and BezierPath add their own
// finishing and cloning steps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"
#include "game/geometry/BezierSplineBehaviour.h"
#include "game/geometry/QnMesh.h"

class BezierPathBuilder : public engine::Component {
public:
    // More rows or copies than this are refused (a tiny spacing on a long spline).
    static constexpr int MAX_STEPS = 100000;

    BezierSplineBehaviour* bezierSplineBehaviour = nullptr;
    float modelDistance = 1.0f;
    int32_t moves = 0;
    std::vector<engine::SceneObject*> pathGo;
    std::string modelName;
    engine::SceneObject* model = nullptr;
    bool isGround = false;
    std::shared_ptr<engine::Material> groundMaterial;
    float groundWidth = 1.0f;
    bool lookAtPath = false;
    Quillon::Library::QnMesh* qnMesh = nullptr;

    static void Reflect(engine::TypeBuilder<BezierPathBuilder>& t) {
        t.Field("bezierSplineBehaviour", &BezierPathBuilder::bezierSplineBehaviour)
            .Field("modelDistance", &BezierPathBuilder::modelDistance)
            .Field("moves", &BezierPathBuilder::moves)
            .Field("pathGo", &BezierPathBuilder::pathGo)
            .Field("modelName", &BezierPathBuilder::modelName)
            .Field("model", &BezierPathBuilder::model)
            .Field("isGround", &BezierPathBuilder::isGround)
            .Field("groundMaterial", &BezierPathBuilder::groundMaterial)
            .Field("groundWidth", &BezierPathBuilder::groundWidth)
            .Field("lookAtPath", &BezierPathBuilder::lookAtPath)
            .Field("qnMesh", &BezierPathBuilder::qnMesh);
    }

    // The spline, or none (with an error naming the object) when the object carries no holder.
    BezierSpline* Spline();

    // Back to the default straight spline, and nothing built.
    void ResetData();
    // Destroys everything under the path object, at once.
    void Clear();
    void Rebuild();
    void Build();
    void CreateGroundMesh();

    // Spline time between two rows or copies; 0 (with an error) when the spacing or the spline's
    // length makes no sound step.
    float TimeStep();

protected:
    void OnCreate() override;
    // After Rebuild has built (block paths recolour their blocks here).
    virtual void AfterRebuild() {}
    // A fresh object named "Clone" beside this one, carrying a spline holder with this spline moved
    // by `offset` and a builder of type T with this one's settings (not yet built).
    template <typename T> T* MakeClone(engine::Vector3 offset);
    void CopySettingsTo(BezierPathBuilder& to) const;

private:
    void BuildModels();
    const char* Tag() const;
};

template <typename T> T* BezierPathBuilder::MakeClone(engine::Vector3 offset) {
    engine::World& world = Owner().GetWorld();
    const engine::Transform& src = GetTransform();
    engine::SceneObject* o = world.CreateObject("Clone", src.Parent());
    o->GetTransform().SetLocalPositionAndRotation(src.LocalPosition(), src.LocalRotation());
    o->GetTransform().SetLocalScale(src.LocalScale());
    auto* holder = o->AddComponent<BezierSplineBehaviour>();
    T* path = o->AddComponent<T>();
    path->bezierSplineBehaviour = holder;
    if (BezierSpline* spline = Spline()) holder->bezierSpline.CloneFrom(*spline, offset);
    CopySettingsTo(*path);
    return path;
}
