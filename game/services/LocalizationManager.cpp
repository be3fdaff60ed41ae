/*
 * Turns the JSON text table into rows keyed by id and answers lookups in the current language.
 * Both ways of loading end in LoadLocalizedTextFrom, which builds a new table aside, swaps it in
 * and announces the language again, so listeners fetch their texts anew. A lookup needs a loaded
 * table, even an empty one, so loading comes before the first lookup.
 */
#include "game/services/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"
#include "game/data/TextLoader.h"

namespace Quillon::Library {

namespace {

std::string WithLineBreaks(std::string s) {
    size_t pos = 0;
    while ((pos = s.find("\\n", pos)) != std::string::npos) {
        s.replace(pos, 2, "\n");
        // Steps past the break just written: in A, backslash, n, B the pair at 1 becomes one
        // character and the search goes on at 2, the B.
        pos += 1;
    }
    return s;
}

// A column that is absent or not a string gives an empty text, so one bad cell doesn't cost the
// whole row.
std::string StringMember(const nlohmann::json& row, const char* name) {
    auto it = row.find(name);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const std::string& LocalizedTextData::TextFor(Language lang) const {
    switch (lang) {
        case Language::SimplifiedChinese: return SimplifiedChinese;
        case Language::TraditionalChinese: return TraditionalChinese;
        default: return English;
    }
}

const std::string& LocalizedTextData::Text() const {
    // Without a current manager there is no language to ask for, and the English column is used.
    LocalizationManager* m = LocalizationManager::GetCurrentInstance();
    return TextFor(m ? m->language : Language::English);
}

void LocalizationManager::Reflect(engine::TypeBuilder<LocalizationManager>&) {}

void LocalizationManager::LoadAllLocalizedText() {
    const std::string path = std::string(TextLoader::STATIC_DATA_DIRECTORY) + "/" + localizedTextFileName;
    bool reported = false;
    std::optional<std::string> text = TextLoader::BuiltInText(path, &reported);
    if (!text) {
        if (!reported)
            engine::Log::Error("The localized texts {0} couldn't be read; texts show \"{1}\"", path, missingTextString);
        // An empty table still goes through the normal load, so lookups give the missing text
        // instead of the not-loaded error, listeners are told and IsLoadDone is set.
        LoadLocalizedTextFrom("{\"data\": []}", path);
        return;
    }
    LoadLocalizedTextFrom(*text, path);
}

void LocalizationManager::LoadLocalizedTextFrom(std::string_view json, const std::string& source) {
    auto table = std::make_unique<std::unordered_map<int32_t, LocalizedTextData>>();
    std::string problem;
    std::optional<nlohmann::json> parsed =
        engine::ParseJsonWithin<nlohmann::json>(json, engine::ReadLimits::Current().text, &problem);
    if (!parsed && engine::CheckJsonText(json, engine::ReadLimits::Current().text)) {
        engine::Log::Error("The localized texts {0} are refused: {1}", source, problem);
    } else if (!parsed || !parsed->is_object() || !parsed->contains("data") || !(*parsed)["data"].is_array()) {
        engine::Log::Error("The localized texts {0} are not an object with a \"data\" array", source);
    } else {
        const auto& rows = (*parsed)["data"];
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            if (!row.is_object()) {
                engine::Log::Warning("The localized texts {0}: row {1} is not an object and is left out", source, i);
                continue;
            }
            LocalizedTextData d;
            // A row without an integer ID keeps 0, so at most one such row stays in the table.
            if (auto it = row.find("ID"); it != row.end() && it->is_number_integer()) d.ID = it->get<int32_t>();
            d.English = WithLineBreaks(StringMember(row, "English"));
            d.TraditionalChinese = WithLineBreaks(StringMember(row, "TraditionalChinese"));
            d.SimplifiedChinese = WithLineBreaks(StringMember(row, "SimplifiedChinese"));
            d.Vietnamese = StringMember(row, "Vietnamese");
            table->emplace(d.ID, std::move(d));  // the first row of an id wins
        }
    }
    localizedText = std::move(table);
    // Sets the same language again just to run the callback. The new table must already be in
    // place, as listeners look their texts up during this call.
    SetLanguage(language);
    IsLoadDone = true;
}

void LocalizationManager::SetLanguage(Language lang) {
    language = lang;
    // Runs even when the language is unchanged; a reload relies on that to refresh the labels.
    if (!LanguageChangedCallback.Empty()) LanguageChangedCallback.Invoke(std::any{});
}

std::string LocalizationManager::GetLocalizedString(int32_t key) const {
    if (!localizedText) {
        engine::Log::Error("Load Localization Data First!");
        return {};
    }
    auto it = localizedText->find(key);
    // Only an unknown id gives the missing text; a known row with an empty column gives an empty
    // string.
    if (it == localizedText->end()) return missingTextString;
    return it->second.TextFor(language);
}

std::string LocalizationManager::GetLocalizedStringWithoutNewLine(int32_t key) const {
    std::string s = GetLocalizedString(key);
    // Line breaks are dropped, not replaced by spaces, so words parted only by a break are joined.
    s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
    return s;
}

}  // namespace Quillon::Library
