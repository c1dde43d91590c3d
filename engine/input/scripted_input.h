#pragma once

// A timeline of input events by frame number, for tests and unattended demos.
// Built in code or loaded from JSON.
//
// JSON format: an object with an "events" array (and optionally a
// "description" string). Each event is an object with an integer "frame"
// (>= 0), a "type" and the fields of that type; no other fields are allowed.
// Positions are pixels from the lower-left corner of the screen.
//
//   type          fields                                      expands to
//   keyDown       key                                         KeyDown
//   keyUp         key                                         KeyUp
//   keyTap        key                                         down at frame, up at frame + 1
//   mouseMove     x, y                                        MouseMove
//   mouseDown     x, y, [button = 0]                          MouseButtonDown
//   mouseUp       x, y, [button = 0]                          MouseButtonUp
//   click         x, y, [button = 0]                          down at frame, up at frame + 1
//   drag          to_frame, from [x, y], to [x, y], [button]  see drag()
//   scroll        notches                                     Scroll
//   touchBegin    finger, x, y                                TouchBegin
//   touchMove     finger, x, y                                TouchMove
//   touchEnd      finger, x, y                                TouchEnd
//   touchCancel   finger, x, y                                TouchCancel
//   pinch         to_frame, center [x, y], from_spread, to_spread   see pinch()
//
// "key" is a key name as keyName() spells it ("W", "LeftArrow", "Alpha1");
// "button" is 0 left, 1 right, 2 middle; "to_frame" must not precede "frame"
// nor lie more than kMaxSpan frames after it; frames go up to kMaxFrame and a
// file expands to at most kMaxEvents events; numbers must fit a 32-bit float.
// A file that breaks any rule is refused whole, with an error naming the
// index of the first bad event.
//
//   {"events": [
//     {"frame": 3, "type": "keyDown", "key": "W"},
//     {"frame": 5, "type": "click", "x": 100, "y": 200},
//     {"frame": 10, "type": "drag", "to_frame": 30, "from": [100, 100], "to": [400, 100]}
//   ]}

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/input_event.h"
#include "engine/input/key.h"
#include "engine/math/vec.h"

namespace engine {

/// Plays back events scheduled by frame. poll(frame) delivers every event
/// scheduled after the previously polled frame up to and including `frame`,
/// so skipped frames lose nothing; polling an earlier frame rewinds the
/// timeline to it. Events of one frame keep the order they were added in.
class ScriptedInput : public InputSource {
public:
    // ---- Building ----
    /// Schedules one raw event.
    void at(int frame, const InputEvent& event);
    void keyDown(int frame, Key key);
    void keyUp(int frame, Key key);
    /// Down at `frame`, up at `frame` + 1.
    void keyTap(int frame, Key key);
    void mouseMove(int frame, Vec2 position);
    void mouseDown(int frame, int button, Vec2 position);
    void mouseUp(int frame, int button, Vec2 position);
    /// Button down at `frameBegin` on `from`; one move per frame from
    /// frameBegin + 1 to frameEnd − 1, evenly spaced and reaching `to` on
    /// frameEnd − 1, so the whole way is travelled while the button is held;
    /// up at `frameEnd` on `to`. With frameEnd <= frameBegin + 1 the single
    /// move to `to` comes at frameBegin + 1 just before the release.
    void drag(int frameBegin, int frameEnd, Vec2 from, Vec2 to, int button = 0);
    /// Down at `frame`, up at `frame` + 1.
    void click(int frame, Vec2 position, int button = 0);
    /// Wheel notches, positive away from the user.
    void scroll(int frame, float notches);
    void touchBegin(int frame, int finger, Vec2 position);
    void touchMove(int frame, int finger, Vec2 position);
    void touchEnd(int frame, int finger, Vec2 position);
    void touchCancel(int frame, int finger, Vec2 position);
    /// Fingers 0 and 1 touch at `frameBegin`, side by side about `center`
    /// `startSpread` pixels apart (finger 0 on the left); they move each frame
    /// as drag() does until `endSpread` apart, and lift at `frameEnd`.
    void pinch(int frameBegin, int frameEnd, Vec2 center, float startSpread, float endSpread);

    // ---- Loading ----
    /// Limits of a file: the last frame an event may name (about 46 hours at
    /// 60 frames a second), the longest drag or pinch (an hour), and the
    /// events one file may expand to.
    static constexpr int kMaxFrame = 10'000'000;
    static constexpr int kMaxSpan = 216'000;
    static constexpr std::size_t kMaxEvents = 1'000'000;

    /// Reads a timeline file in the format above. On failure returns nullopt
    /// and sets `error` to one line naming the file and the fault.
    static std::optional<ScriptedInput> loadFile(const std::filesystem::path& path, std::string& error);
    /// Builds a timeline from parsed JSON in the format above.
    static std::optional<ScriptedInput> loadJson(const nlohmann::json& json, std::string& error);

    // ---- Playback ----
    void poll(int frame, std::vector<InputEvent>& out) override;
    /// Plays the timeline again from its start.
    void rewind();
    /// Number of scheduled raw events.
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    /// Frame of the last scheduled event; -1 when empty.
    int lastFrame() const { return entries_.empty() ? -1 : entries_.back().frame; }

private:
    struct Entry {
        int frame;
        InputEvent event;
    };

    static constexpr int kNotPolled = std::numeric_limits<int>::min();

    std::vector<Entry> entries_;  // sorted by frame, stable within a frame
    int lastPolled_ = kNotPolled;  // every frame up to this one was delivered
    bool appendOnly_ = false;      // while a file loads: append now, sort once at the end
};

}  // namespace engine
