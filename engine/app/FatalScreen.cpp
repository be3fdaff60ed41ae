/*
 * Covers the screen with an error panel and turns a key or pointer press into a request to quit
 * the world. The layout is worked out from the display size on every draw, so it follows a resized
 * window.
 */
#include "engine/app/FatalScreen.h"

#include <imgui.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/World.h"

namespace engine {

void FatalScreen::OnUpdate() {
    Input* input = Input::Current();
    if (input && (input->AnyKeyDown() || input->PointerWentDown())) Owner().GetWorld().RequestQuit();
}

void FatalScreen::OnGui() {
    if (!ImGui::GetCurrentContext()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The foreground list is drawn over ImGui's windows, so the filled rectangle hides them.
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled({0, 0}, screen, IM_COL32(24, 26, 32, 255));
    // ImGui's built-in font, scaled to the screen: large enough to read on a phone-shaped window.
    const float size = std::clamp(std::min(screen.x, screen.y) / 26.0f, 14.0f, 40.0f);
    const float margin = size * 1.5f;
    // On a very narrow screen the margins could use up the width; eight font sizes is the least
    // that text wraps to.
    const float wrap = std::max(size * 8, screen.x - 2 * margin);
    ImFont* font = ImGui::GetFont();
    float y = std::max(margin, screen.y * 0.3f);
    // Each call moves y down by the wrapped height, so the order of calls is the layout.
    auto line = [&](const std::string& text, float scale, ImU32 colour) {
        const float s = size * scale;
        dl->AddText(font, s, {margin, y}, colour, text.c_str(), nullptr, wrap);
        y += font->CalcTextSizeA(s, FLT_MAX, wrap, text.c_str()).y + size * 0.9f;
    };
    line("Wirebuild cannot go on", 1.4f, IM_COL32(255, 120, 100, 255));
    line("This file is missing or broken:", 1.0f, IM_COL32(220, 220, 220, 255));
    line(file, 1.0f, IM_COL32(255, 255, 255, 255));
    if (!problem.empty()) line(problem, 1.0f, IM_COL32(200, 200, 200, 255));
    y += size;
    line("Reinstalling the game restores its files. Press any key or close the window to quit.", 0.8f,
         IM_COL32(160, 160, 160, 255));
}

}  // namespace engine
