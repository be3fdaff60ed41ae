/*
 * Tracks whether an element is hovered, pressed or selected, shows that state, and finds the
 * neighbour a directional move leads to. Events set the flags and then call ApplyLook, which
 * derives the tint, the selected object and the scale from them. Enabled elements put themselves
 * in a shared registry, which FindSelectable searches by screen position. The event system holds
 * the actual selection: Select and OnPointerDown ask it for a change, and OnSelect and OnDeselect
 * record the outcome.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <limits>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Built on first use, so it exists whenever the first element registers. The pointers do not own
// their elements, so OnDisable and OnDestroy must take them out.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}
}  // namespace

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("selectedColor", &Selectable::selectedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("pressedScale", &Selectable::pressedScale)
        .Field("selectedLook", &Selectable::selectedLook);
    t.Field("navigation", &Selectable::navigation);
}

namespace {
// Indexed by the value of NavigationMode, so the order must match the enum. Read also has the
// count of five and the highest value 4 written out.
const char* const MODE_NAMES[] = {"None", "Horizontal", "Vertical", "Automatic", "Explicit"};
}

// The links are named one by one here and in Write and Read, so a new link has to be added in all
// three.
void FieldTraits<Navigation>::Copy(const Navigation& s, Navigation& d, const RefMap& m) {
    d.mode = s.mode;
    FieldTraits<Selectable*>::Copy(s.selectOnUp, d.selectOnUp, m);
    FieldTraits<Selectable*>::Copy(s.selectOnDown, d.selectOnDown, m);
    FieldTraits<Selectable*>::Copy(s.selectOnLeft, d.selectOnLeft, m);
    FieldTraits<Selectable*>::Copy(s.selectOnRight, d.selectOnRight, m);
}

Json FieldTraits<Navigation>::Write(const Navigation& v, WriteContext& ctx) {
    Json j = Json::object();
    j["mode"] = MODE_NAMES[static_cast<int>(v.mode)];
    // Links are written only in Explicit mode; any set under another mode are lost when saved and
    // loaded again.
    if (v.mode == NavigationMode::Explicit) {
        j["selectOnUp"] = FieldTraits<Selectable*>::Write(v.selectOnUp, ctx);
        j["selectOnDown"] = FieldTraits<Selectable*>::Write(v.selectOnDown, ctx);
        j["selectOnLeft"] = FieldTraits<Selectable*>::Write(v.selectOnLeft, ctx);
        j["selectOnRight"] = FieldTraits<Selectable*>::Write(v.selectOnRight, ctx);
    }
    return j;
}

// Takes the mode as a number from 0 to 4 or as a name. A missing key keeps the value v already
// has, while an unknown mode or an unreadable link fails the read. Fields read before the failure
// stay changed.
bool FieldTraits<Navigation>::Read(const Json& j, Navigation& v, ReadContext& ctx) {
    if (!j.is_object()) return false;
    if (j.contains("mode")) {
        const Json& m = j["mode"];
        if (m.is_number_integer() && m.get<int>() >= 0 && m.get<int>() <= 4) {
            v.mode = static_cast<NavigationMode>(m.get<int>());
        } else if (m.is_string()) {
            bool found = false;
            for (int i = 0; i < 5; ++i)
                if (m.get<std::string>() == MODE_NAMES[i]) v.mode = static_cast<NavigationMode>(i), found = true;
            if (!found) return false;
        } else {
            return false;
        }
    }
    const std::pair<const char*, Selectable**> links[] = {{"selectOnUp", &v.selectOnUp},
                                                          {"selectOnDown", &v.selectOnDown},
                                                          {"selectOnLeft", &v.selectOnLeft},
                                                          {"selectOnRight", &v.selectOnRight}};
    for (auto& [name, slot] : links)
        if (j.contains(name) && !FieldTraits<Selectable*>::Read(j[name], *slot, ctx)) return false;
    return true;
}

const std::vector<Selectable*>& Selectable::AllSelectables() { return Registry(); }

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    restScale_ = GetTransform().LocalScale();
}

void Selectable::OnEnable() {
    // Keeps the element from entering the registry twice.
    if (!registered_) {
        Registry().push_back(this);
        registered_ = true;
    }
    // A button hidden while selected must not come back showing the focus when something else has
    // taken it meanwhile: only the event system's selection shows it.
    EventSystem* es = EventSystem::Current();
    selected_ = es && es->CurrentSelectedGameObject() == &Owner();
    ApplyLook();
}

void Selectable::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
    // Cleared so that the element does not come back highlighted or pressed. selected_ is left
    // alone because OnEnable works it out afresh.
    hovered_ = pressed_ = false;
    // ApplyLook is not called here, so an element disabled in mid-press has to get its own scale
    // back now.
    if (scaled_) {
        GetTransform().SetLocalScale(restScale_);
        scaled_ = false;
    }
}

// Removing an element that OnDisable already took out changes nothing, so this is fine in either
// case and leaves no dangling pointer for FindSelectable.
void Selectable::OnDestroy() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}

// Stricter than the test in CurrentState, which looks only at the interactable flag.
bool Selectable::IsInteractable() const { return interactable && IsActiveAndEnabled(); }

// The order of the tests is the priority: an element that is pressed, selected and hovered shows
// as Pressed, and as Selected once released.
SelectionState Selectable::CurrentState() const {
    if (!interactable) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// Recomputes the whole look from the flags, so it can be called repeatedly and must be called
// after a flag changes. interactable is a plain field: a new value shows only when this runs
// again.
void Selectable::ApplyLook() {
    SelectionState s = CurrentState();
    if (targetGraphic && !targetGraphic->IsDestroyed()) {
        switch (s) {
            case SelectionState::Normal: targetGraphic->tint = normalColor; break;
            case SelectionState::Highlighted: targetGraphic->tint = highlightedColor; break;
            case SelectionState::Pressed: targetGraphic->tint = pressedColor; break;
            case SelectionState::Selected: targetGraphic->tint = selectedColor; break;
            case SelectionState::Disabled: targetGraphic->tint = disabledColor; break;
        }
    }
    // Follows selected_ rather than the state, so the object stays shown while a selected element
    // is pressed or disabled. The comparison avoids a SetActive call that would change nothing.
    if (selectedLook && !selectedLook->IsDestroyed() && selectedLook->ActiveSelf() != selected_)
        selectedLook->SetActive(selected_);
    const bool wantScaled = s == SelectionState::Pressed && pressedScale != 1.0f;
    // scaled_ limits the shrink to once per press. Without it a second call during a press at 0.95
    // would take the scale to 0.9025 and record the shrunken scale as the resting one.
    if (wantScaled && !scaled_) {
        // Taken anew at each press, so a scale set since OnCreate is the one restored.
        restScale_ = GetTransform().LocalScale();
        GetTransform().SetLocalScale(restScale_ * pressedScale);
        scaled_ = true;
    } else if (!wantScaled && scaled_) {
        GetTransform().SetLocalScale(restScale_);
        scaled_ = false;
    }
}

bool Selectable::IsReachable() const {
    SceneObject* hit = EventSystem::RaycastTop(ScreenCentre());
    // A hit on a descendant, such as a button's label, counts as the element itself, and so does
    // hitting nothing at all.
    return !hit || hit == &Owner() || hit->GetTransform().IsChildOf(GetTransform());
}

// Under a root canvas world space is in pixels, so the world centre serves as a screen point.
// Objects without a rectangle use their position.
Vector2 Selectable::ScreenCentre() const {
    if (auto* rt = GetComponent<RectTransform>()) return rt->WorldRect().Center();
    return GetTransform().Position().XY();
}

// Scores the registered elements that lie ahead and keeps the best. On equal scores the one
// registered first wins, because only a higher score replaces it.
Selectable* Selectable::FindSelectable(Vector2 dir) const {
    dir = dir.Normalized();
    if (dir.SqrMagnitude() == 0) return nullptr;
    const Vector2 from = ScreenCentre();
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* s : Registry()) {
        // The raycast in IsReachable comes last, so it runs only for candidates that passed the
        // simpler tests.
        if (s == this || !s->IsInteractable() || s->navigation.mode == NavigationMode::None || !s->IsReachable())
            continue;
        Vector2 v = s->ScreenCentre() - from;
        float dot = Vector2::Dot(dir, v);
        // Drops what lies behind or exactly sideways, and also anything at the same centre, which
        // would divide by zero below.
        if (dot <= 0) continue;
        // Favour what lies straight ahead and near: the cosine over the distance.
        float score = dot / v.SqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    // An explicit link is returned as it is, even when null; there is no fall back to the search.
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnLeft;
    if (navigation.mode == NavigationMode::Automatic || navigation.mode == NavigationMode::Horizontal)
        return FindSelectable({-1, 0});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnRight;
    if (navigation.mode == NavigationMode::Automatic || navigation.mode == NavigationMode::Horizontal)
        return FindSelectable({1, 0});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnUp;
    // Vertical mode answers only up and down, Horizontal only left and right; the remaining
    // directions give null.
    if (navigation.mode == NavigationMode::Automatic || navigation.mode == NavigationMode::Vertical)
        return FindSelectable({0, 1});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnDown;
    if (navigation.mode == NavigationMode::Automatic || navigation.mode == NavigationMode::Vertical)
        return FindSelectable({0, -1});
    return nullptr;
}

// Does nothing without a current event system; selected_ is not touched here but in OnSelect.
void Selectable::Select() {
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(&Owner());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyLook();
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyLook();
}
void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    // With navigation None a press still shows as pressed but does not take the selection.
    if (navigation.mode != NavigationMode::None)
        if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(&Owner(), &e);
    pressed_ = true;
    ApplyLook();
}
// Has no interactable test, unlike OnPointerDown, so an element switched off in mid-press still
// loses its pressed flag.
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyLook();
}
void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    ApplyLook();
}
void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    ApplyLook();
}

void Selectable::OnMove(AxisEventData& e) {
    Selectable* next = nullptr;
    switch (e.moveDir) {
        case MoveDirection::Left: next = FindSelectableOnLeft(); break;
        case MoveDirection::Right: next = FindSelectableOnRight(); break;
        case MoveDirection::Up: next = FindSelectableOnUp(); break;
        case MoveDirection::Down: next = FindSelectableOnDown(); break;
        default: break;
    }
    // Matters for explicit links, which skip the checks made in FindSelectable. The event is
    // marked used only when the selection is really passed on.
    if (next && next->IsActiveAndEnabled()) {
        e.used = true;
        next->Select();
    }
}

}  // namespace engine
