#include "engine/core/application.h"

#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {

namespace {

std::atomic<bool> g_quit{false};
std::atomic<int> g_targetFrameRate{-1};

std::mutex& openerMutex() {
    static std::mutex m;
    return m;
}

Application::Opener& customOpener() {
    static Application::Opener opener;
    return opener;
}

// --- address checks ---

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool isHostChar(char c) {
    // Registered-name characters: unreserved plus percent-escapes.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
}

bool isValidHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {  // IPv6 literal
        if (host.size() < 3 || host.back() != ']') return false;
        return std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
    }
    return std::all_of(host.begin(), host.end(), isHostChar);
}

bool isValidAuthority(std::string_view authority) {
    // No user info: "https://shop.example@evil.example" is a phishing shape
    // and a link the game opens never needs credentials.
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    // A port follows the last ':' unless that ':' is inside an IPv6 literal.
    if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        auto bracket = authority.rfind(']');
        if (bracket == std::string_view::npos || colon > bracket) {
            std::string_view port = authority.substr(colon + 1);
            if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
            host = authority.substr(0, colon);
        }
    }
    return isValidHost(host);
}

// --- spawning ---

// Children started by the default opener that have not been reaped yet. They
// are collected with WNOHANG on later opens and when quitting, so the opener
// never blocks and never reaps a child that belongs to someone else.
std::vector<pid_t>& pendingChildren() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapFinishedChildren() {
    auto& pids = pendingChildren();
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  pid_t r = ::waitpid(pid, &status, WNOHANG);
                                  return r == pid || (r < 0 && errno == ECHILD);
                              }),
               pids.end());
}

}  // namespace

void Application::quit() {
    g_quit.store(true);
    std::lock_guard lock(openerMutex());
    reapFinishedChildren();
}

bool Application::quitRequested() { return g_quit.load(); }
void Application::resetQuit() { g_quit.store(false); }

int Application::targetFrameRate() { return g_targetFrameRate.load(); }
void Application::setTargetFrameRate(int fps) { g_targetFrameRate.store(fps > 0 ? fps : -1); }

bool Application::isOpenableAddress(std::string_view url) {
    // Printable ASCII only: rules out spaces, tabs, line breaks, control
    // characters and Unicode look-alike whitespace in one test.
    if (!std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7f; })) return false;
    std::string_view rest;
    if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    return isValidAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

bool Application::openAddress(std::string_view url) {
    if (!isOpenableAddress(url)) {
        Log::warningf("refused to open address: \"{}\"", url);
        return false;
    }
    Opener opener;
    {
        std::lock_guard lock(openerMutex());
        opener = customOpener();
    }
    const std::string address(url);
    return opener ? opener(address) : launchWithPlatform(address);
}

void Application::setOpener(Opener opener) {
    std::lock_guard lock(openerMutex());
    customOpener() = std::move(opener);
}

bool Application::launchWithPlatform(const std::string& url) {
    std::lock_guard lock(openerMutex());
    reapFinishedChildren();

    // An argument vector, never a shell: the address reaches xdg-open as one
    // argument whatever characters it holds.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The opener must not read the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Start from a clean signal state whatever the game blocks or ignores.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::errorf("cannot open address \"{}\": starting {} failed: {}", url, program, std::strerror(rc));
        return false;
    }
    pendingChildren().push_back(pid);
    return true;
}

}  // namespace engine
