/*
 * One call hands the gameplay component types to the engine's type registry, one Ensure per type,
 * with the engine's own animation components added through their helper. It keeps no state of its
 * own, and it has to run before anything that looks these types up by name is loaded.
 */
#include "game/gameplay/GameplayRegistration.h"

#include "engine/anim/Anim.h"
#include "engine/scene/Reflection.h"
#include "game/gameplay/AnimationController.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockEffect.h"
#include "game/gameplay/BlockGroup.h"
#include "game/gameplay/BlockInteractive.h"
#include "game/gameplay/BlockTrigger.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/DelayPushIncCurrentBlock.h"
#include "game/gameplay/DirectionalAirflow.h"
#include "game/gameplay/DynamicBlock.h"
#include "game/gameplay/FistCubeEffect.h"
#include "game/gameplay/Firework.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTrigger.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/LastBlocksGuide.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/LevelSetting.h"
#include "game/gameplay/Magnet.h"
#include "game/gameplay/ObjectSwallows.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/TriggerEnterExit.h"

// Adding a component takes both its include above and an Ensure line here. Forgetting the include
// fails the build, but forgetting the line does not: the type is simply absent from what this
// function registers.
void RegisterGameplayComponents() {
    engine::TypeRegistry::Ensure<GamePlay>();
    engine::TypeRegistry::Ensure<Level>();
    engine::TypeRegistry::Ensure<LevelSetting>();
    engine::TypeRegistry::Ensure<BlockObject>();
    engine::TypeRegistry::Ensure<BlockGroup>();
    engine::TypeRegistry::Ensure<DynamicBlock>();
    engine::TypeRegistry::Ensure<BlockAction>();
    engine::TypeRegistry::Ensure<DelayPushIncCurrentBlock>();
    engine::TypeRegistry::Ensure<BlockEffect>();
    engine::TypeRegistry::Ensure<FistCubeEffect>();
    engine::TypeRegistry::Ensure<Firework>();
    engine::TypeRegistry::Ensure<LastBlocksGuide>();
    engine::TypeRegistry::Ensure<PlayerController>();
    // The engine registers its animation types itself, so a change to that set needs no edit here.
    engine::RegisterAnimationComponents();
    engine::TypeRegistry::Ensure<AnimationController>();
    engine::TypeRegistry::Ensure<CameraRotationAround>();
    // This type has an empty Reflect and so exposes no fields, while GameTrigger below binds four
    // that level data can set.
    engine::TypeRegistry::Ensure<GameTriggerManager>();
    engine::TypeRegistry::Ensure<GameTrigger>();
    engine::TypeRegistry::Ensure<Magnet>();
    engine::TypeRegistry::Ensure<ObjectSwallows>();
    engine::TypeRegistry::Ensure<BlockTrigger>();
    engine::TypeRegistry::Ensure<TriggerEnterExit>();
    engine::TypeRegistry::Ensure<BlockInteractive>();
    engine::TypeRegistry::Ensure<DirectionalAirflow>();
}
