/*
 * Turns the save document into JSON text and back. ToJson copies the three lists into an
 * insertion-ordered object and dumps it on one line. FromJson parses under the engine's text
 * limit, then walks each list by name, and the helpers in the unnamed namespace give a default to
 * a missing or mistyped member, so one bad entry never rejects the document. Floats travel as text
 * made by FloatToText, while an int that does not fit keeps its original text beside the
 * substitute.
 */
#include "game/data/JsonData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/FloatChars.h"
#include "engine/core/LimitedRead.h"

namespace Quillon::Library {

using ordered_json = nlohmann::ordered_json;

std::string FloatToText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // Seven significant digits hide the noise of widening to double: 0.1f is about 0.10000000149
    // as a double, yet prints as "0.1".
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    std::string s = buf;
    // "%G" writes "1E-05" as wanted; it never writes a locale separator with the C locale used here.
    return s;
}

float TextToFloat(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // The three words match what FloatToText writes, case included; the escaped bytes are the
    // UTF-8 infinity sign, accepted on reading only.
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity" || text == "\xE2\x88\x9E") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity" || text == "-\xE2\x88\x9E") return -std::numeric_limits<float>::infinity();
    std::string s(text);
    // A comma is the decimal separator of many locales; there is only ever one separator.
    if (s.find('.') == std::string::npos)
        for (char& c : s)
            if (c == ',') c = '.';
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    float out = 0;
    auto [end, ec] = engine::FloatFromChars(s.data(), s.data() + s.size(), out);
    // The whole text must be consumed, so "0.5x" gives 0 and not 0.5.
    if (ec != std::errc() || end != s.data() + s.size()) return 0.0f;
    return out;
}

std::string JsonData::ToJson() const {
    ordered_json doc;
    ordered_json strings = ordered_json::array(), ints = ordered_json::array(), floats = ordered_json::array();
    for (const StringData& e : listString) strings.push_back(ordered_json{{"key", e.key}, {"value", e.value}});
    for (const IntData& e : listInt) ints.push_back(ordered_json{{"key", e.key}, {"value", e.value}});
    for (const FloatData& e : listFlaot) floats.push_back(ordered_json{{"key", e.key}, {"value", e.value}});
    doc["listString"] = std::move(strings);
    doc["listInt"] = std::move(ints);
    doc["listFlaot"] = std::move(floats);
    // Invalid UTF-8 in a key or value is replaced; the default error handler would throw here and
    // the save would fail.
    return doc.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

namespace {

std::string Text(const nlohmann::json& e, const char* member) {
    auto it = e.find(member);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The entry's value as a 32-bit int; a value that is not one keeps its text in `storedText` and
// reads as the nearest such number (a number) or 0 (anything else).
IntData Int(const nlohmann::json& e) {
    IntData d;
    d.key = Text(e, "key");
    auto it = e.find("value");
    if (it == e.end()) {
        // An empty text, unlike an unset one, marks the value as missing, which ReadSavedInt tells
        // apart from a stored number.
        d.storedText = "";
        return d;
    }
    // Records the substitute together with the original JSON text, cut to 37 bytes plus three
    // dots, so at most 40.
    auto misread = [&](int32_t v) {
        d.value = v;
        d.storedText = it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (d.storedText->size() > 40) *d.storedText = d.storedText->substr(0, 37) + "...";
    };
    if (!it->is_number()) {
        misread(0);
    } else if (it->is_number_unsigned()) {
        // Unsigned is tested before integer because is_number_integer() is true for both. A number
        // above the int64 range would otherwise wrap negative and clamp to the wrong end.
        uint64_t v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(INT32_MAX)) misread(INT32_MAX);
        else d.value = static_cast<int32_t>(v);
    } else if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) misread(static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
        else d.value = static_cast<int32_t>(v);
    } else {
        double v = it->get<double>();
        // Clamping happens while still a double, since casting an out-of-range double to int is
        // undefined. 2.5 gives 2, 1e+30 gives INT32_MAX, and even 3.0 comes through here and keeps
        // its text.
        misread(std::isfinite(v) ? static_cast<int32_t>(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX))) : 0);
    }
    return d;
}

// Elements that are not objects are skipped; the others reach `read` in document order.
template <typename Read> void List(const nlohmann::json& doc, const char* name, Read read) {
    auto it = doc.find(name);
    if (it == doc.end() || !it->is_array()) return;
    for (const nlohmann::json& e : *it)
        if (e.is_object()) read(e);
}

}  // namespace

std::optional<JsonData> JsonData::FromJson(std::string_view text, std::string* error) {
    std::string problem;
    std::optional<nlohmann::json> parsed =
        engine::ParseJsonWithin<nlohmann::json>(text, engine::ReadLimits::Current().text, &problem);
    if (!parsed || !parsed->is_object()) {
        if (error) *error = parsed ? "it is not a JSON object" : problem;
        return std::nullopt;
    }
    const nlohmann::json& doc = *parsed;
    JsonData d;
    List(doc, "listString", [&](const nlohmann::json& e) { d.listString.push_back({{Text(e, "key")}, Text(e, "value")}); });
    List(doc, "listInt", [&](const nlohmann::json& e) { d.listInt.push_back(Int(e)); });
    List(doc, "listFlaot", [&](const nlohmann::json& e) {
        auto v = e.find("value");
        // A plain JSON number is accepted too and turned into text, so 0.5 and "0.5" load alike;
        // other types become empty text, which reads as 0.
        std::string value = v == e.end() ? std::string()
                            : v->is_string() ? v->get<std::string>()
                            : v->is_number() ? FloatToText(v->get<float>())
                                             : std::string();
        d.listFlaot.push_back({{Text(e, "key")}, value});
    });
    return d;
}

}  // namespace Quillon::Library
