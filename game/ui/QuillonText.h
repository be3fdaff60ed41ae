// The game's text label. Text written through SetText shows as it is, except when the current
// language is Persian: then a right-to-left child label (a copy of the "RtlText" asset, named after
// the label with "_RTL") shows it joined and right to left, and the label's own text, outline and
// content-size fitter step aside for the child's. Switching back moves the enabled states back.
#pragma once

#include <map>
#include <string>

#include "engine/ui/Text.h"

namespace engine {
class RtlText;
}

class QuillonText : public engine::Text {
public:
    static constexpr const char* DEFAULT_FONT_PATH = "Font/CooperHewitt/CooperHewitt-Bold";
    static constexpr const char* RTL_TEXT_PATH = "RtlText";

    bool keepOriginal = false;
    bool alignLeftToRight = false;
    // Per component the right-to-left child added or took over: whether its counterpart on the
    // label was enabled when the child was set up.
    std::map<const engine::Component*, bool> defaultEnableDict;

    QuillonText();
    static void Reflect(engine::TypeBuilder<QuillonText>& t);

    // The text property: reading is GetText(); writing goes through the right-to-left handling.
    void SetText(const std::string& value);
    void UpdateHeightForScrollRect();
    // The right-to-left child directly under the label, if there is one.
    engine::RtlText* RtlChild() const;

    void UseOriginalTextComponent(const std::string& value);
    void ReplaceWithRTLTextComponent(const std::string& value);

private:
    engine::RtlText* CreateRtlChild();
};
