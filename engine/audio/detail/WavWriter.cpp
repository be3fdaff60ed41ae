/*
 * Open writes a header for zero bytes, Write appends samples as 16-bit little-endian values, and
 * UpdateHeader rewrites the header in place as the file grows. dataBytes_ supplies the sizes in
 * the header, while bytesSinceHeader_ decides when the next rewrite is due. Write does nothing
 * until Open has succeeded.
 */
#include "engine/audio/detail/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::detail {

namespace {
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, int channels) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    sampleRate_ = sampleRate;
    channels_ = channels;
    dataBytes_ = bytesSinceHeader_ = 0;
    UpdateHeader();
    return true;
}

void WavWriter::UpdateHeader() {
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // The RIFF size is the data size plus 36 and both fields hold 32 bits, so the data size is
    // capped to keep that sum from wrapping.
    uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes_, 0xffffffffu - 36));
    Put32(h + 4, 36 + data);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, static_cast<uint16_t>(channels_));
    Put32(h + 24, static_cast<uint32_t>(sampleRate_));
    Put32(h + 28, static_cast<uint32_t>(sampleRate_ * channels_ * 2));
    Put16(h + 32, static_cast<uint16_t>(channels_ * 2));
    Put16(h + 34, 16);
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    Put32(h + 40, data);
    long at = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
    // Writing the header leaves the position at 44, where samples begin. In a longer file it must
    // return to the old end, or the next Write would overwrite sound.
    if (at > 44) std::fseek(file_, at, SEEK_SET);
    std::fflush(file_);
    bytesSinceHeader_ = 0;
}

void WavWriter::Write(const float* samples, size_t count) {
    if (!file_ || count == 0) return;
    std::vector<uint8_t> bytes(count * 2);
    for (size_t i = 0; i < count; ++i) {
        float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 maps 1.0 to 32767 and -1.0 to -32767, so -32768 is never produced.
        Put16(bytes.data() + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    dataBytes_ += bytes.size();
    bytesSinceHeader_ += bytes.size();
    if (bytesSinceHeader_ >= static_cast<uint64_t>(sampleRate_) * channels_ * 2) UpdateHeader();
}

void WavWriter::Close() {
    if (!file_) return;
    UpdateHeader();
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine::detail
