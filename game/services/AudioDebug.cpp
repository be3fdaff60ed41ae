/*
 * Finds the audio source at creation and, at start, adds a ring if gizmos are on by then.
 */
#include "game/services/AudioDebug.h"

#include "game/services/CircleDrawer.h"

namespace Quillon::Game {

void AudioDebug::OnCreate() {
    if (!privateAudioSource) privateAudioSource = GetComponent<engine::AudioSource>();
}

void AudioDebug::OnStart() {
    if (!showGizmos || circleDrawer) return;
    circleDrawer = Owner().AddComponent<CircleDrawer>();
    // Set before the ring's own OnStart, which builds the mesh from these fields.
    circleDrawer->segments = 30;
    circleDrawer->lineWidth = 0.1f;
    circleDrawer->color = {0, 1, 1, 1};
    circleDrawer->castShadows = false;
    circleDrawer->receiveShadows = false;
}

}  // namespace Quillon::Game
