// A run's input stream on file: what the input service applied in each frame, device and synthetic
// alike, so a replay feeds the same events in the same frames and the run repeats exactly.
//
// File format (text, one JSON value per line):
//   line 1   the header object: {"wirebuild_input": 2, "window_width": W, "window_height": H, ...}:
//            W x H is the size of the screen (what is drawn, in pixels) when the first frame ran, then
//            whatever the program stores to rebuild the run (seed, fixed step, orientation).
//   then     one array per event: [frame, "kind", fields...] in the order they were applied.
// Pointer positions are stored in the screen's units, 0-1 of its width and height from the
// bottom-left corner, measured on the screen as it stood when the event was applied (its size at the
// start of the frame, changed by each resize event before it). A replay puts them on the screen it
// has, so a run recorded at one size replays at another of the same shape. Version 1 tapes held
// pixels of the window their header states (turned to its orientation); they are read as such.
// A replayed tape drops the devices' own events (but for the window being closed or resized) and
// feeds the stored ones but the recorded window's resizes; events of frames past the end of the tape
// simply never come.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Reflection.h"

namespace engine {

class InputTape {
public:
    static constexpr int VERSION = 2;
    // One stored event with its frame (engine/input/detail/InputEvents.h).
    struct Entry;
    // Longest tape read back (a tape of a long autoplay run is a few MB).
    static constexpr uintmax_t MAX_FILE_BYTES = 256u * 1024u * 1024u;

    // Opens a tape for writing; none (and error set) when the file cannot be created. The header line
    // is written when the first frame is (Write), with the screen's size then.
    static std::unique_ptr<InputTape> Record(const std::string& path, Json header, std::string& error);
    // Reads a whole tape; none (and error naming file and line) when it is missing or malformed.
    static std::unique_ptr<InputTape> Replay(const std::string& path, std::string& error);

    ~InputTape();

    bool Recording() const { return recording_; }
    const Json& Header() const { return header_; }
    // The screen the run was recorded on, in pixels; false when the tape does not say (a recording
    // that ended before its first frame).
    bool RecordedScreen(int& width, int& height) const;

    // Recording: appends the events applied in a frame; width x height is the screen's size when the
    // frame started.
    void Write(int64_t frame, const std::vector<Input::RawEvent>& events, int width, int height);
    // Replaying: appends the stored events of a frame to out, pointer positions placed on a screen
    // of width x height pixels.
    void Read(int64_t frame, std::vector<Input::RawEvent>& out, int width, int height);
    // The last frame holding an event (-1 for an empty tape).
    int64_t LastFrame() const;

    // One event as a line of the file, and back (false for a line that is not an event).
    static Json EntryToJson(const Entry& entry);
    static bool EntryFromJson(const Json& j, Entry& entry);

private:
    InputTape() = default;
    void WriteHeader(int width, int height);

    bool recording_ = false;
    bool headerWritten_ = false;
    Json header_;
    std::ofstream out_;
    std::vector<Entry> events_;
    size_t next_ = 0;
    int recordedWidth_ = 0, recordedHeight_ = 0;  // 0: not known
};

}  // namespace engine
