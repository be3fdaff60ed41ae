// Elements that can be selected, by pointer or by keys and controllers: a look per state (a tint
// of the target graphic, a pressed scale, an object shown while selected) and navigation to the
// nearest selectable in the pressed direction.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EventData.h"

namespace engine {

class Graphic;

enum class NavigationMode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };

struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    class Selectable* selectOnUp = nullptr;
    class Selectable* selectOnDown = nullptr;
    class Selectable* selectOnLeft = nullptr;
    class Selectable* selectOnRight = nullptr;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // none: the Graphic on its own object
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 1.0f;           // scale of the object while pressed (0.95 shrinks a little)
    SceneObject* selectedLook = nullptr;  // shown only while selected (a bright outline)
    Navigation navigation;

    static void Reflect(TypeBuilder<Selectable>& t);

    // Enabled selectables on active objects, in the order they became enabled.
    static const std::vector<Selectable*>& AllSelectables();

    bool IsInteractable() const;
    SelectionState CurrentState() const;
    bool IsPressed() const { return pressed_; }
    bool IsSelected() const { return selected_; }
    // Whether a click on its centre would reach it: false when another element that catches input
    // lies over it (a dimmed panel, a loading screen). Navigation only goes where a click could.
    bool IsReachable() const;
    // The selectable navigation reaches from here in a direction (screen space); none if nothing.
    Selectable* FindSelectable(Vector2 direction) const;
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    // Makes it the event system's selected object.
    void Select();

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnMove(AxisEventData& e) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void ApplyLook();

private:
    Vector2 ScreenCentre() const;
    bool hovered_ = false, pressed_ = false, selected_ = false;
    Vector3 restScale_{1, 1, 1};
    bool scaled_ = false;
    bool registered_ = false;
};

template <> struct FieldTraits<Navigation> {
    static void Copy(const Navigation& s, Navigation& d, const RefMap& m);
    static Json Write(const Navigation& v, WriteContext& ctx);
    static bool Read(const Json& j, Navigation& v, ReadContext& ctx);
};

}  // namespace engine
