// Starts a block's building, once: the block leaves the level's unbuilt set, a copy of it flies
// from the builder's hands to its place (BlockEffect), and half a second later the block is handed
// to the level controller's counter (DelayPushIncCurrentBlock). The magnet calls PlayBuilding; the
// other requests start a block without the flight.
#pragma once

#include <array>
#include <string>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/library/AnimationCurve.h"

class BlockObject;
class DelayPushIncCurrentBlock;

class BlockAction : public engine::Component {
public:
    enum class AniType : int { FALLING = 0, SCALEING = 1, ATTRACTING = 2, BUILDING = 3 };
    enum class RotationType : int { NONE = 0, DIRECTION = 1, ROTATION = 2, X_ROTATION = 3 };
    static const std::array<const char*, 4> AniTypeNames;
    static const std::array<const char*, 4> RotationTypeNames;

    std::string blockName;
    AniType aniType = AniType::ATTRACTING;
    Quillon::Library::AnimationCurve animationCurve = DefaultCurve();
    bool disableAtEnd = true;
    float fromScale = 0, toScale = 0;
    bool isAniPlay = false;  // started; set once, never cleared
    float fallingSpeed = 6.0f;
    float time = 0;
    engine::Vector3 localScale;
    bool newScaleMode = false;
    engine::Vector3 newFromScale, newToScale;
    RotationType rotationType = RotationType::NONE;
    float rotationTorque = 1.0f;
    bool startShock = false;
    float shockDistMult = 1.5f;
    engine::Vector3 shockDelta{0, 5, 4};
    engine::Vector3 fromPosition;
    engine::SceneObject* followObject = nullptr;
    float toObjectDistance = 0;
    BlockObject* blockObject = nullptr;
    DelayPushIncCurrentBlock* delayPushIncCurrentBlock = nullptr;

    // Starts building the block with its flying copy (the builder's magnet calls this).
    void PlayBuilding();
    void Play();
    void PlayScaling(float fromScale, float toScale, bool disableAtEnd);
    void PlayScaling(engine::Vector3 toScale, bool disableAtEnd);
    void PlayScaling(engine::Vector3 fromScale, engine::Vector3 toScale, bool disableAtEnd);
    void PlayAttraction(engine::SceneObject* followObject);
    bool StartShock(engine::Vector3 to, float gravityLength, float dist);
    void EndShock(engine::Vector3 to, float gravity) { startShock = false; }
    void TurnOffKinematic() {}

    // The developer switch: builds the unbuilt block nearest to `from` through PlayBuilding; false
    // when none is left.
    static bool BuildNearest(engine::Vector3 from);
    // The constant 1 every action starts with, made once: a level makes a hundred thousand actions.
    static const Quillon::Library::AnimationCurve& DefaultCurve();

    static void Reflect(engine::TypeBuilder<BlockAction>& t) {
        t.Field("blockName", &BlockAction::blockName)
            .Field("aniType", &BlockAction::aniType)
            .Field("animationCurve", &BlockAction::animationCurve)
            .Field("disableAtEnd", &BlockAction::disableAtEnd)
            .Field("fallingSpeed", &BlockAction::fallingSpeed)
            .Field("rotationType", &BlockAction::rotationType)
            .Field("rotationTorque", &BlockAction::rotationTorque)
            .Field("shockDistMult", &BlockAction::shockDistMult)
            .Field("shockDelta", &BlockAction::shockDelta);
    }

protected:
    void OnCreate() override;

private:
    void CommonStart();
    void CountSound();
};
