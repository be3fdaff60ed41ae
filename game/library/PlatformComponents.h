// Registers the input adaptor, platform utility and frame-rate singletons with the reflection table.
#pragma once

namespace Quillon::Library {
void RegisterPlatformComponents();
}
