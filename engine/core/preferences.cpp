#include "engine/core/preferences.h"

#include "engine/core/json_file.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

std::optional<std::int32_t> asInt32(const nlohmann::json& value) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(hi)) return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < lo || v > hi) return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    return std::nullopt;  // floats, strings, booleans, null, arrays, objects
}

bool isValidUtf8(std::string_view text) {
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::string errnoText() { return std::strerror(errno); }

// Writes all of `data` to `fd`, retrying on short writes and EINTR.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A temporary file of the store's: ".NAME.tmp-" and mkstemp's six letters.
bool isOwnTemporary(std::string_view entry, std::string_view prefix) {
    if (entry.size() != prefix.size() + 6 || entry.substr(0, prefix.size()) != prefix) return false;
    for (char c : entry.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Removes the temporary files that interrupted writes left in `folder`.
// Each writer holds a lock on its temporary file until it is renamed, so one
// that a live writer still uses is skipped; links and folders are never touched.
void removeStaleTemporaries(const fs::path& folder, std::string_view prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (!isOwnTemporary(e->d_name, prefix)) continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Makes a finished rename durable; failure here does not undo the write.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

PreferencesStore::PreferencesStore(fs::path file) : file_(std::move(file)) {}

fs::path PreferencesStore::defaultPath() {
    if (const char* dir = nonEmptyEnv("CARSHOW_CONFIG_DIR")) return fs::path(dir) / "preferences.json";
    if (const char* xdg = nonEmptyEnv("XDG_CONFIG_HOME"))
        return fs::path(xdg) / "carshow" / "preferences.json";
    fs::path home;
    if (const char* h = nonEmptyEnv("HOME")) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home / ".config" / "carshow" / "preferences.json";
}

namespace {
std::optional<PreferencesStore>& globalStore() {
    static std::optional<PreferencesStore> store;
    return store;
}
}  // namespace

PreferencesStore& PreferencesStore::global() {
    auto& store = globalStore();
    if (!store) store.emplace(defaultPath());
    return *store;
}

void PreferencesStore::setGlobalPath(fs::path file) { globalStore().emplace(std::move(file)); }

void PreferencesStore::ensureLoaded() const {
    if (loaded_) return;
    loaded_ = true;

    std::error_code ec;
    if (!fs::exists(file_, ec)) return;  // first run: nothing stored yet

    if (!fs::is_regular_file(file_, ec)) {
        Log::warningf("preferences: {} is not a regular file; starting empty", file_.string());
        fileNeedsRewrite_ = true;
        return;
    }

    std::string text, error;
    if (!readSmallFile(file_, text, error, kMaxFileBytes)) {
        Log::warningf("preferences: {}; starting empty", error);
        fileNeedsRewrite_ = true;
        return;
    }

    nlohmann::json doc;
    if (!parseJsonText(text, doc, error) || !doc.is_object()) {
        Log::warningf("preferences: {} is not a JSON object; ignoring its contents", file_.string());
        fileNeedsRewrite_ = true;
        return;
    }

    std::vector<std::string> rejected;
    for (const auto& [key, value] : doc.items()) {
        if (auto v = asInt32(value))
            values_.emplace(key, *v);
        else
            rejected.push_back(key);
    }
    if (!rejected.empty()) {
        Log::warningf("preferences: {} has non-integer or out-of-range values for {}; ignoring them",
                      file_.string(), fmt::join(rejected, ", "));
        fileNeedsRewrite_ = true;
    }
}

std::optional<std::int32_t> PreferencesStore::getInt(std::string_view key) const {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::int32_t PreferencesStore::getInt(std::string_view key, std::int32_t fallback) const {
    return getInt(key).value_or(fallback);
}

bool PreferencesStore::hasKey(std::string_view key) const { return getInt(key).has_value(); }

bool PreferencesStore::setInt(std::string_view key, std::int32_t value) {
    if (!isValidUtf8(key)) {
        // JSON cannot hold it, and keeping it would make every later save fail.
        Log::errorf("preferences: refused key that is not valid UTF-8 for {}", file_.string());
        return false;
    }
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    return save();
}

bool PreferencesStore::deleteKey(std::string_view key) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() && !fileNeedsRewrite_) return true;  // the file already agrees
    if (it != values_.end()) values_.erase(it);
    return save();
}

// Write to a temporary file beside the target, fsync it, then rename it over
// the target: readers see either the old file or the new one, never a part.
bool PreferencesStore::save() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    const std::string text = doc.dump(2) + "\n";

    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::errorf("preferences: cannot write {} (creating its folder): {}", file_.string(), ec.message());
        return false;
    }

    const std::string prefix = fmt::format(".{}.tmp-", file_.filename().string());
    std::string tmpl = (folder / (prefix + "XXXXXX")).string();
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::errorf("preferences: cannot write {}: {}", file_.string(), errnoText());
        return false;
    }
    // Held until the file is renamed or the process ends, so the clean-up
    // below leaves a live writer's file alone.
    ::flock(fd, LOCK_EX);
    ::fchmod(fd, 0644);  // mkstemp makes 0600; keep the usual mode of a config file

    auto fail = [&](const char* what) {
        Log::errorf("preferences: cannot write {} ({}): {}", file_.string(), what, errnoText());
        if (fd >= 0) ::close(fd);
        ::unlink(tmpl.c_str());
        return false;
    };
    if (!writeAll(fd, text)) return fail("write");
    if (::fsync(fd) != 0) return fail("fsync");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("close");
    if (::rename(tmpl.c_str(), file_.c_str()) != 0) return fail("rename");

    syncFolder(folder);
    fileNeedsRewrite_ = false;
    removeStaleTemporaries(folder, prefix);
    return true;
}

}  // namespace engine
