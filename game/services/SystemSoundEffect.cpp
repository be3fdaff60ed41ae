/*
 * Play starts a routine that waits and then asks the audio manager for the sound; on an object
 * inactive in the hierarchy, Play does nothing.
 */
#include "game/services/SystemSoundEffect.h"

#include "game/services/AudioManager.h"

namespace Quillon::Game {

void SystemSoundEffect::Play() {
    if (!Owner().ActiveInHierarchy()) return;
    pending_ = StartRoutine(PlayLater());
}

engine::Routine SystemSoundEffect::PlayLater() {
    co_await engine::WaitSeconds{delayTime};
    AudioManager::Instance()->PlaySoundChannel(audioPath, audioChannel);
}

void SystemSoundEffect::OnDisable() {
    if (pending_.Valid()) StopRoutine(pending_);
    pending_ = {};
}

}  // namespace Quillon::Game
