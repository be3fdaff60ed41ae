// Typed access to single entries of the stored settings (not the save document).
//   SetKey("name", std::string("x")); SetKey("count", 3); SetKey("speed", 1.5f);
//   SetKey("big", int64_t(1) << 40);  SetKey("flag", true);   // kept as text: "1099511627776", "True"
//   GetKey<bool>("flag");  GetOrCreateKey<int>("count", 3);
// A value of any other type (or a null text) stores nothing.
#pragma once

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/platform/StoredSettings.h"

namespace Quillon::Library {

// Reads and writes single settings entries, choosing the storage form at compile time from the
// exact type T. Text, 32-bit ints and floats go to the matching store call, while bools and 64-bit
// ints are turned into text by SetKey and parsed back by GetKey. GetOrCreateKey joins the two, so
// a key must be read with the type it was written with.
class PlayerPrefsManager {
public:
    static constexpr const char* FOLDER = "SavedData";
    static constexpr const char* SLOT_NAME = "Auto-saved";

    template <typename T> static void SetKey(std::string_view key, const T& value) {
        engine::StoredSettings& s = engine::StoredSettings::Current();
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
            s.SetString(key, value);
        } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
            if (value) s.SetString(key, value);
        } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
            // A literal such as "x" arrives here as char[2], since taking the value by reference
            // keeps the array type.
            s.SetString(key, value);
        } else if constexpr (std::is_same_v<T, bool>) {
            s.SetString(key, value ? "True" : "False");
        } else if constexpr (std::is_same_v<T, int32_t>) {
            s.SetInt(key, value);
        } else if constexpr (std::is_same_v<T, float>) {
            s.SetFloat(key, value);
        } else if constexpr (std::is_same_v<T, int64_t>) {
            s.SetString(key, std::to_string(value));
        }
        // Any other type: nothing is stored.
    }

    template <typename T> static T GetKey(std::string_view key) {
        engine::StoredSettings& s = engine::StoredSettings::Current();
        if constexpr (std::is_same_v<T, std::string>) {
            return s.GetString(key);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            return s.GetInt(key);
        } else if constexpr (std::is_same_v<T, float>) {
            return s.GetFloat(key);
        } else if constexpr (std::is_same_v<T, int64_t>) {
            std::string text = s.GetString(key);
            int64_t v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // Text with trailing characters or a value out of range reads as 0: "12x" does not
            // become 12.
            return ec == std::errc() && end == text.data() + text.size() ? v : 0;
        } else if constexpr (std::is_same_v<T, bool>) {
            std::string text = s.GetString(key);
            // tolower is undefined for a negative char, hence the unsigned char step. "True" and
            // "TRUE" both read as true; "1" reads as false.
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text == "true";
        } else {
            // The condition depends on T, so the build fails only when GetKey is used with an
            // unsupported type.
            static_assert(sizeof(T) == 0, "stored entries are strings, ints, floats, 64-bit ints or bools");
        }
    }

    // Tests only that the key exists, not its type. T is also the return type and must be one
    // GetKey accepts, so a text default has to be a std::string, not a literal.
    template <typename T> static T GetOrCreateKey(std::string_view key, const T& value) {
        if (engine::StoredSettings::Current().HasKey(key)) return GetKey<T>(key);
        SetKey(key, value);
        return value;
    }

    static void DeleteKey(std::string_view key) { engine::StoredSettings::Current().DeleteKey(key); }
};

}  // namespace Quillon::Library
