// A button: clicked by pointer (press and release on it) or by submit while selected. Its
// on-click bindings call methods of components the prefab names; code adds listeners.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    std::vector<UiCall> onClick;
    // Called when the button becomes selected (screens bind their OnSelect(button) here).
    std::vector<UiCall> onSelect;
    // Listeners added in code, called after the bindings.
    std::vector<std::function<void()>> onClickListeners;

    static void Reflect(TypeBuilder<Button>& t);

    void AddListener(std::function<void()> fn) { onClickListeners.push_back(std::move(fn)); }
    // Clicks it as a pointer would (when interactable and active).
    void Press();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;

protected:
    void OnCreate() override;
};

}  // namespace engine
