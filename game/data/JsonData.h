// The save document: three typed lists of keyed entries, written as compact JSON in field order:
//   {"listString":[{"key":"k","value":"v"}],"listInt":[{"key":"levelIndex","value":0}],
//    "listFlaot":[{"key":"f","value":"0.5"}]}
// ("listFlaot" is the member's name in stored documents; keep the spelling.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Library {

struct DataBase {
    std::string key;
};

struct IntData : DataBase {
    int32_t value = 0;
    // Set when the stored value was not a whole number of 32 bits: its JSON text ("\"on\"", "1e+30",
    // "" for a missing value), while `value` holds the nearest such number or 0. Never written.
    std::optional<std::string> storedText;
};

// The float is kept as its text (see FloatText below).
struct FloatData : DataBase {
    std::string value;
};

struct StringData : DataBase {
    std::string value;
};

class JsonData {
public:
    std::vector<StringData> listString;
    std::vector<IntData> listInt;
    std::vector<FloatData> listFlaot;

    void Clear() {
        listString = {};
        listInt = {};
        listFlaot = {};
    }

    // The compact stored text.
    std::string ToJson() const;
    // Reads a stored document. A missing list reads as empty; an entry's missing or mistyped member
    // takes its default. None when the text is not a JSON object.
    static std::optional<JsonData> FromJson(std::string_view text, std::string* error = nullptr);
};

// Float text: written in the general format with up to 7 significant digits and a decimal point
// ("0.5", "1E-05", "NaN", "Infinity"); read back with a point or a comma as the separator. Text that
// does not parse reads as 0.
std::string FloatToText(float value);
float TextToFloat(std::string_view text);

}  // namespace Quillon::Library
