#pragma once

// Keyboard key codes and their names as they appear in scene bindings and
// input timelines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

/// A keyboard key, independent of the platform's scan codes. The platform
/// layer translates its own codes to these.
enum class Key : std::uint16_t {
    None,
    // Letters
    A, B, C, D, E, F, G, H, I, J, K, L, M,
    N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    // Digit row
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    // Numeric keypad digits
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    // Function keys
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // Editing and control
    Space, Return, Escape, Backspace, Tab,
    // Modifiers
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    // Arrows
    UpArrow, DownArrow, LeftArrow, RightArrow,
    // Symbols
    Plus, Minus, Equals, KeypadPlus, KeypadMinus,
    // Navigation block
    PageUp, PageDown, Home, End, Insert, Delete,
    // Punctuation
    Comma, Period, Slash,
    Count  // number of keys; not a key
};

/// Number of distinct keys, including Key::None.
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// The key's name, spelled exactly as its enumerator ("W", "LeftArrow",
/// "Alpha1", "F5"). Returns an empty view for Key::Count or out-of-range values.
std::string_view keyName(Key key);

/// The key whose name is `name` (case-sensitive, as keyName returns it);
/// nullopt for unknown names. "None" maps to Key::None.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace engine
