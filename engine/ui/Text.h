// A text label: shaped, wrapped and aligned text in its rectangle (see TextShaper, TextLayout).
// Shaping is redone only when the text, font or direction change, layout only when a setting or
// the rectangle changes; glyphs come from the shared glyph atlas.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextShaper.h"

namespace engine {

class Text : public Graphic, public LayoutSource {
public:
    Text();
    ~Text() override;

    std::string text;
    std::shared_ptr<Font> font;  // none: Font::Default()
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    TextDirection direction = TextDirection::Auto;

    static void Reflect(TypeBuilder<Text>& t);

    // The plain label interface.
    const std::string& GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }
    const Font& UsedFont() const;

    float PreferredWidth() override;
    float PreferredHeight() override;
    // The laid-out glyphs for the current rectangle (lays out if needed).
    const TextLayoutResult& Layout();

protected:
    void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) override;

private:
    TextSettings CurrentSettings() const;
    void EnsureShaped();
    // A text longer than ReadLimits' label limit is cut there before it is shaped (one warning a
    // label), so a huge localized text costs no more than a long one.
    void CutOverlongText();

    std::unique_ptr<TextShaper> shaper_;
    TextLayout layout_;
    TextLayoutResult result_;
    // What the cached shaping and layout were made from.
    std::string shapedText_;
    const Font* shapedFont_ = nullptr;
    uint32_t shapedFontRevision_ = 0;
    TextDirection shapedDirection_ = TextDirection::Auto;
    bool shaped_ = false;
    TextSettings laidSettings_;
    bool laid_ = false;
    bool cutLogged_ = false;
};

}  // namespace engine
