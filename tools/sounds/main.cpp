// sounds: synthesises the game's sound effects as 44.1 kHz 16-bit mono WAV files.
//   sounds OUT_DIR        (the shipped clips live in assets/Resources/Audios/Sound)
// Deterministic: the same program writes the same bytes. Every clip is short, soft and musical, so
// nothing grates when it repeats ten times a second.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr double TAU = 6.283185307179586;

using Samples = std::vector<double>;

// A small deterministic noise source (xorshift).
struct Noise {
    uint32_t s = 0x9E3779B9u;
    double Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967295.0) * 2.0 - 1.0;
    }
};

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * RATE), 0.0); }

// Adds `src` into `dst` starting at `at` seconds.
void Mix(Samples& dst, const Samples& src, double at, double gain = 1.0) {
    size_t start = static_cast<size_t>(at * RATE);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

// A plucked tone: a few harmonics with a fast attack and an exponential decay.
Samples Pluck(double freq, double seconds, double decay, double brightness = 0.35) {
    Samples out(static_cast<size_t>(seconds * RATE));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = i / double(RATE);
        double env = std::min(1.0, t / 0.004) * std::exp(-t * decay);
        double v = std::sin(TAU * freq * t) + brightness * std::sin(TAU * 2 * freq * t) * std::exp(-t * decay * 1.5) +
                   0.12 * std::sin(TAU * 3 * freq * t) * std::exp(-t * decay * 2.5);
        out[i] = v * env;
    }
    return out;
}

// A bell-like chime: inharmonic partials ringing out.
Samples Chime(double freq, double seconds) {
    Samples out(static_cast<size_t>(seconds * RATE));
    const double partials[][2] = {{1.0, 1.0}, {2.01, 0.45}, {3.02, 0.2}, {4.2, 0.08}};
    for (size_t i = 0; i < out.size(); ++i) {
        double t = i / double(RATE);
        double v = 0;
        for (auto& p : partials) v += p[1] * std::sin(TAU * freq * p[0] * t) * std::exp(-t * (3.0 + p[0] * 1.5));
        out[i] = v * std::min(1.0, t / 0.003);
    }
    return out;
}

// A tone sliding from f0 to f1 (exponentially), with an envelope.
Samples Glide(double f0, double f1, double seconds, const std::function<double(double)>& env, double square = 0.0) {
    Samples out(static_cast<size_t>(seconds * RATE));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double u = i / double(out.size());
        double f = f0 * std::pow(f1 / f0, u);
        phase += TAU * f / RATE;
        double s = std::sin(phase);
        double v = s + square * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
        out[i] = v * env(u);
    }
    return out;
}

// Low-passed noise with an envelope (a one-pole filter whose cut-off can move).
Samples Hiss(double seconds, const std::function<double(double)>& env, const std::function<double(double)>& cutoff,
             uint32_t seed) {
    Samples out(static_cast<size_t>(seconds * RATE));
    Noise n;
    n.s ^= seed;
    double y = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double u = i / double(out.size());
        double a = 1.0 - std::exp(-TAU * cutoff(u) / RATE);
        y += a * (n.Next() - y);
        out[i] = y * env(u);
    }
    return out;
}

void Normalise(Samples& s, double peak) {
    double m = 0;
    for (double v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (double& v : s) v *= peak / m;
    // A short fade at both ends so no clip clicks.
    size_t fade = std::min<size_t>(s.size() / 4, RATE / 400);
    for (size_t i = 0; i < fade; ++i) {
        double g = i / double(fade);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

bool WriteWav(const std::filesystem::path& path, const Samples& s) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (double v : s) {
        int16_t q = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        u16(static_cast<uint16_t>(q));
    }
    return static_cast<bool>(out);
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: sounds OUT_DIR\n  writes the game's sound effects as WAV files\n");
        return argc == 2 ? 0 : 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<std::pair<std::string, Samples>> clips;

    // Building: five plucks climbing a major pentatonic scale (C5 D5 E5 G5 A5), so a run of blocks
    // plays a little melody.
    const int pentatonic[] = {3, 5, 7, 10, 12};
    for (int i = 0; i < 5; ++i) {
        Samples s = Pluck(Note(pentatonic[i]), 0.09 + 0.012 * i, 28.0 - i);
        Normalise(s, 0.55);
        clips.push_back({"block0" + std::to_string(i + 1), s});
    }
    {  // A piece is finished: a bright two-note chime (G5 then C6).
        Samples s = Silence(0.7);
        Mix(s, Chime(Note(10), 0.55), 0.0);
        Mix(s, Chime(Note(15), 0.6), 0.11);
        Normalise(s, 0.6);
        clips.push_back({"complete", s});
    }
    {  // The level is cleared: a short rising fanfare resolving on a chord.
        Samples s = Silence(1.8);
        const int line[] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) Mix(s, Pluck(Note(line[i]), 0.35, 9.0, 0.5), 0.12 * i, 0.8);
        for (int n : {15, 19, 22}) Mix(s, Chime(Note(n), 1.2), 0.5, 0.55);
        Mix(s, Pluck(Note(3 - 12), 1.2, 3.5, 0.2), 0.5, 0.6);
        Normalise(s, 0.7);
        clips.push_back({"win", s});
    }
    {  // The builder fell: a soft descending "womp".
        Samples s = Glide(Note(-2), Note(-14), 0.55, [](double u) { return std::sin(3.14159 * std::min(1.0, u * 1.4)) * (1 - u * 0.3); }, 0.25);
        Normalise(s, 0.55);
        clips.push_back({"lose_01", s});
    }
    {  // Put back at the start: a rising whoosh with a faint tone under it.
        Samples s = Hiss(0.6, [](double u) { return std::sin(3.14159 * u) * std::sin(3.14159 * u); },
                         [](double u) { return 400 + 5000 * u * u; }, 7);
        Mix(s, Glide(Note(-5), Note(12), 0.6, [](double u) { return 0.25 * std::sin(3.14159 * u); }), 0.0);
        Normalise(s, 0.5);
        clips.push_back({"play_again", s});
    }
    {  // Button press: a soft rounded click.
        Samples s = Pluck(900, 0.06, 80.0, 0.1);
        Mix(s, Hiss(0.015, [](double u) { return 1 - u; }, [](double) { return 3000.0; }, 3), 0.0, 0.3);
        Normalise(s, 0.45);
        clips.push_back({"press_01", s});
    }
    {  // Selection: a lighter, higher tick.
        Samples s = Pluck(1800, 0.04, 120.0, 0.05);
        Normalise(s, 0.3);
        clips.push_back({"select_01", s});
    }
    // Fireworks: a whistle up, then a muffled pop with a noise tail; three variations.
    for (int k = 0; k < 3; ++k) {
        Samples s = Silence(1.9);
        double up = 0.55 + 0.1 * k;
        Mix(s, Glide(700 + 120 * k, 2100 + 200 * k, up, [](double u) { return 0.22 * std::sin(3.14159 * u); }), 0.0);
        Samples pop = Hiss(1.1, [](double u) { return std::exp(-u * 6.0); }, [k](double u) { return 900 - 500 * u + 100 * k; },
                           11 + k);
        Mix(s, pop, up, 1.0);
        Mix(s, Pluck(70 + 15 * k, 0.3, 14.0, 0.0), up, 0.6);
        Normalise(s, 0.6);
        clips.push_back({"Fireworks0" + std::to_string(k + 1), s});
    }

    for (auto& [name, samples] : clips) {
        auto path = dir / (name + ".wav");
        if (!WriteWav(path, samples)) {
            std::fprintf(stderr, "sounds: %s couldn't be written\n", path.string().c_str());
            return 1;
        }
        std::printf("%s  %.2f s\n", path.string().c_str(), samples.size() / double(RATE));
    }
    return 0;
}
