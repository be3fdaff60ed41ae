/*
 * Answers input queries from the engine's current input service through one static helper per kind
 * of query. The virtual methods here use those helpers with the player index dropped, and the
 * controllers call the same helpers. Without a service, axes read 0 and keys read as not pressed.
 */
#include "game/library/GeneralInput.h"

#include "engine/input/Input.h"
#include "game/library/PlatformUtility.h"

namespace Quillon::Library {

float GeneralInput::PlatformAxis(const std::string& name) {
    engine::Input* in = engine::Input::Current();
    // AxisName gives an empty name for an axis or player out of range, and that reads as 0 here
    // without asking the service.
    return in && !name.empty() ? in->GetAxis(name) : 0.0f;
}

bool GeneralInput::PlatformKey(engine::KeyCode code) {
    engine::Input* in = engine::Input::Current();
    return in && in->GetKey(code);
}

bool GeneralInput::PlatformKeyDown(engine::KeyCode code) {
    engine::Input* in = engine::Input::Current();
    return in && in->GetKeyDown(code);
}

bool GeneralInput::PlatformKeyUp(engine::KeyCode code) {
    engine::Input* in = engine::Input::Current();
    return in && in->GetKeyUp(code);
}

void GeneralInput::ResetAxis() {
    if (engine::Input* in = engine::Input::Current()) in->ResetAxes();
}

float GeneralInput::GetAxis(AxisType axis, int index, AxisButtonTriggerType buttonTriggerType) {
    // Index 2 still reads "Horizontal", because the name is taken without a player.
    return PlatformAxis(AxisName::GetAxisName(axis));
}

bool GeneralInput::GetKey(engine::KeyCode code, int index) { return PlatformKey(code); }
bool GeneralInput::GetKeyUp(engine::KeyCode code, int index) { return PlatformKeyUp(code); }
bool GeneralInput::GetKeyDown(engine::KeyCode code, int index) { return PlatformKeyDown(code); }

// Duration and player have no effect: both vibrate calls make the same LiteVibrate call.
void GeneralInput::Vibrate(float time, int index) { PlatformUtility::LiteVibrate(); }
void GeneralInput::VibrateAll(float time) { PlatformUtility::LiteVibrate(); }

bool GeneralInput::AnyKeyDown() {
    engine::Input* in = engine::Input::Current();
    return in && in->AnyKeyDown();
}

}  // namespace Quillon::Library
