#pragma once
// The engine log: single-line diagnostics at three levels, echoed to stderr
// and observable from tests through LogCapture.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Severity of one log line.
enum class LogLevel { Info, Warning, Error };

/// Lower-case name of a level ("info", "warning", "error").
std::string_view logLevelName(LogLevel level);

/// `text` made one line as the log writes it: line breaks become spaces.
/// For errors handed back to a caller that may show them.
std::string oneLine(std::string_view text);

/// One entry of the log; `text` never contains a line break.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine-wide log. Every entry is exactly one line: embedded line
/// breaks are replaced by spaces. Writes are serialised by a mutex so
/// benchmarks and tools on other threads can log too.
class Log {
public:
    // --- writing ---
    /// Writes one line at `level`.
    static void write(LogLevel level, std::string_view text);
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    // --- formatted writing (fmt syntax, checked at compile time) ---
    template <class... A>
    static void infof(fmt::format_string<A...> format, A&&... args) {
        write(LogLevel::Info, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A>
    static void warningf(fmt::format_string<A...> format, A&&... args) {
        write(LogLevel::Warning, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A>
    static void errorf(fmt::format_string<A...> format, A&&... args) {
        write(LogLevel::Error, fmt::format(format, std::forward<A>(args)...));
    }

    // --- echo ---
    /// Whether lines also go to stderr as "[level] text" (default on).
    static void setEcho(bool enabled);
    static bool echo();
};

/// Collects every log line written while it is alive (RAII, for tests).
/// Captures nest: each live capture sees every line. By default a capture
/// also silences the stderr echo for as long as it lives.
class LogCapture {
public:
    explicit LogCapture(bool silenceEcho = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Lines seen so far, oldest first (read once writers on other threads
    /// have finished).
    const std::vector<LogLine>& lines() const { return lines_; }
    /// Whether any line contains `substring`.
    bool contains(std::string_view substring) const;
    /// Number of lines at `level`.
    int count(LogLevel level) const;
    /// Number of lines containing `substring`.
    int count(std::string_view substring) const;
    /// Forgets the lines seen so far.
    void clear();

private:
    friend class Log;
    std::vector<LogLine> lines_;
    bool silenceEcho_;
};

}  // namespace engine
