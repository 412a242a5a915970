/*
 * Passes each log line to the registered sinks, in the order they were added. A line is checked
 * for control bytes first and escaped only if it has some, then handed out under one mutex that
 * also guards the sink list. That mutex is not recursive, so a sink must not log, add or remove
 * sinks from inside its own write().
 */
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

// The view may point into a temporary of Log::write, so the text is copied to outlive the call.
void CaptureSink::write(LogLevel level, std::string_view line) { m_lines.push_back({level, std::string(line)}); }

int CaptureSink::count(std::string_view containing) const {
    return int(std::count_if(m_lines.begin(), m_lines.end(),
                             [&](const Line& l) { return l.text.find(containing) != std::string::npos; }));
}

int CaptureSink::count(LogLevel level) const {
    return int(std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.level == level; }));
}

namespace {
// The cast matters: where char is signed, bytes from 0x80 up would be negative and pass the < 0x20
// test. A lone 0x80..0x9f is not flagged, since it may be the tail of an ordinary character such
// as E2 80 93.
bool isControl(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return true;
    // U+0080..U+009F: C2 80..C2 9F.
    return c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}
}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isControl(text, i)) {
            out += text[i];
            continue;
        }
        // isControl accepts 0xc2 only with a second byte after it, so text[i + 1] exists here. C2
        // 9B comes out as \xc2\x9b.
        const size_t n = static_cast<unsigned char>(text[i]) == 0xc2 ? 2 : 1;
        for (size_t k = 0; k < n; ++k) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i + k]));
            out += hex;
        }
        i += n - 1;
    }
    return out;
}

void Log::write(LogLevel level, std::string_view line) {
    bool clean = true;
    for (size_t i = 0; clean && i < line.size(); ++i) clean = !isControl(line, i);
    const std::string escaped = clean ? std::string() : printable(line);
    const std::string_view shown = clean ? line : std::string_view(escaped);
    // Worker threads (scene parsing) may log too; sinks see whole lines.
    std::lock_guard lock(sinkMutex());
    for (LogSink* s : sinks()) s->write(level, shown);
}

// The list holds bare pointers: a sink must stay alive until removed, and one added twice gets
// each line twice until a single removeSink drops both entries.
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
