// Marks a level object whose touch by the builder has an outcome (dying, finishing the level). Its
// object carries a solid collider and the tag "GameTrigger"; the dispatcher (GameTriggerManager)
// runs the handler of `triggerType` while `enableTrigger` is set. A dormant dynamic piece keeps it
// off until the piece comes alive.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/data/BlockColor.h"
#include "game/gameplay/GameTriggerManager.h"

class GameTrigger : public engine::Component {
public:
    bool enableTrigger = true;
    GameTriggerManager::TriggerType triggerType = GameTriggerManager::TriggerType::NONE;
    BlockColor::MatColor matColor = BlockColor::MatColor::WHITE;
    float scale = 1.0f;

    static void Reflect(engine::TypeBuilder<GameTrigger>& t) {
        t.Field("enableTrigger", &GameTrigger::enableTrigger)
            .Field("triggerType", &GameTrigger::triggerType)
            .Field("matColor", &GameTrigger::matColor)
            .Field("scale", &GameTrigger::scale);
    }
};
