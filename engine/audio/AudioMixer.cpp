/*
 * Keeps a tree of volume groups and the named parameters that set their levels in decibels. Groups
 * refer to their parent by index, and a group's gain is the product of the gains from it up to the
 * root. Parameters store a group index too, so SetFloat changes the level that GroupGain reads at
 * the next mix.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

float DecibelsToGain(float db) {
    if (!(db > AUDIO_SILENT_DB)) return 0.0f;  // NaN is silent too
    // Twenty decibels are a factor of ten: 0 dB gives 1 and, above the silence threshold, -20 dB
    // gives 0.1.
    return std::pow(10.0f, std::min(db, AUDIO_MAX_DB) / 20.0f);
}

// Group 0 is the root; other code falls back to it, and its parent -1 ends the walk in GroupGain.
AudioMixer::AudioMixer() { groups_.push_back({"Master", "Master", -1, 0.0f}); }

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
    auto m = std::make_shared<AudioMixer>();
    m->SetName("MainMixer");
    m->AddGroup("MusicVol", "Master");
    m->AddGroup("SoundVol", "Master");
    m->ExposeParameter("Master", "Master");
    m->ExposeParameter("MusicVol", "MusicVol");
    m->ExposeParameter("SoundVol", "SoundVol");
    return m;
}

int AudioMixer::FindGroup(std::string_view nameOrPath) const {
    // Full paths win over bare names; among equal names the group added first is found.
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].path == nameOrPath) return static_cast<int>(i);
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == nameOrPath) return static_cast<int>(i);
    return -1;
}

int AudioMixer::AddGroup(const std::string& name, std::string_view parent) {
    if (name.empty() || name.find('/') != std::string::npos) return -1;
    // The parent must already exist, so its index is lower than the new one and the tree can't
    // form a cycle.
    int p = parent.empty() ? 0 : FindGroup(parent);
    if (p < 0) return -1;
    groups_.push_back({name, groups_[p].path + "/" + name, p, 0.0f});
    return static_cast<int>(groups_.size() - 1);
}

bool AudioMixer::ExposeParameter(const std::string& parameter, std::string_view group) {
    int g = FindGroup(group);
    if (g < 0 || parameter.empty()) return false;
    for (Parameter& p : parameters_)
        if (p.name == parameter) {
            // Exposing a known name again points it at the new group instead of adding a second
            // entry.
            p.group = g;
            return true;
        }
    parameters_.push_back({parameter, g});
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    for (const Parameter& p : parameters_)
        if (p.name == parameter) {
            if (std::isnan(db)) db = -80.0f;
            groups_[p.group].volumeDb = std::clamp(db, -80.0f, AUDIO_MAX_DB);
            return true;
        }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
    for (const Parameter& p : parameters_)
        if (p.name == parameter) {
            db = groups_[p.group].volumeDb;
            return true;
        }
    return false;
}

std::vector<const AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<const AudioMixerGroup*> out;
    if (subPath.empty()) return out;
    for (const AudioMixerGroup& g : groups_) {
        const std::string& path = g.path;
        // Matches whole trailing path parts: "MusicVol" finds "Master/MusicVol", but "Vol" does
        // not.
        bool match = path == subPath || (path.size() > subPath.size() &&
                                         path.compare(path.size() - subPath.size(), subPath.size(), subPath) == 0 &&
                                         path[path.size() - subPath.size() - 1] == '/');
        if (match) out.push_back(&g);
    }
    return out;
}

float AudioMixer::GroupGain(int group) const {
    // An unknown index plays through the root group.
    if (group < 0 || group >= static_cast<int>(groups_.size())) group = 0;
    float gain = 1.0f;
    for (int g = group; g >= 0; g = groups_[g].parent) gain *= DecibelsToGain(groups_[g].volumeDb);
    return gain;
}

}  // namespace engine
