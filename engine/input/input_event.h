#pragma once

// One raw input happening (key, pointer, wheel or finger) and the interface
// of whatever delivers them: the platform window or a scripted timeline.

#include <vector>

#include "engine/input/key.h"
#include "engine/math/vec.h"

namespace engine {

/// A single input happening. Positions are in pixels from the lower-left
/// corner of the screen; only the fields the kind names are read.
struct InputEvent {
    enum class Kind {
        KeyDown,          // key
        KeyUp,            // key
        MouseMove,        // position
        MouseButtonDown,  // button, position
        MouseButtonUp,    // button, position
        Scroll,           // scroll: wheel notches, positive away from the user
        TouchBegin,       // finger, position
        TouchMove,        // finger, position
        TouchEnd,         // finger, position
        TouchCancel,      // finger, position
    };

    Kind kind = Kind::KeyDown;
    Key key = Key::None;
    int button = 0;  // 0 left, 1 right, 2 middle
    int finger = 0;  // platform finger id, stable while the finger is down
    Vec2 position{};
    float scroll = 0;

    // ---- Factories, so call sites name the kind and its fields together ----
    static InputEvent keyDown(Key k) { return {.kind = Kind::KeyDown, .key = k}; }
    static InputEvent keyUp(Key k) { return {.kind = Kind::KeyUp, .key = k}; }
    static InputEvent mouseMove(Vec2 p) { return {.kind = Kind::MouseMove, .position = p}; }
    static InputEvent mouseDown(int b, Vec2 p) {
        return {.kind = Kind::MouseButtonDown, .button = b, .position = p};
    }
    static InputEvent mouseUp(int b, Vec2 p) {
        return {.kind = Kind::MouseButtonUp, .button = b, .position = p};
    }
    static InputEvent wheel(float notches) { return {.kind = Kind::Scroll, .scroll = notches}; }
    static InputEvent touch(Kind k, int f, Vec2 p) { return {.kind = k, .finger = f, .position = p}; }
};

/// Something that delivers input events frame by frame.
class InputSource {
public:
    virtual ~InputSource() = default;

    /// Appends the events that arrived before frame `frame` begins, oldest
    /// first. Must not clear `out`.
    virtual void poll(int frame, std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
