/*
 * Mixes the playing voices in software on the engine's clock and passes each block to a WAV file,
 * an SDL device, both or neither. BeginFrame takes the world's unscaled frame time and calls Mix,
 * which advances each voice that isn't held, sums it into one shared buffer and then drops the
 * voices that have ended. The voice methods only edit the list that the next Mix reads, so starts,
 * stops and volume changes take effect there. Outputs come after voice progress and can't
 * influence it: without a device, positions move just the same.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/detail/WavWriter.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
AudioEngine* g_current = nullptr;
constexpr double MAX_MIX_SECONDS = 1.0;        // one call never mixes more than this
constexpr double MAX_QUEUED_SECONDS = 0.25;    // the device is never fed further ahead than this

extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the ALSA library prints eight lines of its own to stderr before SDL gives up
// on it; the game says it once, in its own words. SDL loads the same library, so a handler set on
// it here covers SDL's use too. The library stays loaded for the handler's sake.
void QuietAlsa() {
#ifdef __EMSCRIPTEN__
    return;  // the browser's sound has no ALSA (and a page loads no libraries)
#endif
    // Set before the load is tried, so a missing library isn't looked up again by later engines.
    static bool done = false;
    if (done) return;
    done = true;
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&IgnoreAlsaMessage);
}
}  // namespace

// Defined here so that the header needs only a forward declaration and not the WAV writer's own
// header.
struct AudioEngine::Writer {
    detail::WavWriter wav;
};

AudioEngine::AudioEngine(AudioOptions options)
    : options_(std::move(options)), mixer_(AudioMixer::CreateDefault()), writer_(std::make_unique<Writer>()) {
    // A file that can't be opened is only logged; Mix tests IsOpen, so the engine runs on without
    // it.
    if (!options_.outFile.empty()) {
        if (writer_->wav.Open(options_.outFile, AUDIO_SAMPLE_RATE, AUDIO_CHANNELS))
            Log::Info("[Audio] Writing the mix to {0}", options_.outFile);
        else
            Log::Error("[Audio] The audio output file {0} couldn't be written", options_.outFile);
    }
    if (options_.openDevice) OpenDevice();
    RegisterAudioComponents();
    RegisterLoadersOnce();
    // Remembers the engine that was current, so that destroying this one while it is current hands
    // the role back.
    previous_ = g_current;
    g_current = this;
}

AudioEngine::~AudioEngine() {
    CloseDevice(nullptr);
    // Depends on sdlAudio_ and not on device_: the subsystem may have started although no device
    // opened, and the device must be closed before it quits.
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    writer_->wav.Close();
    if (g_current == this) g_current = previous_;
}

AudioEngine* AudioEngine::Current() { return g_current; }

void AudioEngine::SetMainMixer(std::shared_ptr<AudioMixer> mixer) {
    // Null is ignored because Mix uses mixer_ unchecked. Voices keep their group as an index, so
    // after a swap the same number is looked up in the new mixer.
    if (mixer) mixer_ = std::move(mixer);
}

void AudioEngine::OpenDevice() {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("[Audio] No sound device ({0}); the game plays silently", SDL_GetError());
        return;
    }
    sdlAudio_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = AUDIO_SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = AUDIO_CHANNELS;
    want.samples = 1024;
    // No callback is set in the spec, which is what lets Mix push samples with SDL_QueueAudio.
    // Allowing no changes (the last 0) makes SDL convert for the hardware, so the buffer's format
    // always fits.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Log::Info("[Audio] No sound device ({0}); the game plays silently", SDL_GetError());
        return;
    }
    // SDL opens devices paused; without this call the queue would never drain.
    SDL_PauseAudioDevice(device_, 0);
    Log::Info("[Audio] Playing through {0}", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "SDL");
}

void AudioEngine::CloseDevice(const char* why) {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (why) Log::Warning("[Audio] {0}; sound goes on without a device", why);
}

void AudioEngine::RegisterLoadersOnce() {
    AssetStore* store = AssetStore::Current();
    if (!store) return;
    // Runs every frame, so a store that already has the ".wav" clip loader is left alone, while
    // one that appears or is replaced later still gets its loaders.
    for (const AssetLoader& l : store->Loaders())
        if (l.extension == ".wav" && l.type == typeid(AudioClip)) return;
    RegisterAudioLoaders(*store);
}

void AudioEngine::BeginFrame() {
    RegisterLoadersOnce();
    World* w = World::CurrentOrNull();
    if (w) Mix(w->GetClock().unscaledDeltaTime);
}

// ---------------------------------------------------------------- voices

uint32_t AudioEngine::StartVoice(InstanceId source, std::shared_ptr<AudioClip> clip, float volume, bool loop,
                                 int group) {
    if (!clip) return 0;
    if (static_cast<int>(voices_.size()) >= options_.maxVoices) {
        if (!warnedVoices_) Log::Warning("[Audio] More than {0} sounds at once; new ones are dropped", options_.maxVoices);
        warnedVoices_ = true;
        return 0;
    }
    uint32_t id = nextVoice_++;
    // 0 means "refused" to callers, so the counter skips it when it wraps.
    if (nextVoice_ == 0) nextVoice_ = 1;
    // New voices start with held false even while voicesPaused_ is set, which is why they sound
    // during a pause.
    voices_.push_back({id, source, std::move(clip), 0, std::max(0.0f, volume), loop, group});
    return id;
}

void AudioEngine::StopVoice(uint32_t voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void AudioEngine::StopVoices(InstanceId source) {
    std::erase_if(voices_, [source](const Voice& v) { return v.source == source; });
}

bool AudioEngine::IsVoiceActive(uint32_t voice) const {
    return voice && std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

bool AudioEngine::HasVoices(InstanceId source) const {
    return std::any_of(voices_.begin(), voices_.end(), [source](const Voice& v) { return v.source == source; });
}

double AudioEngine::VoiceTime(uint32_t voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return static_cast<double>(v.position) / AUDIO_SAMPLE_RATE;
    return 0;
}

void AudioEngine::SetVoicesVolume(InstanceId source, float volume) {
    for (Voice& v : voices_)
        if (v.source == source) v.volume = std::max(0.0f, volume);
}

void AudioEngine::SetVoiceLoop(uint32_t voice, bool loop) {
    for (Voice& v : voices_)
        if (v.id == voice) v.loop = loop;
}

// ---------------------------------------------------------------- mixing

void AudioEngine::PauseVoices() {
    voicesPaused_ = true;
    for (Voice& v : voices_) v.held = true;
}

void AudioEngine::ResumeVoices() {
    voicesPaused_ = false;
    for (Voice& v : voices_) v.held = false;
}

void AudioEngine::Mix(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    double want = std::min(seconds, MAX_MIX_SECONDS) * AUDIO_SAMPLE_RATE + carry_;
    // The clock's steps are floats: 1/50 s is a hair short of 960 frames. A tolerance of a
    // thousandth of a frame keeps such steps whole instead of losing a frame now and then.
    int64_t frames = static_cast<int64_t>(std::floor(want + 1e-3));
    // Keeps the rest for the next call: steps of 1/144 s want 333.33 frames and yield 333, 333,
    // 334. When the tolerance rounds up, carry_ turns slightly negative and the next step pays it
    // back.
    carry_ = want - static_cast<double>(frames);
    if (frames <= 0) return;
    buffer_.assign(static_cast<size_t>(frames) * AUDIO_CHANNELS, 0.0f);

    for (Voice& v : voices_) {
        if (v.held) continue;
        const std::vector<float>& s = v.clip->Samples();
        const int64_t length = v.clip->Frames();
        const float gain = v.volume * mixer_->GroupGain(v.group);
        int64_t out = 0;
        // Each pass copies up to the end of the block or the clip, whichever is nearer. A looping
        // 100-frame clip at position 90 fills 250 frames as 10, 100, 100 and 40, and ends at
        // position 40.
        while (out < frames && length > 0) {
            if (v.position >= length) {
                if (!v.loop) break;
                v.position = 0;
            }
            int64_t n = std::min(frames - out, length - v.position);
            // Silent voices skip the summing but still advance, so muting a group doesn't delay
            // the end of its sounds.
            if (gain > 0) {
                const float* src = s.data() + v.position * AUDIO_CHANNELS;
                float* dst = buffer_.data() + out * AUDIO_CHANNELS;
                for (int64_t i = 0; i < n * AUDIO_CHANNELS; ++i) dst[i] += src[i] * gain;
            }
            v.position += n;
            out += n;
        }
        // An empty clip can't advance; clearing its loop flag lets the erase below remove it
        // instead of keeping it for ever.
        if (length == 0) v.position = 0, v.loop = false;
    }
    // A looping voice resting exactly at its end stays and rewinds in the next Mix; held voices
    // stay wherever they are.
    std::erase_if(voices_, [](const Voice& v) { return !v.held && !v.loop && v.position >= v.clip->Frames(); });

    float peak = 0;
    for (float x : buffer_) peak = std::max(peak, std::fabs(x));
    lastPeak_ = peak;
    mixedFrames_ += frames;

    // Must come before the device branch, which clamps the buffer in place and may return early;
    // the file gets the unclamped mix.
    if (writer_->wav.IsOpen()) writer_->wav.Write(buffer_.data(), buffer_.size());
    if (device_) {
        if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
            CloseDevice("The audio device was lost");
            return;
        }
        for (float& x : buffer_) x = std::clamp(x, -1.0f, 1.0f);
        // In bytes: 12000 frames of two 4-byte samples make 96000. With that much already queued,
        // this block is skipped for the device only.
        const Uint32 limit = static_cast<Uint32>(MAX_QUEUED_SECONDS * AUDIO_SAMPLE_RATE) * AUDIO_CHANNELS * sizeof(float);
        if (SDL_GetQueuedAudioSize(device_) < limit)
            SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
    }
}

}  // namespace engine
