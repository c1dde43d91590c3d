#pragma once

// The engine's input state as gameplay code reads it: keys, mouse buttons and
// pointer, named axes and buttons, touches, cursor flags. Filled once per frame
// from an InputSource; between frames it only changes through apply().

#include <array>
#include <bitset>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/key.h"
#include "engine/math/vec.h"

namespace engine {

/// Where a finger is in its life during the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen.
struct Touch {
    int fingerId = 0;
    Vec2 position{};       // pixels from the lower-left corner
    Vec2 deltaPosition{};  // movement this frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

/// Per-frame input state.
///
/// Frame rules:
/// - "Down" and "Up" flags hold for the frame in which the event arrived; a
///   key pressed and released within one frame reports both.
/// - A touch that did not move this frame is Stationary; one that ended is
///   reported Ended (or Canceled) for that frame and removed at the next. A
///   finger that begins and lifts within one frame is reported Began, then
///   Ended on the following frame, so neither phase is lost.
/// - The finger that touches down while no other finger is down is the primary
///   finger: it also acts as mouse button 0 and moves the pointer, as long as
///   no real mouse button is held. Platform layers should therefore drop
///   the mouse events they synthesise from touches.
/// - Positions carried by button and touch-begin events place the pointer
///   without counting as movement; only MouseMove (and primary-finger moves)
///   feed the "Mouse X"/"Mouse Y" axes.
///
/// The steady state allocates nothing: event and touch storage are reused.
class Input {
public:
    /// Mouse buttons tracked: left, right, middle and two side buttons.
    static constexpr int kMouseButtonCount = 5;
    /// Scale from pixels (or wheel notches) to axis units.
    static constexpr float kAxisScale = 0.1f;

    Input();

    // ---- Frame update ----
    /// Clears the per-frame flags, polls `source` (may be null) and applies
    /// its events in order.
    void beginFrame(int frame, InputSource* source);
    /// Applies one event to the current frame. Also usable directly by tests.
    void apply(const InputEvent& event);
    /// The frame number last passed to beginFrame.
    int frame() const { return frame_; }

    // ---- Keys ----
    bool getKey(Key key) const;      ///< held
    bool getKeyDown(Key key) const;  ///< went down this frame
    bool getKeyUp(Key key) const;    ///< released this frame
    /// True if any key or mouse button (including the primary finger) went
    /// down this frame.
    bool anyKeyDown() const;

    // ---- Mouse ----
    bool getMouseButton(int button) const;  ///< held; 0 left, 1 right, 2 middle
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    /// Pointer position in pixels from the lower-left corner.
    Vec2 mousePosition() const { return pointer_; }
    /// Pointer movement this frame in pixels.
    Vec2 mouseDelta() const { return pointerDelta_; }
    /// Wheel notches this frame, positive away from the user.
    float scrollDelta() const { return scroll_; }

    // ---- Named axes and buttons ----
    /// "Mouse X", "Mouse Y" (pointer movement × 0.1), "Mouse ScrollWheel"
    /// (notches × 0.1), "Horizontal" (A/LeftArrow −1, D/RightArrow +1) and
    /// "Vertical" (S/DownArrow −1, W/UpArrow +1); unknown names read 0.
    float getAxis(std::string_view name) const;
    /// "Fire1": mouse button 0 or the primary finger. Unknown names read false.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;

    // ---- Touches ----
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Index order is the order in which the fingers went down.
    /// Precondition: 0 <= index < touchCount().
    const Touch& getTouch(int index) const;

    // ---- Cursor ----
    /// Flags for the platform layer, which captures and hides the cursor.
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }

    /// Forgets every held key, button and touch and the frame's movement, as
    /// after losing focus. Cursor flags are settings and are kept.
    void reset();

private:
    // Bookkeeping per touch that the public Touch does not show.
    struct TouchSlot {
        Touch touch;
        bool endPending = false;  // lifted in the frame it began; report Ended next frame
        bool canceled = false;    // the pending end is a cancel
    };

    void clearFrameFlags();
    void advanceTouches();
    void applyTouch(const InputEvent& event);
    TouchSlot* liveTouch(int finger);
    bool anyRealButtonHeld() const;
    void movePointer(Vec2 to);   // counts as movement
    void placePointer(Vec2 at);  // does not

    int frame_ = 0;

    // Keys, indexed by Key value
    std::bitset<kKeyCount> keyHeld_;
    std::bitset<kKeyCount> keyDown_;
    std::bitset<kKeyCount> keyUp_;

    // Real mouse buttons
    std::array<bool, kMouseButtonCount> buttonHeld_{};
    std::array<bool, kMouseButtonCount> buttonDown_{};
    std::array<bool, kMouseButtonCount> buttonUp_{};

    // Primary finger acting as button 0
    int primaryFinger_ = -1;        // finger id, -1 when none
    bool primaryEmulates_ = false;  // it drives button 0 (no real button was held when it began)
    bool fingerHeld_ = false;
    bool fingerDown_ = false;
    bool fingerUp_ = false;

    // Pointer and wheel
    Vec2 pointer_{};
    Vec2 pointerDelta_{};
    bool pointerKnown_ = false;  // the first position ever seen is not movement
    float scroll_ = 0;

    // Touches in the order they went down; ended ones stay for one frame
    std::vector<TouchSlot> touches_;

    // Cursor
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;

    // Events polled this frame; capacity reused
    std::vector<InputEvent> events_;
};

}  // namespace engine
