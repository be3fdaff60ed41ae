// Registers the geometry components with the reflection table (level prefabs name them).
#pragma once

namespace Quillon::Library {
void RegisterGeometryComponents();
}
