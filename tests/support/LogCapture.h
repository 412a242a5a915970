// Everything logged while a test runs, kept for it to read.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace ph::test {

// Captures every line logged from its construction to its destruction.
class LogCapture {
public:
    LogCapture() = default;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<CaptureSink::Line>& lines() const { return m_sink.lines(); }
    // Lines of any level that contain `containing`.
    int count(std::string_view containing) const { return m_sink.count(containing); }
    // Error lines that contain `containing` (every error line for an empty text).
    int errors(std::string_view containing = "") const {
        int n = 0;
        for (auto& l : lines())
            if (l.level == LogLevel::Error && l.text.find(containing) != std::string_view::npos) ++n;
        return n;
    }
    void clear() { m_sink.clear(); }

private:
    CaptureSink m_sink;
    ScopedLogSink m_guard{m_sink};
};

}  // namespace ph::test
