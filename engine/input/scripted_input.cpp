/*
 * Turns keyboard, mouse and touch scripts into one list of raw events sorted by frame, and hands
 * them out again as frames are polled. The building calls all end in at(), which keeps the list
 * sorted; gestures such as drag and pinch are expanded into their single events on the way.
 * Loading drives those same building calls from JSON, one object at a time through EventReader and
 * readEvent, with sorting put off until the last event is in. Playback shares that list plus one
 * marker, lastPolled_, and depends on the order because it finds its start by binary search.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"

namespace engine {

// ---- Building ----

void ScriptedInput::at(int frame, const InputEvent& event) {
    // A file's events are appended and sorted once at the end: inserting
    // each in place is quadratic for a file written back to front.
    if (appendOnly_ || entries_.empty() || entries_.back().frame <= frame) {
        entries_.push_back(Entry{frame, event});
        return;
    }
    // Insert after every entry of the same frame so a frame's events keep
    // the order they were added in.
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), frame,
                                [](int f, const Entry& e) { return f < e.frame; });
    entries_.insert(pos, Entry{frame, event});
}

void ScriptedInput::keyDown(int frame, Key key) { at(frame, InputEvent::keyDown(key)); }

void ScriptedInput::keyUp(int frame, Key key) { at(frame, InputEvent::keyUp(key)); }

// The release falls on the next frame, not the same one, so a caller that polls frame by frame
// sees the key held for one whole poll.
void ScriptedInput::keyTap(int frame, Key key) {
    keyDown(frame, key);
    keyUp(frame + 1, key);
}

void ScriptedInput::mouseMove(int frame, Vec2 position) { at(frame, InputEvent::mouseMove(position)); }

void ScriptedInput::mouseDown(int frame, int button, Vec2 position) {
    at(frame, InputEvent::mouseDown(button, position));
}

void ScriptedInput::mouseUp(int frame, int button, Vec2 position) {
    at(frame, InputEvent::mouseUp(button, position));
}

namespace {

// Where a path that starts at frameBegin and is released at frameEnd stands on
// `frame`: evenly spaced steps that arrive on frameEnd - 1 (or on the release
// frame itself when there is no frame in between).
float pathFraction(int frameBegin, int frameEnd, int frame) {
    // For a drag from frame 10 to 30 this gives 19 steps: frame 11 stands at 1/19 and frame 29 at
    // 19/19. When the frames are equal or adjacent the subtraction gives -1 or 0, and the floor of
    // 1 both avoids a division by zero and makes frame 11 arrive at once.
    const int steps = std::max(1, frameEnd - 1 - frameBegin);
    return std::min(1.0f, static_cast<float>(frame - frameBegin) / static_cast<float>(steps));
}

// The last frame that gets a move, shared by drag() and pinch() so that their loops run at least
// once. Frames 10 to 30 give 29; frames 10 to 10 or 10 to 11 give 11. It must agree with
// pathFraction(), which reaches 1 on exactly this frame.
int lastMoveFrame(int frameBegin, int frameEnd) { return std::max(frameBegin + 1, frameEnd - 1); }

}  // namespace

void ScriptedInput::drag(int frameBegin, int frameEnd, Vec2 from, Vec2 to, int button) {
    mouseDown(frameBegin, button, from);
    const int last = lastMoveFrame(frameBegin, frameEnd);
    // Starts one frame after the press, since mouseDown already carries the position `from`.
    for (int f = frameBegin + 1; f <= last; ++f) {
        mouseMove(f, lerp(from, to, pathFraction(frameBegin, frameEnd, f)));
    }
    // For a drag from 10 to 10 the only move is on frame 11, so the release is pushed from 10 to
    // 11 and cannot come before it. Both then share a frame, and the move is delivered first
    // because it was added first.
    mouseUp(std::max(frameEnd, last), button, to);
}

// The position comes before the button here, the reverse of mouseDown() and mouseUp(), because the
// button has a default. Both events use the same position, so no move is needed between them.
void ScriptedInput::click(int frame, Vec2 position, int button) {
    mouseDown(frame, button, position);
    mouseUp(frame + 1, button, position);
}

void ScriptedInput::scroll(int frame, float notches) { at(frame, InputEvent::wheel(notches)); }

void ScriptedInput::touchBegin(int frame, int finger, Vec2 position) {
    at(frame, InputEvent::touch(InputEvent::Kind::TouchBegin, finger, position));
}

void ScriptedInput::touchMove(int frame, int finger, Vec2 position) {
    at(frame, InputEvent::touch(InputEvent::Kind::TouchMove, finger, position));
}

void ScriptedInput::touchEnd(int frame, int finger, Vec2 position) {
    at(frame, InputEvent::touch(InputEvent::Kind::TouchEnd, finger, position));
}

void ScriptedInput::touchCancel(int frame, int finger, Vec2 position) {
    at(frame, InputEvent::touch(InputEvent::Kind::TouchCancel, finger, position));
}

void ScriptedInput::pinch(int frameBegin, int frameEnd, Vec2 center, float startSpread, float endSpread) {
    // Places a finger half the spread to one side of the centre, on a horizontal line. With the
    // centre at x = 200 and a spread of 80, side -1 gives x = 160 and side +1 gives x = 240. The
    // centre is fixed for the whole gesture.
    auto fingerAt = [center](float spread, float side) { return center + Vec2{side * spread * 0.5f, 0}; };
    touchBegin(frameBegin, 0, fingerAt(startSpread, -1));
    touchBegin(frameBegin, 1, fingerAt(startSpread, +1));
    const int last = lastMoveFrame(frameBegin, frameEnd);
    for (int f = frameBegin + 1; f <= last; ++f) {
        // Only the spread is interpolated; both finger positions follow from it, so the fingers
        // stay symmetric about the centre on each frame.
        const float spread = mathf::lerp(startSpread, endSpread, pathFraction(frameBegin, frameEnd, f));
        touchMove(f, 0, fingerAt(spread, -1));
        touchMove(f, 1, fingerAt(spread, +1));
    }
    // Same rule as in drag(): a pinch too short for a frame in between lifts on the frame of its
    // single move, after that move.
    const int end = std::max(frameEnd, last);
    touchEnd(end, 0, fingerAt(endSpread, -1));
    touchEnd(end, 1, fingerAt(endSpread, +1));
}

// ---- Playback ----

void ScriptedInput::poll(int frame, std::vector<InputEvent>& out) {
    // Stepping back to frame - 1 makes the requested frame itself count as undelivered. After
    // poll(10), poll(4) sets the marker to 3 and delivers frame 4 alone; a following poll(10)
    // delivers 5 to 10. Polling the same frame twice does not enter here and delivers nothing the
    // second time.
    if (frame < lastPolled_) lastPolled_ = frame - 1;  // asked for the past: play it again from there
    // Finds the first entry later than the marker. This needs entries_ sorted by frame, which at()
    // and loadJson() guarantee between them.
    auto first = std::upper_bound(entries_.begin(), entries_.end(), lastPolled_,
                                  [](int f, const Entry& e) { return f < e.frame; });
    for (auto it = first; it != entries_.end() && it->frame <= frame; ++it) out.push_back(it->event);
    lastPolled_ = frame;
}

// The marker becomes the smallest int, below any frame a file may name, so the next poll delivers
// everything from the start up to its frame.
void ScriptedInput::rewind() { lastPolled_ = kNotPolled; }

// ---- Loading ----

namespace {

using nlohmann::json;

// Reads the fields of one event object, remembering which were used so that
// unexpected ones (usually typos) can be refused. The first fault wins.
class EventReader {
public:
    EventReader(const json& object, std::string& error) : object_(object), error_(error) {}

    bool ok() const { return error_.empty(); }

    // Giving a fallback is what makes the field optional. A field that is present must still be a
    // valid integer: 3.0 is refused, because the JSON library stores it as a floating-point
    // number.
    int integer(const char* name, std::optional<int> fallback = std::nullopt) {
        const json* value = field(name, fallback.has_value());
        if (value == nullptr) return fallback.value_or(0);
        if (!value->is_number_integer()) {
            fail(fmt::format("field \"{}\" must be an integer", name));
            return 0;
        }
        // Above 2^63 only an unsigned read is exact; a signed one would wrap.
        const bool huge = value->is_number_unsigned() &&
                          value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        // The signed read happens only when the value is known to fit. Read directly,
        // 18446744073709551615 would turn into -1 and pass the range test below.
        const auto v = huge ? std::int64_t{0} : value->get<std::int64_t>();
        if (huge || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            fail(fmt::format("field \"{}\" is out of range", name));
            return 0;
        }
        return static_cast<int>(v);
    }

    std::string_view string(const char* name) {
        const json* value = field(name, false);
        if (value == nullptr) return {};
        if (!value->is_string()) {
            fail(fmt::format("field \"{}\" must be a string", name));
            return {};
        }
        // The view points into the JSON object's own string, so it is valid only while that object
        // lives and is unchanged.
        return value->get_ref<const std::string&>();
    }

    float number(const char* name) {
        const json* value = field(name, false);
        if (value == nullptr) return 0;
        const auto f = finite(*value);
        if (!f) {
            fail(fmt::format("field \"{}\" must be a number a 32-bit float holds", name));
            return 0;
        }
        return *f;
    }

    Vec2 point(const char* name) {
        const json* value = field(name, false);
        if (value == nullptr) return {};
        std::optional<float> x, y;
        // Any other shape leaves x and y unset, so a wrong type, a wrong length and a bad element
        // all end in the same message below.
        if (value->is_array() && value->size() == 2) {
            x = finite((*value)[0]);
            y = finite((*value)[1]);
        }
        if (!x || !y) {
            fail(fmt::format("field \"{}\" must be an array of two numbers", name));
            return {};
        }
        return {*x, *y};
    }

    Vec2 xy() {
        const float x = number("x");
        const float y = number("y");
        return {x, y};
    }

    Key key() {
        const std::string_view name = string("key");
        if (!ok()) return Key::None;
        const auto key = keyFromName(name);
        // A name that maps to Key::None is refused like an unknown one, so a script cannot
        // schedule an event without a real key.
        if (!key || *key == Key::None) {
            fail(fmt::format("unknown key \"{}\"", name));
            return Key::None;
        }
        return *key;
    }

    int button() {
        const int b = integer("button", 0);
        // The ok() test keeps the default 0 of a failed read from being judged as a value. An
        // out-of-range button is still returned, so callers must check ok() before using it.
        if (ok() && (b < 0 || b > 2)) fail(fmt::format("button {} is not 0, 1 or 2", b));
        return b;
    }

    int finger() {
        const int f = integer("finger");
        if (ok() && f < 0) fail("field \"finger\" must not be negative");
        return f;
    }

    /// Refuses any field of the object that no reader call asked for.
    void noOtherFields() {
        if (!ok()) return;
        for (const auto& [name, value] : object_.items()) {
            if (std::find(used_.begin(), used_.end(), name) == used_.end()) {
                fail(fmt::format("unexpected field \"{}\"", name));
                return;
            }
        }
    }

    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }

private:
    static std::optional<float> finite(const json& value) {
        if (!value.is_number()) return std::nullopt;
        // The test for finiteness follows the narrowing, since a value like 1e39 is finite as a
        // double but not as a float.
        const auto f = static_cast<float>(value.get<double>());
        if (!std::isfinite(f)) return std::nullopt;
        return f;
    }

    const json* field(const char* name, bool optional) {
        // Recorded before the lookup, so each name a reader asks for counts as known whether or
        // not the object has it.
        used_.emplace_back(name);
        auto it = object_.find(name);
        if (it == object_.end()) {
            if (!optional) fail(fmt::format("missing field \"{}\"", name));
            return nullptr;
        }
        return &*it;
    }

    const json& object_;
    std::string& error_;
    std::vector<std::string> used_;
};

// Reads one event into `script`; returns the fault, empty when fine.
std::string readEvent(const json& object, ScriptedInput& script) {
    std::string error;
    // Without this test a number or an array would be reported as lacking "frame", because find()
    // on a non-object finds nothing.
    if (!object.is_object()) return "must be an object";
    EventReader in(object, error);
    const int frame = in.integer("frame");
    if (in.ok() && frame < 0) in.fail("field \"frame\" must not be negative");
    if (in.ok() && frame > ScriptedInput::kMaxFrame)
        in.fail(fmt::format("field \"frame\" {} is past the last playable frame {}", frame, ScriptedInput::kMaxFrame));

    const std::string type(in.string("type"));
    // From here on `frame` lies in 0 to kMaxFrame, which toFrame and the `frame` + 1 of taps and
    // clicks rely on to stay within int.
    if (!in.ok()) return error;

    auto toFrame = [&] {
        // The order of the two checks matters: once `to` is known to be at least `frame`, which is
        // not negative, the subtraction in the second cannot overflow.
        const int to = in.integer("to_frame");
        if (in.ok() && to < frame) in.fail(fmt::format("\"to_frame\" {} precedes \"frame\" {}", to, frame));
        // One line may not expand into millions of moves.
        if (in.ok() && to - frame > ScriptedInput::kMaxSpan)
            in.fail(fmt::format("\"to_frame\" {} lies more than {} frames after \"frame\" {}", to,
                                ScriptedInput::kMaxSpan, frame));
        return to;
    };
    // Each branch reads every field before touching the script, so a refused
    // event adds nothing.
    if (type == "keyDown" || type == "keyUp" || type == "keyTap") {
        const Key key = in.key();
        in.noOtherFields();
        if (!in.ok()) return error;
        if (type == "keyDown") script.keyDown(frame, key);
        else if (type == "keyUp") script.keyUp(frame, key);
        else script.keyTap(frame, key);
    } else if (type == "mouseMove") {
        const Vec2 p = in.xy();
        in.noOtherFields();
        if (!in.ok()) return error;
        script.mouseMove(frame, p);
    } else if (type == "mouseDown" || type == "mouseUp" || type == "click") {
        const Vec2 p = in.xy();
        const int button = in.button();
        in.noOtherFields();
        if (!in.ok()) return error;
        if (type == "mouseDown") script.mouseDown(frame, button, p);
        else if (type == "mouseUp") script.mouseUp(frame, button, p);
        else script.click(frame, p, button);
    } else if (type == "drag") {
        const int to = toFrame();
        const Vec2 from = in.point("from");
        const Vec2 dest = in.point("to");
        const int button = in.button();
        in.noOtherFields();
        if (!in.ok()) return error;
        script.drag(frame, to, from, dest, button);
    } else if (type == "scroll") {
        const float notches = in.number("notches");
        in.noOtherFields();
        if (!in.ok()) return error;
        script.scroll(frame, notches);
    } else if (type == "touchBegin" || type == "touchMove" || type == "touchEnd" || type == "touchCancel") {
        const int finger = in.finger();
        const Vec2 p = in.xy();
        in.noOtherFields();
        if (!in.ok()) return error;
        if (type == "touchBegin") script.touchBegin(frame, finger, p);
        else if (type == "touchMove") script.touchMove(frame, finger, p);
        else if (type == "touchEnd") script.touchEnd(frame, finger, p);
        else script.touchCancel(frame, finger, p);
    } else if (type == "pinch") {
        const int to = toFrame();
        const Vec2 center = in.point("center");
        const float fromSpread = in.number("from_spread");
        const float toSpread = in.number("to_spread");
        in.noOtherFields();
        if (!in.ok()) return error;
        script.pinch(frame, to, center, fromSpread, toSpread);
    } else {
        // The type is judged before its fields, so a misspelt type is reported as such and not as
        // an unexpected field.
        return fmt::format("unknown type \"{}\"", type);
    }
    return {};
}

}  // namespace

// Checks the outer object first, then adds events one by one and stops at the first fault. On
// failure the partly built script is dropped; on success `error` is left as it was.
std::optional<ScriptedInput> ScriptedInput::loadJson(const nlohmann::json& root, std::string& error) {
    // Names from the file (a type, a key) may hold line breaks; the reason stays one line.
    auto refuse = [&](std::string_view why) -> std::optional<ScriptedInput> {
        error = oneLine(why);
        return std::nullopt;
    };
    if (!root.is_object()) return refuse("input timeline must be a JSON object");
    for (const auto& [name, value] : root.items())
        if (name != "events" && name != "description")
            return refuse(fmt::format("input timeline: unexpected field \"{}\"", name));
    const auto events = root.find("events");
    if (events == root.end() || !events->is_array()) return refuse("input timeline must have an \"events\" array");
    if (const auto d = root.find("description"); d != root.end() && !d->is_string())
        return refuse("input timeline: \"description\" must be a string");
    ScriptedInput script;
    // While this is set entries_ may be out of order, so nothing may poll the script or ask for
    // its last frame until the sort below is done.
    script.appendOnly_ = true;
    for (std::size_t i = 0; i < events->size(); ++i) {
        const nlohmann::json& event = (*events)[i];
        std::string fault = readEvent(event, script);
        // Checked after each event, so the list can overshoot before it is refused, but only by
        // one event's expansion. The largest is a pinch over kMaxSpan frames: 2 touches, 2 ×
        // 215,999 moves and 2 lifts, 432,002 events.
        if (fault.empty() && script.entries_.size() > kMaxEvents)
            fault = fmt::format("the timeline expands to more than {} events", kMaxEvents);
        if (!fault.empty()) {
            // The fault may be that the event is no object or has no usable type, so the type is
            // looked up again and named only if it is a string. The index counts from 0.
            const auto type = event.is_object() ? event.find("type") : event.end();
            if (type != event.end() && type->is_string())
                return refuse(fmt::format("event {} (\"{}\"): {}", i, type->get_ref<const std::string&>(), fault));
            return refuse(fmt::format("event {}: {}", i, fault));
        }
    }
    // Stable: a frame's events keep the order of the file.
    std::stable_sort(script.entries_.begin(), script.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    // Cleared only after the sort, so later at() calls on the loaded script find a sorted list to
    // insert into.
    script.appendOnly_ = false;
    return script;
}

std::optional<ScriptedInput> ScriptedInput::loadFile(const std::filesystem::path& path, std::string& error) {
    nlohmann::json json;
    // On this path `error` is passed on just as readJsonFile left it; only faults from loadJson
    // get the file path put in front below.
    if (!readJsonFile(path, json, error)) return std::nullopt;
    auto script = loadJson(json, error);
    // The path is joined before the text is flattened again, as a file name may itself hold line
    // breaks.
    if (!script) error = oneLine(fmt::format("{}: {}", path.string(), error));
    return script;
}

}  // namespace engine
