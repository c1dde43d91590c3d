#pragma once
// A headless frame loop that really draws: an offscreen GL context (Mesa's
// llvmpipe in CI), a Renderer stepped by the harness, and pixel probes.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/gl/framebuffer.h"
#include "engine/gl/gl_common.h"
#include "engine/platform/gl_context.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/renderer/renderer.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"

namespace rendertest {

using namespace engine;

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  int sum() const { return r + g + b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    RenderSettings::reset();
    RenderSettings::ambientLight = Color::black();
    Shader::clearGlobals();
    // The canvases lay out before the renderer first reads the context's size.
    Screen::setSize(kSize, kSize);
    std::string error;
    context_ = GlContext::createOffscreen(kSize, kSize, error);
    if (!context_) GTEST_SKIP() << "no offscreen GL context: " << error;
    renderer_ = Renderer::create(*context_, error);
    ASSERT_TRUE(renderer_) << error;
    h.runtime().addSubsystem(*renderer_);
  }

  void TearDown() override {
    // Whatever the scene, drawing it must not have upset GL.
    if (context_) {
      EXPECT_EQ(gl::takeErrors(), "");
    }
    if (renderer_) h.runtime().removeSubsystem(*renderer_);
    renderer_.reset();
    context_.reset();
    Screen::setSize(1920, 1080);
    RenderSettings::reset();
    Shader::clearGlobals();
  }

  /// A camera at `position` looking along +z, clearing to black.
  Camera& camera(Vec3 position = {0, 0, -5}) {
    SceneObject& o = h.scene().createObject("Main Camera");
    o.tag = "MainCamera";
    o.node().setPosition(position);
    auto* c = o.addComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color::black();
    return *c;
  }

  /// An object drawing `mesh` with `material`.
  SceneObject& meshObject(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                          Vec3 position = {}) {
    SceneObject& o = h.scene().createObject(name);
    o.node().setPosition(position);
    o.addComponent<MeshFilter>()->setSharedMesh(std::move(mesh));
    o.addComponent<MeshRenderer>()->setSharedMaterial(std::move(material));
    return o;
  }

  /// A root canvas: one canvas unit is one pixel.
  SceneObject& canvas() {
    SceneObject& o = h.scene().createObject("Canvas");
    o.addComponent<Canvas>();
    return o;
  }
  /// A rect under `parent` stretched between the anchors (fractions of the parent).
  SceneObject& uiRect(SceneObject& parent, const std::string& name, Vec2 anchorMin = {0, 0},
                      Vec2 anchorMax = {1, 1}) {
    SceneObject& o = h.scene().createObject(name, &parent.node());
    auto* r = o.addComponent<UIRect>();
    r->setAnchors(anchorMin, anchorMax);
    r->setSizeDelta({0, 0});
    return o;
  }

  /// Pixel (x, y) from the lower-left of the last drawn frame.
  Rgba pixel(int x, int y) const {
    context_->bindDefaultFramebuffer();
    const auto p = gl::readPixels(x, y, 1, 1);
    return {p[0], p[1], p[2], p[3]};
  }
  Rgba centre() const { return pixel(kSize / 2, kSize / 2); }

  void frame(int n = 1) { h.step(n); }

  Harness h;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace rendertest
