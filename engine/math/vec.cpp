#include "engine/math/vec.h"

#include <algorithm>

namespace engine {

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // Same spring as mathf::smoothDamp, run on the whole vector so the speed
    // cap and the overshoot stop act along the line to the target.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 originalTarget = target;
    Vec3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float sq = lengthSquared(change);
    if (sq > maxChange * maxChange) change *= maxChange / std::sqrt(sq);
    target = current - change;
    Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;
    if (dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vec3::zero();
    }
    return output;
}

}  // namespace engine
