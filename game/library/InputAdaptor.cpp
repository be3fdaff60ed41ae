/*
 * Creates the input object after the base singleton's own creation step, then updates it each
 * frame with unscaled time.
 */
#include "game/library/InputAdaptor.h"

#include "engine/scene/Time.h"
#include "game/library/JoystickInput.h"

namespace Quillon::Library {

void InputAdaptor::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    input = std::make_unique<JoystickInput>();
}

void InputAdaptor::OnUpdate() { input->Update(engine::Time::UnscaledDeltaTime()); }

}  // namespace Quillon::Library
