// Sets the font size of the label on its object per language, and again on every language change.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/data/Language.h"

namespace engine {
class Text;
}

namespace Quillon::Library {

// The size used for one language. In the default setting the language is not looked at, since
// FindFontSetting falls back to it without comparing.
struct FontSetting {
    Language language = Language::English;
    int32_t size = 14;
};

class LocalizedFont : public engine::Component {
public:
    FontSetting defaultFontSetting;
    std::vector<FontSetting> customFontSettings;
    // Not owned. When left unset, OnStart looks for a label on the same object; without one, Apply
    // does nothing.
    engine::Text* textComponent = nullptr;

    static void Reflect(engine::TypeBuilder<LocalizedFont>& t);

    // The first custom setting for the language, else the default one.
    FontSetting FindFontSetting(Language language) const;
    void Apply();

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    // Subscription to the language callback, 0 while there is none.
    int token_ = 0;
};

}  // namespace Quillon::Library

// Lets the reflection table copy, write and read a FontSetting. The language is stored as its
// integer value, so reordering the enum would change the meaning of stored settings.
template <> struct engine::FieldTraits<Quillon::Library::FontSetting> {
    static void Copy(const Quillon::Library::FontSetting& s, Quillon::Library::FontSetting& d, const RefMap&) { d = s; }
    static Json Write(const Quillon::Library::FontSetting& v, WriteContext&) {
        return Json{{"language", static_cast<int>(v.language)}, {"size", v.size}};
    }
    static bool Read(const Json& j, Quillon::Library::FontSetting& v, ReadContext&) {
        if (!j.is_object()) return false;
        if (j.contains("language")) {
            if (!j["language"].is_number_integer()) return false;
            int l = j["language"].get<int>();
            // Accepts 0 up to MAX - 1, so the cast below can't give a value outside the enum's
            // listed range.
            if (l < 0 || l >= static_cast<int>(Quillon::Library::Language::MAX)) return false;
            v.language = static_cast<Quillon::Library::Language>(l);
        }
        // Both keys are optional: {"size": 20} sets the size and leaves the language as it was.
        if (j.contains("size")) {
            if (!j["size"].is_number_integer()) return false;
            v.size = j["size"].get<int32_t>();
        }
        return true;
    }
};
