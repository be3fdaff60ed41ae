/*
 * Turns by degreesPerSecond times the unscaled frame time: -270 makes three quarters of a turn
 * each second.
 */
#include "game/ui/UILoadingSpinner.h"

#include "engine/scene/Time.h"

void UILoadingSpinner::OnUpdate() {
    GetTransform().Rotate({0, 0, degreesPerSecond * engine::Time::UnscaledDeltaTime()});
}
