// Streams 16-bit stereo PCM to a WAV file. The header's sizes are brought up to date every second
// of sound and on Close, so a run that dies still leaves a readable file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine::detail {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int sampleRate, int channels);
    // Interleaved float samples, clamped to -1..1.
    void Write(const float* samples, size_t count);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    uint64_t FramesWritten() const { return dataBytes_ / (2u * channels_); }

private:
    void UpdateHeader();
    std::FILE* file_ = nullptr;
    int sampleRate_ = 0, channels_ = 2;
    uint64_t dataBytes_ = 0, bytesSinceHeader_ = 0;
};

}  // namespace engine::detail
