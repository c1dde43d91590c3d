#pragma once
// The preferences store: 32-bit integers by string key, kept in a JSON file
// that survives restarts ("CarSelected" is the one key the game uses).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Persistent integers by key. The file is read lazily on first access and
/// rewritten whole, atomically, on every change, so a crash mid-write never
/// loses or corrupts a stored value. Temporary files that interrupted writes
/// left beside the file are removed by the next successful write.
///
/// A missing file reads as an empty store. A file that is not a JSON object
/// reads as empty, and an entry whose value is not an integer in 32-bit range
/// reads as absent; either way one warning names the file, and the file is
/// left as it is until the next setInt or deleteKey rewrites it with the
/// valid state only.
class PreferencesStore {
public:
    /// A store backed by `file` (nothing is read until first access).
    explicit PreferencesStore(std::filesystem::path file);

    /// `$CARSHOW_CONFIG_DIR/preferences.json` when that variable is set,
    /// else `$XDG_CONFIG_HOME/carshow/preferences.json`, else
    /// `$HOME/.config/carshow/preferences.json`.
    static std::filesystem::path defaultPath();

    /// The program's one store, the one gameplay code reads and writes;
    /// backed by defaultPath() as it is on first use.
    static PreferencesStore& global();
    /// Points the program's store at `file` from now on (tests, tools); what
    /// the old file held is not carried over.
    static void setGlobalPath(std::filesystem::path file);

    // --- reading ---
    /// The value stored under `key`, if any.
    std::optional<std::int32_t> getInt(std::string_view key) const;
    /// The value stored under `key`, or `fallback` when absent.
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const;
    bool hasKey(std::string_view key) const;

    // --- writing (each call rewrites the file) ---
    /// Stores `value` under `key`. On a failed write logs one error and
    /// returns false; the new value is still kept in memory. A key that is
    /// not valid UTF-8 is refused (one error, false, nothing stored).
    bool setInt(std::string_view key, std::int32_t value);
    /// Removes `key`. Returns false only when the file could not be written
    /// (logged as one error); the key is gone from memory either way.
    bool deleteKey(std::string_view key);

    /// Largest preferences file read; a larger one reads as empty.
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    /// The backing file.
    const std::filesystem::path& path() const { return file_; }

private:
    void ensureLoaded() const;
    bool save();

    std::filesystem::path file_;
    mutable std::map<std::string, std::int32_t, std::less<>> values_;
    mutable bool loaded_ = false;
    mutable bool fileNeedsRewrite_ = false;  // the file on disk held invalid data
};

}  // namespace engine
