// SDL event translation, fed with synthesised SDL_Event structs (no display).

#include <SDL.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/sdl_input.h"

namespace engine {
namespace {

using Kind = InputEvent::Kind;

// Modifiers stay at zero here; a test that needs them sets keysym.mod on the returned event.
SDL_Event keyEvent(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

// The position is in window units with y counting down, as SDL reports it. A which of 0 stands for
// an ordinary mouse, while SDL_TOUCH_MOUSEID marks motion that SDL made from a finger.
SDL_Event motion(int x, int y, int xrel = 0, int yrel = 0, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

SDL_Event button(Uint32 type, Uint8 sdlButton, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = sdlButton;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event wheel(float preciseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.preciseY = preciseY;
    // The whole-number field drops the fraction, 1.5 becoming 1, so a translation that read this
    // field instead of preciseY would be noticed.
    e.wheel.y = static_cast<Sint32>(preciseY);
    e.wheel.direction = direction;
    return e;
}

// Coordinates run from 0 to 1 across the surface, with y counting down. The device id matters as
// much as the finger id, because two devices may use the same finger number.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Takes what has been queued since the last call, so a second drain in the same test sees only
// newer events.
std::vector<InputEvent> drain(SdlInput& in) {
    std::vector<InputEvent> out;
    in.poll(0, out);
    return out;
}

TEST(SdlInputKeys, TranslatesKnownKeysAndIgnoresRepeatsAndUnknownOnes) {
    struct Case {
        SDL_Keycode code;
        Key key;
    };
    const Case cases[] = {
        {SDLK_a, Key::A},           {SDLK_z, Key::Z},           {SDLK_w, Key::W},
        {SDLK_0, Key::Alpha0},      {SDLK_9, Key::Alpha9},      {SDLK_KP_0, Key::Keypad0},
        {SDLK_KP_1, Key::Keypad1},  {SDLK_KP_9, Key::Keypad9},  {SDLK_F1, Key::F1},
        {SDLK_F12, Key::F12},       {SDLK_ESCAPE, Key::Escape}, {SDLK_KP_ENTER, Key::KeypadEnter},
        {SDLK_LSHIFT, Key::LeftShift}, {SDLK_RALT, Key::RightAlt}, {SDLK_LEFT, Key::LeftArrow},
        {SDLK_PAGEDOWN, Key::PageDown}, {SDLK_KP_MINUS, Key::KeypadMinus}, {SDLK_SLASH, Key::Slash},
        {SDLK_RETURN, Key::Return}, {SDLK_BACKQUOTE, Key::BackQuote}, {SDLK_SEMICOLON, Key::Semicolon},
        {SDLK_LEFTBRACKET, Key::LeftBracket}, {SDLK_RIGHTBRACKET, Key::RightBracket}, {SDLK_F13, Key::F13},
        {SDLK_F15, Key::F15}, {SDLK_CAPSLOCK, Key::CapsLock}, {SDLK_KP_PERIOD, Key::KeypadPeriod},
        {SDLK_LGUI, Key::LeftMeta},
    };
    for (const Case& c : cases) {
        SdlInput in;
        EXPECT_TRUE(in.handle(keyEvent(SDL_KEYDOWN, c.code)));
        // The repeat is accepted as a keyboard event but queues nothing, which is why three
        // handled events leave only two.
        EXPECT_TRUE(in.handle(keyEvent(SDL_KEYDOWN, c.code, 1)));  // auto-repeat
        EXPECT_TRUE(in.handle(keyEvent(SDL_KEYUP, c.code)));
        const auto events = drain(in);
        ASSERT_EQ(events.size(), 2u) << keyName(c.key);
        EXPECT_EQ(events[0].kind, Kind::KeyDown);
        EXPECT_EQ(events[0].key, c.key);
        EXPECT_EQ(events[1].kind, Kind::KeyUp);
        EXPECT_EQ(events[1].key, c.key);
    }
    SdlInput in;
    // True means the event was a keyboard event, not that it produced input; a key without an
    // engine equivalent is swallowed quietly.
    EXPECT_TRUE(in.handle(keyEvent(SDL_KEYDOWN, SDLK_VOLUMEUP)));
    EXPECT_TRUE(drain(in).empty());
}

// Window positions are scaled to the drawable and then flipped, y = height - 1 - y. In the
// high-dpi case (320, 90) doubles to (640, 180), and 719 - 180 gives 539.
TEST(SdlInputMouse, PositionsArePixelsFromTheLowerLeftOfTheDrawable) {
    struct Case {
        const char* what;
        int windowW, windowH, drawableW, drawableH;
        int x, y;
        Vec2 expected;
    };
    const Case cases[] = {
        {"top-left", 1280, 720, 1280, 720, 0, 0, {0, 719}},
        {"bottom-left", 1280, 720, 1280, 720, 0, 719, {0, 0}},
        {"middle", 1280, 720, 1280, 720, 640, 360, {640, 359}},
        {"high-dpi doubles", 640, 360, 1280, 720, 320, 90, {640, 539}},
    };
    for (const Case& c : cases) {
        SdlInput in;
        in.setSurfaceSize(c.windowW, c.windowH, c.drawableW, c.drawableH);
        in.handle(motion(c.x, c.y));
        in.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y));
        const auto events = drain(in);
        ASSERT_EQ(events.size(), 2u) << c.what;
        // The motion and the press were sent at the same place and must agree, since each event
        // carries its own position.
        for (const InputEvent& e : events) {
            EXPECT_FLOAT_EQ(e.position.x, c.expected.x) << c.what;
            EXPECT_FLOAT_EQ(e.position.y, c.expected.y) << c.what;
        }
    }
}

TEST(SdlInputMouse, ButtonsMapAndTouchEchoesAreDropped) {
    SdlInput in;
    in.setSurfaceSize(100, 100, 100, 100);
    // Listed in the engine's order, so the index equals the expected button number. SDL itself
    // numbers middle before right, so passing its values straight through would fail.
    const Uint8 buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
    for (Uint8 b : buttons) in.handle(button(SDL_MOUSEBUTTONDOWN, b, 10, 10));
    in.handle(button(SDL_MOUSEBUTTONUP, 9, 10, 10));  // a button the engine does not track
    // What SDL would make from a finger if the hint were ignored.
    in.handle(motion(5, 5, 0, 0, SDL_TOUCH_MOUSEID));
    in.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID));
    in.handle(wheel(1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID));
    const auto events = drain(in);
    // Nine events went in: five presses count, while the untracked button and the three touch
    // echoes are dropped.
    ASSERT_EQ(events.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(events[static_cast<std::size_t>(i)].kind, Kind::MouseButtonDown);
        EXPECT_EQ(events[static_cast<std::size_t>(i)].button, i);
    }
}

TEST(SdlInputMouse, WheelUsesPreciseNotchesAndHonoursFlippedDevices) {
    SdlInput in;
    in.handle(wheel(1.5f));
    in.handle(wheel(-1.0f));
    // A flipped device reports the opposite sign, so 2 has to arrive as -2 to match a normal
    // wheel.
    in.handle(wheel(2.0f, SDL_MOUSEWHEEL_FLIPPED));
    in.handle(wheel(0.0f));  // horizontal-only scrolls carry no vertical notches
    const auto events = drain(in);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FLOAT_EQ(events[0].scroll, 1.5f);
    EXPECT_FLOAT_EQ(events[1].scroll, -1.0f);
    EXPECT_FLOAT_EQ(events[2].scroll, -2.0f);
}

TEST(SdlInputMouse, RelativeModeMovesThePointerByTheReportedAmounts) {
    SdlInput in;
    // The drawable is twice the window, so relative movement must be doubled as well.
    in.setSurfaceSize(100, 100, 200, 200);
    in.setRelativeMode(true);
    in.handle(motion(50, 50, 0, 0));   // pointer starts where SDL holds it: (100, 99)
    in.handle(motion(50, 50, 10, 5));  // right 10 and down 5 window units
    // SDL keeps reporting (50, 50) in relative mode, so the press has to take its position from
    // the tracked pointer: 100 + 10 * 2 = 120 across and 99 - 5 * 2 = 89 up.
    in.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50));
    const auto events = drain(in);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FLOAT_EQ(events[1].position.x, 120.0f);
    EXPECT_FLOAT_EQ(events[1].position.y, 89.0f);
    EXPECT_FLOAT_EQ(events[2].position.x, 120.0f);
    EXPECT_FLOAT_EQ(events[2].position.y, 89.0f);
}

// The range 0..1 is stretched over 0..1279 and 0..719, so both ends land on real pixels. The
// middle event gives x = 0.25 * 1279 = 319.75 and y = (1 - 0.75) * 719 = 179.75.
TEST(SdlInputFingers, NormalisedCoordinatesBecomePixelsFromTheLowerLeft) {
    SdlInput in;
    in.setSurfaceSize(640, 360, 1280, 720);  // fingers scale by the drawable, not the window
    in.handle(finger(SDL_FINGERDOWN, 1, 0.0f, 0.0f));
    in.handle(finger(SDL_FINGERMOTION, 1, 0.25f, 0.75f));
    in.handle(finger(SDL_FINGERUP, 1, 1.0f, 1.0f));
    const auto events = drain(in);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::TouchBegin);
    EXPECT_FLOAT_EQ(events[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(events[0].position.y, 719.0f) << "the top row, as the mouse reports it";
    EXPECT_EQ(events[1].kind, Kind::TouchMove);
    EXPECT_FLOAT_EQ(events[1].position.x, 0.25f * 1279.0f);
    EXPECT_FLOAT_EQ(events[1].position.y, 0.25f * 719.0f);
    EXPECT_EQ(events[2].kind, Kind::TouchEnd);
    EXPECT_FLOAT_EQ(events[2].position.x, 1279.0f);
    EXPECT_FLOAT_EQ(events[2].position.y, 0.0f);
}

// Each pair of device and finger takes the lowest free number. The huge id gets 0, finger 42 on
// device 7 gets 1 and finger 42 on device 8 gets 2. Lifting the first frees 0 for finger 99, and
// the later motion of 42 still reports 1.
TEST(SdlInputFingers, IdsAreSmallStableAndReusedOnceLifted) {
    SdlInput in;
    in.setSurfaceSize(100, 100, 100, 100);
    const SDL_FingerID huge = 0x7fffffff12345678LL;  // SDL ids are 64-bit and arbitrary
    in.handle(finger(SDL_FINGERDOWN, huge, 0.1f, 0.1f));
    in.handle(finger(SDL_FINGERDOWN, 42, 0.2f, 0.2f));
    in.handle(finger(SDL_FINGERDOWN, 42, 0.2f, 0.2f, 8));  // same number on another touch device
    in.handle(finger(SDL_FINGERUP, huge, 0.1f, 0.1f));
    in.handle(finger(SDL_FINGERDOWN, 99, 0.3f, 0.3f));  // takes the freed id 0
    in.handle(finger(SDL_FINGERMOTION, 42, 0.4f, 0.4f));
    const auto events = drain(in);
    // The size is asserted first because the loop below uses the event index on both expectation
    // arrays.
    ASSERT_EQ(events.size(), 6u);
    const int ids[] = {0, 1, 2, 0, 0, 1};
    const Kind kinds[] = {Kind::TouchBegin, Kind::TouchBegin, Kind::TouchBegin,
                          Kind::TouchEnd,   Kind::TouchBegin, Kind::TouchMove};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].finger, ids[i]) << i;
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
    }
}

TEST(SdlInputFingers, UnknownFingersAreDroppedAndARepeatedDownCancelsTheOldTouch) {
    SdlInput in;
    in.setSurfaceSize(100, 100, 100, 100);
    in.handle(finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f));  // went down before we listened
    in.handle(finger(SDL_FINGERUP, 5, 0.5f, 0.5f));
    EXPECT_TRUE(drain(in).empty());

    in.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    // Two downs give three events: begin, cancel, begin. The cancel closes the old touch before
    // its number 0 is used again, so whoever reads the events never sees two begins in a row for
    // one finger.
    in.handle(finger(SDL_FINGERDOWN, 5, 0.6f, 0.6f));  // its up got lost
    const auto events = drain(in);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, Kind::TouchCancel);
    EXPECT_EQ(events[1].finger, 0);
    EXPECT_EQ(events[2].kind, Kind::TouchBegin);
    EXPECT_EQ(events[2].finger, 0);
}

// Input pulls the queued events from the translator at the start of each frame and turns them into
// per-frame state. An event handled between two beginFrame calls therefore shows up in the second
// one.
TEST(SdlInputFrames, FeedsTheEngineInputWithTouchPhasesAndMouseApart) {
    SdlInput sdl;
    sdl.setSurfaceSize(200, 100, 200, 100);
    Input input;
    int frame = 0;

    sdl.handle(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    input.beginFrame(++frame, &sdl);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    // The middle of the surface is 0.5 * 199 = 99.5 across and 0.5 * 99 = 49.5 up.
    EXPECT_FLOAT_EQ(input.getTouch(0).position.x, 99.5f);
    EXPECT_FLOAT_EQ(input.getTouch(0).position.y, 49.5f);

    sdl.handle(finger(SDL_FINGERMOTION, 3, 0.6f, 0.5f));
    sdl.handle(wheel(1.0f));
    input.beginFrame(++frame, &sdl);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(input.getTouch(0).deltaPosition.x, 0.1f * 199.0f, 1e-4f);
    EXPECT_FLOAT_EQ(input.scrollDelta(), 1.0f);

    // A frame without events: the finger is still down but at rest, and the scroll amount falls
    // back to zero because it belongs to one frame only.
    input.beginFrame(++frame, &sdl);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(input.scrollDelta(), 0.0f);

    sdl.handle(finger(SDL_FINGERUP, 3, 0.6f, 0.5f));
    input.beginFrame(++frame, &sdl);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    // A lifted touch stays visible for exactly one frame as Ended, so game code can react to it,
    // and is removed in the next.
    input.beginFrame(++frame, &sdl);
    EXPECT_EQ(input.touchCount(), 0);

    // A real mouse press makes no touch.
    sdl.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    input.beginFrame(++frame, &sdl);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.getMouseButtonDown(1));
}

TEST(SdlInputFrames, FocusLossDropsPendingEventsAndAsksForOneReset) {
    SdlInput in;
    in.setSurfaceSize(100, 100, 100, 100);
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_w));
    in.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // Losing focus clears the queued events and the table of fingers as well, so the late
    // finger-up below belongs to nobody and is dropped.
    in.focusLost();
    EXPECT_TRUE(drain(in).empty());
    EXPECT_TRUE(in.takeResetRequest());
    // Reading the request clears it, so the engine resets once for each loss of focus.
    EXPECT_FALSE(in.takeResetRequest());
    in.handle(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));  // the engine already forgot it
    EXPECT_TRUE(drain(in).empty());
}

// A false result tells the caller that the event is still its own to deal with, such as window
// changes or quitting.
TEST(SdlInputFrames, OtherEventsAreNotTaken) {
    SdlInput in;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(in.handle(e));
    e.type = SDL_QUIT;
    EXPECT_FALSE(in.handle(e));
    EXPECT_TRUE(in.pending().empty());
}

// Enter counts only together with either Alt key. Key-ups and auto-repeats are refused, since
// holding F11 would otherwise flip the window back and forth.
TEST(SdlInputKeys, FullscreenToggleIsF11OrAltEnterPressedOnce) {
    struct Case {
        Uint32 type;
        SDL_Keycode code;
        Uint16 mod;
        Uint8 repeat;
        bool toggles;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 0, true},     {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 0, true},
        {SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT, 0, true}, {SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 0, false},
        {SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL, 0, false}, {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1, false},
        {SDL_KEYUP, SDLK_F11, KMOD_NONE, 0, false},       {SDL_KEYDOWN, SDLK_F10, KMOD_NONE, 0, false},
    };
    for (const Case& c : cases) {
        SDL_Event e = keyEvent(c.type, c.code, c.repeat);
        e.key.keysym.mod = c.mod;
        EXPECT_EQ(isFullscreenToggle(e), c.toggles) << SDL_GetKeyName(c.code) << " mod " << c.mod;
    }
}

TEST(SdlInputHints, TouchAndMouseAreNotSynthesisedFromEachOther) {
    configureSdlInputHints();
    // Hints are global to SDL. With both off, one finger does not also arrive as a mouse click,
    // nor a click as a touch. The text is wrapped in a string so that contents are compared, not
    // pointers.
    EXPECT_EQ(std::string(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS)), "0");
    EXPECT_EQ(std::string(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS)), "0");
}

}  // namespace
}  // namespace engine
