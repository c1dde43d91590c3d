#pragma once
// Animation curves (keyframed float functions of time) and colour gradients,
// the two data types scenes use to shape values over time.

#include "engine/math/color.h"

#include <vector>

namespace engine {

// --- Animation curves ---

/// One key of an AnimationCurve. Tangents are slopes (dv/dt); an infinite
/// tangent on either side of a segment makes it a step.
struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

/// A float function of time through sorted keys: cubic Hermite between
/// neighbouring keys (left key's outTangent, right key's inTangent), held at
/// the first/last value outside the keys. Empty evaluates to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time (stable for equal times).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    /// Flat value v from t0 to t1.
    static AnimationCurve constant(float t0, float t1, float v);

    /// Inserts a key in time order, after any key with the same time.
    void addKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }

    /// The curve's value at `time`.
    float evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

// --- Colour gradients ---

struct GradientColorKey {
    Color color;  // only rgb is used; alpha comes from the alpha keys
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

/// How a Gradient fills between keys.
enum class GradientMode {
    Blend,  // linear blend between the neighbouring keys
    Fixed,  // the value of the first key at or after t
};

/// A colour function of t: rgb from the colour keys, alpha from the alpha
/// keys, clamped to the end keys outside their range. Without colour keys rgb
/// is white; without alpha keys alpha is 1.
class Gradient {
public:
    /// Replaces the keys; each list is sorted by time.
    void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

    GradientMode mode() const { return mode_; }
    void setMode(GradientMode mode) { mode_ = mode; }

    /// The colour at t.
    Color evaluate(float t) const;

private:
    std::vector<GradientColorKey> colorKeys_;  // sorted by time
    std::vector<GradientAlphaKey> alphaKeys_;  // sorted by time
    GradientMode mode_ = GradientMode::Blend;
};

}  // namespace engine
