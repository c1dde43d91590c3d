/*
 * These tests feed scheduled or hand-made events into an Input and check what its queries answer
 * frame by frame. Most go through a fixture: a test first schedules events on a ScriptedInput,
 * then steps, and each step lets the Input take that frame's events from the script before the
 * queries are read. Held state lasts between frames while presses, releases and movement belong to
 * a single frame, so the number of steps before a check matters. Later tests poll the script
 * directly, and the last group loads timelines from JSON, comparing them with ones built in code
 * or checking the text of the refusal.
 */
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/input/scripted_input.h"

namespace engine {
namespace {

using Kind = InputEvent::Kind;

// Drives an Input from a ScriptedInput one frame at a time.
class InputFixture : public ::testing::Test {
protected:
    // The counter goes up before the call, so the first step plays frame 1 and afterwards `frame`
    // is the frame whose state the queries show.
    void step() { input.beginFrame(++frame, &script); }
    // Plays the frames in between one by one, so each has its own edges and movement. A target at
    // or before the current frame does nothing; the helper never goes back.
    void stepTo(int target) {
        while (frame < target) step();
    }

    Input input;
    ScriptedInput script;
    // Last frame played, 0 before the first step. It carries on through a test, so events meant
    // for a later step need a higher frame number.
    int frame = 0;
};

// ---- Keys ----

TEST(InputKeyNames, RoundTripEveryKey) {
    // Enum values are walked as plain integers from 0 to kKeyCount - 1. A key without a usable
    // name comes back empty, and two keys sharing a name make at least one come back as the other.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        const auto back = keyFromName(keyName(key));
        // Stops the test here, because the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << i;
        EXPECT_EQ(*back, key) << keyName(key);
    }
    // The round trip would also pass with wrong but distinct names, so a few spellings are pinned.
    // Timelines in JSON name keys by these strings, and a changed spelling would make existing
    // files fail to load.
    EXPECT_EQ(keyName(Key::LeftArrow), "LeftArrow");
    EXPECT_EQ(keyName(Key::Alpha1), "Alpha1");
    EXPECT_EQ(keyName(Key::F5), "F5");
    EXPECT_EQ(keyName(Key::KeypadEnter), "KeypadEnter");
    EXPECT_EQ(keyName(Key::BackQuote), "BackQuote");
    EXPECT_EQ(keyName(Key::F15), "F15");
    EXPECT_EQ(keyName(Key::Count), "");
    EXPECT_FALSE(keyFromName("w").has_value());  // case-sensitive
    EXPECT_FALSE(keyFromName("Count").has_value());
    EXPECT_FALSE(keyFromName("").has_value());
}

using InputKeys = InputFixture;

// With a press on frame 1 and a release on frame 3, the key reads held on 1 and 2, the down edge
// shows on 1 alone and the up edge on 3 alone. Frame 4 shows that the up edge is cleared even when
// no event arrives.
TEST_F(InputKeys, DownHeldUpAcrossFrames) {
    script.keyDown(1, Key::W);
    script.keyUp(3, Key::W);

    step();  // 1
    EXPECT_TRUE(input.getKeyDown(Key::W));
    EXPECT_TRUE(input.getKey(Key::W));
    EXPECT_FALSE(input.getKeyUp(Key::W));
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_FALSE(input.getKey(Key::S));

    step();  // 2
    EXPECT_FALSE(input.getKeyDown(Key::W));
    EXPECT_TRUE(input.getKey(Key::W));
    EXPECT_FALSE(input.anyKeyDown());

    step();  // 3
    EXPECT_FALSE(input.getKey(Key::W));
    EXPECT_TRUE(input.getKeyUp(Key::W));

    step();  // 4
    EXPECT_FALSE(input.getKeyUp(Key::W));
    EXPECT_FALSE(input.getKey(Key::W));
}

// Edges are gathered over the frame while the held state is what the last event left, so a fast
// tap is not lost even though the key never reads as held.
TEST_F(InputKeys, PressAndReleaseInOneFrameReportsBoth) {
    script.keyDown(1, Key::Space);
    script.keyUp(1, Key::Space);
    step();
    EXPECT_TRUE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getKeyUp(Key::Space));
    EXPECT_FALSE(input.getKey(Key::Space));
    step();
    EXPECT_FALSE(input.getKeyDown(Key::Space));
    EXPECT_FALSE(input.getKeyUp(Key::Space));
}

// The order of the two calls for frame 2 matters: events of one frame are applied as added, and
// with the press first the key would end the frame released.
TEST_F(InputKeys, ReleaseThenPressInOneFrameStaysHeld) {
    script.keyDown(1, Key::A);
    script.keyUp(2, Key::A);
    script.keyDown(2, Key::A);
    stepTo(2);
    EXPECT_TRUE(input.getKeyUp(Key::A));
    EXPECT_TRUE(input.getKeyDown(Key::A));
    EXPECT_TRUE(input.getKey(Key::A));
}

// An edge needs a change of the held state. The release on frame 1 finds the key already up and
// the press on frame 3 finds it already down, so just the press on frame 2 counts.
TEST_F(InputKeys, AutoRepeatAndStrayReleaseAreNotEdges) {
    script.keyUp(1, Key::E);  // released without a press: key held before focus
    script.keyDown(2, Key::E);
    script.keyDown(3, Key::E);  // platform auto-repeat
    step();
    EXPECT_FALSE(input.getKeyUp(Key::E));
    step();
    EXPECT_TRUE(input.getKeyDown(Key::E));
    step();
    EXPECT_FALSE(input.getKeyDown(Key::E));
    EXPECT_TRUE(input.getKey(Key::E));
}

// Events go straight into apply, with no frame begun. Both sides need the range check: a bad key
// must not be stored or raise anyKeyDown, and asking about one must answer false.
TEST_F(InputKeys, NoneAndOutOfRangeKeysAreIgnored) {
    input.apply(InputEvent::keyDown(Key::None));
    input.apply(InputEvent::keyDown(Key::Count));
    input.apply(InputEvent::keyDown(static_cast<Key>(60000)));
    EXPECT_FALSE(input.anyKeyDown());
    EXPECT_FALSE(input.getKey(Key::None));
    EXPECT_FALSE(input.getKey(static_cast<Key>(60000)));
}

// Each axis is the positive side minus the negative side, where a side counts once however many of
// its keys are down: A with LeftArrow gives -1, not -2, and DownArrow with W gives 1 - 1 = 0.
TEST(InputDigitalAxes, HorizontalAndVerticalFromHeldKeys) {
    struct Case {
        std::vector<Key> held;
        float horizontal;
        float vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::D}, 1, 0},
        {{Key::RightArrow}, 1, 0},
        {{Key::A}, -1, 0},
        {{Key::LeftArrow}, -1, 0},
        {{Key::A, Key::D}, 0, 0},  // opposite keys cancel
        {{Key::A, Key::LeftArrow}, -1, 0},  // two keys for one side do not add up
        {{Key::W}, 0, 1},
        {{Key::UpArrow}, 0, 1},
        {{Key::S}, 0, -1},
        {{Key::DownArrow, Key::W}, 0, 0},
        {{Key::D, Key::S}, 1, -1},
    };
    for (const Case& c : cases) {
        // A new Input for each row, otherwise keys held by an earlier row would still count in the
        // next.
        Input input;
        for (Key k : c.held) input.apply(InputEvent::keyDown(k));
        std::string label;
        for (Key k : c.held) label += std::string(keyName(k)) + " ";
        EXPECT_EQ(input.getAxis("Horizontal"), c.horizontal) << label;
        EXPECT_EQ(input.getAxis("Vertical"), c.vertical) << label;
    }
}

// ---- Mouse ----

using InputMouse = InputFixture;

// Movement runs from the last position of the previous frame to the last position of this one. On
// frame 2 the pointer goes from (100, 100) by way of (110, 95) to (130, 80), so the axes see 30
// and -20 pixels, times 0.1.
TEST_F(InputMouse, AxesAreThisFramesMovementTimesATenth) {
    script.mouseMove(1, {100, 100});  // first position ever: not movement
    script.mouseMove(2, {110, 95});
    script.mouseMove(2, {130, 80});

    step();
    EXPECT_EQ(input.mousePosition(), (Vec2{100, 100}));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 0);

    step();
    EXPECT_EQ(input.mousePosition(), (Vec2{130, 80}));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 3.0f);   // 30 px right
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -2.0f);  // 20 px down: y grows upwards

    // Nothing is scheduled for frame 3: the position stays, but the movement has to fall back to
    // zero or a camera would keep turning.
    step();
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 0);
    EXPECT_EQ(input.mousePosition(), (Vec2{130, 80}));
    // An unknown axis name reads as zero instead of failing.
    EXPECT_FLOAT_EQ(input.getAxis("No Such Axis"), 0);
}

// The press lands 500 pixels right of the last known position. Counted as movement it would give
// 50 on Mouse X, a sudden jump for whatever follows the axis.
TEST_F(InputMouse, ButtonEventsPlaceThePointerWithoutMovement) {
    script.mouseMove(1, {0, 0});
    script.mouseDown(2, 1, {500, 400});
    step();
    step();
    EXPECT_EQ(input.mousePosition(), (Vec2{500, 400}));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
    EXPECT_TRUE(input.getMouseButtonDown(1));
    EXPECT_TRUE(input.getMouseButton(1));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_FALSE(input.getButton("Fire1"));  // right button is not Fire1
}

// Notches add up within a frame and are scaled by 0.1, so 1 + 2 gives 0.3. The sum starts again at
// zero on the next frame, and the sign gives the direction.
TEST_F(InputMouse, ScrollWheelSumsNotchesOfTheFrame) {
    script.scroll(1, 1);
    script.scroll(1, 2);
    script.scroll(3, -1);
    step();
    EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), 0.3f);
    step();
    EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), 0);
    step();
    EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), -0.1f);
}

// Buttons outside the known range are dropped when applied and read as false, including the
// negative one, which would otherwise index before the start of the button state.
TEST_F(InputMouse, InvalidButtonsReadFalse) {
    input.apply(InputEvent::mouseDown(7, {1, 1}));
    input.apply(InputEvent::mouseDown(-1, {1, 1}));
    EXPECT_FALSE(input.anyKeyDown());
    EXPECT_FALSE(input.getMouseButton(7));
    EXPECT_FALSE(input.getMouseButtonDown(-1));
}

// ---- Fire1 ----

using InputFire1 = InputFixture;

// click without a button argument uses button 0, pressing on the given frame and releasing on the
// next. That is why the up edge is expected on frame 2.
TEST_F(InputFire1, FollowsTheLeftMouseButton) {
    script.click(1, {10, 10});
    step();
    EXPECT_TRUE(input.getButtonDown("Fire1"));
    EXPECT_TRUE(input.getButton("Fire1"));
    EXPECT_TRUE(input.getMouseButtonDown(0));
    step();
    EXPECT_TRUE(input.getButtonUp("Fire1"));
    EXPECT_FALSE(input.getButton("Fire1"));
    step();
    EXPECT_FALSE(input.getButtonUp("Fire1"));
    // A button name the Input does not know reads false.
    EXPECT_FALSE(input.getButton("Fire2"));
}

// The finger that goes down first, id 5, drives button 0 and the pointer, while finger 6 is
// reported just as a touch. Scripts written for the mouse therefore work with one finger and are
// not disturbed by a second.
TEST_F(InputFire1, FirstFingerActsAsButtonZeroAndMovesThePointer) {
    script.mouseMove(1, {0, 0});
    script.touchBegin(2, 5, {200, 100});
    script.touchBegin(3, 6, {600, 100});  // second finger: not the pointer
    script.touchMove(4, 5, {220, 130});
    script.touchMove(4, 6, {900, 900});
    script.touchEnd(5, 5, {220, 130});
    script.touchEnd(6, 6, {900, 900});

    stepTo(2);
    EXPECT_TRUE(input.getButtonDown("Fire1"));
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_EQ(input.mousePosition(), (Vec2{200, 100}));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);  // touching down is not a drag

    step();  // 3
    EXPECT_TRUE(input.getButton("Fire1"));
    EXPECT_FALSE(input.getButtonDown("Fire1"));
    EXPECT_EQ(input.mousePosition(), (Vec2{200, 100}));

    // Finger 5 goes from (200, 100) to (220, 130), which is 20 and 30 pixels and so 2 and 3 on the
    // axes. Finger 6 moves to (900, 900) in the same frame and must leave no trace here.
    step();  // 4
    EXPECT_EQ(input.mousePosition(), (Vec2{220, 130}));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 3.0f);

    step();  // 5: primary lifts while the second finger stays
    EXPECT_TRUE(input.getButtonUp("Fire1"));
    EXPECT_FALSE(input.getMouseButton(0));

    step();  // 6: the remaining finger never becomes the pointer
    EXPECT_FALSE(input.getButtonUp("Fire1"));
    EXPECT_EQ(input.mousePosition(), (Vec2{220, 130}));
}

// Holding any real button, here button 1, keeps a new finger from taking over the pointer. If it
// did, its 50 pixel move on frame 3 would show as 5 on Mouse X. The finger still counts as a
// touch.
TEST_F(InputFire1, FingerIsNotThePointerWhileARealButtonIsHeld) {
    script.mouseDown(1, 1, {50, 50});
    script.touchBegin(2, 0, {300, 300});
    script.touchMove(3, 0, {350, 300});
    stepTo(2);
    EXPECT_FALSE(input.getMouseButtonDown(0));
    EXPECT_FALSE(input.getButton("Fire1"));
    EXPECT_EQ(input.mousePosition(), (Vec2{50, 50}));
    step();
    EXPECT_EQ(input.mousePosition(), (Vec2{50, 50}));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
    EXPECT_EQ(input.touchCount(), 1);
}

// A tap shorter than a frame follows the same rule as a key: both edges are reported and the
// button does not read as held.
TEST_F(InputFire1, TapWithinOneFrameReportsDownAndUp) {
    script.touchBegin(1, 0, {40, 40});
    script.touchEnd(1, 0, {40, 40});
    step();
    EXPECT_TRUE(input.getButtonDown("Fire1"));
    EXPECT_TRUE(input.getButtonUp("Fire1"));
    EXPECT_FALSE(input.getButton("Fire1"));
}

// ---- Touches ----

using InputTouch = InputFixture;

// Both moves on frame 2 merge into one delta, (130, 90) - (100, 100) = (30, -10). Frame 3 has no
// event and frame 4 a move to the same place, and both read Stationary. The lift carries its own
// last movement, 140 - 130 = 10, and the touch stays listed for that frame before it goes.
TEST_F(InputTouch, PhasesBeganMovedStationaryEndedThenRemoved) {
    script.touchBegin(1, 7, {100, 100});
    script.touchMove(2, 7, {110, 100});
    script.touchMove(2, 7, {130, 90});
    script.touchMove(4, 7, {130, 90});  // reported, but no change of place
    script.touchEnd(5, 7, {140, 90});

    struct Expect {
        TouchPhase phase;
        Vec2 position;
        Vec2 delta;
    };
    const Expect expected[] = {
        {TouchPhase::Began, {100, 100}, {0, 0}},
        {TouchPhase::Moved, {130, 90}, {30, -10}},
        {TouchPhase::Stationary, {130, 90}, {0, 0}},
        {TouchPhase::Stationary, {130, 90}, {0, 0}},
        {TouchPhase::Ended, {140, 90}, {10, 0}},
    };
    for (const Expect& e : expected) {
        step();
        // Ends the test before getTouch(0) is asked for a touch that is not there.
        ASSERT_EQ(input.touchCount(), 1) << "frame " << frame;
        const Touch& t = input.getTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, e.phase) << "frame " << frame;
        EXPECT_EQ(t.position, e.position) << "frame " << frame;
        EXPECT_EQ(t.deltaPosition, e.delta) << "frame " << frame;
    }
    step();
    EXPECT_EQ(input.touchCount(), 0);
}

// One touch can show a single phase per frame, so the lift is kept for the next frame. Code that
// watches for Began, and code that watches for the end, both get their frame, although no event is
// scheduled on frame 2.
TEST_F(InputTouch, FingerLiftedInTheFrameItBeganShowsBothPhases) {
    script.touchBegin(1, 0, {5, 5});
    script.touchCancel(1, 0, {5, 5});
    step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Canceled);
    step();
    EXPECT_EQ(input.touchCount(), 0);
}

// Order follows arrival, not the id, so 9 comes before 2. The lifted finger keeps index 0 during
// its Ended frame, and the others move down by one on the frame after.
TEST_F(InputTouch, IndexOrderIsTheOrderFingersWentDown) {
    script.touchBegin(1, 9, {1, 1});
    script.touchBegin(1, 2, {2, 2});
    script.touchBegin(2, 4, {3, 3});
    script.touchEnd(3, 9, {1, 1});
    script.touchMove(3, 99, {0, 0});  // a finger never seen is ignored
    stepTo(3);
    ASSERT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.getTouch(0).fingerId, 9);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(1).fingerId, 2);
    EXPECT_EQ(input.getTouch(2).fingerId, 4);
    step();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 2);
    EXPECT_EQ(input.getTouch(1).fingerId, 4);
}

// For one frame two touches share id 0: the ended one at index 0 and the new one at index 1. The
// move on frame 3 must find the live touch by its id, not the finished one.
TEST_F(InputTouch, SameFingerIdCanTouchAgainInTheFrameItLifted) {
    script.touchBegin(1, 0, {10, 10});
    script.touchEnd(2, 0, {10, 10});
    script.touchBegin(2, 0, {80, 80});
    script.touchMove(3, 0, {90, 80});
    stepTo(2);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Began);
    EXPECT_TRUE(input.getMouseButton(0));  // the new touch is primary again
    step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).position, (Vec2{90, 80}));
}

// The cursor flags are set by direct calls and not by events, so no later event would bring them
// back if a reset cleared them.
TEST_F(InputTouch, ResetForgetsEverythingButCursorFlags) {
    script.keyDown(1, Key::W);
    script.mouseDown(1, 0, {3, 3});
    script.touchBegin(1, 0, {5, 5});
    input.setCursorLocked(true);
    input.setCursorVisible(false);
    step();
    input.reset();
    EXPECT_FALSE(input.getKey(Key::W));
    EXPECT_FALSE(input.getKeyDown(Key::W));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.cursorLocked());
    EXPECT_FALSE(input.cursorVisible());
    // The key's release after the reset is not an edge.
    script.keyUp(2, Key::W);
    // The release arrives for a key that the reset has already marked as up, so it is treated like
    // any stray release.
    step();
    EXPECT_FALSE(input.getKeyUp(Key::W));
}

// ---- Pinch ----

using InputPinch = InputFixture;

// Distance in pixels between the first two touches. It needs at least two touches present, so
// callers check the count where it could be lower. Fingers at x 590 and 690 on one line give 100.
float spread(const Input& input) {
    const Vec2 d = input.getTouch(1).position - input.getTouch(0).position;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// The fingers go down on frame 10 and lift on 15, leaving four frames for moves: (300 - 100) / 4 =
// 50 more spread on each. The full spread is reached on frame 14, so code that ignores lifted
// touches still gets the whole zoom.
TEST_F(InputPinch, SpreadGrowsEvenlyToTheEndSpreadWhileBothFingersAreDown) {
    const Vec2 center{640, 360};
    script.pinch(10, 15, center, 100, 300);
    stepTo(10);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    EXPECT_FLOAT_EQ(spread(input), 100);
    EXPECT_EQ((input.getTouch(0).position + input.getTouch(1).position) / 2, center);

    const float expected[] = {150, 200, 250, 300};  // frames 11..14
    for (float s : expected) {
        step();
        ASSERT_EQ(input.touchCount(), 2);
        EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved) << frame;
        EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Moved) << frame;
        EXPECT_FLOAT_EQ(spread(input), s) << frame;
        // Each finger takes half of the 50 pixels, in opposite directions from the centre, and
        // finger 1 is the one on the right.
        EXPECT_FLOAT_EQ(input.getTouch(1).deltaPosition.x, 25) << frame;
    }
    step();  // 15
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(spread(input), 300);
    step();
    EXPECT_EQ(input.touchCount(), 0);
}

// Start and end are the same frame number, so there is no room for moves in between. The first
// step still shows the starting spread, and the end spread arrives together with the Ended phase.
TEST_F(InputPinch, ShortPinchStillReachesTheEndSpread) {
    script.pinch(1, 1, {0, 0}, 200, 50);
    step();
    EXPECT_FLOAT_EQ(spread(input), 200);
    step();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_FLOAT_EQ(spread(input), 50);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
}

// ---- Scripted timelines ----

using InputScripted = InputFixture;

// Events are added for frames 5, 2, 5, 5. Playback sorts by frame but keeps the order of adding
// within one, since that order decides whether a key ends up held. lastFrame is the highest frame
// with an event.
TEST_F(InputScripted, DeliversEventsOnTheirFrameInTheOrderAdded) {
    script.keyDown(5, Key::B);
    script.keyDown(2, Key::A);
    script.keyUp(5, Key::A);
    script.keyDown(5, Key::C);
    std::vector<InputEvent> out;
    script.poll(1, out);
    EXPECT_TRUE(out.empty());
    script.poll(2, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, Key::A);
    out.clear();
    script.poll(5, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].key, Key::B);
    EXPECT_EQ(out[1].kind, Kind::KeyUp);
    EXPECT_EQ(out[1].key, Key::A);
    EXPECT_EQ(out[2].key, Key::C);
    EXPECT_EQ(script.lastFrame(), 5);
}

// A poll hands out what lies after the previously polled frame up to the asked one, so 5 brings
// frames 3 and 4. Asking for an earlier frame brings that frame alone: polling 4 again gives B but
// not A. After rewind the whole timeline is due again.
TEST_F(InputScripted, SkippedFramesLoseNothingAndRewindReplays) {
    script.keyDown(3, Key::A);
    script.keyDown(4, Key::B);
    script.keyDown(6, Key::C);
    std::vector<InputEvent> out;
    script.poll(5, out);  // frames 3 and 4 were never polled on their own
    ASSERT_EQ(out.size(), 2u);
    out.clear();
    script.poll(5, out);  // nothing twice
    EXPECT_TRUE(out.empty());
    script.poll(4, out);  // back in time: frame 4 again
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, Key::B);
    out.clear();
    script.rewind();
    script.poll(100, out);
    EXPECT_EQ(out.size(), 3u);
}

// keyTap and click place the release one frame after the press: down on 1 and up on 2 for the key,
// down on 3 and up on 4 for the button. The last argument of click is the button.
TEST_F(InputScripted, KeyTapAndClickSpanTwoFrames) {
    script.keyTap(1, Key::F5);
    script.click(3, {7, 8}, 2);
    step();
    EXPECT_TRUE(input.getKeyDown(Key::F5));
    step();
    EXPECT_TRUE(input.getKeyUp(Key::F5));
    step();
    EXPECT_TRUE(input.getMouseButtonDown(2));
    EXPECT_EQ(input.mousePosition(), (Vec2{7, 8}));
    step();
    EXPECT_TRUE(input.getMouseButtonUp(2));
}

// What an orbit camera does with a drag: accumulate the pointer's movement
// while the button is held, measured from where it went down.
TEST_F(InputScripted, DragTravelsTheWholeWayWhileTheButtonIsHeld) {
    struct Case {
        int begin, end;
    };
    // The spans are 30, 2, 1 and 0 frames. The last two leave no frame between press and release.
    for (const Case c : {Case{10, 40}, Case{10, 12}, Case{10, 11}, Case{10, 10}}) {
        Input in;
        ScriptedInput s;
        const Vec2 from{100, 100}, to{400, 160};
        s.drag(c.begin, c.end, from, to);
        Vec2 last{}, travelled{};
        int downFrame = -1, upFrame = -1;
        // Runs a few frames beyond the end, because a drag with equal begin and end releases one
        // frame later than its end.
        for (int f = 1; f <= c.end + 3; ++f) {
            in.beginFrame(f, &s);
            if (in.getMouseButtonDown(0)) {
                downFrame = f;
                last = in.mousePosition();
            }
            // Skipped on the release frame, where the button no longer reads as held. The drag
            // must therefore reach its target at least one frame earlier, or the last part of the
            // way would be lost.
            if (in.getMouseButton(0)) {
                travelled = travelled + (in.mousePosition() - last);
                last = in.mousePosition();
            }
            if (in.getMouseButtonUp(0)) upFrame = f;
        }
        const std::string label = std::to_string(c.begin) + ".." + std::to_string(c.end);
        EXPECT_EQ(downFrame, c.begin) << label;
        // The button is held for at least one frame: 10 to 10 gives max(10, 11) = 11, and 10 to 11
        // gives the same.
        EXPECT_EQ(upFrame, std::max(c.end, c.begin + 1)) << label;
        // Shorter drags have no frame for a move, so the target is reached just with the release
        // and nothing is travelled while held. The pointer still ends at the target, which is
        // checked for each span below.
        if (c.end - c.begin >= 2) {
            EXPECT_EQ(travelled, to - from) << label;
        }
        EXPECT_EQ(in.mousePosition(), to) << label;
    }
}

// Three moves share the way: 90 / 3 = 30 pixels and -30 / 3 = -10, which the 0.1 scale turns into
// 3 and -1. The press and the release add no movement of their own.
TEST_F(InputScripted, DragMovesEvenlyAndFeedsTheMouseAxes) {
    script.drag(1, 5, {0, 0}, {90, -30});  // moves on frames 2, 3, 4
    step();
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
    for (int f = 2; f <= 4; ++f) {
        step();
        EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 3.0f) << f;
        EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -1.0f) << f;
        EXPECT_TRUE(input.getButton("Fire1"));
    }
    step();
    EXPECT_TRUE(input.getButtonUp("Fire1"));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0);
}

// ---- JSON timelines ----

std::filesystem::path dataFile(const char* name) {
    return std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "input" / name;
}

// Polls straight to the last frame, relying on skipped frames being delivered. The script is taken
// by reference and is left at its end, so a later playback has to rewind or start from an earlier
// frame.
std::vector<InputEvent> allEvents(ScriptedInput& script) {
    std::vector<InputEvent> out;
    script.rewind();
    script.poll(script.lastFrame(), out);
    return out;
}

// Gives the frame number once for each event, so a tap on 5 followed by a move on 6 yields 5, 6,
// 6. The comparison of events does not look at frames, so this is what checks the timing. The
// script is a copy, which leaves the caller's playback position alone.
std::vector<int> framesOf(ScriptedInput script) {
    std::vector<int> frames;
    std::vector<InputEvent> out;
    script.rewind();
    for (int f = 0; f <= script.lastFrame(); ++f) {
        out.clear();
        script.poll(f, out);
        frames.insert(frames.end(), out.size(), f);
    }
    return frames;
}

// Compares each field whatever the kind, so fields that a kind does not use must hold the same
// defaults on both sides. The size check returns from this helper alone, before the loop could
// read past the shorter list; the calling test goes on.
void expectSameEvents(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].key, b[i].key) << i;
        EXPECT_EQ(a[i].button, b[i].button) << i;
        EXPECT_EQ(a[i].finger, b[i].finger) << i;
        EXPECT_EQ(a[i].position, b[i].position) << i;
        EXPECT_EQ(a[i].scroll, b[i].scroll) << i;
    }
}

// The order of the calls is part of the check: the tap on 5 puts its release on frame 6, ahead of
// the mouse move on that frame, and the file has to produce the same order.
TEST(InputJson, FileMatchesTheSameTimelineBuiltInCode) {
    std::string error;
    auto loaded = ScriptedInput::loadFile(dataFile("keys_and_touch.json"), error);
    ASSERT_TRUE(loaded) << error;

    ScriptedInput built;
    built.keyDown(0, Key::W);
    built.keyUp(4, Key::W);
    built.keyTap(5, Key::Alpha1);
    built.mouseMove(6, {10, 20});
    built.mouseDown(7, 1, {10, 20});
    built.mouseUp(8, 1, {10, 20});
    built.click(9, {50, 60});
    built.touchBegin(12, 3, {100, 100});
    built.touchMove(13, 3, {110, 100});
    built.touchEnd(14, 3, {110, 100});
    built.touchBegin(15, 4, {1, 2});
    built.touchCancel(16, 4, {1, 2});

    expectSameEvents(allEvents(*loaded), allEvents(built));
    EXPECT_EQ(framesOf(*loaded), framesOf(built));
}

TEST(InputJson, OrbitDragExamplePlays) {
    std::string error;
    auto script = ScriptedInput::loadFile(dataFile("orbit_drag.json"), error);
    ASSERT_TRUE(script) << error;

    ScriptedInput built;
    built.drag(10, 40, {400, 300}, {700, 300});
    built.scroll(50, 1);
    built.scroll(52, 1);
    built.pinch(60, 80, {640, 360}, 100, 300);
    built.keyTap(90, Key::Escape);
    expectSameEvents(allEvents(*script), allEvents(built));
    EXPECT_EQ(framesOf(*script), framesOf(built));

    Input input;
    float yawPixels = 0;
    // allEvents left the script at its last frame. Starting from frame 0 is a step back in time,
    // which makes the script deliver from there again.
    for (int f = 0; f <= script->lastFrame(); ++f) {
        input.beginFrame(f, &*script);
        // Adds movement while dragging, leaving out the press frame. Frames with touches are left
        // out because the pinch's first finger also acts as Fire1: it goes from x 590 to 490 and
        // would take 100 off the total.
        if (input.getButton("Fire1") && !input.getButtonDown("Fire1") && input.touchCount() == 0) {
            // Times 10 undoes the axis scale and gives pixels again. The 29 moves add up to 700 -
            // 400 = 300, with a small tolerance for rounding.
            yawPixels += input.getAxis("Mouse X") * 10;
        }
    }
    EXPECT_NEAR(yawPixels, 300, 1e-3);
}

TEST(InputJson, BadTimelinesAreRefusedWithTheEventIndex) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;  // expected part of the message
    };
    // The number rows need distinct checks. A tap at 2147483647 would need its release one frame
    // past the largest int. 18446744073709551615 is 2^64 - 1, which turns into -1 when read as
    // signed. 1e39 is a valid double but above the largest float, about 3.4e38, and would become
    // infinite.
    const Case cases[] = {
        {"not an object", R"([1, 2])", "must be a JSON object"},
        {"no events", R"({"description": "x"})", "\"events\" array"},
        {"events not array", R"({"events": {}})", "\"events\" array"},
        {"unknown top field", R"({"events": [], "evnts": []})", "unexpected field \"evnts\""},
        {"event not object", R"({"events": [3]})", "event 0: must be an object"},
        {"missing frame", R"({"events": [{"type": "keyDown", "key": "W"}]})",
         "event 0 (\"keyDown\"): missing field \"frame\""},
        {"missing type", R"({"events": [{"frame": 1}]})", "event 0: missing field \"type\""},
        {"frame not integer", R"({"events": [{"frame": 1.5, "type": "keyDown", "key": "W"}]})",
         "\"frame\" must be an integer"},
        {"negative frame", R"({"events": [{"frame": -1, "type": "keyDown", "key": "W"}]})",
         "must not be negative"},
        {"unknown type", R"({"events": [{"frame": 1, "type": "keyDown", "key": "W"},
                                        {"frame": 2, "type": "wiggle"}]})",
         "event 1 (\"wiggle\"): unknown type \"wiggle\""},
        {"unknown key", R"({"events": [{"frame": 1, "type": "keyTap", "key": "w"}]})",
         "event 0 (\"keyTap\"): unknown key \"w\""},
        {"key None", R"({"events": [{"frame": 1, "type": "keyDown", "key": "None"}]})", "unknown key"},
        {"key not string", R"({"events": [{"frame": 1, "type": "keyDown", "key": 4}]})",
         "\"key\" must be a string"},
        {"missing key", R"({"events": [{"frame": 1, "type": "keyUp"}]})", "missing field \"key\""},
        {"missing y", R"({"events": [{"frame": 1, "type": "click", "x": 3}]})", "missing field \"y\""},
        {"x not number", R"({"events": [{"frame": 1, "type": "mouseMove", "x": "3", "y": 4}]})",
         "\"x\" must be a number"},
        {"bad button", R"({"events": [{"frame": 1, "type": "mouseDown", "x": 0, "y": 0, "button": 3}]})",
         "button 3"},
        {"stray field", R"({"events": [{"frame": 1, "type": "scroll", "notches": 1, "notch": 2}]})",
         "event 0 (\"scroll\"): unexpected field \"notch\""},
        {"drag without to_frame", R"({"events": [{"frame": 1, "type": "drag", "from": [0, 0], "to": [1, 1]}]})",
         "missing field \"to_frame\""},
        {"drag backwards", R"({"events": [{"frame": 9, "type": "drag", "to_frame": 3,
                                          "from": [0, 0], "to": [1, 1]}]})",
         "precedes"},
        {"drag point short", R"({"events": [{"frame": 1, "type": "drag", "to_frame": 3,
                                            "from": [0], "to": [1, 1]}]})",
         "\"from\" must be an array of two numbers"},
        {"touch without finger", R"({"events": [{"frame": 1, "type": "touchBegin", "x": 0, "y": 0}]})",
         "missing field \"finger\""},
        {"pinch missing spread", R"({"events": [{"frame": 1, "type": "pinch", "to_frame": 4,
                                                "center": [0, 0], "from_spread": 10}]})",
         "event 0 (\"pinch\"): missing field \"to_spread\""},
        // Limits: no overflow at the top of the int range, no line that
        // expands into millions of events, no infinite positions.
        {"frame at int max", R"({"events": [{"frame": 2147483647, "type": "keyTap", "key": "W"}]})",
         "past the last playable frame"},
        {"frame past int", R"({"events": [{"frame": 2147483648, "type": "keyTap", "key": "W"}]})",
         "\"frame\" is out of range"},
        {"frame that wraps as signed", R"({"events": [{"frame": 18446744073709551615, "type": "keyTap", "key": "W"}]})",
         "\"frame\" is out of range"},
        {"drag of two billion frames", R"({"events": [{"frame": 0, "type": "drag", "to_frame": 2000000000,
                                                      "from": [0, 0], "to": [1, 1]}]})",
         "more than 216000 frames after"},
        {"pinch of two billion frames", R"({"events": [{"frame": 0, "type": "pinch", "to_frame": 2000000000,
                                                       "center": [0, 0], "from_spread": 1, "to_spread": 2}]})",
         "more than 216000 frames after"},
        {"x beyond float", R"({"events": [{"frame": 1, "type": "mouseMove", "x": 1e39, "y": 4}]})",
         "\"x\" must be a number"},
        {"notches beyond float", R"({"events": [{"frame": 1, "type": "scroll", "notches": -1e39}]})",
         "\"notches\" must be a number"},
        {"point beyond float", R"({"events": [{"frame": 1, "type": "drag", "to_frame": 3,
                                              "from": [0, 1e300], "to": [1, 1]}]})",
         "\"from\" must be an array of two numbers"},
        // Names quoted from the file keep the reason one line (found by fuzzing).
        {"line break in a type", R"({"events": [{"frame": 1, "type": "key\nDown"}]})",
         "event 0 (\"key Down\"): unknown type \"key Down\""},
        {"line break in a key", R"({"events": [{"frame": 1, "type": "keyTap", "key": "W\r\n"}]})",
         "unknown key \"W  \""},
        {"line break in a top field", R"({"events": [], "ev\nents": []})", "unexpected field \"ev ents\""},
    };
    for (const Case& c : cases) {
        std::string error;
        // The text is parsed outside the loader, and parse throws on bad syntax, so the rows must
        // be valid JSON that is wrong in content. Syntax faults are tested through loadFile.
        const auto script = ScriptedInput::loadJson(nlohmann::json::parse(c.json), error);
        EXPECT_FALSE(script.has_value()) << c.name;
        // Looks for a part of the message, so the wording around it may change without breaking
        // the row.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": got \"" << error << "\"";
        // Line breaks taken from the input are replaced one for one by spaces, which is why
        // "W\r\n" is expected with two spaces after the W.
        EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << c.name;
    }
}

// The temp folder is used because it exists. On Linux a folder can be opened as a stream and fails
// just on reading, so the loader has to look at the kind of file to give this reason.
TEST(InputJson, AFolderIsRefusedAsATimeline) {
    std::string error;
    EXPECT_FALSE(ScriptedInput::loadFile(std::filesystem::temp_directory_path(), error).has_value());
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(InputJson, ATimelineMayNotExpandPastItsEventLimit) {
    // Each drag of the longest span adds about that many moves: enough of
    // them pass the limit, and the file is refused whole.
    nlohmann::json events = nlohmann::json::array();
    // Whole-number division rounds down, so 2 is added to be clearly above the limit: 1000000 /
    // 216000 = 4, plus 2 gives 6 drags, or about 1296000 events.
    const std::size_t drags = ScriptedInput::kMaxEvents / ScriptedInput::kMaxSpan + 2;
    // The drags cover the same frames and each is within the span limit on its own, so just the
    // total can cause the refusal.
    for (std::size_t i = 0; i < drags; ++i)
        events.push_back({{"frame", 0}, {"type", "drag"}, {"to_frame", ScriptedInput::kMaxSpan},
                          {"from", {0, 0}}, {"to", {1, 1}}});
    std::string error;
    // nlohmann reads a braced list of pairs that start with a string as an object, so this is
    // {"events": [...]}.
    EXPECT_FALSE(ScriptedInput::loadJson({{"events", events}}, error).has_value());
    EXPECT_NE(error.find("more than 1000000 events"), std::string::npos) << error;
}

// The sort has to be stable: without that, A's release on frame 9 could come before its press and
// leave the key held.
TEST(InputJson, EventsWrittenBackToFrontPlayInFrameOrder) {
    // Loading appends and sorts once; a frame's events keep the file's order.
    std::string error;
    const auto script = ScriptedInput::loadJson(nlohmann::json::parse(R"({"events": [
        {"frame": 9, "type": "keyDown", "key": "A"},
        {"frame": 3, "type": "keyDown", "key": "B"},
        {"frame": 9, "type": "keyUp", "key": "A"},
        {"frame": 3, "type": "keyUp", "key": "B"}]})"), error);
    ASSERT_TRUE(script) << error;
    // Polling moves the playback position, which the const result does not allow, so a copy is
    // played.
    auto played = *script;
    std::vector<InputEvent> out;
    // Frame 20 lies beyond the last event on frame 9, so one poll brings the whole timeline.
    played.poll(20, out);
    ASSERT_EQ(out.size(), 4u);
    const std::pair<InputEvent::Kind, Key> expected[] = {{InputEvent::Kind::KeyDown, Key::B},
                                                         {InputEvent::Kind::KeyUp, Key::B},
                                                         {InputEvent::Kind::KeyDown, Key::A},
                                                         {InputEvent::Kind::KeyUp, Key::A}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].kind, expected[i].first) << i;
        EXPECT_EQ(out[i].key, expected[i].second) << i;
    }
}

TEST(InputJson, FileFaultsNameTheFile) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("carshow_input_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* file;
        const char* content;  // null: file is not created
        const char* error;
    };
    // 1e400 is too large even for a double, so the parser itself fails, while 1e39 in the rows
    // above parses and is refused field by field. In bad_event.json the first event is valid, so
    // the index in the message must be 1.
    const Case cases[] = {
        {"missing.json", nullptr, "cannot open"},
        {"syntax.json", R"({"events": [ {"frame": 1,, } ]})", "parse error"},
        {"bad_event.json", R"({"events": [{"frame": 1, "type": "keyDown", "key": "Q"},
                                          {"frame": 1, "type": "keyDown", "key": "Shift"}]})",
         "event 1"},
        {"huge_number.json", R"({"events": [{"frame": 1, "type": "scroll", "notches": 1e400}]})",
         "number out of range"},
        {"deep.json", nullptr, "nested deeper"},  // written below
    };
    for (const Case& c : cases) {
        const auto path = dir / c.file;
        // Clears a file left by an earlier run with the same process id, since missing.json must
        // really be missing.
        std::filesystem::remove(path);
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before loadFile reads it.
        if (c.content != nullptr) std::ofstream(path) << c.content;
        // 100000 nested arrays are built at run time, being far too long to write in the table.
        // The loader has to answer with an ordinary error however deep the nesting.
        if (std::string(c.file) == "deep.json")
            std::ofstream(path) << "{\"events\": " << std::string(100000, '[') << std::string(100000, ']') << "}";
        std::string error;
        EXPECT_FALSE(ScriptedInput::loadFile(path, error).has_value()) << c.file;
        // The loader adds the file name to the reason, whether the file could not be opened, did
        // not parse or held a bad event.
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
    }
    // A path given on the command line may hold a line break: the reason stays one line.
    std::string error;
    // No such file is created, so opening fails and the path is quoted in the reason, with its
    // line break turned into a space.
    EXPECT_FALSE(ScriptedInput::loadFile(dir / "two\nlines.json", error).has_value());
    EXPECT_NE(error.find("two lines.json: cannot open"), std::string::npos) << error;
    // The checks above are EXPECTs, which carry on after a failure, so this clean-up is still
    // reached. An ASSERT in the loop would return early and leave the folder behind.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
