// The JSON save store: every saved value of the game in one document held in memory, written as one
// string entry of the stored settings ("DATA_SLOT_<n>_JSON_DATA_KEY") only when Save() is called.
// Reading a key that is not there adds it with the caller's default.
//
// A stored document that is not JSON is not lost: Load() keeps its text under the slot key followed
// by ".unreadable-<date>-<time>", logs one error and reports the slot as empty (a new game).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "game/data/JsonData.h"

namespace Quillon::Library {

class PlayerPrefsForJsonData {
public:
    static constexpr int OFF = 0;
    static constexpr int ON = 1;
    static constexpr const char* DATA_SLOT = "DATA_SLOT";
    static constexpr const char* JSON_DATA_KEY = "JSON_DATA_KEY";

    static inline int SlotIndex = 0;
    static inline JsonData PlayerPrefsData;

    // "DATA_SLOT_<n>_JSON_DATA_KEY".
    static std::string SlotKey(int slotIndex);

    static bool HasSlot(int slotIndex);
    static bool Load(int slotIndex);
    // False when the document did not reach storage (the stored settings say why: WriteProblem()).
    static bool Save();
    static void Delete(int slotIndex);

    static bool HasStringKey(std::string_view key);
    static bool HasIntKey(std::string_view key);
    static bool HasFloatKey(std::string_view key);
    static void DeleteStringKey(std::string_view key);
    static void DeleteIntKey(std::string_view key);
    static void DeleteFloatKey(std::string_view key);
    static void DeleteColorKey(std::string_view key);

    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    static void SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
    static int64_t GetLong(std::string_view key, int64_t defaultValue);
    static void SetLong(std::string_view key, int64_t value);
    static engine::Color GetColor(std::string_view key, engine::Color defaultValue);
    static void SetColor(std::string_view key, engine::Color value);
};

}  // namespace Quillon::Library
