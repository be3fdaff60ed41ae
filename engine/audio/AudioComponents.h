// Registers the audio components with the reflection table (prefabs name them). The audio service
// does it when it is created; tests and tools without one call it themselves.
#pragma once

namespace engine {
void RegisterAudioComponents();
}
