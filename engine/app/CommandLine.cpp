/*
 * Turns the program's arguments into AppOptions through one table that holds each option's name,
 * help text and the function that stores its value. The same table drives the parsing loop and the
 * help text, so an option added there shows up in both. The four-argument ParseCommandLine does
 * the work and prints nothing; the three-argument one calls it and sends the text to stdout or
 * stderr. Options are stored as they are met, so after a mistake the options struct already holds
 * those that came before it.
 */
#include "engine/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/BuildInfo.h"
#include "engine/core/FloatChars.h"

namespace engine {

namespace {

// One option: a flag, or an option taking one value. `read` checks and stores the value and, when
// it is not acceptable, returns what the option wants ("a whole number >= 1").
struct OptionInfo {
    const char* name;
    // Decides which function the parser calls: set when this is null, read otherwise. The other
    // one is left empty in the table, and calling an empty std::function throws, so this field and
    // the filled function must agree.
    const char* valueName;  // none for flags
    const char* help;
    std::function<std::string(std::string_view)> read;  // "" when the value was taken
    std::function<void()> set;                          // flags
};

// The whole text must be used up: "12abc" stops at the "a" and is refused, as are a leading space
// or "+". A number too large for long long comes back as an error code, not as a wrapped value.
bool WholeNumber(std::string_view s, long long& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// A whole number in [lo, hi]; the wording names the range as a person would say it.
std::function<std::string(std::string_view)> IntIn(int& target, long long lo, long long hi) {
    // Holds a reference to the target, so the reader must not outlive the options it fills.
    return [&target, lo, hi](std::string_view s) -> std::string {
        long long v = 0;
        // The range is checked while the number is still a long long, so 3000000000 is refused
        // here instead of being changed by the cast to int.
        if (WholeNumber(s, v) && v >= lo && v <= hi) {
            target = static_cast<int>(v);
            return "";
        }
        // The upper bound is named only when it is tighter than int itself: with 1 and the int
        // maximum the text is just "a whole number ≥ 1".
        return "a whole number ≥ " + std::to_string(lo) +
               (hi < std::numeric_limits<int>::max() ? " and ≤ " + std::to_string(hi) : std::string());
    };
}

std::function<std::string(std::string_view)> Text(std::string& target) {
    return [&target](std::string_view s) -> std::string {
        // An empty value can arrive through the "=" form, as in "--log=".
        if (s.empty()) return "a name that is not empty";
        target = std::string(s);
        return "";
    };
}

std::string Usage(const std::vector<OptionInfo>& table) {
    std::string out = "Wirebuild: walk the builder around and watch the model build itself.\n"
                      "Usage: wirebuild [OPTIONS]\n\nOptions:\n";
    auto line = [&out](std::string left, const char* help) {
        // Help texts line up after a 28-character left part. "--headless" is padded to that width,
        // while "--orientation portrait|landscape" has 32 characters and gets two spaces instead,
        // so the columns never run together.
        if (left.size() < 28) left.resize(28, ' ');
        else left += "  ";
        out += "  " + left + help + "\n";
    };
    for (const OptionInfo& o : table)
        line(std::string(o.name) + (o.valueName ? std::string(" ") + o.valueName : std::string()), o.help);
    // Help and version are handled by the parsing loop itself and have no table entry, so they are
    // listed by hand.
    line("--help", "Print this help and exit");
    line("--version", "Print the version and exit");
    return out;
}

}  // namespace

// Leaves text empty when the run should go on. The table's functions refer to o and to locals of
// this call, so the table must stay inside it.
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o, std::string& text) {
    text.clear();
    std::string window, seed;
    bool autoplayGiven = false, replayGiven = false;
    const std::vector<OptionInfo> table = {
        {"--headless", nullptr, "Run without a window (offscreen rendering when possible)", nullptr,
         [&] { o.headless = true; }},
        {"--no-render", nullptr, "With --headless: draw nothing (the game runs the same, only faster; no screenshots)",
         nullptr, [&] { o.render = false; }},
        {"--frames", "N", "Stop after N frames", IntIn(o.frames, 1, std::numeric_limits<int>::max()), nullptr},
        {"--fixed-fps", "F", "Deterministic frames of exactly 1/F seconds",
         [&](std::string_view s) -> std::string {
             double v = 0;
             const char* end = s.data() + s.size();
             auto r = FloatFromChars(s.data(), end, v);
             // Zero is refused because a fixedFps of 0 means that no fixed step was asked for.
             if (r.ec == std::errc() && r.ptr == end && std::isfinite(v) && v > 0 && v <= 1000) {
                 o.fixedFps = v;
                 return "";
             }
             return "a number of frames per second > 0 and ≤ 1000";
         },
         nullptr},
        {"--autoplay", nullptr, "Play the game through synthetic input", nullptr,
         [&] { o.autoplay = autoplayGiven = true; }},
        {"--dev-build", nullptr,
         "Developer switch: while a level plays, build the unbuilt block nearest the builder every few frames",
         nullptr, [&] { o.devBuild = true; }},
        {"--levels", "N", "With --autoplay: quit after N cleared levels",
         IntIn(o.levels, 1, std::numeric_limits<int>::max()), nullptr},
        {"--window", "WxH", "Window size (default: fits the display)",
         [&](std::string_view s) -> std::string {
             int w = 0, h = 0;
             char extra = 0;
             // sscanf needs a terminated string, which a string_view does not promise, so the
             // value is copied first.
             window = std::string(s);
             // The trailing %c catches leftovers: "720x1280" fills two fields and passes,
             // "720x1280p" fills three and "720" only one, so both are refused.
             if (std::sscanf(window.c_str(), "%dx%d%c", &w, &h, &extra) == 2 && w >= 64 && h >= 64 && w <= 8192 &&
                 h <= 8192) {
                 o.windowWidth = w;
                 o.windowHeight = h;
                 o.windowGiven = true;
                 return "";
             }
             return "a size WxH from 64x64 to 8192x8192, for example 720x1280";
         },
         nullptr},
        {"--orientation", "portrait|landscape", "The screen's orientation",
         [&](std::string_view s) -> std::string {
             if (s != "portrait" && s != "landscape") return "portrait or landscape";
             o.orientation = std::string(s);
             return "";
         },
         nullptr},
        {"--save-dir", "DIR", "Folder of the saved game and logs", Text(o.saveDir), nullptr},
        {"--data-root", "DIR", "Folder holding Resources/ and data/ instead of the shipped assets", Text(o.dataRoot),
         nullptr},
        {"--screenshot", "FILE", "Write a PNG of the last frame (or of every Nth frame)", Text(o.screenshot), nullptr},
        {"--screenshot-every", "N", "Write a screenshot every N frames",
         IntIn(o.screenshotEvery, 1, std::numeric_limits<int>::max()), nullptr},
        {"--audio-out", "FILE", "Write what was mixed to a WAV file", Text(o.audioOut), nullptr},
        {"--record", "FILE", "Write the run's input (with its seed and step) to FILE", Text(o.recordFile), nullptr},
        {"--replay", "FILE", "Replay the input recorded in FILE (its seed, step and window; --window: another size, taps scaled)",
         [&](std::string_view s) -> std::string {
             replayGiven = true;
             return Text(o.replayFile)(s);
         },
         nullptr},
        {"--dev", nullptr, "Switch the developer overlay on (F2 shows and hides it)", nullptr, [&] { o.dev = true; }},
        {"--import", "FILE", "Make a level of a model (.glb, .gltf, .obj, .vox) in the levels folder and play it",
         Text(o.importFile), nullptr},
        {"--size", "small|medium|large", "With --import: about 1,000, 4,000 or 15,000 blocks (default medium)",
         [&](std::string_view s) -> std::string {
             if (s != "small" && s != "medium" && s != "large") return "small, medium or large";
             o.importSize = std::string(s);
             return "";
         },
         nullptr},
        {"--log", "FILE", "Write the log to FILE", Text(o.logFile), nullptr},
        {"--summary", "FILE", "Write a JSON summary at exit", Text(o.summaryFile), nullptr},
        {"--seed", "N", "Seed of the random source (a whole number from 0)",
         [&](std::string_view s) -> std::string {
             // Read as uint64_t and not through WholeNumber, whose long long covers only half of
             // the range a seed may have.
             uint64_t v = 0;
             const char* end = s.data() + s.size();
             auto r = std::from_chars(s.data(), end, v);
             if (!s.empty() && s[0] != '-' && r.ec == std::errc() && r.ptr == end) {
                 o.seed = v;
                 return "";
             }
             return "a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max());
         },
         nullptr},
    };

    auto fail = [&text](std::string line) -> std::optional<int> {
        text = std::move(line) + " (wirebuild --help lists the options)";
        return 2;
    };
    // Words are taken left to right and the first mistake ends the parse. When an option with a
    // value is repeated, the last value stays.
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i] ? argv[i] : "";
        // Returns at once, so words after --help are not checked, while a mistake before it has
        // already ended the parse with 2.
        if (word == "--help" || word == "-h") {
            text = Usage(table);
            return 0;
        }
        if (word == "--version") {
            text = std::string("wirebuild ") + BuildInfo::VERSION + "\n";
            return 0;
        }
        // "--name=value" is the same as "--name value".
        std::string_view name = word, inlineValue;
        bool hasInline = false;
        // Splits at the first "=", so "--save-dir=a=b" gives the value "a=b". This form can also
        // pass a value that itself starts with "--".
        if (size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            name = word.substr(0, eq);
            inlineValue = word.substr(eq + 1);
            hasInline = true;
        }
        const OptionInfo* option = nullptr;
        for (const OptionInfo& s : table)
            if (name == s.name) option = &s;
        if (!option) {
            // Uses the name without its value: "--foo=3" is reported as "--foo".
            if (word.rfind("-", 0) == 0) return fail("there is no option " + std::string(name));
            return fail("unexpected word \"" + std::string(word) + "\": options start with --");
        }
        if (!option->valueName) {
            // hasInline is kept apart from the value so that "--headless=" is refused too,
            // although its value is empty.
            if (hasInline) return fail(std::string(option->name) + " takes no value");
            option->set();
            continue;
        }
        std::string_view value;
        if (hasInline) {
            value = inlineValue;
        } else {
            // "--frames --headless" forgot the number; no value of ours starts with "--".
            if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0)
                return fail(std::string(option->name) + " wants a value after it");
            // Moves past the value so the loop does not read it as an option. A single dash gets
            // this far: "--frames -5" is refused by the range check, whose message is the more
            // helpful one.
            value = argv[++i];
        }
        if (std::string wants = option->read(value); !wants.empty())
            return fail(std::string(option->name) + " wants " + wants + ", got \"" + std::string(value) + "\"");
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (autoplayGiven && replayGiven) return fail("--replay and --autoplay can't be used together");
    return std::nullopt;
}

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out) {
    std::string text;
    std::optional<int> code = ParseCommandLine(argc, argv, out, text);
    if (!code) return code;
    // Help and version text already ends in a newline; a mistake gets its newline and the
    // program's name here.
    if (*code == 0) std::fputs(text.c_str(), stdout);
    else std::fprintf(stderr, "wirebuild: %s\n", text.c_str());
    return code;
}

}  // namespace engine
