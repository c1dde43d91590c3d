/*
 * Evaluates keyframed curves and colour gradients by finding the two keys around a time and
 * interpolating between them. Keys are put in time order whenever they are set or added, because
 * the binary searches depend on it. Evaluation deals with empty lists, NaN and times at or beyond
 * the end keys first, so the segment search only sees times inside the range.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

template <class Key>
void sortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Index of the last key with time <= t, for a t strictly inside the keys'
// range; keys sorted, size >= 2.
template <class Key>
std::size_t segmentStart(const std::vector<Key>& keys, float t) {
    // Finds the first key later than t; the one before it starts the segment. With keys at 0, 1,
    // 1, 2 and t = 1 this lands on the 2 and returns index 2, the later of the equal keys, so the
    // segment has a length above zero.
    auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float value, const Key& k) { return value < k.time; });
    return static_cast<std::size_t>(after - keys.begin()) - 1;
}

// Shared by both gradient channels: `get` reads the blended quantity of a key.
template <class Key, class Get>
auto sampleKeys(const std::vector<Key>& keys, float t, GradientMode mode, Get get) {
    // NaN fails every comparison and would slip past both range checks, so it is tested for by
    // name and gets the first key.
    if (t <= keys.front().time || std::isnan(t)) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    if (mode == GradientMode::Fixed) {
        // With keys at 0, 0.5 and 1, t = 0.3 takes the value of the key at 0.5, and so does t =
        // 0.5 itself.
        auto at = std::lower_bound(keys.begin(), keys.end(), t,
                                   [](const Key& k, float value) { return k.time < value; });
        return get(*at);
    }
    const std::size_t i = segmentStart(keys, t);
    const Key& a = keys[i];
    const Key& b = keys[i + 1];  // exists: t < last time
    const float s = (t - a.time) / (b.time - a.time);  // a.time <= t < b.time, so b.time > a.time
    return get(a) + (get(b) - get(a)) * s;
}

}  // namespace

// --- AnimationCurve ---

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { sortByTime(keys_); }

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero. With slope 0 instead, linear(1, 0, 1, 5) gives 0 up to
    // time 1 and 5 after it.
    const float slope = (t1 != t0) ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

void AnimationCurve::addKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time || std::isnan(time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;

    const std::size_t i = segmentStart(keys_, time);
    const Keyframe& a = keys_[i];
    const Keyframe& b = keys_[i + 1];
    // The left value holds until b's time is reached. Returning here also keeps an infinite
    // tangent out of the sum below, where infinity times a zero weight would give NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // step

    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt on them
    // below. Flat keys (0, 0) and (2, 10) at time 0.5 give s = 0.25, h01 = 0.15625 and a result of
    // 1.5625.
    const float dt = b.time - a.time;  // > 0: a.time <= time < b.time
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// --- Gradient ---

void Gradient::setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    sortByTime(colorKeys_);
    sortByTime(alphaKeys_);
}

Color Gradient::evaluate(float t) const {
    Color out = Color::white();
    if (!colorKeys_.empty()) {
        // Blend as Colors with alpha forced to 0 so only rgb is carried.
        const Color rgb = sampleKeys(colorKeys_, t, mode_, [](const GradientColorKey& k) {
            return Color{k.color.r, k.color.g, k.color.b, 0.0f};
        });
        out.r = rgb.r;
        out.g = rgb.g;
        out.b = rgb.b;
    }
    if (!alphaKeys_.empty())
        out.a = sampleKeys(alphaKeys_, t, mode_, [](const GradientAlphaKey& k) { return k.alpha; });
    return out;
}

}  // namespace engine
