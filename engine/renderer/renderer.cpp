/*
 * Drives a frame from the active cameras to the screen and to pending screenshots. draw updates
 * flares and frees dead GPU records, sorts the cameras, renders those with a target texture, and
 * then lets drawScreen render the rest and the canvases on top. Screenshots reuse drawScreen with
 * a larger offscreen target instead of copying the window. The statistics are shared by reference
 * with the state cache, so a frame's counts gather in one place.
 */
#include "engine/renderer/renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/gl/frame_fence.h"
#include "engine/gl/framebuffer.h"
#include "engine/gl/gl_common.h"
#include "engine/math/rect.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/image_io.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/renderer/render_context.h"
#include "engine/renderer/scene_renderer.h"
#include "engine/renderer/ui_renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"

namespace engine {

using render::DrawTarget;
using render::Viewport;

std::string RenderStats::toString() const {
  return fmt::format(
      "draw calls {}, triangles {}, state changes {}, cameras {}, visible renderers {}, culled renderers {}",
      drawCalls, triangles, stateChanges, cameras, visibleRenderers, culledRenderers);
}

void RenderRunStats::add(double frameMilliseconds) {
  ++frames;
  totalMilliseconds += frameMilliseconds;
  worstMilliseconds = std::max(worstMilliseconds, frameMilliseconds);
}

std::string RenderRunStats::toString() const {
  return fmt::format("{} frame{}, frame time mean {:.2f} ms, worst {:.2f} ms", frames, frames == 1 ? "" : "s",
                     meanMilliseconds(), worstMilliseconds);
}

// The order of the members matters: scene and ui are built from gpu, so gpu has to be declared
// before them, and it is destroyed after them.
struct Renderer::Impl {
  Impl(GlContext& ctx, std::uint32_t id, std::array<std::optional<render::Program>, render::kProgramCount> programs,
       RenderStats& stats)
      : context(ctx),
        gpu(id, std::move(programs), stats),
        scene(gpu),
        ui(gpu.resources, gpu.fonts, gpu.program(render::ProgramKind::Ui), gpu.white.id()) {}

  /// The screen cameras, then the canvases, into `target` (the screen or a capture).
  void drawScreen(const DrawTarget& target, const std::vector<const Camera*>& cameras, RenderStats& stats);
  /// Writes every pending screenshot.
  void serveCaptures(const std::vector<const Camera*>& cameras, RenderStats& stats);

  GlContext& context;
  render::RenderContext gpu;
  render::SceneRenderer scene;
  render::UiRenderer ui;
  render::RenderTarget capture;
  // Kept between frames so that their storage is reused; draw refills both lists each time.
  std::vector<const Camera*> textureCameras;
  std::vector<const Camera*> screenCameras;
  gl::FrameFence inFlight;
};

namespace {

// The camera's rect (fractions of the target) in whole pixels, inside the target.
Viewport viewportOf(const Rect& r, int width, int height) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  // The edges are rounded, not the width, so cameras side by side share a border without gap or
  // overlap. In a target 101 pixels wide, the halves 0..0.5 and 0.5..1 become pixels 0..51 and
  // 51..101. A rect wholly outside is clamped to zero size, and callers skip it.
  const int x0 = std::clamp(static_cast<int>(std::lround(r.xMin() * w)), 0, width);
  const int y0 = std::clamp(static_cast<int>(std::lround(r.yMin() * h)), 0, height);
  const int x1 = std::clamp(static_cast<int>(std::lround(r.xMax() * w)), 0, width);
  const int y1 = std::clamp(static_cast<int>(std::lround(r.yMax() * h)), 0, height);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::uint32_t nextRendererId() {
  // Ids start at 1 and count up, so slots filled by a destroyed renderer do not match its
  // successor.
  static std::uint32_t next = 0;
  return ++next;
}

// Screenshots stay served while any renderer lives, not just the newest.
int& liveRenderers() {
  static int count = 0;
  return count;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::create(GlContext& context, std::string& error) {
  context.makeCurrent();
  // Discards errors left by earlier GL code, so that the check at the end of the setup reports
  // only its own.
  gl::takeErrors();
  std::string why;
  auto programs = render::compilePrograms(why);
  if (!programs) {
    error = "renderer: " + why;
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  // Impl keeps referring to stats_, so that object has to stay at its address; draw clears it by
  // assignment.
  r->impl_ = std::make_unique<Impl>(context, nextRendererId(), std::move(*programs), r->stats_);
  // Streams a mesh lacks read these: white vertex colour, an upward normal.
  glVertexAttrib4f(render::kAttrColor, 1, 1, 1, 1);
  // These values belong to the context and not to a vertex array, so setting them once serves each
  // mesh that has the array disabled.
  glVertexAttrib3f(render::kAttrNormal, 0, 1, 0);
  glVertexAttrib2f(render::kAttrUv, 0, 0);
  if (const std::string failed = gl::takeErrors(); !failed.empty()) {
    error = "renderer: GL errors while setting up: " + failed;
    return nullptr;
  }
  ++liveRenderers();
  ScreenCapture::setServed(true);
  return r;
}

Renderer::~Renderer() {
  if (impl_ && --liveRenderers() == 0) ScreenCapture::setServed(false);
}

void Renderer::beforeUpdate() { Screen::setSize(impl_->context.width(), impl_->context.height()); }

void Renderer::draw() {
  const auto start = std::chrono::steady_clock::now();
  stats_ = {};
  Impl& im = *impl_;
  // GL calls made outside the cache since the last frame may have changed the state, so nothing
  // remembered is relied on.
  im.gpu.state.forget();
  // Repeated from beforeUpdate, so a resize in between is taken into account.
  Screen::setSize(im.context.width(), im.context.height());

  const Camera* main = Camera::main();
  // Runs once per frame and not per camera, or flares would fade faster with more cameras.
  // Unscaled time keeps the fade independent of the time scale. Without a main camera the step is
  // zero, so the flares hold their visibility.
  render::FlareRenderer::updateVisibility(main ? main->runtime().time().unscaledDeltaTime : 0.0f);
  // Has to come before the drawing, which fetches record pointers that this call could free.
  im.gpu.resources.collectGarbage();
  im.scene.prepareFrame();

  im.textureCameras.clear();
  im.screenCameras.clear();
  for (const Camera* c : Camera::allCameras()) {
    if (!c->isActiveAndEnabled()) continue;
    (c->targetTexture ? im.textureCameras : im.screenCameras).push_back(c);
  }
  auto byDepth = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
  // The stable sort keeps cameras of equal depth in the order they were listed, so their layering
  // does not flicker between frames.
  std::stable_sort(im.textureCameras.begin(), im.textureCameras.end(), byDepth);
  std::stable_sort(im.screenCameras.begin(), im.screenCameras.end(), byDepth);
  // Counts the active cameras, including one that is skipped below for an empty viewport.
  stats_.cameras = static_cast<int>(im.textureCameras.size() + im.screenCameras.size());

  // These go first so that objects seen by the screen cameras can show this frame's image and not
  // the last one.
  for (const Camera* c : im.textureCameras) {
    render::GpuTexture* g = im.gpu.resources.texture(c->targetTexture);
    // There is no target when the driver refused one of that size; the camera is then left out for
    // this frame.
    if (!g || !g->target) continue;
    const DrawTarget target{g->target->fbo(), g->target->width(), g->target->height()};
    const Viewport vp = viewportOf(c->rect, target.width, target.height);
    if (vp.width > 0 && vp.height > 0) im.scene.drawCamera(*c, target, vp, stats_);
  }
  im.drawScreen({im.context.defaultFramebuffer(), im.context.width(), im.context.height()}, im.screenCameras, stats_);
  // Runs after the window is drawn and adds to the same statistics, so a frame with screenshots
  // reports more draw calls and a longer time.
  im.serveCaptures(im.screenCameras, stats_);

  im.context.bindDefaultFramebuffer();
  im.gpu.state.forget();
  im.inFlight.endFrame();
  stats_.frameMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run_.add(stats_.frameMilliseconds);
}

void Renderer::Impl::drawScreen(const DrawTarget& target, const std::vector<const Camera*>& cameras,
                                RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glViewport(0, 0, target.width, target.height);
  // glClear obeys both the scissor box and the depth mask, so the first is switched off and the
  // second on; otherwise part of the old image or the old depth could survive.
  glDisable(GL_SCISSOR_TEST);
  gpu.state.setDepthWrite(true);
  // The whole target turns opaque black, which is what shows where no camera's viewport reaches.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const Camera* c : cameras) {
    const Viewport vp = viewportOf(c->rect, target.width, target.height);
    if (vp.width > 0 && vp.height > 0) scene.drawCamera(*c, target, vp, stats);
  }
  // Drawing a camera can leave another framebuffer bound, for instance one used by its effects, so
  // the target is bound again for the canvases.
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  ui.draw(target.width, target.height, stats);
  // The canvas pass sets its own state behind the cache's back.
  gpu.state.forget();
}

void Renderer::Impl::serveCaptures(const std::vector<const Camera*>& cameras, RenderStats& stats) {
  if (ScreenCapture::pendingCaptures().empty()) return;
  // The requests are taken before markAllDone. One that fails below is only logged and is not
  // queued again.
  const std::vector<CaptureRequest> requests = ScreenCapture::pendingCaptures();
  ScreenCapture::markAllDone();
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  // The capture target is made of textures, so the texture limit counts as well; the smaller of
  // the two decides.
  maxSize = std::min(maxSize, maxTexture);
  for (const CaptureRequest& req : requests) {
    const int factor = std::max(req.sizeFactor, 1);
    // Computed in 64 bits, because a width of 3840 with a factor of 1000000 gives 3840000000,
    // beyond what an int holds. The comparison with maxSize then makes the later casts to int fit.
    const long long w = static_cast<long long>(context.width()) * factor;
    const long long h = static_cast<long long>(context.height()) * factor;
    if (w > maxSize || h > maxSize) {
      Log::warningf("screen capture {} not taken: {}x{} is larger than this GPU draws ({})", req.file.string(), w, h,
                    maxSize);
      continue;
    }
    if (!capture.ensure(static_cast<int>(w), static_cast<int>(h))) {
      Log::warningf("screen capture {} not taken: no {}x{} target", req.file.string(), w, h);
      continue;
    }
    const DrawTarget target{capture.fbo(), capture.width(), capture.height()};
    // Renders the cameras and canvases again at the capture size: a factor of 2 on a 1280x720
    // window draws 2560x1440 with real detail, not an enlarged copy. Cameras with a target texture
    // are not run again, so their images keep their own resolution.
    drawScreen(target, cameras, stats);
    glBindFramebuffer(GL_FRAMEBUFFER, capture.fbo());
    std::vector<std::uint8_t> pixels = gl::readPixels(0, 0, target.width, target.height);
    // A screenshot is opaque whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    std::string error;
    if (!writePng(req.file, target.width, target.height, pixels, error))
      Log::errorf("screen capture {} not written: {}", req.file.string(), error);
    else
      Log::infof("screen capture written: {} ({}x{})", req.file.string(), target.width, target.height);
  }
  capture.release();  // a large factor makes a large target: keep it only while needed
}

// The first part covers the frames drawn so far, the second only the latest one.
void Renderer::logStats() const {
  Log::infof("renderer: {} (CPU time in draw, screenshots included); last frame: {}", run_.toString(),
             stats_.toString());
}

}  // namespace engine
