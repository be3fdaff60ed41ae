// Ends an attempt and dispatches the builder's touches of marked objects. A scene singleton made
// when the game starts; it owns the tag names the level assets use and one handler per trigger
// type. Dying and completing a level both send their flow event 1.0 s (game time) later, once.
//
//   GameTriggerManager::Instance()->On_GAME_CLEAR(nullptr);   // every block is built
#pragma once

#include <array>
#include <functional>
#include <map>

#include "engine/physics/Collider.h"
#include "engine/scene/Routine.h"
#include "game/core/MonoBehaviorSingleton.h"
#include "game/core/QnEventType.h"

class GameTriggerManager : public Quillon::Library::MonoBehaviorSingleton<GameTriggerManager> {
public:
    enum class TriggerType : int { NONE = 0, CHANGE_COLOR = 1, CHANGE_SCALE = 2, DIE = 3, GAME_CLEAR = 4, GAME_CLEAR_CHECK = 5 };
    static const std::array<const char*, 6> TriggerTypeNames;

    static inline const char* BlockObjectTagName = "BlockObject";
    static inline const char* GroundTagName = "Ground";
    static inline const char* GameTriggerTagName = "GameTrigger";
    static inline const char* FloorTagName = "Floor";
    static inline const char* PlayerTagName = "Player";

    using Action = std::function<void(engine::Collider*)>;
    std::map<TriggerType, Action> dirActions;

    // The level controller exists and its level is being played (the gate of every trigger).
    static bool IsLevelPlaying();

    // False (and a warning) when the type has a handler already.
    bool AddTriggerAction(TriggerType triggerType, Action action);
    // Runs the handler of the touched object's trigger type; true when one ran.
    bool DoAction(engine::Collider* other);

    void On_CHANGE_COLOR(engine::Collider*) {}
    void On_CHANGE_SCALE(engine::Collider*) {}
    void On_DIE(engine::Collider* other);
    // Also called with no collider by the level controller when every block is built.
    void On_GAME_CLEAR(engine::Collider* other);
    void On_GAME_CLEAR_CHECK(engine::Collider*) {}

    static void Reflect(engine::TypeBuilder<GameTriggerManager>&) {}

protected:
    void OnCreate() override;

private:
    engine::Routine DelayNotify(Quillon::Game::QnEventType type);
};
