// The immediate-mode pass: Dear ImGui, drawn last over the canvases. Components that implement
// ImmediateGuiDrawer and are registered get OnGui() once per drawn frame, between ImGui's NewFrame
// and Render, and may call ImGui directly. A skin of named styles sizes the pass's controls
// ("Button", "Label", "Window"); Button() draws a button with a style.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

struct GuiStyle {
    std::string name;
    int fontSize = 13;                  // pixels; 0 keeps ImGui's default size
    Color normalTextColor{0.9f, 0.9f, 0.9f, 1};
    Color normalBackground{0.16f, 0.29f, 0.48f, 0.9f};
    Color activeBackground{0.06f, 0.53f, 0.98f, 1};
};

class GuiSkin {
public:
    // The skin the pass uses; styles are created on first request.
    static GuiSkin& Current();
    GuiStyle& GetStyle(const std::string& name);
    const std::vector<GuiStyle>& Styles() const { return styles_; }

private:
    std::vector<GuiStyle> styles_;
};

class ImmediateGuiDrawer {
public:
    virtual ~ImmediateGuiDrawer() = default;
    virtual void OnGui() = 0;
};

class ImmediateGui {
public:
    static void Register(ImmediateGuiDrawer* drawer);
    static void Unregister(ImmediateGuiDrawer* drawer);
    static const std::vector<ImmediateGuiDrawer*>& Drawers();

    // Inside OnGui: a button at a screen rectangle (pixels, origin bottom-left) in a style.
    static bool Button(const std::string& label, const Rect& screenRect, const GuiStyle& style);
    // Inside OnGui: a text line at a screen point (its top-left corner, origin bottom-left).
    static void Label(const std::string& text, Vector2 screenTopLeft, const GuiStyle& style);
    // Height of the screen the pass draws on (converts the y axis for ImGui).
    static int ScreenHeight();
    static void SetScreenHeight(int h);
};

}  // namespace engine
