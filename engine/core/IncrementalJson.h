// Parses JSON text a slice at a time, for documents too big to parse within one frame (a level of
// 100,000 blocks is 5 MB of JSON): each Continue parses until its deadline and returns, so the
// loading screen keeps drawing, and the work stays on the calling thread, whose heap is warm (a
// parse on a thread of its own first has to fault in memory for that thread's heap, which takes
// longer than the parse itself).
//
// What it accepts, nlohmann::ordered_json::parse accepts too, and the value it builds is the same
// (numbers unsigned, signed or floating point alike, a repeated key's last value in its first
// place, a byte order mark skipped); it also keeps to the nesting and value counts of
// CheckJsonText (TextLimits), counted the same way. A failed parse says nothing of why: the caller
// parses the text again the ordinary way, so messages keep that parser's wording and positions, and
// the few odd texts this one leaves alone (a NUL byte before the end, a number that rounds to zero)
// still get that parser's answer. Arrays and objects are made at their full size once their last
// item is read, which saves the ordinary parser's regrowing.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ReadLimits.h"

namespace engine {

class IncrementalJsonParser {
public:
    using Json = nlohmann::ordered_json;

    // `text` must stay alive and unchanged until the parse is done.
    IncrementalJsonParser(std::string_view text, const TextLimits& limits);

    // Parses until `deadline` (looked at every few hundred values); true once done.
    bool Continue(std::chrono::steady_clock::time_point deadline);
    bool Done() const { return state_ == State::Succeeded || state_ == State::Failed; }
    // Done, and the text was JSON within the limits.
    bool Succeeded() const { return state_ == State::Succeeded; }
    // The parsed value, once succeeded (taken out: a second call gives null).
    Json Take() { return std::move(doc_); }
    // How much of the text is parsed, 0 to 1.
    float Progress() const;

    // Whether two values are the same in the sense above: equal all the way down, numbers of the
    // same kind (Json's own == takes 1, 1u and 1.0 for equal), keys in the same order.
    static bool SameValue(const Json& a, const Json& b);

private:
    enum class State { Value, FirstItem, FirstKey, Key, Colon, AfterItem, End, Succeeded, Failed };
    struct Open {
        bool object;
        size_t firstValue;  // its items in values_ from here
        size_t firstKey;    // an object's keys in keys_ from here
    };

    bool Step();
    bool Fail();
    void SkipSpace();
    bool OpenContainer(bool object);
    void CloseContainer();
    void Finished(Json value);
    bool ReadString(std::string& out);
    bool ReadNumber();
    bool ReadLiteral(std::string_view word, Json value);

    std::string_view text_;
    size_t pos_ = 0;
    TextLimits limits_;
    int depth_ = 0;
    int64_t valueCount_ = 0;  // as CheckJsonText counts: containers and commas
    State state_ = State::Value;
    std::vector<Open> open_;
    std::vector<Json> values_;
    std::vector<std::string> keys_;
    std::string scratch_;
    Json doc_;
};

}  // namespace engine
