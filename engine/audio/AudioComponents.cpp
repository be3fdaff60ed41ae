/*
 * Makes AudioSource known to the component type registry.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"

namespace engine {
void RegisterAudioComponents() { RegisterComponentType<AudioSource>(); }
}  // namespace engine
