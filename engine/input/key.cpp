#include "engine/input/key.h"

#include <array>

namespace engine {

namespace {

// Indexed by the enum value; the static_assert below keeps it in step.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
    "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
    "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Space", "Return", "Escape", "Backspace", "Tab",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Plus", "Minus", "Equals", "KeypadPlus", "KeypadMinus",
    "PageUp", "PageDown", "Home", "End", "Insert", "Delete",
    "Comma", "Period", "Slash",
};

// An empty slot would mean the table is shorter than the enum.
constexpr bool allNamed() {
    for (std::string_view name : kKeyNames) {
        if (name.empty()) return false;
    }
    return true;
}
static_assert(allNamed(), "kKeyNames must name every Key enumerator");
static_assert(kKeyNames[static_cast<std::size_t>(Key::Slash)] == "Slash");
static_assert(kKeyNames[static_cast<std::size_t>(Key::F12)] == "F12");
static_assert(kKeyNames[static_cast<std::size_t>(Key::RightArrow)] == "RightArrow");

}  // namespace

std::string_view keyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < kKeyNames.size() ? kKeyNames[index] : std::string_view{};
}

std::optional<Key> keyFromName(std::string_view name) {
    // Linear: names are looked up only while loading bindings and timelines.
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    }
    return std::nullopt;
}

}  // namespace engine
