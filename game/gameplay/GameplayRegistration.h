// Registers the gameplay component types (level, blocks, pieces, actions, build effects, the
// builder, the orbit camera, the triggers) with the reflection table, so level archives, effect
// templates, the player prefab and the main scene can name them. Safe to call again.
#pragma once

void RegisterGameplayComponents();
