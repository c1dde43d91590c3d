#pragma once
// Turns SDL2's keyboard, mouse, wheel and finger events into the engine's
// input events. Works on plain SDL_Event structs, so it needs no display and
// can be fed synthesised events.

#include <cstdint>
#include <optional>
#include <vector>

#include <SDL_events.h>

#include "engine/input/input_event.h"
#include "engine/input/key.h"
#include "engine/math/vec.h"

namespace engine {

/// The key an SDL key code stands for; nullopt for keys the engine does not know.
std::optional<Key> keyFromSdl(SDL_Keycode code);

/// The engine's mouse button (0 left, 1 right, 2 middle, 3 and 4 the side
/// buttons) for an SDL button number; -1 for others.
int mouseButtonFromSdl(std::uint8_t sdlButton);

/// F11, or Alt+Enter, pressed (not an auto-repeat): the window's fullscreen
/// toggle, which the window keeps for itself.
bool isFullscreenToggle(const SDL_Event& event);

/// Keeps touch and mouse apart: SDL must not make mouse events from fingers
/// nor fingers from the mouse. Call before SDL_Init.
void configureSdlInputHints();

/// Queues translated SDL events until the frame loop polls them.
///
/// Positions become pixels from the lower-left corner of the drawable: mouse
/// coordinates (window units, top-left origin) are scaled by the drawable to
/// window ratio, finger coordinates (0..1 of the window from its first to its
/// last pixel, top-left origin) by the drawable size.
class SdlInput : public InputSource {
public:
    /// The window's size in screen units and its drawable size in pixels
    /// (larger on high-DPI screens). Sizes below 1 count as 1.
    void setSurfaceSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    /// With the cursor locked SDL keeps the pointer still and reports only
    /// relative motion; the pointer then travels freely by those amounts so
    /// movement still reaches the engine.
    void setRelativeMode(bool on) { relative_ = on; }

    /// Translates one SDL event. True when it was an input event this class
    /// takes (even if it produced nothing, e.g. a key repeat).
    bool handle(const SDL_Event& event);

    /// Focus went away: the queue is dropped, fingers are forgotten and the
    /// next takeResetRequest() answers true, so the caller can reset the
    /// engine's input state (keys released while unfocused never arrive).
    void focusLost();
    bool takeResetRequest();

    void poll(int frame, std::vector<InputEvent>& out) override;

    /// Events waiting for the next poll (tests).
    const std::vector<InputEvent>& pending() const { return queue_; }

private:
    Vec2 mousePixels(float x, float y) const;
    Vec2 fingerPixels(float x, float y) const;
    // The engine's finger id for an SDL finger: the lowest id not in use,
    // kept while the finger is down.
    int fingerId(SDL_TouchID touch, SDL_FingerID finger, bool claim);
    void releaseFinger(SDL_TouchID touch, SDL_FingerID finger);

    struct LiveFinger {
        SDL_TouchID touch;
        SDL_FingerID finger;
        int id;
    };

    std::vector<InputEvent> queue_;
    std::vector<LiveFinger> fingers_;
    int windowWidth_ = 1;
    int windowHeight_ = 1;
    int drawableWidth_ = 1;
    int drawableHeight_ = 1;
    bool relative_ = false;
    Vec2 relativePointer_{};
    bool relativeKnown_ = false;
    bool resetRequested_ = false;
};

}  // namespace engine
