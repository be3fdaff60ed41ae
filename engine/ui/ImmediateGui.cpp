/*
 * Keeps the list of immediate-mode drawers and the named styles, and draws simple buttons and
 * labels straight into ImGui's foreground list. Callers give positions with the origin at the
 * bottom left; Button and Label flip them with the stored screen height, which therefore has to be
 * set before they draw. Without an ImGui context both do nothing.
 */
#include "engine/ui/ImmediateGui.h"

#include <imgui.h>

#include <algorithm>

namespace engine {

namespace {
// Created on first call, so a drawer can register even while other globals are still being
// initialised.
std::vector<ImmediateGuiDrawer*>& DrawerList() {
    static std::vector<ImmediateGuiDrawer*> v;
    return v;
}
int g_screenHeight = 1280;
ImVec4 ToIm(Color c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

GuiSkin& GuiSkin::Current() {
    static GuiSkin skin;
    return skin;
}

// The reference points into a vector: asking for a new name may move the styles, so fetch it again
// after that.
GuiStyle& GuiSkin::GetStyle(const std::string& name) {
    for (auto& s : styles_)
        if (s.name == name) return s;
    GuiStyle s;
    s.name = name;
    styles_.push_back(s);
    return styles_.back();
}

void ImmediateGui::Register(ImmediateGuiDrawer* d) {
    auto& v = DrawerList();
    // The list does not own its drawers; each must be unregistered before it is destroyed.
    if (d && std::find(v.begin(), v.end(), d) == v.end()) v.push_back(d);
}

void ImmediateGui::Unregister(ImmediateGuiDrawer* d) {
    auto& v = DrawerList();
    v.erase(std::remove(v.begin(), v.end(), d), v.end());
}

const std::vector<ImmediateGuiDrawer*>& ImmediateGui::Drawers() { return DrawerList(); }
int ImmediateGui::ScreenHeight() { return g_screenHeight; }
void ImmediateGui::SetScreenHeight(int h) { g_screenHeight = h; }

bool ImmediateGui::Button(const std::string& label, const Rect& r, const GuiStyle& style) {
    if (!ImGui::GetCurrentContext()) return false;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // The top edge becomes the smaller y: on a screen 1000 high, a rectangle at y = 100 with
    // height 50 spans 850 to 900.
    ImVec2 p0{r.x, static_cast<float>(g_screenHeight) - r.YMax()}, p1{r.XMax(), static_cast<float>(g_screenHeight) - r.y};
    const ImGuiIO& io = ImGui::GetIO();
    const bool hover = io.MousePos.x >= p0.x && io.MousePos.x <= p1.x && io.MousePos.y >= p0.y && io.MousePos.y <= p1.y;
    // True in the frame the left button goes down, not on release. No ImGui item is made, so
    // overlapping buttons can both report the click.
    const bool clicked = hover && io.MouseClicked[0];
    dl->AddRectFilled(p0, p1, ImGui::ColorConvertFloat4ToU32(ToIm(hover ? style.activeBackground : style.normalBackground)),
                      std::min(r.height, r.width) * 0.2f);
    const float size = style.fontSize > 0 ? static_cast<float>(style.fontSize) : ImGui::GetFontSize();
    ImVec2 ts = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
    // Centred by its measured size; a label wider than the button sticks out evenly on both sides.
    dl->AddText(ImGui::GetFont(), size, {(p0.x + p1.x - ts.x) * 0.5f, (p0.y + p1.y - ts.y) * 0.5f},
                ImGui::ColorConvertFloat4ToU32(ToIm(style.normalTextColor)), label.c_str());
    return clicked;
}

void ImmediateGui::Label(const std::string& text, Vector2 tl, const GuiStyle& style) {
    if (!ImGui::GetCurrentContext()) return;
    const float size = style.fontSize > 0 ? static_cast<float>(style.fontSize) : ImGui::GetFontSize();
    // ImGui draws text downward from the given point, so flipping y alone makes it the top-left
    // corner.
    ImGui::GetForegroundDrawList()->AddText(ImGui::GetFont(), size, {tl.x, static_cast<float>(g_screenHeight) - tl.y},
                                            ImGui::ColorConvertFloat4ToU32(ToIm(style.normalTextColor)), text.c_str());
}

}  // namespace engine
