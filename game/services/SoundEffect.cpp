/*
 * Init looks up a clip, gives it to the audio source and schedules StopLater for the clip's
 * length. A single handle, pendingStop_, tracks that routine, so a new Init or a deactivation can
 * cancel it.
 */
#include "game/services/SoundEffect.h"

#include "game/services/AudioResourcePool.h"

namespace Quillon::Game {

void SoundEffect::OnCreate() {
    AudioDebug::OnCreate();
    // A source already assigned wins over the one provided by the base class.
    if (!audioSource) audioSource = privateAudioSource;
}

void SoundEffect::Init(const std::string& soundName) {
    AudioResourcePool::Clip clip = soundName.empty() ? nullptr : AudioResourcePool::Instance()->Get(soundName);
    if (!clip) {
        Stop();
        return;
    }
    if (audioSource) audioSource->clip = clip;
    if (autoPlay) Play();
    delayTime = clip->Length();
    // A new sound replaces the previous one's pending stop, which would otherwise cut it short.
    if (pendingStop_.Valid()) StopRoutine(pendingStop_);
    pendingStop_ = {};
    if (Owner().ActiveInHierarchy()) pendingStop_ = StartRoutine(StopLater(delayTime));
}

engine::Routine SoundEffect::StopLater(float seconds) {
    co_await engine::WaitSeconds{seconds};
    // Emptied before the routine ends, so that Init and OnDisable do not try to stop a finished
    // one.
    pendingStop_ = {};
    Stop();
}

void SoundEffect::Play() {
    if (audioSource) audioSource->Play();
}

void SoundEffect::Stop() {
    if (audioSource) audioSource->Stop();
}

void SoundEffect::OnDisable() {
    if (pendingStop_.Valid()) StopRoutine(pendingStop_);
    pendingStop_ = {};
}

}  // namespace Quillon::Game
