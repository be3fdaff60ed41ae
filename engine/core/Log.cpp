/*
 * Sends each log message to the console, to an optional file and to the registered sinks, in that
 * order. The settings, the file handle and the sink list sit in one shared state behind a mutex,
 * while a capturing sink guards its own entries with a second mutex. Sinks are called after the
 * shared lock is released, so a sink may log or change the sink list itself.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool console = true;
    LogLevel consoleMinimum = LogLevel::Info;
    std::FILE* file = nullptr;
};

// Built on first use, so logging also works from the static initializers of other files.
LogState& State() {
    static LogState s;
    return s;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void CaptureSink::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(message)});
}

// Returns a copy, since a reference would be read after the lock is gone.
std::vector<CaptureSink::Entry> CaptureSink::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool CaptureSink::Contains(std::string_view message) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.message == message; });
}

bool CaptureSink::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.message.find(part) != std::string::npos; });
}

int CaptureSink::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.level == level; }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Log::Write(LogLevel level, std::string_view message) {
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Relies on LogLevel's values rising with severity. The minimum applies to the console
        // alone; the file and the sinks get every level.
        if (s.console && level >= s.consoleMinimum) {
            std::FILE* out = level == LogLevel::Info ? stdout : stderr;
            // A string_view need not end in a NUL, so the length goes in as the precision.
            std::fprintf(out, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
            if (level != LogLevel::Info) std::fflush(out);
        }
        if (s.file) {
            std::fprintf(s.file, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
            std::fflush(s.file);
        }
        // The copied pointers keep a sink alive if another thread removes it meanwhile; that sink
        // can still receive this one message after RemoveSink returns.
        sinks = s.sinks;
    }
    for (auto& sink : sinks) sink->Write(level, message);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetConsole(bool on, LogLevel minimum) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = on;
    s.consoleMinimum = minimum;
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // Mode "w" empties an existing file. If opening fails, the handle is null and file output
    // stops, the previous file being closed already.
    s.file = std::fopen(path.c_str(), "w");
    return s.file != nullptr;
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

// Log shares ownership of the sink, so the destructor must remove it by the same pointer or it
// would go on capturing.
ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) { Log::AddSink(sink_); }
ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_); }

}  // namespace engine
