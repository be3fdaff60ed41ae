/*
 * Makes the UI components, from RectTransform and Canvas to Button and EventSystem, known to the
 * reflection table by one registration call per type, together with one marker type from the
 * render module.
 */
#include "engine/ui/UiComponents.h"

#include "engine/render/SceneCover.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RtlText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

// The list is written out by hand, so a new UI component needs its own line here. The function
// keeps no flag of its own, so each call runs every registration again.
void RegisterUiComponents() {
    RegisterComponentType<RectTransform>();
    RegisterComponentType<Canvas>();
    RegisterComponentType<CanvasScaler>();
    RegisterComponentType<Graphic>();
    RegisterComponentType<Image>();
    RegisterComponentType<RawImage>();
    RegisterComponentType<Text>();
    RegisterComponentType<RtlText>();
    RegisterComponentType<Mask>();
    RegisterComponentType<Shadow>();
    RegisterComponentType<Outline>();
    RegisterComponentType<ContentSizeFitter>();
    RegisterComponentType<GridLayoutGroup>();
    RegisterComponentType<ScrollRect>();
    RegisterComponentType<Selectable>();
    RegisterComponentType<Button>();
    RegisterComponentType<EventSystem>();
    // Screens mark the picture that hides the scene (the render module's marker).
    RegisterComponentType<SceneCover>();
}

}  // namespace engine
