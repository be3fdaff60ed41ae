/*
 * Runs a button's bindings and listeners. Pointer clicks and submits both mark the event used and
 * end in Press, so a button that is not interactable consumes the event yet calls nothing.
 * Selection takes its own path, with the base class handling the event before the bindings run.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Base<Selectable>().Field("onClick", &Button::onClick).Field("onSelect", &Button::onSelect);
}

void Button::OnCreate() {
    Selectable::OnCreate();
    const std::string where = "Button " + Owner().Name();
    for (const UiCall& c : onClick) ValidateUiCall(c, where);
    for (const UiCall& c : onSelect) ValidateUiCall(c, where);
}

void Button::Press() {
    if (!IsInteractable()) return;
    // Copies: a binding may destroy the button or change its listeners.
    const std::vector<UiCall> calls = onClick;
    const auto listeners = onClickListeners;
    for (const UiCall& c : calls) InvokeUiCall(c);
    for (const auto& fn : listeners)
        if (fn) fn();
}

void Button::OnPointerClick(PointerEventData& e) {
    e.used = true;
    Press();
}

void Button::OnSubmit(BaseEventData& e) {
    e.used = true;
    Press();
}

void Button::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    // Static, so the guard covers all buttons: if a binding leads to OnSelect on another button,
    // that one still gets the Selectable handling above but its bindings are skipped.
    static int depth = 0;
    if (depth > 0) return;  // a binding that selects again does not recurse
    ++depth;
    const std::vector<UiCall> calls = onSelect;
    for (const UiCall& c : calls) InvokeUiCall(c);
    --depth;
}

}  // namespace engine
