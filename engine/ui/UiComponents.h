// Registers every UI component type with the reflection table, so screens can be prefabs.
#pragma once

namespace engine {
void RegisterUiComponents();
}
