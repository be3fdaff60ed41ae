/*
 * Leaves the title scene through LeaveForScene, whichever trigger comes first: creation when no
 * key is needed, a key seen in OnUpdate, or StartGame.
 */
#include "game/ui/GameTitle.h"

#include "engine/scene/World.h"
#include "game/library/InputAdaptor.h"

void GameTitle::Reflect(engine::TypeBuilder<GameTitle>& t) {
    t.Field("sceneName", &GameTitle::sceneName)
        .Field("gameTitleRoot", &GameTitle::gameTitleRoot)
        .Field("neededPressKey", &GameTitle::neededPressKey);
}

void GameTitle::OnCreate() {
    if (neededPressKey) return;
    // The art is hidden first because this scene stays up until the load happens at the end of the
    // frame.
    if (gameTitleRoot) gameTitleRoot->SetActive(false);
    LeaveForScene();
}

void GameTitle::OnUpdate() {
    if (neededPressKey && Quillon::Library::InputAdaptor::Instance()->AnyKeyDown()) LeaveForScene();
}

void GameTitle::StartGame() { LeaveForScene(); }

void GameTitle::LeaveForScene() {
    // The scene load happens at the end of the frame; one request is enough.
    if (leaving_) return;
    leaving_ = true;
    engine::World::ReleaseUnusedAssets();
    Owner().GetWorld().LoadScene(sceneName);
}
