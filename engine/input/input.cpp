/*
 * Turns a stream of input events into state that can be queried during a frame. beginFrame() drops
 * last frame's flags, ages the touches, polls the source and applies its events in order; the
 * getters then only read. Held state lasts across frames, while down and up flags, pointer
 * movement and scroll start afresh. The primary finger's button state is kept apart from the real
 * mouse buttons and merged only when button 0 is read, so the code can still tell whether a real
 * button is held.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

// Touch storage reserved up front; more fingers than this only cost one
// allocation the first time they appear.
constexpr std::size_t kReservedTouches = 16;
constexpr std::size_t kReservedEvents = 64;

std::size_t keyIndex(Key key) { return static_cast<std::size_t>(key); }

// Keeps None and out-of-range values away from the bitsets, whose test() and set() throw on a bad
// index.
bool validKey(Key key) { return key != Key::None && keyIndex(key) < kKeyCount; }

bool validButton(int button) { return button >= 0 && button < Input::kMouseButtonCount; }

bool isOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

}  // namespace

Input::Input() {
    touches_.reserve(kReservedTouches);
    events_.reserve(kReservedEvents);
}

// ---- Frame update ----

void Input::beginFrame(int frame, InputSource* source) {
    frame_ = frame;
    clearFrameFlags();
    // Has to run before the new events are applied: a touch that begins in this frame would
    // otherwise be turned Stationary before anyone saw it as Began.
    advanceTouches();
    events_.clear();
    if (source != nullptr) source->poll(frame, events_);
    for (const InputEvent& event : events_) apply(event);
}

void Input::clearFrameFlags() {
    keyDown_.reset();
    keyUp_.reset();
    buttonDown_.fill(false);
    buttonUp_.fill(false);
    fingerDown_ = false;
    fingerUp_ = false;
    pointerDelta_ = Vec2{};
    scroll_ = 0;
}

void Input::advanceTouches() {
    // Fingers reported Ended last frame are gone now.
    std::erase_if(touches_, [](const TouchSlot& slot) { return isOver(slot.touch.phase); });
    for (TouchSlot& slot : touches_) {
        slot.touch.deltaPosition = Vec2{};
        // A tap that begins and ends in frame 10 is still Began there, so it survives the erase in
        // frame 11, becomes Ended here, and is erased in frame 12.
        if (slot.endPending) {
            slot.touch.phase = slot.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            slot.endPending = false;
        } else {
            slot.touch.phase = TouchPhase::Stationary;
        }
    }
}

void Input::apply(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    switch (event.kind) {
        case Kind::KeyDown:
            if (!validKey(event.key)) return;
            // Auto-repeat from the platform is not a new press.
            if (!keyHeld_.test(keyIndex(event.key))) {
                keyHeld_.set(keyIndex(event.key));
                keyDown_.set(keyIndex(event.key));
            }
            return;
        case Kind::KeyUp:
            if (!validKey(event.key)) return;
            // A release without a press (key held when the window got focus) is dropped.
            if (keyHeld_.test(keyIndex(event.key))) {
                keyHeld_.reset(keyIndex(event.key));
                keyUp_.set(keyIndex(event.key));
            }
            return;
        case Kind::MouseMove:
            movePointer(event.position);
            return;
        case Kind::MouseButtonDown:
            if (!validButton(event.button)) return;
            // Later moves are measured from here: with the pointer at x = 10, a press at 15 and a
            // move to 18 give a delta of 3, not 8.
            placePointer(event.position);
            if (!buttonHeld_[event.button]) {
                buttonHeld_[event.button] = true;
                buttonDown_[event.button] = true;
            }
            return;
        case Kind::MouseButtonUp:
            if (!validButton(event.button)) return;
            placePointer(event.position);
            if (buttonHeld_[event.button]) {
                buttonHeld_[event.button] = false;
                buttonUp_[event.button] = true;
            }
            return;
        case Kind::Scroll:
            scroll_ += event.scroll;
            return;
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            applyTouch(event);
            return;
    }
}

// A begin for an unknown finger adds a slot. Anything else updates the finger's live slot, moves
// the pointer if this finger drives it, and for an end or cancel also closes the touch and
// releases the emulated button.
void Input::applyTouch(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    TouchSlot* slot = liveTouch(event.finger);

    if (event.kind == Kind::TouchBegin && slot == nullptr) {
        // Must be worked out before the new slot is added, which would itself count as a finger
        // down. Touches that have ended, or whose end is pending, don't count, so a finger landing
        // in the same frame the last one lifted can be primary.
        bool primary = std::none_of(touches_.begin(), touches_.end(), [](const TouchSlot& s) {
            return !s.endPending && !isOver(s.touch.phase);
        });
        touches_.push_back(TouchSlot{.touch = {.fingerId = event.finger, .position = event.position}});
        if (primary) {
            primaryFinger_ = event.finger;
            // Decided once, at touch-down: if a real button is held now, this finger never acts as
            // button 0, even after that button is released.
            primaryEmulates_ = !anyRealButtonHeld();
            if (primaryEmulates_) {
                fingerHeld_ = true;
                fingerDown_ = true;
                placePointer(event.position);
            }
        }
        return;
    }
    if (slot == nullptr) return;  // move or end of a finger we never saw begin

    // A repeated begin for a finger already down is treated as a move.
    Touch& touch = slot->touch;
    const Vec2 delta = event.position - touch.position;
    if (delta.x != 0 || delta.y != 0) {
        // Several moves in one frame add up: from x = 10 to 14 and then 11 gives 4 - 3 = 1.
        touch.deltaPosition = touch.deltaPosition + delta;
        touch.position = event.position;
        if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
    }
    // Tested anew for each event, so pressing a real button stops a primary finger from moving the
    // pointer until the button is released.
    const bool drivesPointer =
        event.finger == primaryFinger_ && primaryEmulates_ && !anyRealButtonHeld();

    if (event.kind == Kind::TouchBegin || event.kind == Kind::TouchMove) {
        if (drivesPointer) movePointer(event.position);
        return;
    }

    // TouchEnd or TouchCancel
    const bool canceled = event.kind == Kind::TouchCancel;
    // Overwriting Began now would hide the start of the touch, so the end is put off to the next
    // frame.
    if (touch.phase == TouchPhase::Began) {
        slot->endPending = true;
        slot->canceled = canceled;
    } else {
        touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    }
    if (event.finger == primaryFinger_) {
        // An end event may carry a last movement, so this runs before the primary state is
        // cleared.
        if (drivesPointer) movePointer(event.position);
        // Released even while a real button is held, or button 0 would stay stuck. Unlike the
        // touch phase, the release isn't delayed: a quick tap reports button down and up in the
        // same frame.
        if (primaryEmulates_) {
            fingerHeld_ = false;
            fingerUp_ = true;
        }
        // Fingers still down are not promoted; the next primary is one that lands when no other is
        // down.
        primaryFinger_ = -1;
        primaryEmulates_ = false;
    }
}

// Finished slots are skipped, so a finger id reused within the frame starts a new touch instead of
// reviving the old one.
Input::TouchSlot* Input::liveTouch(int finger) {
    for (TouchSlot& slot : touches_) {
        if (slot.touch.fingerId == finger && !slot.endPending && !isOver(slot.touch.phase)) return &slot;
    }
    return nullptr;
}

bool Input::anyRealButtonHeld() const {
    return std::find(buttonHeld_.begin(), buttonHeld_.end(), true) != buttonHeld_.end();
}

void Input::movePointer(Vec2 to) {
    // The delta needs the old position, so it is taken before placePointer() overwrites it.
    if (pointerKnown_) pointerDelta_ = pointerDelta_ + (to - pointer_);
    placePointer(to);
}

void Input::placePointer(Vec2 at) {
    pointer_ = at;
    pointerKnown_ = true;
}

// ---- Keys ----

bool Input::getKey(Key key) const { return validKey(key) && keyHeld_.test(keyIndex(key)); }

bool Input::getKeyDown(Key key) const { return validKey(key) && keyDown_.test(keyIndex(key)); }

bool Input::getKeyUp(Key key) const { return validKey(key) && keyUp_.test(keyIndex(key)); }

bool Input::anyKeyDown() const {
    return keyDown_.any() || fingerDown_ ||
           std::find(buttonDown_.begin(), buttonDown_.end(), true) != buttonDown_.end();
}

// ---- Mouse ----

bool Input::getMouseButton(int button) const {
    if (!validButton(button)) return false;
    return buttonHeld_[button] || (button == 0 && fingerHeld_);
}

bool Input::getMouseButtonDown(int button) const {
    if (!validButton(button)) return false;
    return buttonDown_[button] || (button == 0 && fingerDown_);
}

bool Input::getMouseButtonUp(int button) const {
    if (!validButton(button)) return false;
    return buttonUp_[button] || (button == 0 && fingerUp_);
}

// ---- Named axes and buttons ----

float Input::getAxis(std::string_view name) const {
    auto digital = [this](Key negA, Key negB, Key posA, Key posB) {
        // Two keys for one direction count once and opposite directions cancel: A with LeftArrow
        // gives -1, and adding D gives 0.
        const float neg = (getKey(negA) || getKey(negB)) ? 1.0f : 0.0f;
        const float pos = (getKey(posA) || getKey(posB)) ? 1.0f : 0.0f;
        return pos - neg;
    };
    if (name == "Mouse X") return pointerDelta_.x * kAxisScale;
    if (name == "Mouse Y") return pointerDelta_.y * kAxisScale;
    if (name == "Mouse ScrollWheel") return scroll_ * kAxisScale;
    if (name == "Horizontal") return digital(Key::A, Key::LeftArrow, Key::D, Key::RightArrow);
    if (name == "Vertical") return digital(Key::S, Key::DownArrow, Key::W, Key::UpArrow);
    return 0;
}

bool Input::getButton(std::string_view name) const { return name == "Fire1" && getMouseButton(0); }

bool Input::getButtonDown(std::string_view name) const { return name == "Fire1" && getMouseButtonDown(0); }

bool Input::getButtonUp(std::string_view name) const { return name == "Fire1" && getMouseButtonUp(0); }

// ---- Touches ----

const Touch& Input::getTouch(int index) const {
    // The reference points into touches_, so don't keep it past the next event or beginFrame().
    assert(index >= 0 && index < touchCount());
    return touches_[static_cast<std::size_t>(index)].touch;
}

// Held keys vanish without an up flag, and their later KeyUp events are dropped because nothing is
// held any more. The pointer position stays.
void Input::reset() {
    keyHeld_.reset();
    buttonHeld_.fill(false);
    fingerHeld_ = false;
    primaryFinger_ = -1;
    primaryEmulates_ = false;
    touches_.clear();
    clearFrameFlags();
}

}  // namespace engine
