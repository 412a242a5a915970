#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace ph {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogSink*>& sinks() {
    static std::vector<LogSink*> s;
    return s;
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void ConsoleSink::write(LogLevel level, std::string_view line) {
    if (level < m_min) return;
    if (level >= LogLevel::Warning)
        std::fprintf(stderr, "%s: %.*s\n", logLevelName(level), int(line.size()), line.data());
    else
        std::fprintf(stdout, "%.*s\n", int(line.size()), line.data());
}

void CaptureSink::write(LogLevel level, std::string_view line) { m_lines.push_back({level, std::string(line)}); }

int CaptureSink::count(std::string_view containing) const {
    return int(std::count_if(m_lines.begin(), m_lines.end(),
                             [&](const Line& l) { return l.text.find(containing) != std::string::npos; }));
}

void Log::write(LogLevel level, std::string_view line) {
    // Worker threads (scene parsing) may log too; sinks see whole lines.
    std::lock_guard lock(sinkMutex());
    for (LogSink* s : sinks()) s->write(level, line);
}

void Log::addSink(LogSink* sink) {
    std::lock_guard lock(sinkMutex());
    sinks().push_back(sink);
}

void Log::removeSink(LogSink* sink) {
    std::lock_guard lock(sinkMutex());
    auto& s = sinks();
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

}  // namespace ph
