/*
 * Turns a request to build a block into one-time changes on the block and the level. Play,
 * PlayAttraction and the PlayScaling overloads share CommonStart, while PlayBuilding does the same
 * steps itself and also launches the flying copy. On either path the block leaves the level's
 * unbuilt blocks, isAniPlay is set and the delay component prepared in OnCreate is switched on.
 * BuildNearest chooses among those unbuilt blocks and ends in PlayBuilding. The GamePlay instance
 * supplies the level, player, effect names and sound count, so it has to exist before the first
 * request.
 */
#include "game/gameplay/BlockAction.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/gameplay/BlockEffect.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/DelayPushIncCurrentBlock.h"
#include "game/gameplay/FistCubeEffect.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/LevelEffect.h"
#include "game/gameplay/LevelObjectPath.h"
#include "game/gameplay/PlayerController.h"
#include "game/services/EffectManager.h"

using Quillon::Game::EffectManager;

const std::array<const char*, 4> BlockAction::AniTypeNames = {"下沉", "縮放", "吸力", "建造"};
const std::array<const char*, 4> BlockAction::RotationTypeNames = {"無", "方向性移動", "滾動", "X 軸滾動"};

const Quillon::Library::AnimationCurve& BlockAction::DefaultCurve() {
    static const Quillon::Library::AnimationCurve curve = Quillon::Library::AnimationCurve::Constant(0, 1, 1);
    return curve;
}

void BlockAction::OnCreate() {
    localScale = GetTransform().LocalScale();
    blockObject = GetComponent<BlockObject>();
    // A block written out after it was made (by a tool building levels in code) carries one already.
    delayPushIncCurrentBlock = GetComponent<DelayPushIncCurrentBlock>();
    if (!delayPushIncCurrentBlock) {
        // Added already switched off, so it is never enabled only to be disabled again (a level
        // adds one to each of its hundred thousand blocks).
        engine::RegisterComponentType<DelayPushIncCurrentBlock>();
        auto delay = std::make_unique<DelayPushIncCurrentBlock>();
        delay->SetEnabled(false);
        delayPushIncCurrentBlock = static_cast<DelayPushIncCurrentBlock*>(Owner().AddComponent(std::move(delay)));
    }
    // Needed for a component the block already carried, which may be enabled; left on, it would
    // run before any build request.
    delayPushIncCurrentBlock->SetEnabled(false);
}

// The start shared by the requests without a flight. The level may be null, in which case there is
// no unbuilt set to leave, but the block is still marked and its delay still begins.
void BlockAction::CommonStart() {
    if (Level* level = GamePlay::Instance()->level) level->RemoveNoActionBlocks(Owner().GetInstanceId());
    isAniPlay = true;
    if (delayPushIncCurrentBlock) delayPushIncCurrentBlock->SetEnabled(true);
}

void BlockAction::CountSound() {
    GamePlay* gp = GamePlay::Instance();
    // Requests beyond maxSoundCount are dropped, not kept for later: with a maximum of 3, five
    // blocks started while the count is 0 leave it at 3.
    if (gp->soundCount < gp->maxSoundCount) gp->soundCount += 1;
}

void BlockAction::PlayBuilding() {
    // isAniPlay stays set, so a block asked for repeatedly launches one copy and counts one sound.
    if (isAniPlay) return;
    isAniPlay = true;
    GamePlay* gp = GamePlay::Instance();
    if (gp->level) gp->level->RemoveNoActionBlocks(Owner().GetInstanceId());
    if (blockObject && blockObject->mCollider) blockObject->mCollider->SetEnabled(false);
    CountSound();

    engine::Transform& me = GetTransform();
    PlayerController* player = gp->playerController;
    // The flight starts at the player's shoot object. Without one it starts at the block's own
    // position, so the copy turns and grows on the spot.
    engine::Vector3 p = player && player->shoot ? player->shoot->GetTransform().Position() : me.Position();
    engine::Quaternion builderRotation = player ? player->GetTransform().Rotation() : me.Rotation();
    const int index = blockObject ? blockObject->modelIndex() : 0;
    // The block's model index selects the effect name, so arrBlockEffect has to keep the order of
    // the models. A block without a BlockObject uses entry 0.
    if (index >= 0 && index < static_cast<int>(gp->arrBlockEffect.size())) {
        engine::SceneObject* copy = PlayLevelEffect(gp->arrBlockEffect[index], p, Owner(), "flying copy");
        BlockEffect* effect = copy ? copy->GetComponent<BlockEffect>() : nullptr;
        if (copy && !effect)
            engine::Log::Error("[BlockAction] the effect {0} has no BlockEffect; {1} builds without its flight",
                               gp->arrBlockEffect[index], LevelObjectPath(Owner()));
        if (effect) {
            // World scale is used because the copy does not sit under the block's parents. A block
            // of world scale 2 sends out a copy that grows from 1 to 2.
            engine::Vector3 scale = me.LossyScale();
            effect->Set(blockObject ? blockObject->materialBackup() : nullptr, p, me.Position(), builderRotation,
                        me.Rotation(), scale * 0.5f, scale);
        }
        gp->weatherVaneTime = 0;
        // firstCube is cleared only once a copy exists, so if the first effect could not be
        // played, the trail goes to the next block that gets one.
        if (gp->firstCube && copy) {
            gp->firstCube = false;
            engine::SceneObject* trail = PlayLevelEffect("Effect_FirstCube", copy->GetTransform().Position(), Owner(), "trail");
            if (FistCubeEffect* f = trail ? trail->GetComponent<FistCubeEffect>() : nullptr) f->Play(copy);
        }
    } else {
        engine::Log::Error("[BlockAction] {0}: model {1} has no flying effect in arrBlockEffect", LevelObjectPath(Owner()), index);
        gp->weatherVaneTime = 0;
    }
    // Outside the effect branches on purpose of order: a block whose effect is missing is still
    // handed to the counter, otherwise the level would wait for it.
    if (delayPushIncCurrentBlock) delayPushIncCurrentBlock->SetEnabled(true);
}

void BlockAction::Play() {
    if (isAniPlay) return;
    CommonStart();
    time = 0;
}

void BlockAction::PlayScaling(float from, float to, bool atEnd) {
    newScaleMode = false;
    fromScale = from;
    toScale = to;
    aniType = AniType::SCALEING;
    disableAtEnd = atEnd;
    CommonStart();
    time = 0;
    localScale = GetTransform().LocalScale();
}

// Scales from whatever size the block has at the time of the call; the overload below takes the
// starting size from the caller.
void BlockAction::PlayScaling(engine::Vector3 to, bool atEnd) {
    newScaleMode = true;
    aniType = AniType::SCALEING;
    newFromScale = GetTransform().LocalScale();
    newToScale = to;
    disableAtEnd = atEnd;
    CommonStart();
    time = 0;
    localScale = GetTransform().LocalScale();
}

void BlockAction::PlayScaling(engine::Vector3 from, engine::Vector3 to, bool atEnd) {
    newFromScale = from;
    newToScale = to;
    newScaleMode = true;
    aniType = AniType::SCALEING;
    disableAtEnd = atEnd;
    CommonStart();
    time = 0;
    localScale = GetTransform().LocalScale();
}

void BlockAction::PlayAttraction(engine::SceneObject* follow) {
    if (isAniPlay) return;
    CommonStart();
    time = 0;
    followObject = follow;
    if (blockObject && blockObject->mCollider) blockObject->mCollider->SetEnabled(false);
    fromPosition = GetTransform().Position();
    CountSound();
}

bool BlockAction::StartShock(engine::Vector3, float gravityLength, float dist) {
    // With shockDistMult 1.5 and gravityLength 4 the limit is 6: a distance of 6 starts the shock,
    // 6.1 does not. Each call overwrites the flag, so a call from out of range also clears an
    // earlier shock.
    startShock = dist <= shockDistMult * gravityLength;
    return startShock;
}

bool BlockAction::BuildNearest(engine::Vector3 from) {
    GamePlay* gp = GamePlay::Instance();
    Level* level = gp->level;
    if (!level) return false;
    BlockAction* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (auto& [key, data] : level->mapNoActionBlocks) {
        BlockObject* b = data ? data->blockObject : nullptr;
        BlockAction* a = b ? b->blockAction : nullptr;
        if (!a || a->isAniPlay) continue;
        // Squared distances rank the same as real ones (3 and 4 away compare as 9 and 16), so no
        // square root is needed.
        float d = (b->GetTransform().Position() - from).SqrMagnitude();
        // Ties go to the lower key so the order does not depend on the map's.
        if (d < bestDistance || (d == bestDistance && best && key < best->Owner().GetInstanceId())) {
            bestDistance = d;
            best = a;
        }
    }
    if (!best) return false;
    // Called after the loop because PlayBuilding takes the block out of the level's unbuilt
    // blocks, the map the loop walks.
    best->PlayBuilding();
    return true;
}
