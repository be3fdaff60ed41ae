// The game's texts by id, read once from the table "Static/LocalizedText", and the current
// language. Labels refresh themselves through LanguageChangedCallback.
//
// Table: {"data": [{"ID": 40222, "English": "LEVEL {0}", "TraditionalChinese": "...",
//                   "SimplifiedChinese": "...", "Vietnamese": "...", "Japanese": "...",
//                   "Italian": "...", "Spanish": "...", "French": "...", "German": "...",
//                   "Persian": "..."}, ...]}
// Each language reads its own column; the two characters backslash and n are line breaks in all.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/core/CallbackList.h"
#include "game/core/MonoBehaviorSingleton.h"
#include "game/data/Language.h"
#include "game/services/LocalizedTextData.h"

namespace Quillon::Library {

class LocalizationManager : public MonoBehaviorSingleton<LocalizationManager> {
public:
    static inline const std::string localizedTextFileName = "LocalizedText";
    static constexpr const char* missingTextString = "Text not found";

    bool IsLoadDone = false;
    Language language = Language::English;
    // Empty until loaded.
    std::unique_ptr<std::unordered_map<int32_t, LocalizedTextData>> localizedText;
    CallbackList<std::any> LanguageChangedCallback;

    // Reads "Static/" + localizedTextFileName. A missing or broken table logs one error and leaves
    // an empty table, so every lookup then gives "Text not found".
    void LoadAllLocalizedText();
    // The same from a table's text (`source` names it in messages).
    void LoadLocalizedTextFrom(std::string_view json, const std::string& source);
    bool HasData() const { return localizedText != nullptr; }
    void SetLanguage(Language lang);
    Language GetCurrentLanguage() const { return language; }
    std::string GetLocalizedString(int32_t key) const;
    std::string GetLocalizedString(uint32_t key) const { return GetLocalizedString(static_cast<int32_t>(key)); }
    std::string GetLocalizedStringWithoutNewLine(int32_t key) const;
    std::string GetLocalizedStringWithoutNewLine(uint32_t key) const {
        return GetLocalizedStringWithoutNewLine(static_cast<int32_t>(key));
    }

    // The text of an id in the current language, or `fallback` when there is no table yet, no
    // such id or an empty column (the game's own notices stay readable without the table).
    static std::string Localized(int32_t id, std::string_view fallback);
    // Numbers as the current language writes them: Persian digits and the Persian percent sign in
    // Persian, the text as it is in every other language.
    static std::string LocalizedNumbers(std::string_view text);
    // Whether the current language reads right to left (Persian), so layouts mirror.
    static bool ReadsRightToLeft();

    static void Reflect(engine::TypeBuilder<LocalizationManager>& t);
};

}  // namespace Quillon::Library
