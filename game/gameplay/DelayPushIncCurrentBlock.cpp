/*
 * Adds up frame time until DELAY, queues the block's instance id, then disables itself so the id
 * is queued once.
 */
#include "game/gameplay/DelayPushIncCurrentBlock.h"

#include "engine/scene/Time.h"
#include "game/gameplay/GamePlay.h"

void DelayPushIncCurrentBlock::OnUpdate() {
    delayPushTime += engine::Time::DeltaTime();
    if (delayPushTime < DELAY) return;
    GamePlay::Instance()->PushIncCurrentBlock(Owner().GetInstanceId());
    SetEnabled(false);
}
