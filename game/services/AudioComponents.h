// Registers the game's sound components with the reflection table (effect and manager prefabs
// name them). Call once at start-up, before the first prefab is read.
#pragma once

namespace Quillon::Game {
void RegisterGameAudioComponents();
}
