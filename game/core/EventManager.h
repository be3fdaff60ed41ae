// The game's event bus: the one instantiation of EventCenter, over QnEventType with a payload that
// may be any value or none. It adds nothing; every call goes to the static operations.
//
//   EventManager::Notify(QnEventType::SOUND_CHANGED, 1.0f);
//   EventManager::Notify(QnEventType::GAME_CLEAR);
#pragma once

#include "game/core/EventCenter.h"
#include "game/core/QnEventType.h"

namespace Quillon::Game {

using EventListener = Quillon::Library::EventListener<QnEventPayload>;

class EventManager : public Quillon::Library::EventCenter<QnEventType, QnEventPayload> {
public:
    EventManager() = delete;
};

}  // namespace Quillon::Game
