#pragma once

// Linear RGBA colour, four floats in 0..1 (values outside are allowed for HDR).

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/mathf.h"
#include "engine/math/vec.h"

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    // ---- Named colours ----
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // ---- Construction from bytes and text ----

    /// Each byte 0..255 maps to 0..1.
    static constexpr Color fromRgba8(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8, std::uint8_t a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
    /// Parses "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); nullopt for anything else.
    static std::optional<Color> fromHex(std::string_view text);

    // ---- Compound assignment ----
    constexpr Color& operator+=(Color o) { r += o.r; g += o.g; b += o.b; a += o.a; return *this; }
    constexpr Color& operator-=(Color o) { r -= o.r; g -= o.g; b -= o.b; a -= o.a; return *this; }
    constexpr Color& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
    constexpr Color& operator*=(Color o) { r *= o.r; g *= o.g; b *= o.b; a *= o.a; return *this; }
    constexpr Color& operator/=(float s) { r /= s; g /= s; b /= s; a /= s; return *this; }
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
/// Component-wise product (tinting).
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, Color c) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator/(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
/// Approximate: sum of squared component differences below kVecEqualitySq.
constexpr bool operator==(Color x, Color y) {
    float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    return dr * dr + dg * dg + db * db + da * da < kVecEqualitySq;
}
constexpr bool operator!=(Color x, Color y) { return !(x == y); }

/// Blends all four channels with t clamped to [0, 1].
constexpr Color lerp(Color x, Color y, float t) { return x + (y - x) * mathf::clamp01(t); }
constexpr Color lerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }

/// The same four floats as a vector (r, g, b, a), for shader uniforms.
constexpr Vec4 toVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace engine
