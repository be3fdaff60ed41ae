/*
 * Keeps a run's input as a text file of JSON lines and feeds it back frame by frame. The first
 * line is a header object; each later line is an array of frame number, kind name and the fields
 * of that kind. When recording, the header waits for the first Write, because that call brings the
 * screen size, and events are then appended as frames are processed. Replay checks and loads the
 * entire file before handing out a tape, and Read walks the loaded events with a cursor that moves
 * only forward, so frames have to be asked for in ascending order. Pointer positions are held as
 * fractions of the screen.
 */
#include "engine/input/InputTape.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/LimitedRead.h"
#include "engine/input/detail/InputEvents.h"

namespace engine {

namespace {
using K = Input::RawEvent::Kind;

// The kinds whose position is a place on the screen and is scaled by its size. Scroll also uses
// the position field, but as an amount of movement, so it is stored unscaled.
bool IsPointer(K kind) { return kind == K::PointerDown || kind == K::PointerMove || kind == K::PointerUp; }

// The first version stored pixels.
constexpr int PIXELS_VERSION = 1;

// A missing or non-integer field gives 0, which the callers take as "no size given".
int IntField(const Json& header, const char* name) {
    return header.contains(name) && header[name].is_number_integer() ? header[name].get<int>() : 0;
}

struct KindName {
    K kind;
    const char* name;
};
// These names are part of the file format: after a rename, tapes holding the old name no longer
// load. Writing and reading share the table, so a new kind needs a row here as well as a case in
// both EntryToJson and EntryFromJson; without the row, NameOf would write it as "quit".
constexpr KindName KIND_NAMES[] = {
    {K::KeyDown, "key_down"},       {K::KeyUp, "key_up"},
    {K::PointerDown, "pointer_down"}, {K::PointerMove, "pointer_move"},
    {K::PointerUp, "pointer_up"},   {K::MouseButton, "mouse_button"},
    {K::Scroll, "scroll"},          {K::PadConnect, "pad_connect"},
    {K::PadDisconnect, "pad_disconnect"}, {K::PadButton, "pad_button"},
    {K::PadAxis, "pad_axis"},       {K::Resize, "resize"},
    {K::Quit, "quit"},
};

const char* NameOf(K kind) {
    for (const KindName& k : KIND_NAMES)
        if (k.kind == kind) return k.name;
    return "quit";
}

// Leaves out untouched when the name is unknown.
bool KindOf(const std::string& name, K& out) {
    for (const KindName& k : KIND_NAMES)
        if (name == k.name) {
            out = k.kind;
            return true;
        }
    return false;
}
}  // namespace

// The zero size makes WriteHeader add no window size to the header.
InputTape::~InputTape() {
    // A run that never ran a frame still leaves a tape that reads back.
    if (recording_ && !headerWritten_) WriteHeader(0, 0);
    if (out_.is_open()) out_.flush();
}

// Truncates a file already at the path. On failure it returns null and sets error.
std::unique_ptr<InputTape> InputTape::Record(const std::string& path, Json header, std::string& error) {
    std::unique_ptr<InputTape> tape(new InputTape());
    tape->recording_ = true;
    // Set after the caller's fields, so the version written is the one of this code whatever the
    // caller passed. Replay refuses a file whose first line lacks this key.
    header["wirebuild_input"] = VERSION;
    tape->header_ = header;
    tape->out_.open(path, std::ios::binary | std::ios::trunc);
    if (!tape->out_) {
        error = "the input recording " + path + " couldn't be created";
        return nullptr;
    }
    return tape;
}

void InputTape::WriteHeader(int width, int height) {
    headerWritten_ = true;
    // Only a usable size is stored, so that a reader never takes 0 for a real screen.
    if (width > 0 && height > 0) {
        header_["window_width"] = recordedWidth_ = width;
        header_["window_height"] = recordedHeight_ = height;
    }
    out_ << header_.dump() << "\n";
    out_.flush();
}

// Returns false and leaves both arguments alone when no size is known.
bool InputTape::RecordedScreen(int& width, int& height) const {
    if (recordedWidth_ <= 0 || recordedHeight_ <= 0) return false;
    width = recordedWidth_;
    height = recordedHeight_;
    return true;
}

// Either the entire file is good or the result is null, with error naming the first bad line as
// path:line: reason.
std::unique_ptr<InputTape> InputTape::Replay(const std::string& path, std::string& error) {
    std::error_code ec;
    // The size is checked before anything is read, so an oversized file costs no memory. The
    // error_code overload reports a missing file without throwing.
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "the input recording " + path + " couldn't be read";
        return nullptr;
    }
    if (size > MAX_FILE_BYTES) {
        error = "the input recording " + path + " is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the input recording " + path + " couldn't be read";
        return nullptr;
    }
    std::unique_ptr<InputTape> tape(new InputTape());
    std::string line;
    int lineNo = 0;
    // Starts below the lowest valid frame, so that an event in frame 0 passes the order check.
    int64_t lastFrame = -1;
    int version = VERSION;
    // A pixel tape's positions are pixels of the screen as it stood, which its resizes change.
    int width = 0, height = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Blank lines are skipped but still counted, which keeps the line numbers in errors true
        // to the file.
        if (line.empty()) continue;
        auto bad = [&](const std::string& what) {
            error = path + ":" + std::to_string(lineNo) + ": " + what;
        };
        std::string problem;
        std::optional<Json> parsed = ParseJsonWithin<Json>(line, ReadLimits::Current().text, &problem);
        if (!parsed) {
            bad(problem == "it is not valid JSON" ? std::string("not JSON") : problem);
            return nullptr;
        }
        Json& j = *parsed;
        if (lineNo == 1) {
            if (!j.is_object() || !j.contains("wirebuild_input")) {
                bad("not a wirebuild input recording");
                return nullptr;
            }
            const Json& v = j["wirebuild_input"];
            if (v != VERSION && v != PIXELS_VERSION) {
                bad("a recording of another version");
                return nullptr;
            }
            version = v.get<int>();
            tape->header_ = j;
            width = IntField(j, "window_width"), height = IntField(j, "window_height");
            if (version == PIXELS_VERSION) {
                // Its window was the size asked for, turned to the orientation asked for; a header
                // without a size was the program's default window.
                if (width <= 0 || height <= 0) width = InputOptions{}.screenWidth, height = InputOptions{}.screenHeight;
                const std::string orientation =
                    j.contains("orientation") && j["orientation"].is_string() ? j["orientation"].get<std::string>() : "";
                // A 720 x 1280 header with "landscape" becomes 1280 x 720. A size already turned
                // that way, or any other orientation text, is left as it is.
                if ((orientation == "landscape" && width < height) || (orientation == "portrait" && width > height))
                    std::swap(width, height);
            }
            if (width > 0 && height > 0) tape->recordedWidth_ = width, tape->recordedHeight_ = height;
            continue;
        }
        Entry s;
        if (!EntryFromJson(j, s)) {
            bad("not an input event");
            return nullptr;
        }
        // Read depends on ascending frames. Equal numbers are fine, since one frame can hold
        // several events.
        if (s.frame < lastFrame) {
            bad("an event out of frame order");
            return nullptr;
        }
        lastFrame = s.frame;
        // Turns pixels into fractions, so that Read needs no knowledge of the version. The size
        // follows the resizes in file order: x = 360 is 0.5 at width 720, but 0.25 after a resize
        // to 1440. The divisors are never 0, because EntryFromJson accepts only positive resize
        // sizes.
        if (version == PIXELS_VERSION) {
            if (IsPointer(s.event.kind)) s.x /= width, s.y /= height;
            if (s.event.kind == K::Resize) width = s.event.width, height = s.event.height;
        }
        tape->events_.push_back(std::move(s));
    }
    if (lineNo == 0) {
        error = "the input recording " + path + " is empty";
        return nullptr;
    }
    return tape;
}

// Takes the screen size that holds before the first of these events. At 720 x 1280, a pointer at
// (360, 320) is stored as 0.5, 0.25.
void InputTape::Write(int64_t frame, const std::vector<Input::RawEvent>& events, int width, int height) {
    if (!recording_) return;
    // Comes before the check for an empty list, so the header gets the size of the first frame
    // even if nothing happened in it.
    if (!headerWritten_) WriteHeader(width, height);
    if (events.empty()) return;
    // Guards the divisions below against a zero size; the header has already received the size as
    // given.
    width = std::max(width, 1), height = std::max(height, 1);
    for (const Input::RawEvent& e : events) {
        Entry entry{frame, e};
        // In double: a replay on a screen of the same size gets back the very same float.
        if (IsPointer(e.kind)) entry.x = double(e.position.x) / width, entry.y = double(e.position.y) / height;
        // Pointer events later in the same frame are measured in the new size.
        if (e.kind == K::Resize && e.width > 0 && e.height > 0) width = e.width, height = e.height;
        out_ << EntryToJson(entry).dump() << "\n";
    }
    // A run that ends by a crash or a kill still leaves the input up to its last frame.
    out_.flush();
}

// Events are in ascending frame order, so the last one has the highest frame. Write doesn't fill
// events_, so a recording tape gives -1 too.
int64_t InputTape::LastFrame() const { return events_.empty() ? -1 : events_.back().frame; }

// Appends to out without clearing it. Events of frames that were passed over are dropped, and a
// frame already read gives nothing the second time.
void InputTape::Read(int64_t frame, std::vector<Input::RawEvent>& out, int width, int height) {
    while (next_ < events_.size() && events_[next_].frame < frame) ++next_;
    for (; next_ < events_.size() && events_[next_].frame == frame; ++next_) {
        const Entry& entry = events_[next_];
        // The stored event of a pointer kind has no position of its own yet; it is worked out from
        // the fractions for the current screen, so 0.5 becomes 540 at width 1080.
        out.push_back(entry.event);
        if (IsPointer(entry.event.kind))
            out.back().position = {static_cast<float>(entry.x * width), static_cast<float>(entry.y * height)};
    }
}

// The order of the fields is the file format, and EntryFromJson reads them back by index. A mouse
// press in frame 12 becomes [12,"pointer_down",0.5,0.25,-1].
Json InputTape::EntryToJson(const Entry& entry) {
    const Input::RawEvent& e = entry.event;
    Json j = Json::array({entry.frame, NameOf(e.kind)});
    switch (e.kind) {
        case K::KeyDown:
        case K::KeyUp: j.push_back(KeyName(e.code)); break;
        case K::MouseButton: j.push_back(KeyName(e.code)), j.push_back(e.down); break;
        case K::PointerDown:
        case K::PointerMove:
        case K::PointerUp: j.push_back(entry.x), j.push_back(entry.y), j.push_back(e.pointerId); break;
        case K::Scroll: j.push_back(e.position.x), j.push_back(e.position.y); break;
        case K::PadConnect: j.push_back(e.pad), j.push_back(e.name), j.push_back(e.down); break;
        case K::PadDisconnect: j.push_back(e.pad); break;
        case K::PadButton: j.push_back(e.pad), j.push_back(e.button), j.push_back(e.down); break;
        case K::PadAxis: j.push_back(e.pad), j.push_back(static_cast<int>(e.axis)), j.push_back(e.value); break;
        case K::Resize: j.push_back(e.width), j.push_back(e.height); break;
        case K::Quit: break;
    }
    return j;
}

// Returns false for a missing field, a wrong type or a value out of range, which makes Replay
// reject the file. Extra elements at the end are ignored.
bool InputTape::EntryFromJson(const Json& j, Entry& entry) {
    Input::RawEvent& e = entry.event;
    if (!j.is_array() || j.size() < 2 || !j[0].is_number_integer() || !j[1].is_string()) return false;
    const int64_t frame = entry.frame = j[0].get<int64_t>();
    if (frame < 0 || !KindOf(j[1].get<std::string>(), e.kind)) return false;
    // These test the index before the type, so a short array is refused instead of being read past
    // its end.
    auto num = [&](size_t i) { return i < j.size() && j[i].is_number(); };
    auto str = [&](size_t i) { return i < j.size() && j[i].is_string(); };
    auto boolean = [&](size_t i) { return i < j.size() && j[i].is_boolean(); };
    switch (e.kind) {
        case K::KeyDown:
        case K::KeyUp:
            if (!str(2)) return false;
            e.code = KeyFromName(j[2].get<std::string>());
            return e.code != KeyCode::None;
        case K::MouseButton:
            if (!str(2) || !boolean(3)) return false;
            e.code = KeyFromName(j[2].get<std::string>());
            e.down = j[3].get<bool>();
            return e.code != KeyCode::None;
        case K::PointerDown:
        case K::PointerMove:
        case K::PointerUp:
            if (!num(2) || !num(3) || !num(4)) return false;
            entry.x = j[2].get<double>(), entry.y = j[3].get<double>();
            e.pointerId = j[4].get<int64_t>();
            // For a pixel tape these are still pixels here; Replay divides them afterwards.
            return std::isfinite(entry.x) && std::isfinite(entry.y);
        case K::Scroll:
            if (!num(2) || !num(3)) return false;
            e.position = {j[2].get<float>(), j[3].get<float>()};
            return true;
        case K::PadConnect:
            if (!num(2) || !str(3) || !boolean(4)) return false;
            e.pad = j[2].get<int>(), e.name = j[3].get<std::string>(), e.down = j[4].get<bool>();
            // Pads are numbered from 1, and 0 is no single pad that could be connected.
            return e.pad >= 1 && e.pad <= MAX_PADS;
        case K::PadDisconnect:
            if (!num(2)) return false;
            e.pad = j[2].get<int>();
            return e.pad >= 1 && e.pad <= MAX_PADS;
        case K::PadButton:
            if (!num(2) || !num(3) || !boolean(4)) return false;
            e.pad = j[2].get<int>(), e.button = j[3].get<int>(), e.down = j[4].get<bool>();
            return e.pad >= 1 && e.pad <= MAX_PADS && e.button >= 0 && e.button < PAD_BUTTONS;
        case K::PadAxis: {
            if (!num(2) || !num(3) || !num(4)) return false;
            e.pad = j[2].get<int>();
            int axis = j[3].get<int>();
            // Checked before the cast, so that the enum never holds a value outside the axes a pad
            // has.
            if (axis < 0 || axis >= static_cast<int>(PadAxis::Count)) return false;
            e.axis = static_cast<PadAxis>(axis);
            e.value = j[4].get<float>();
            return e.pad >= 0 && e.pad <= MAX_PADS;
        }
        case K::Resize:
            if (!num(2) || !num(3)) return false;
            e.width = j[2].get<int>(), e.height = j[3].get<int>();
            return e.width > 0 && e.height > 0;
        case K::Quit: return true;
    }
    return false;
}

}  // namespace engine
