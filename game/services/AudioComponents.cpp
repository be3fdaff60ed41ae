/*
 * Puts the engine's own audio types into the reflection table first, then the game's six.
 */
#include "game/services/AudioComponents.h"

#include "engine/audio/AudioComponents.h"
#include "game/services/AudioDebug.h"
#include "game/services/AudioManager.h"
#include "game/services/AudioResourcePool.h"
#include "game/services/CircleDrawer.h"
#include "game/services/SoundEffect.h"
#include "game/services/SystemSoundEffect.h"

namespace Quillon::Game {

void RegisterGameAudioComponents() {
    engine::RegisterAudioComponents();
    engine::RegisterComponentType<AudioDebug>();
    engine::RegisterComponentType<SoundEffect>();
    // RegisterEffectComponents registers this type as well, so a change to how it is registered
    // concerns both places.
    engine::RegisterComponentType<SystemSoundEffect>();
    engine::RegisterComponentType<CircleDrawer>();
    engine::RegisterComponentType<AudioResourcePool>();
    engine::RegisterComponentType<AudioManager>();
}

}  // namespace Quillon::Game
