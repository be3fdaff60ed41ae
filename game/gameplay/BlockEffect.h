// The flying copy of a block (a pooled effect): from the builder's hands to the block's place,
// turning from the builder's heading to the block's rotation and growing from half to full size,
// in the block's own material. With the defaults the flight takes 1 s.
#pragma once

#include <memory>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/library/TransformAnimation.h"

class BlockEffect : public Quillon::Library::TransformAnimation {
public:
    Quillon::Library::AnimationCurve curveSpeed = DefaultCurve();
    float timeSpeed = 1.0f;  // flight progress per second
    engine::Vector3 startPosition, toPosition;
    engine::Quaternion startRotation, toRotation;
    engine::Vector3 startScale, toScale;
    engine::MeshRenderer* meshRenderer = nullptr;
    float time = 0;
    bool isTimeup = false;

    void Set(const std::shared_ptr<engine::Material>& material, engine::Vector3 startPosition, engine::Vector3 toPosition,
             engine::Quaternion startRotation, engine::Quaternion toRotation, engine::Vector3 startScale,
             engine::Vector3 toScale);

    static void Reflect(engine::TypeBuilder<BlockEffect>& t) {
        t.Base<TransformAnimation>().Field("curveSpeed", &BlockEffect::curveSpeed).Field("timeSpeed", &BlockEffect::timeSpeed);
    }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Apply(float a);
    // Set since it was last taken from its pool: a copy played without a flight stays where it was
    // put instead of collapsing onto the zero values.
    bool hasFlight_ = false;
};
