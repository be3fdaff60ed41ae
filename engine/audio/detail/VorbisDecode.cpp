#include "engine/audio/detail/VorbisDecode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine::detail {

namespace {

// libvorbisfile reads through these from the bytes in memory (it can seek, so the length is known
// from the last page before anything is decoded).
struct Memory {
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;
};

size_t Read(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (m->size - m->at) / size);
    std::memcpy(out, m->bytes + m->at, n * size);
    m->at += n * size;
    return n;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->at) : ogg_int64_t(m->size);
    if (offset < -base || base + offset > ogg_int64_t(m->size)) return -1;
    m->at = static_cast<size_t>(base + offset);
    return 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }

}  // namespace

bool DecodeVorbis(const uint8_t* bytes, size_t size, double maxSeconds, double maxSamples, std::vector<float>& pcm,
                  int& channels, int& rate, std::string* error) {
    pcm.clear();
    Memory memory{bytes, size};
    OggVorbis_File file;
    const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
        if (error) *error = "not a readable Ogg Vorbis file";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    channels = info ? info->channels : 0;
    rate = info ? static_cast<int>(info->rate) : 0;
    if (channels < 1 || channels > 8 || rate <= 0) {
        ov_clear(&file);
        if (error) *error = "unsupported Ogg Vorbis channel layout";
        return false;
    }
    const double maxFrames = maxSeconds * rate;
    // The declared length first (a chained or broken file may declare none: then while decoding).
    const ogg_int64_t declared = ov_pcm_total(&file, -1);
    auto tooLong = [&](double frames) { return frames > maxFrames || frames * channels > maxSamples; };
    if (declared > 0 && tooLong(static_cast<double>(declared))) {
        ov_clear(&file);
        if (error) error->clear();
        return false;
    }
    int section = 0;
    for (;;) {
        float** planes = nullptr;
        long n = ov_read_float(&file, &planes, 4096, &section);
        if (n == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        if (n <= 0) break;           // the end, or data that cannot be decoded
        // Chained streams may change their layout; the first one's is kept.
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != channels || now->rate != rate) break;
        const size_t start = pcm.size();
        pcm.resize(start + static_cast<size_t>(n) * channels);
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) pcm[start + size_t(i) * channels + c] = planes[c][i];
        if (tooLong(static_cast<double>(pcm.size() / channels))) {
            ov_clear(&file);
            pcm.clear();
            if (error) error->clear();
            return false;
        }
    }
    ov_clear(&file);
    return true;
}

}  // namespace engine::detail
