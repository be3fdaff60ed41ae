// The game-wide events of the event bus, in declaration order. The numbers are in-memory keys only;
// they are never stored or sent anywhere.
//
// Payloads (read them with QnEventPayload below):
//   SOUND_CHANGED, MUSIC_CHANGED    float: the new volume, 0 or 1
//   LANGUAGE_CHANGED                float: the stored language number (listeners do not read it)
//   THRUSTING                       engine::SceneObject*: the interactive block the builder touches
//   every other event               none
#pragma once

#include <any>

namespace engine {
class SceneObject;
}

namespace Quillon::Game {

enum class QnEventType {
    SOUND_CHANGED,
    MUSIC_CHANGED,
    LANGUAGE_CHANGED,
    GAMETIME_START,
    GAMETIME_END,
    GAME_OVER,
    GAME_CLEAR,
    RESTART,
    NEXT_LEVEL,
    TITLE_MENU,
    THRUSTING,
    ADS_OPEN_INTERSTITIAL_AD,
    ADS_OPEN_BANNER_AD,
    ADS_CLOSE_ALL,
    ADS_CLOSE_INTERSTITIAL_AD,
};

// The enumerator's name ("GAME_CLEAR"); "QnEventType(N)" for a value outside the enumeration.
const char* ToString(QnEventType type);

// The payload of a bus event: any value or none (an empty std::any).
using QnEventPayload = std::any;

// Typed reads of the payloads above; a payload of another type (or none) reads as the fallback.
float PayloadFloat(const QnEventPayload& payload, float fallback = 0.0f);
engine::SceneObject* PayloadSceneObject(const QnEventPayload& payload);

}  // namespace Quillon::Game
