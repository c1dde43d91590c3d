/*
 * Translates SDL events into engine events and queues them until poll() hands them over in arrival
 * order. handle() does the translation, using the sizes from setSurfaceSize() to turn positions
 * into drawable pixels with the origin at the lower left, so sizes must be set before positions
 * mean anything. Live fingers and the pointer used in relative mode are remembered between events.
 * focusLost() discards that memory and the queue, and leaves a request that takeResetRequest()
 * hands out once.
 */
#include "engine/platform/sdl_input.h"

#include <SDL_hints.h>
#include <SDL_touch.h>

#include <algorithm>
#include <utility>

namespace engine {

std::optional<Key> keyFromSdl(SDL_Keycode code) {
    // Switch over the shared key table: the compiler builds the lookup.
    if (code == SDLK_UNKNOWN) return std::nullopt;
    // Two table rows with the same key code would not compile, since case labels must differ.
    switch (code) {
#define CARSHOW_KEY_FROM_SDL(name, platform) \
    case platform: return Key::name;
        CARSHOW_KEY_TABLE(CARSHOW_KEY_FROM_SDL)
#undef CARSHOW_KEY_FROM_SDL
    }
    return std::nullopt;
}

// SDL counts the middle button before the right one and the engine the other way round, so
// subtracting 1 would swap them.
int mouseButtonFromSdl(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

// Repeats are refused so that holding the key toggles once. handle() makes no such test and would
// queue the same press as an ordinary key, so a caller keeping the toggle for itself must ask here
// first.
bool isFullscreenToggle(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat != 0) return false;
    const SDL_Keycode k = e.key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0);
}

// handle() also drops mouse events marked as coming from touch, so a finger is not counted twice
// even if such events still arrive.
void configureSdlInputHints() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

// The floor of 1 keeps the scale divisions in mousePixels() and handle() away from zero, and the
// last pixel index in fingerPixels() from going negative.
void SdlInput::setSurfaceSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
}

// With a 1280 x 720 window and a 2560 x 1440 drawable, (100, 10) becomes (200, 1419).
Vec2 SdlInput::mousePixels(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    // Window row 0 is the top; the engine counts rows from the bottom, so the
    // top row of a 720-pixel screen is 719.
    return {x * sx, static_cast<float>(drawableHeight_) - 1.0f - y * sy};
}

// On a 1280 x 720 drawable, (0, 0) becomes (0, 719) and (1, 1) becomes (1279, 0).
Vec2 SdlInput::fingerPixels(float x, float y) const {
    // SDL spans 0..1 from the first to the last pixel, so 1 is the last
    // pixel, the same one the mouse reports at that edge.
    return {x * static_cast<float>(drawableWidth_ - 1), (1.0f - y) * static_cast<float>(drawableHeight_ - 1)};
}

// A finger is identified by device and finger together. Without `claim` this is a pure lookup that
// answers -1 for an unknown finger.
int SdlInput::fingerId(SDL_TouchID touch, SDL_FingerID finger, bool claim) {
    for (const LiveFinger& f : fingers_)
        if (f.touch == touch && f.finger == finger) return f.id;
    if (!claim) return -1;
    // Counts up to the first gap: with ids 0 and 2 live, the new finger gets 1.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const LiveFinger& f) { return f.id == id; })) ++id;
    fingers_.push_back({touch, finger, id});
    return id;
}

void SdlInput::releaseFinger(SDL_TouchID touch, SDL_FingerID finger) {
    std::erase_if(fingers_, [&](const LiveFinger& f) { return f.touch == touch && f.finger == finger; });
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would otherwise read as fresh presses.
            if (e.key.repeat != 0) return true;
            // A key missing from the table queues nothing but is still reported as taken.
            if (auto key = keyFromSdl(e.key.keysym.sym))
                queue_.push_back(e.type == SDL_KEYDOWN ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key));
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger's echo; fingers come on their own
            if (relative_) {
                // The first relative motion starts from the position in the event; later ones only
                // add their deltas. The result is not clamped, so it may leave the drawable.
                if (!relativeKnown_) {
                    relativePointer_ = mousePixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    relativeKnown_ = true;
                }
                const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
                const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
                relativePointer_.x += static_cast<float>(e.motion.xrel) * sx;
                // Subtracted because SDL's y grows downwards and the engine's upwards.
                relativePointer_.y -= static_cast<float>(e.motion.yrel) * sy;
                queue_.push_back(InputEvent::mouseMove(relativePointer_));
            } else {
                // An absolute motion makes the next relative stretch start afresh instead of from
                // where the last one ended.
                relativeKnown_ = false;
                queue_.push_back(
                    InputEvent::mouseMove(mousePixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            const int button = mouseButtonFromSdl(e.button.button);
            if (button < 0) return true;
            // In relative mode a click is placed where the last queued move put the pointer.
            // Before any relative motion there is no such place, so the event's own position
            // serves.
            const Vec2 at = relative_ && relativeKnown_
                                ? relativePointer_
                                : mousePixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            queue_.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::mouseDown(button, at)
                                                           : InputEvent::mouseUp(button, at));
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // The precise value keeps fractions of a notch from smooth-scrolling devices. A
            // flipped direction is undone so the sign means the same on every setup.
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches != 0.0f) queue_.push_back(InputEvent::wheel(notches));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 at = fingerPixels(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                // A second down for a finger we think is down means its up was lost:
                // end the old touch so the engine never sees one finger twice.
                if (const int stale = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false); stale >= 0) {
                    queue_.push_back(InputEvent::touch(InputEvent::Kind::TouchCancel, stale, at));
                    releaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
                }
                // Claimed only after the stale entry is gone; otherwise the lookup would find the
                // old entry and reuse it.
                const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, true);
                queue_.push_back(InputEvent::touch(InputEvent::Kind::TouchBegin, id, at));
                return true;
            }
            // Moves and lifts of fingers that went down before we were
            // listening (or before a focus loss) are dropped.
            const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (id < 0) return true;
            if (e.type == SDL_FINGERMOTION) {
                queue_.push_back(InputEvent::touch(InputEvent::Kind::TouchMove, id, at));
            } else {
                queue_.push_back(InputEvent::touch(InputEvent::Kind::TouchEnd, id, at));
                // Released after the end is queued. The id is then free at once: if fingers 0 and
                // 1 are down and 0 lifts, the next finger down becomes 0, even within the same
                // poll.
                releaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
            }
            return true;
        }
        default:
            // Window, quit and other events are left to the caller.
            return false;
    }
}

// With the fingers forgotten, their later moves and lifts find no id and are dropped. The relative
// mode setting itself is kept.
void SdlInput::focusLost() {
    queue_.clear();
    fingers_.clear();
    relativeKnown_ = false;
    resetRequested_ = true;
}

// Reads and clears in one step, so several focus losses before the call count as one request.
bool SdlInput::takeResetRequest() { return std::exchange(resetRequested_, false); }

// Appends, so events already in `out` from other sources stay in front.
void SdlInput::poll(int /*frame*/, std::vector<InputEvent>& out) {
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

}  // namespace engine
