#pragma once

// Keyboard key codes and their names as they appear in scene bindings and
// input timelines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

/// The one table of keys: the enum, the names scene files and timelines use
/// and the window's key translation are all expanded from it, so they cannot
/// drift apart. ENTRY(name, platform keycode): the second column is read only by
/// the platform layer; everywhere else it is ignored unexpanded.
#define CARSHOW_KEY_TABLE(ENTRY) \
    ENTRY(None, SDLK_UNKNOWN) \
    ENTRY(A, SDLK_a) \
    ENTRY(B, SDLK_b) \
    ENTRY(C, SDLK_c) \
    ENTRY(D, SDLK_d) \
    ENTRY(E, SDLK_e) \
    ENTRY(F, SDLK_f) \
    ENTRY(G, SDLK_g) \
    ENTRY(H, SDLK_h) \
    ENTRY(I, SDLK_i) \
    ENTRY(J, SDLK_j) \
    ENTRY(K, SDLK_k) \
    ENTRY(L, SDLK_l) \
    ENTRY(M, SDLK_m) \
    ENTRY(N, SDLK_n) \
    ENTRY(O, SDLK_o) \
    ENTRY(P, SDLK_p) \
    ENTRY(Q, SDLK_q) \
    ENTRY(R, SDLK_r) \
    ENTRY(S, SDLK_s) \
    ENTRY(T, SDLK_t) \
    ENTRY(U, SDLK_u) \
    ENTRY(V, SDLK_v) \
    ENTRY(W, SDLK_w) \
    ENTRY(X, SDLK_x) \
    ENTRY(Y, SDLK_y) \
    ENTRY(Z, SDLK_z) \
    ENTRY(Alpha0, SDLK_0) \
    ENTRY(Alpha1, SDLK_1) \
    ENTRY(Alpha2, SDLK_2) \
    ENTRY(Alpha3, SDLK_3) \
    ENTRY(Alpha4, SDLK_4) \
    ENTRY(Alpha5, SDLK_5) \
    ENTRY(Alpha6, SDLK_6) \
    ENTRY(Alpha7, SDLK_7) \
    ENTRY(Alpha8, SDLK_8) \
    ENTRY(Alpha9, SDLK_9) \
    ENTRY(Keypad0, SDLK_KP_0) \
    ENTRY(Keypad1, SDLK_KP_1) \
    ENTRY(Keypad2, SDLK_KP_2) \
    ENTRY(Keypad3, SDLK_KP_3) \
    ENTRY(Keypad4, SDLK_KP_4) \
    ENTRY(Keypad5, SDLK_KP_5) \
    ENTRY(Keypad6, SDLK_KP_6) \
    ENTRY(Keypad7, SDLK_KP_7) \
    ENTRY(Keypad8, SDLK_KP_8) \
    ENTRY(Keypad9, SDLK_KP_9) \
    ENTRY(KeypadPeriod, SDLK_KP_PERIOD) \
    ENTRY(KeypadDivide, SDLK_KP_DIVIDE) \
    ENTRY(KeypadMultiply, SDLK_KP_MULTIPLY) \
    ENTRY(KeypadMinus, SDLK_KP_MINUS) \
    ENTRY(KeypadPlus, SDLK_KP_PLUS) \
    ENTRY(KeypadEnter, SDLK_KP_ENTER) \
    ENTRY(KeypadEquals, SDLK_KP_EQUALS) \
    ENTRY(F1, SDLK_F1) \
    ENTRY(F2, SDLK_F2) \
    ENTRY(F3, SDLK_F3) \
    ENTRY(F4, SDLK_F4) \
    ENTRY(F5, SDLK_F5) \
    ENTRY(F6, SDLK_F6) \
    ENTRY(F7, SDLK_F7) \
    ENTRY(F8, SDLK_F8) \
    ENTRY(F9, SDLK_F9) \
    ENTRY(F10, SDLK_F10) \
    ENTRY(F11, SDLK_F11) \
    ENTRY(F12, SDLK_F12) \
    ENTRY(F13, SDLK_F13) \
    ENTRY(F14, SDLK_F14) \
    ENTRY(F15, SDLK_F15) \
    ENTRY(Space, SDLK_SPACE) \
    ENTRY(Return, SDLK_RETURN) \
    ENTRY(Escape, SDLK_ESCAPE) \
    ENTRY(Backspace, SDLK_BACKSPACE) \
    ENTRY(Tab, SDLK_TAB) \
    ENTRY(CapsLock, SDLK_CAPSLOCK) \
    ENTRY(Numlock, SDLK_NUMLOCKCLEAR) \
    ENTRY(ScrollLock, SDLK_SCROLLLOCK) \
    ENTRY(Print, SDLK_PRINTSCREEN) \
    ENTRY(Pause, SDLK_PAUSE) \
    ENTRY(Menu, SDLK_APPLICATION) \
    ENTRY(Help, SDLK_HELP) \
    ENTRY(LeftShift, SDLK_LSHIFT) \
    ENTRY(RightShift, SDLK_RSHIFT) \
    ENTRY(LeftControl, SDLK_LCTRL) \
    ENTRY(RightControl, SDLK_RCTRL) \
    ENTRY(LeftAlt, SDLK_LALT) \
    ENTRY(RightAlt, SDLK_RALT) \
    ENTRY(LeftMeta, SDLK_LGUI) \
    ENTRY(RightMeta, SDLK_RGUI) \
    ENTRY(AltGr, SDLK_MODE) \
    ENTRY(UpArrow, SDLK_UP) \
    ENTRY(DownArrow, SDLK_DOWN) \
    ENTRY(LeftArrow, SDLK_LEFT) \
    ENTRY(RightArrow, SDLK_RIGHT) \
    ENTRY(PageUp, SDLK_PAGEUP) \
    ENTRY(PageDown, SDLK_PAGEDOWN) \
    ENTRY(Home, SDLK_HOME) \
    ENTRY(End, SDLK_END) \
    ENTRY(Insert, SDLK_INSERT) \
    ENTRY(Delete, SDLK_DELETE) \
    ENTRY(BackQuote, SDLK_BACKQUOTE) \
    ENTRY(Minus, SDLK_MINUS) \
    ENTRY(Equals, SDLK_EQUALS) \
    ENTRY(Plus, SDLK_PLUS) \
    ENTRY(LeftBracket, SDLK_LEFTBRACKET) \
    ENTRY(RightBracket, SDLK_RIGHTBRACKET) \
    ENTRY(Backslash, SDLK_BACKSLASH) \
    ENTRY(Semicolon, SDLK_SEMICOLON) \
    ENTRY(Quote, SDLK_QUOTE) \
    ENTRY(Comma, SDLK_COMMA) \
    ENTRY(Period, SDLK_PERIOD) \
    ENTRY(Slash, SDLK_SLASH) \
    ENTRY(Exclaim, SDLK_EXCLAIM) \
    ENTRY(DoubleQuote, SDLK_QUOTEDBL) \
    ENTRY(Hash, SDLK_HASH) \
    ENTRY(Dollar, SDLK_DOLLAR) \
    ENTRY(Percent, SDLK_PERCENT) \
    ENTRY(Ampersand, SDLK_AMPERSAND) \
    ENTRY(LeftParen, SDLK_LEFTPAREN) \
    ENTRY(RightParen, SDLK_RIGHTPAREN) \
    ENTRY(Asterisk, SDLK_ASTERISK) \
    ENTRY(Colon, SDLK_COLON) \
    ENTRY(Less, SDLK_LESS) \
    ENTRY(Greater, SDLK_GREATER) \
    ENTRY(Question, SDLK_QUESTION) \
    ENTRY(At, SDLK_AT) \
    ENTRY(Caret, SDLK_CARET) \
    ENTRY(Underscore, SDLK_UNDERSCORE)

/// A keyboard key, independent of the platform's scan codes.
enum class Key : std::uint16_t {
#define CARSHOW_KEY_ENUM(name, platform) name,
    CARSHOW_KEY_TABLE(CARSHOW_KEY_ENUM)
#undef CARSHOW_KEY_ENUM
    Count  // number of keys; not a key
};

/// Number of distinct keys, including Key::None.
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// The key's name, spelled exactly as its enumerator ("W", "LeftArrow",
/// "Alpha1", "F5", "BackQuote"). Returns an empty view for Key::Count or
/// out-of-range values.
std::string_view keyName(Key key);

/// The key whose name is `name` (case-sensitive, as keyName returns it);
/// nullopt for unknown names. "None" maps to Key::None.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace engine
