// A tree of mixer groups with volumes in decibels, and named parameters that expose a group's
// volume to code ("MusicVol" -> the "MusicVol" group). 0 dB is full level; at or below -60 dB a group
// is silent; in between the gain is 10^(dB / 20). A voice's gain is the product of its group's and
// every ancestor's gain.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Asset.h"

namespace engine {

inline constexpr float AUDIO_SILENT_DB = -60.0f;
inline constexpr float AUDIO_MAX_DB = 20.0f;

// Linear gain of a level in decibels (0 at or below AUDIO_SILENT_DB).
float DecibelsToGain(float db);

struct AudioMixerGroup {
    std::string name;
    std::string path;   // names from the root, "/"-separated: "Master/MusicVol"
    int parent = -1;    // index in the mixer, -1 for the root
    float volumeDb = 0;
};

class AudioMixer : public Asset {
public:
    AudioMixer();  // one root group, "Master"
    // Master with the groups MusicVol and SoundVol under it; the three volumes are exposed under
    // the groups' names.
    static std::shared_ptr<AudioMixer> CreateDefault();

    // Adds a group under `parent` (a name or path; empty: the root); returns its index or -1.
    int AddGroup(const std::string& name, std::string_view parent = {});
    // Exposes the volume of a group (name or path) as `parameter`. False when the group is unknown.
    bool ExposeParameter(const std::string& parameter, std::string_view group);

    // Sets / reads an exposed parameter in decibels (clamped to -80 .. +20). False for unknown names.
    bool SetFloat(std::string_view parameter, float db);
    bool GetFloat(std::string_view parameter, float& db) const;

    // Groups whose path equals `subPath` or ends with "/" + `subPath`, in tree order.
    std::vector<const AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    // Index of a group by name or path; -1 when none.
    int FindGroup(std::string_view nameOrPath) const;
    const std::vector<AudioMixerGroup>& Groups() const { return groups_; }
    // Product of the gains from the group up to the root; 1 for an unknown index (the root's gain).
    float GroupGain(int group) const;

private:
    struct Parameter {
        std::string name;
        int group;
    };
    std::vector<AudioMixerGroup> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace engine
