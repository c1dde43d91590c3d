#pragma once

namespace engine {

/// The engine's clock, advanced once per frame.
struct Time {
  float deltaTime = 0;          ///< scaled seconds of this frame (the fixed step inside physics steps)
  float unscaledDeltaTime = 0;  ///< real seconds of this frame
  float smoothDeltaTime = 0;    ///< deltaTime smoothed over recent frames
  float fixedDeltaTime = 0.02f; ///< the physics step length
  float maximumDeltaTime = 1.0f / 3.0f;  ///< longer frames are cut to this
  float timeScale = 1;          ///< 0 pauses game time
  double time = 0;              ///< scaled seconds since the start (the current physics step's time inside one)
  double unscaledTime = 0;
  double fixedTime = 0;         ///< time of the latest physics step
  int frameCount = 0;           ///< frames begun so far
  bool inPhysicsStep = false;
};

}  // namespace engine
