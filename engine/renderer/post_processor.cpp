/*
 * Runs a camera's depth of field and blur as a chain of full-screen passes. The camera must first
 * have drawn into the target that scene() returns; finish then builds a list of steps, feeds each
 * one the previous result, and sends the last to the real target. The intermediate images swap
 * between two scratch targets.
 */
#include "engine/renderer/post_processor.h"

#include <algorithm>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/post_effects.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_object.h"

namespace engine::render {

PostProcessor::Effects PostProcessor::effectsOf(const Camera& camera) {
  Effects e;
  const SceneObject& o = camera.object();
  if (const auto* d = o.getComponent<DepthOfField>(); d && d->isActiveAndEnabled()) e.depthOfField = d;
  if (const auto* b = o.getComponent<ScreenBlur>(); b && b->isActiveAndEnabled()) e.blur = b;
  return e;
}

RenderTarget* PostProcessor::scene(int width, int height) {
  return scene_.ensure(width, height) ? &scene_ : nullptr;
}

// The caller selects the program and sets its uniforms first; this binds the source and
// destination and draws one triangle. destFbo stays bound afterwards.
void PostProcessor::pass(RenderContext& context, GLuint source, GLuint destFbo, const Viewport& dest,
                         RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, destFbo);
  glViewport(dest.x, dest.y, dest.width, dest.height);
  context.state.bindTexture2D(kUnitMain, source);
  context.emptyVao.bind();
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;
}

void PostProcessor::finish(RenderContext& context, const Camera& camera, const Effects& effects,
                           const DrawTarget& target, const Viewport& viewport, RenderStats& stats) {
  const int w = scene_.width(), h = scene_.height();
  GlStateCache& state = context.state;
  state.setBlend(BlendMode::Opaque);
  state.setDepthWrite(false);
  state.setCull(CullMode::None);
  // GlStateCache does not track the depth test, so it is switched directly here and must be
  // enabled again before returning.
  glDisable(GL_DEPTH_TEST);

  // Each step reads the previous one's output; the last writes the viewport.
  enum class Step { DepthOfField, BlurX, BlurY };
  // Depth of field with two blur iterations makes five steps: depth of field to ping_, X to pong_,
  // Y to ping_, X to pong_, and Y to the viewport.
  std::vector<Step> steps;
  if (effects.depthOfField) steps.push_back(Step::DepthOfField);
  if (effects.blur)
    for (int i = 0; i < std::max(effects.blur->iterations, 1); ++i) {
      steps.push_back(Step::BlurX);
      steps.push_back(Step::BlurY);
    }
  // A single step reads the scene and writes the real target, so it needs no scratch memory.
  const bool ok = !steps.empty() && (steps.size() == 1 || (ping_.ensure(w, h) && pong_.ensure(w, h)));

  GLuint source = scene_.color();
  const Viewport whole{0, 0, w, h};
  for (std::size_t i = 0; ok && i < steps.size(); ++i) {
    const bool last = i + 1 == steps.size();
    // Alternating keeps a pass from sampling the texture it is drawing to, which GL leaves
    // undefined.
    RenderTarget& scratch = i % 2 == 0 ? ping_ : pong_;
    const GLuint fbo = last ? target.fbo : scratch.fbo();
    const Viewport& dest = last ? viewport : whole;
    if (steps[i] == Step::DepthOfField) {
      const DepthOfField& d = *effects.depthOfField;
      Program& p = context.program(ProgramKind::DepthOfField);
      state.useProgram(p);
      // maxBlur is a percentage: 2 reaches the shader as 0.02.
      glUniform4f(p.focus, d.focalDistance, std::max(d.focalRange, 0.0f), std::clamp(d.aperture, 0.0f, 1.0f),
                  std::max(d.maxBlur, 0.0f) * 0.01f);
      glUniform2f(p.clipPlanes, camera.nearClipPlane, camera.farClipPlane);
      glUniform1i(p.orthographic, camera.orthographic ? 1 : 0);
      glUniform2f(p.texelStep, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
      // Depth comes from the scene target, because the full-screen passes write none into the
      // scratch ones.
      state.bindTexture2D(kUnitDepth, scene_.depth());
    } else {
      Program& p = context.program(ProgramKind::Blur);
      state.useProgram(p);
      // The kernel reaches four taps out: space them so it spans the radius.
      const float tap = std::max(effects.blur->strength, 0.0f) * 0.01f * static_cast<float>(h) / 4.0f;
      // Dividing by the width or the height turns the same pixel distance into texture coordinates
      // on either axis, so the blur is equally wide both ways. Strength 2 at a height of 1080
      // spans 21.6 pixels, or 5.4 per tap.
      if (steps[i] == Step::BlurX)
        glUniform2f(p.texelStep, tap / static_cast<float>(w), 0.0f);
      else
        glUniform2f(p.texelStep, 0.0f, tap / static_cast<float>(h));
    }
    pass(context, source, fbo, dest, stats);
    source = scratch.color();
  }
  if (!ok) {  // no scratch targets: show the image without the effects
    state.useProgram(context.program(ProgramKind::Blit));
    pass(context, scene_.color(), target.fbo, viewport, stats);
  }
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine::render
