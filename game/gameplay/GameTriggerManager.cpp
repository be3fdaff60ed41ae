/*
 * Touches arrive at DoAction, which checks the object's tag and its GameTrigger, then runs the
 * handler that OnCreate stored for its trigger type. The two handlers that end an attempt share
 * one pattern: return unless the level is playing, set isEndGame, stop the builder, then start
 * DelayNotify, which sends the flow event a second later. GamePlay holds the state they read and
 * change.
 */
#include "game/gameplay/GameTriggerManager.h"

#include "engine/core/Log.h"
#include "game/core/EventManager.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTrigger.h"
#include "game/gameplay/PlayerController.h"
#include "game/library/InputAdaptor.h"
#include "game/services/AudioManager.h"

using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

// Indexed by the numeric value of TriggerType, so the order must follow the enum: entry 3 belongs
// to DIE.
const std::array<const char*, 6> GameTriggerManager::TriggerTypeNames = {"無", "變色", "縮放", "死亡", "過關", "條件式過關"};

void GameTriggerManager::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    // NONE gets no handler, so DoAction returns false for it. The types with empty handlers still
    // make it return true.
    AddTriggerAction(TriggerType::CHANGE_COLOR, [this](engine::Collider* c) { On_CHANGE_COLOR(c); });
    AddTriggerAction(TriggerType::CHANGE_SCALE, [this](engine::Collider* c) { On_CHANGE_SCALE(c); });
    AddTriggerAction(TriggerType::DIE, [this](engine::Collider* c) { On_DIE(c); });
    AddTriggerAction(TriggerType::GAME_CLEAR, [this](engine::Collider* c) { On_GAME_CLEAR(c); });
    AddTriggerAction(TriggerType::GAME_CLEAR_CHECK, [this](engine::Collider* c) { On_GAME_CLEAR_CHECK(c); });
}

bool GameTriggerManager::IsLevelPlaying() {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    return gp && gp->isPlaying();
}

bool GameTriggerManager::AddTriggerAction(TriggerType triggerType, Action action) {
    // The first handler stays; a second one for the same type is dropped.
    if (dirActions.count(triggerType)) {
        engine::Log::Warning("[GameTriggerManager] trigger type {0} has a handler already", static_cast<int>(triggerType));
        return false;
    }
    dirActions.emplace(triggerType, std::move(action));
    return true;
}

bool GameTriggerManager::DoAction(engine::Collider* other) {
    if (!other) return false;
    engine::SceneObject& o = other->Owner();
    if (o.CompareTag(GroundTagName) || !o.CompareTag(GameTriggerTagName)) return false;
    GameTrigger* g = o.GetComponent<GameTrigger>();
    if (!g || !g->enableTrigger) return false;
    // Using find keeps an unhandled type from adding an empty entry to the map, and calling an
    // empty std::function would throw.
    auto it = dirActions.find(g->triggerType);
    if (it == dirActions.end() || !it->second) return false;
    // True means a handler was called, even if it returned early because no level was playing.
    it->second(other);
    return true;
}

void GameTriggerManager::On_DIE(engine::Collider*) {
    GamePlay* gp = GamePlay::Instance();
    if (!gp || !gp->isPlaying()) return;
    // Set at once, not with the delayed event: LastBlocksGuide reads it and takes its pulse and
    // marker down during the wait.
    gp->isEndGame = true;
    // The moment it kills, everything deadly stands still and the hint pointer goes down: the
    // fallen builder is what the next second and the failure screen show.
    gp->FreezeHazards();
    gp->HideWeatherVane();
    Quillon::Library::InputAdaptor::Instance()->Vibrate(0.3f, 0);
    if (PlayerController* p = gp->playerController) {
        p->StopMove();
        p->Die();
    }
    Quillon::Game::AudioManager::Instance()->PlaySound("Sound/lose_01");
    StartRoutine(DelayNotify(QnEventType::GAME_OVER));
}

void GameTriggerManager::On_GAME_CLEAR(engine::Collider*) {
    GamePlay* gp = GamePlay::Instance();
    if (!gp || !gp->isPlaying()) return;
    gp->isEndGame = true;
    gp->HideWeatherVane();
    if (PlayerController* p = gp->playerController) p->StopMove();
    StartRoutine(DelayNotify(QnEventType::GAME_CLEAR));
}

engine::Routine GameTriggerManager::DelayNotify(QnEventType type) {
    co_await engine::WaitSeconds{1.0f};
    EventManager::Notify(type);
}
