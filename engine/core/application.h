#pragma once
// Application-wide controls: quitting, the target frame rate and opening a
// web address with the platform's handler.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Process-wide application state, used from the main thread.
class Application {
public:
    // --- quitting ---
    /// Asks the main loop to stop after the current frame.
    static void quit();
    static bool quitRequested();
    /// Clears a quit request (tests, and loops that restart).
    static void resetQuit();

    // --- frame rate ---
    /// Frames per second the main loop aims for; -1 means the platform's
    /// default (vsync or unlimited).
    static int targetFrameRate();
    /// Sets the target; 0 and negative values mean the platform's default.
    static void setTargetFrameRate(int fps);

    // --- opening addresses ---
    /// Opens an absolute http:// or https:// address (scheme in any case, a
    /// non-empty host with an optional numeric port and no user info,
    /// printable ASCII only: no whitespace or control characters) with the
    /// opener. Anything else is refused with one warning
    /// "refused to open address: ..." and returns false. Returns the opener's
    /// result otherwise.
    static bool openAddress(std::string_view url);
    /// Whether openAddress would pass `url` to the opener.
    static bool isOpenableAddress(std::string_view url);

    /// Hands a checked address to the platform; true when launched.
    using Opener = std::function<bool(const std::string& url)>;
    /// Replaces the opener (a test seam); an empty one restores the default,
    /// which starts `xdg-open URL` without a shell and without waiting.
    static void setOpener(Opener opener);
    /// The default opener itself.
    static bool launchWithPlatform(const std::string& url);
};

}  // namespace engine
