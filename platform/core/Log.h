// The runtime's log: levels, pluggable sinks (console, capture for tests and scenarios).
#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);

// Text as one terminal line may show it: control bytes (newlines and escapes among them) and the
// C1 controls of UTF-8 become \xNN, so a name or a value from a content file cannot move the
// cursor, recolour the terminal or forge a line of its own. Every log line goes through it.
std::string printable(std::string_view text);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

// Writes "warning: ..." and "error: ..." to stderr, other lines to stdout.
class ConsoleSink final : public LogSink {
public:
    explicit ConsoleSink(LogLevel minLevel = LogLevel::Debug) : m_min(minLevel) {}
    void write(LogLevel level, std::string_view line) override;
private:
    LogLevel m_min;
};

// Keeps every line; tests read them back.
class CaptureSink final : public LogSink {
public:
    struct Line { LogLevel level; std::string text; };
    void write(LogLevel level, std::string_view line) override;
    const std::vector<Line>& lines() const { return m_lines; }
    int count(std::string_view containing) const;
    // Lines logged at exactly `level`, whatever their wording.
    int count(LogLevel level) const;
    void clear() { m_lines.clear(); }
private:
    std::vector<Line> m_lines;
};

class Log {
public:
    static void write(LogLevel level, std::string_view line);
    static void addSink(LogSink* sink);
    static void removeSink(LogSink* sink);

    template <class... A> static void debug(const A&... a) { write(LogLevel::Debug, concat(a...)); }
    template <class... A> static void info(const A&... a) { write(LogLevel::Info, concat(a...)); }
    template <class... A> static void warning(const A&... a) { write(LogLevel::Warning, concat(a...)); }
    template <class... A> static void error(const A&... a) { write(LogLevel::Error, concat(a...)); }

    template <class... A> static std::string concat(const A&... a) {
        std::ostringstream s;
        (s << ... << a);
        return s.str();
    }
};

// Adds a sink for the lifetime of the guard (tests, scenario runs).
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink& s) : m_sink(&s) { Log::addSink(m_sink); }
    ~ScopedLogSink() { Log::removeSink(m_sink); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;
private:
    LogSink* m_sink;
};

}  // namespace ph
