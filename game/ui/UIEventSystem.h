// Watches the UI event system so that a button always stays selected: when the selection is lost
// (a press on empty space), the last selected button is selected again.
#pragma once

#include "engine/core/InstanceId.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Button;
class EventSystem;
}  // namespace engine

class UIEventSystem : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<UIEventSystem>& t) {}
    // The last button that was selected; none once it is destroyed.
    engine::Button* previousButton() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::EventSystem* eventSystem_ = nullptr;
    engine::InstanceId eventSystemId_ = 0;
    engine::Button* previous_ = nullptr;
    engine::InstanceId previousId_ = 0;
};
