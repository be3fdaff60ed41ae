/*
 * Names event ids as text and reads typed values out of the bus's untyped payloads. Neither
 * payload reader throws: a payload of an unexpected type gives the fallback or null.
 */
#include "game/core/QnEventType.h"

#include <string>

#include "engine/scene/SceneObject.h"

namespace Quillon::Game {

const char* ToString(QnEventType type) {
    switch (type) {
        case QnEventType::SOUND_CHANGED: return "SOUND_CHANGED";
        case QnEventType::MUSIC_CHANGED: return "MUSIC_CHANGED";
        case QnEventType::LANGUAGE_CHANGED: return "LANGUAGE_CHANGED";
        case QnEventType::GAMETIME_START: return "GAMETIME_START";
        case QnEventType::GAMETIME_END: return "GAMETIME_END";
        case QnEventType::GAME_OVER: return "GAME_OVER";
        case QnEventType::GAME_CLEAR: return "GAME_CLEAR";
        case QnEventType::RESTART: return "RESTART";
        case QnEventType::NEXT_LEVEL: return "NEXT_LEVEL";
        case QnEventType::TITLE_MENU: return "TITLE_MENU";
        case QnEventType::THRUSTING: return "THRUSTING";
        case QnEventType::ADS_OPEN_INTERSTITIAL_AD: return "ADS_OPEN_INTERSTITIAL_AD";
        case QnEventType::ADS_OPEN_BANNER_AD: return "ADS_OPEN_BANNER_AD";
        case QnEventType::ADS_CLOSE_ALL: return "ADS_CLOSE_ALL";
        case QnEventType::ADS_CLOSE_INTERSTITIAL_AD: return "ADS_CLOSE_INTERSTITIAL_AD";
    }
    // The caller gets a bare pointer, so the text must outlive this call. Each thread has its own
    // buffer, valid until that thread names another unknown value; 99 gives "QnEventType(99)".
    static thread_local std::string other;
    other = "QnEventType(" + std::to_string(static_cast<int>(type)) + ")";
    return other.c_str();
}

float PayloadFloat(const QnEventPayload& payload, float fallback) {
    // any_cast matches the exact stored type and converts nothing, so each numeric type needs its
    // own test. A bool or a long gives the fallback.
    if (const float* f = std::any_cast<float>(&payload)) return *f;
    if (const double* d = std::any_cast<double>(&payload)) return static_cast<float>(*d);
    if (const int* i = std::any_cast<int>(&payload)) return static_cast<float>(*i);
    return fallback;
}

engine::SceneObject* PayloadSceneObject(const QnEventPayload& payload) {
    // A pointer stored as a derived or const type does not match and reads as null.
    if (auto* const* o = std::any_cast<engine::SceneObject*>(&payload)) return *o;
    return nullptr;
}

}  // namespace Quillon::Game
