// Base of every screen component: the root of a screen asset carries exactly one. It tells the
// screen manager when it is destroyed and, in landscape orientation, selects its default button
// when it becomes active so the screen can be worked with keys or a controller.
#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "game/core/CallbackList.h"

namespace engine {
class Button;
}

namespace Quillon::Library {

class BaseUI : public engine::Component {
public:
    CallbackList<BaseUI*> OnUIDestroy;
    engine::Button* defaultButton = nullptr;

    static void Reflect(engine::TypeBuilder<BaseUI>& t);

    virtual void DefaultSelect();
    // The button keys and controllers start on when the screen comes up; none: the screen takes no
    // focus (the play screen, where the keys steer the builder).
    virtual engine::Button* DefaultFocus() const { return defaultButton; }
    // Escape or the controller's B while this screen is on top; false when the screen has no way
    // back (the key then does nothing).
    virtual bool OnBack() { return false; }
    // Bound on the screen assets to the selection event of the screen's buttons.
    virtual void OnSelect(engine::Button* button);
    // Runs `action` at once (if given) and ends without waiting.
    engine::Routine ShowSaveingInfo(std::function<void()> action);

protected:
    // The destruction hook: tells OnUIDestroy.
    void OnDestroy() override;
    // The activation hook: the default selection in landscape.
    void OnEnable() override;
};

}  // namespace Quillon::Library
