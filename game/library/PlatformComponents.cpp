/*
 * One call registers three component types with the engine, so the caller needs to include none of
 * their headers itself.
 */
#include "game/library/PlatformComponents.h"

#include "game/library/InputAdaptor.h"
#include "game/library/NintendoSwitchCore.h"
#include "game/library/PlatformUtility.h"

namespace Quillon::Library {

void RegisterPlatformComponents() {
    engine::RegisterComponentType<InputAdaptor>();
    engine::RegisterComponentType<PlatformUtility>();
    engine::RegisterComponentType<NintendoSwitchCore>();
}

}  // namespace Quillon::Library
