// A run's input stream on file: what the input service applied in each frame, device and synthetic
// alike, so a replay feeds the same events in the same frames and the run repeats exactly.
//
// File format (text, one JSON value per line):
//   line 1   the header object: {"wirebuild_input": 1, ...} plus whatever the program stores to
//            rebuild the run (seed, fixed step, window); the tape itself reads only the version.
//   then     one array per event: [frame, "kind", fields...] in the order they were applied.
// A replayed tape drops the devices' own events (but for a window being closed) and feeds the stored
// ones; events of frames past the end of the tape simply never come.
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
    static constexpr int VERSION = 1;
    // Longest tape read back (a tape of a long autoplay run is a few MB).
    static constexpr uintmax_t MAX_FILE_BYTES = 256u * 1024u * 1024u;

    // Opens a tape for writing; false (and error set) when the file cannot be created.
    static std::unique_ptr<InputTape> Record(const std::string& path, Json header, std::string& error);
    // Reads a whole tape; none (and error naming file and line) when it is missing or malformed.
    static std::unique_ptr<InputTape> Replay(const std::string& path, std::string& error);

    ~InputTape();

    bool Recording() const { return recording_; }
    const Json& Header() const { return header_; }

    // Recording: appends the events applied in a frame.
    void Write(int64_t frame, const std::vector<Input::RawEvent>& events);
    // Replaying: appends the stored events of a frame to out.
    void Read(int64_t frame, std::vector<Input::RawEvent>& out);
    // The last frame holding an event (-1 for an empty tape).
    int64_t LastFrame() const;

    // One event as a line of the file, and back (false for a line that is not an event).
    static Json EventToJson(int64_t frame, const Input::RawEvent& e);
    static bool EventFromJson(const Json& j, int64_t& frame, Input::RawEvent& e);

private:
    struct Stored;
    InputTape() = default;

    bool recording_ = false;
    Json header_;
    std::ofstream out_;
    std::vector<Stored> events_;
    size_t next_ = 0;
};

}  // namespace engine
