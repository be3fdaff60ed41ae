// Registers the movers, rotators, scalers, orbiters and the portal with the reflection table, so
// level prefabs can name them and set their fields.
#pragma once

namespace Quillon::Library {
void RegisterTweenComponents();
}
