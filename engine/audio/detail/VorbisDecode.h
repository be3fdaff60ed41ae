// Ogg Vorbis bytes to interleaved float samples (libvorbisfile, the reference decoder: hostile
// headers are its everyday fare).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

// False with `error` set when the bytes are not Ogg Vorbis; false with `error` left empty when they
// decode to more than `maxSeconds` or more than `maxSamples` samples (all channels together).
bool DecodeVorbis(const uint8_t* bytes, size_t size, double maxSeconds, double maxSamples, std::vector<float>& pcm,
                  int& channels, int& rate, std::string* error);

}  // namespace engine::detail
