#pragma once
// Draws the scene with OpenGL 3.3 core.
//
// One frame (Renderer::draw, called by the frame loop after the after-update steps):
//   1. sync          Screen takes the drawable size; lens flares fade toward
//                    their in-view state (once per frame, seen by the main camera)
//   2. gather        every enabled MeshRenderer: its mesh uploaded if it changed
//                    (whole, or only the dirty vertex range), its world matrix
//                    and bounds; every TextMesh laid out into one glyph buffer
//   3. cameras       those with a target texture first, then the screen ones,
//                    each group in increasing depth. Per camera:
//                      clear by clear flags
//                      opaque queues   front to back, grouped by shader and material
//                      sky             "Sky" skybox material, where nothing was drawn
//                      transparent     back to front (view depth for orthographic
//                                      sort mode, else distance), TextMeshes among them
//                      lens flares     additive, depth-tested
//                      post effects    depth of field, then screen blur, into the target
//   4. canvases      root canvases by sorting order, in screen pixels, batched per
//                    texture and mask scissor
//   5. captures      pending ScreenCapture requests: the frame is drawn again at
//                    factor x size into an offscreen target, read back, written as PNG
//
// Culling: camera culling mask against the object's layer, and the world bounds
// against the view frustum. Lighting: ambient, the brightest enabled directional
// light and up to 8 point or spot lights (nearest to the camera first), fog as
// RenderSettings says; shiny surfaces reflect the global cube maps "_CubeMap"
// (sharp) and "_CubeMapBlur" (diffuse) when they are set.
//
// Parts (engine/renderer/): SceneRenderer draws one camera (with SceneLighting,
// TextMeshBatch, FlareRenderer, PostProcessor), UiRenderer the canvases,
// GpuResources keeps the GPU copies, shader_library holds the GLSL (written once
// for GL 3.3 core and GLES 3.0; only the version header differs).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime/subsystem.h"

namespace engine {

class GlContext;

/// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int stateChanges = 0;  ///< program, material, texture and blend switches
  int cameras = 0;
  int visibleRenderers = 0;  ///< mesh renderers that passed culling, summed over cameras
  int culledRenderers = 0;
  double frameMilliseconds = 0;  ///< CPU time spent in draw(), captures included

  /// One line, e.g. "draw calls 512, triangles 9800, state changes 40, ...".
  std::string toString() const;
};

/// What every frame since the renderer was made cost, in CPU time in draw().
struct RenderRunStats {
  int frames = 0;
  double totalMilliseconds = 0;
  double worstMilliseconds = 0;

  void add(double frameMilliseconds);
  double meanMilliseconds() const { return frames > 0 ? totalMilliseconds / frames : 0.0; }
  /// e.g. "120 frames, frame time mean 4.10 ms, worst 35.20 ms".
  std::string toString() const;
};

class Renderer : public Subsystem {
 public:
  /// Compiles every shader and makes the shared GPU objects on `context`, which
  /// must be current and stay alive (and current) while the renderer is used.
  /// Marks ScreenCapture as served. Null with the reason in `error` on failure.
  static std::unique_ptr<Renderer> create(GlContext& context, std::string& error);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Before the frame's updates: Screen takes the drawable size, so layout,
  /// pointer events and behaviours see this frame's size.
  void beforeUpdate() override;
  /// Draws the current frame into the context's default framebuffer (the caller
  /// swaps buffers), then serves pending screen captures.
  void draw() override;

  /// Costs of the last draw().
  const RenderStats& stats() const { return stats_; }
  /// Frame times of every draw() so far.
  const RenderRunStats& runStats() const { return run_; }
  /// Writes runStats() and the last frame's stats() to the engine log as one
  /// info line.
  void logStats() const;

  struct Impl;

 private:
  Renderer() = default;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
  RenderRunStats run_;
};

}  // namespace engine
