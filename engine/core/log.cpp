/*
 * Delivers each log line to the live captures and, unless silenced, to stderr. A capture registers
 * its own address on construction and removes it on destruction; Log::write walks that list and
 * appends to each capture directly. One mutex covers the list and the appends, while the echo
 * switch is a separate atomic.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Function-local statics so logging from other translation units' static
// initialisers is safe.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

std::atomic<bool> g_echo{true};

}  // namespace

std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "unknown";
}

void Log::write(LogLevel level, std::string_view text) {
    std::string line = oneLine(text);
    std::lock_guard lock(logMutex());
    bool silenced = false;
    // No early exit: one silencing capture is enough to stop the echo, but the captures after it
    // must still get the line.
    for (LogCapture* capture : captures()) {
        capture->lines_.push_back(LogLine{level, line});
        silenced = silenced || capture->silenceEcho_;
    }
    if (g_echo.load(std::memory_order_relaxed) && !silenced) {
        std::string_view name = logLevelName(level);
        // The precision bounds the name, since a string_view need not end in a null character.
        std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(name.size()), name.data(), line.c_str());
    }
}

void Log::setEcho(bool enabled) { g_echo.store(enabled, std::memory_order_relaxed); }
bool Log::echo() { return g_echo.load(std::memory_order_relaxed); }

LogCapture::LogCapture(bool silenceEcho) : silenceEcho_(silenceEcho) {
    std::lock_guard lock(logMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for a write in progress, so none can append to a capture that is being destroyed.
    std::lock_guard lock(logMutex());
    auto& list = captures();
    // Captures usually die in reverse order, but nothing requires it.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LogCapture::contains(std::string_view substring) const { return count(substring) > 0; }

int LogCapture::count(LogLevel level) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.level == level; }));
}

// An empty substring is found in each line, so it counts them all.
int LogCapture::count(std::string_view substring) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(substring) != std::string::npos;
    }));
}

void LogCapture::clear() {
    std::lock_guard lock(logMutex());
    lines_.clear();
}

}  // namespace engine
