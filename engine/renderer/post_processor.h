#pragma once
// A camera's full-screen effects: its image is drawn into a scratch target
// (colour and depth textures), then depth of field and the screen blur run,
// each only while its behaviour is active and enabled, and the result lands
// in the camera's viewport of the real target.

#include "engine/renderer/gpu_resources.h"
#include "engine/renderer/render_context.h"

namespace engine {
class Camera;
class DepthOfField;
class ScreenBlur;
struct RenderStats;
}  // namespace engine

namespace engine::render {

class PostProcessor {
 public:
  /// The effects a camera has switched on.
  struct Effects {
    const DepthOfField* depthOfField = nullptr;
    const ScreenBlur* blur = nullptr;
    bool any() const { return depthOfField || blur; }
  };
  static Effects effectsOf(const Camera& camera);

  /// The target the camera draws its image into, at the viewport's size.
  /// Null when the driver refuses one (the camera then draws directly).
  RenderTarget* scene(int width, int height);

  /// Runs the effects over scene() and writes the result into `viewport` of `target`.
  void finish(RenderContext& context, const Camera& camera, const Effects& effects, const DrawTarget& target,
              const Viewport& viewport, RenderStats& stats);

 private:
  /// One full-screen pass of `program` reading `source` into `dest`.
  void pass(RenderContext& context, GLuint source, GLuint destFbo, const Viewport& dest, RenderStats& stats);

  RenderTarget scene_;
  RenderTarget ping_;
  RenderTarget pong_;
};

}  // namespace engine::render
