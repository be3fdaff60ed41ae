/*
 * Builds a map from text id to per-language strings out of a JSON table and answers lookups from
 * it in the current language. Loading fills a fresh map, puts it in place of the old one and then
 * sets the language again, so listeners fetch their texts from the new rows. The member lookups
 * need a loaded table, while the static ones go through the current manager instance and have an
 * answer ready when there is none.
 */
#include "game/services/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"
#include "game/data/TextLoader.h"

namespace Quillon::Library {

namespace {

std::string WithLineBreaks(std::string s) {
    size_t pos = 0;
    while ((pos = s.find("\\n", pos)) != std::string::npos) {
        s.replace(pos, 2, "\n");
        // Steps over the line break just written: in a\nb the match at 1 shrinks from two
        // characters to one, and the search goes on at 2, the b.
        pos += 1;
    }
    return s;
}

// An absent or non-string member gives an empty string; converting a number or null directly would
// throw.
std::string StringMember(const nlohmann::json& row, const char* name) {
    auto it = row.find(name);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

namespace {
// The table's column of each language, by the name the table gives it.
constexpr std::pair<Language, const char*> COLUMNS[] = {
    {Language::English, "English"},       {Language::TraditionalChinese, "TraditionalChinese"},
    {Language::SimplifiedChinese, "SimplifiedChinese"}, {Language::Japanese, "Japanese"},
    {Language::Italian, "Italian"},       {Language::Spanish, "Spanish"},
    {Language::French, "French"},         {Language::German, "German"},
    {Language::Persian, "Persian"},       {Language::Vietnamese, "Vietnamese"},
};
}  // namespace

// Returns a writable pointer because the loader fills rows through it. The loader dereferences the
// result unchecked, so every language listed in COLUMNS needs a case here.
std::string* LocalizedTextData::Column(Language lang) {
    switch (lang) {
        case Language::English: return &English;
        case Language::TraditionalChinese: return &TraditionalChinese;
        case Language::SimplifiedChinese: return &SimplifiedChinese;
        case Language::Japanese: return &Japanese;
        case Language::Italian: return &Italian;
        case Language::Spanish: return &Spanish;
        case Language::French: return &French;
        case Language::German: return &German;
        case Language::Persian: return &Persian;
        case Language::Vietnamese: return &Vietnamese;
        default: return nullptr;
    }
}

const std::string& LocalizedTextData::TextFor(Language lang) const {
    // The cast lets one switch serve reading and writing; Column only takes an address, so the row
    // stays unchanged.
    const std::string* column = const_cast<LocalizedTextData*>(this)->Column(lang);
    return column ? *column : English;
}

const std::string& LocalizedTextData::Text() const {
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
        // An empty table takes the normal path, so the map is non-null, listeners are told and
        // IsLoadDone is set even after a failed read.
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
            // A row whose ID is absent or not an integer keeps id 0, so of several such rows only
            // the first is stored.
            if (auto it = row.find("ID"); it != row.end() && it->is_number_integer()) d.ID = it->get<int32_t>();
            // Every column is shown, so every column's backslash-n is a line break.
            for (auto [lang, name] : COLUMNS) *d.Column(lang) = WithLineBreaks(StringMember(row, name));
            table->emplace(d.ID, std::move(d));  // the first row of an id wins
        }
    }
    // Frees the previous rows, so a reference obtained earlier from TextFor must not be kept
    // across a load.
    localizedText = std::move(table);
    // The language stays the same; the call is made for its callback. It must follow the swap, or
    // listeners would read the old table.
    SetLanguage(language);
    IsLoadDone = true;
}

void LocalizationManager::SetLanguage(Language lang) {
    language = lang;
    // The argument is empty, so listeners ask the manager for the language, which is why it is
    // stored first. Setting the same language again also notifies.
    if (!LanguageChangedCallback.Empty()) LanguageChangedCallback.Invoke(std::any{});
}

std::string LocalizationManager::GetLocalizedString(int32_t key) const {
    if (!localizedText) {
        engine::Log::Error("Load Localization Data First!");
        return {};
    }
    auto it = localizedText->find(key);
    if (it == localizedText->end()) return missingTextString;
    return it->second.TextFor(language);
}

std::string LocalizationManager::Localized(int32_t id, std::string_view fallback) {
    LocalizationManager* m = GetCurrentInstance();
    if (!m || !m->localizedText) return std::string(fallback);
    auto it = m->localizedText->find(id);
    if (it == m->localizedText->end()) return std::string(fallback);
    const std::string& t = it->second.TextFor(m->language);
    // A row with an empty column counts as missing here, whereas GetLocalizedString returns the
    // empty text.
    return t.empty() ? std::string(fallback) : t;
}

bool LocalizationManager::ReadsRightToLeft() {
    LocalizationManager* m = GetCurrentInstance();
    return m && m->language == Language::Persian;
}

std::string LocalizationManager::LocalizedNumbers(std::string_view text) {
    LocalizationManager* m = GetCurrentInstance();
    if (!m || m->language != Language::Persian) return std::string(text);
    std::string out;
    // Each replaced character grows from one byte to two, so double the size is the upper limit:
    // "12.5%" goes from 5 bytes to 10.
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // U+06F0 EXTENDED ARABIC-INDIC DIGIT ZERO onwards, two bytes each in UTF-8.
            const unsigned code = 0x06F0u + static_cast<unsigned>(c - '0');
            // For '5' the code is 0x06F5: the upper bits 0x1B give the lead byte 0xDB, the lower
            // six bits 0x35 give 0xB5.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (c == '%') {
            out += "\u066A";  // ARABIC PERCENT SIGN
        } else if (c == '.') {
            out += "\u066B";  // ARABIC DECIMAL SEPARATOR
        } else {
            // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they match no case
            // above and pass through whole.
            out += c;
        }
    }
    return out;
}

std::string LocalizationManager::GetLocalizedStringWithoutNewLine(int32_t key) const {
    std::string s = GetLocalizedString(key);
    // No space is put in place of a break, so "A", break, "B" becomes "AB".
    s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
    return s;
}

}  // namespace Quillon::Library
