/*
 * Turns the enabled mesh renderers and text meshes into sorted draw lists and draws them for one
 * camera at a time. prepareFrame runs once per frame and stores matrices, bounds and GPU meshes
 * that every drawCamera call of that frame reuses. drawCamera picks and clears the framebuffer,
 * drawScene culls, sorts and issues the passes, and post effects finish the image if a scratch
 * target was used. List items refer to prepared meshes and text runs by index, so neither list may
 * change between preparing and drawing. The pass counter and the remembered material decide which
 * uniforms are uploaded again.
 */
#include "engine/renderer/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_object.h"

namespace engine::render {

namespace {

static_assert(sizeof(Vec4) == 16, "point light arrays upload as packed vec4s");

// Text runs are drawn with identity matrices, since their vertices are already in world space.
constexpr float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

/// The six planes of the view volume, pointing inward (Gribb and Hartmann).
struct Frustum {
  std::array<Vec4, 6> planes;
  // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
  // minus another row. An orthographic view 10 units to each side, for example, gives the left
  // plane (0.1, 0, 0, 1).
  explicit Frustum(const Mat4& viewProj) {
    const Vec4 r0 = viewProj.row(0), r1 = viewProj.row(1), r2 = viewProj.row(2), r3 = viewProj.row(3);
    auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s}; };
    planes = {add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1), add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
  }
  // Rejects a box only when it lies wholly behind one plane; a box outside near a corner may still
  // pass and is merely clipped later. With the plane (0.1, 0, 0, 1), a box at x = -12 with extent
  // 1 gives d = -0.2 and r = 0.1 and is rejected, while extent 3 gives r = 0.3 and passes. The
  // planes need no normalising, because d and r scale alike.
  bool sees(const Bounds& b) const {
    for (const Vec4& p : planes) {
      const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
      const float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
      if (d + r < 0) return false;
    }
    return true;
  }
};

// One shared instance keeps a stable address, so submeshes without a material sort together and
// share one material bind.
const Material& defaultMaterial() {
  static const Material m("Standard");
  return m;
}

// Programs that only make sense as full-screen or sprite passes draw meshes unlit.
ProgramKind meshProgram(const Material& m) {
  const ProgramKind k = programForShader(m.shader());
  return k == ProgramKind::Sky || k == ProgramKind::LensFlare ? ProgramKind::Unlit : k;
}

bool doubleSided(ProgramKind k) { return k == ProgramKind::Unlit || k == ProgramKind::Text; }

// Linear search by property id; null means the material does not set the property.
template <class List>
const auto* findProperty(const List& list, int id) {
  for (const auto& p : list)
    if (p.id == id) return &p;
  // The cast gives both returns the same deduced type. front() is not evaluated here, so an empty
  // list is fine.
  return static_cast<decltype(&list.front())>(nullptr);
}

}  // namespace

void SceneRenderer::prepareFrame() {
  prepared_.clear();
  for (const MeshRenderer* r : MeshRenderer::all()) {
    if (!r->isActiveAndEnabled()) continue;
    const auto* filter = r->object().getComponent<MeshFilter>();
    if (!filter) continue;
    const std::shared_ptr<Mesh> mesh = filter->sharedMesh();
    if (!mesh) continue;
    // Vertices edited in place may have grown the shape past the bounds culling reads.
    if (!mesh->dirty().all && mesh->dirty().count > 0) mesh->recalculateBounds();
    GpuMesh* g = context_.resources.mesh(*mesh, mesh);
    if (!g) continue;
    Prepared p{};
    p.renderer = r;
    p.mesh = g;
    // A raw pointer that does not keep the mesh alive: the mesh must outlive the last drawCamera
    // call of the frame.
    p.cpu = mesh.get();
    p.model = r->node().localToWorld();
    const Mat4 inv = inverseAffine(p.model);
    // Stores the transpose of the inverse, which keeps normals perpendicular to surfaces under
    // uneven scale. A scale of 2 along x, for example, multiplies the normal's x by 0.5.
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row) p.normalMatrix[c * 3 + row] = inv.m[row * 4 + c];
    const Mat4& m = p.model;
    // Determinant of the upper 3x3 part. A scale of (-1, 1, 1) gives -1: the transform mirrors the
    // mesh and reverses its triangle winding, so the draws must cull the other side.
    const float det = m.m[0] * (m.m[5] * m.m[10] - m.m[9] * m.m[6]) - m.m[4] * (m.m[1] * m.m[10] - m.m[9] * m.m[2]) +
                      m.m[8] * (m.m[1] * m.m[6] - m.m[5] * m.m[2]);
    p.mirrored = det < 0;
    p.bounds = transformBounds(p.model, mesh->bounds());
    p.layer = r->object().layer();
    p.subMeshCount = mesh->subMeshCount();
    prepared_.push_back(p);
  }
  texts_.prepare(context_.fonts);
}

void SceneRenderer::drawCamera(const Camera& camera, const DrawTarget& target, const Viewport& viewport,
                               RenderStats& stats) {
  const PostProcessor::Effects effects = PostProcessor::effectsOf(camera);
  // With a scratch image the scene is drawn at its origin, and finish() later places the result in
  // the camera's viewport. Without one the scene goes straight to the target and finish() is
  // skipped.
  RenderTarget* scratch = effects.any() ? post_.scene(viewport.width, viewport.height) : nullptr;
  Viewport local = viewport;
  if (scratch) {
    local = {0, 0, viewport.width, viewport.height};
    if (camera.clearFlags == CameraClearFlags::Depth || camera.clearFlags == CameraClearFlags::Nothing) {
      // The effects read the scratch image: start it from what the target holds.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratch->fbo());
      glBlitFramebuffer(viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height, 0, 0,
                        local.width, local.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Binds both the read and the draw framebuffer again, as the copy above may have left them on
    // different ones.
    glBindFramebuffer(GL_FRAMEBUFFER, scratch->fbo());
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  }
  glViewport(local.x, local.y, local.width, local.height);

  GLbitfield clear = 0;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
    // Skybox clears the colour too, so the background shows when drawSky finds no usable sky
    // material.
    case CameraClearFlags::SolidColor: clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT; break;
    case CameraClearFlags::Depth: clear = GL_DEPTH_BUFFER_BIT; break;
    case CameraClearFlags::Nothing: break;
  }
  if (clear) {
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // glClear obeys the depth write mask, and an earlier transparent pass leaves it off; the depth
    // would then stay uncleared.
    context_.state.setDepthWrite(true);
    // glClear ignores the viewport but obeys the scissor, which keeps the clear from wiping other
    // cameras' areas of the same target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(local.x, local.y, local.width, local.height);
    glClear(clear);
    glDisable(GL_SCISSOR_TEST);
  }
  drawScene(camera, local, stats);
  if (scratch) post_.finish(context_, camera, effects, target, viewport, stats);
}

void SceneRenderer::drawScene(const Camera& camera, const Viewport& viewport, RenderStats& stats) {
  // A new pass number makes every program's stamp stale, so each one loads this camera's uniforms
  // on first use.
  ++context_.passCounter;
  // Forgetting the last material forces a fresh upload, so edits made to it since the previous
  // pass take effect.
  boundMaterial_ = nullptr;
  boundMaterialProgram_ = nullptr;
  viewProj_ = camera.projectionMatrix() * camera.viewMatrix();
  eye_ = camera.node().position();
  lighting_ = SceneLighting::gather(camera);
  bindEnvironment(context_, lighting_);

  const Frustum frustum(viewProj_);
  const int mask = camera.cullingMask;
  // Depth along the view suits orthographic cameras, where sideways offset does not change what
  // covers what. For an offset of (3, 0, 4) and forward (0, 0, 1) the depth is 4, while the
  // distance is 5.
  const bool alongView = camera.transparencySortMode == TransparencySortMode::Orthographic ||
                         (camera.transparencySortMode == TransparencySortMode::Default && camera.orthographic);
  const Vec3 forward = camera.node().forward();
  auto distanceOf = [&](const Bounds& b) {
    const Vec3 d = b.center - eye_;
    return alongView ? dot(d, forward) : std::sqrt(dot(d, d));
  };
  // Layer 5 tests bit 5 of the mask; `& 31` keeps the shift within the width of an int.
  auto seen = [&](int layer) { return ((mask >> (layer & 31)) & 1) != 0; };

  opaque_.clear();
  transparent_.clear();
  for (std::size_t i = 0; i < prepared_.size(); ++i) {
    const Prepared& p = prepared_[i];
    if (!seen(p.layer)) continue;
    if (!frustum.sees(p.bounds)) {
      ++stats.culledRenderers;
      continue;
    }
    ++stats.visibleRenderers;
    const float distance = distanceOf(p.bounds);
    // Culling is decided once per renderer, but each submesh becomes its own item because
    // materials may differ in queue and transparency.
    for (int s = 0; s < p.subMeshCount; ++s) {
      const Material* m = p.renderer->materialForSubMesh(s);
      if (!m) m = &defaultMaterial();
      const Item item{m->renderQueue(), p.renderer->sortingOrder, static_cast<int>(meshProgram(*m)), m, distance,
                      static_cast<int>(i), s};
      (m->isTransparent() ? transparent_ : opaque_).push_back(item);
    }
  }
  const auto& runs = texts_.runs();
  for (std::size_t j = 0; j < runs.size(); ++j) {
    if (!seen(runs[j].layer) || !frustum.sees(runs[j].bounds)) continue;
    // prepared = -1 marks a text run, and sub then holds the run index instead of a submesh. There
    // is no material, so drawItems must branch before reading one.
    transparent_.push_back({RenderQueue::Transparent, 0, static_cast<int>(ProgramKind::Text), nullptr,
                            distanceOf(runs[j].bounds), -1, static_cast<int>(j)});
  }

  // Queue and sorting order come first as they are explicit choices. Comparing material addresses
  // has no meaning beyond grouping equal ones, and distance orders items front to back only within
  // such a group.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.material != b.material) return a.material < b.material;
    return a.distance < b.distance;
  });
  // Blending needs far items first. The stable sort keeps items at equal distance in gathering
  // order, meshes before texts, so they do not swap places at random.
  std::stable_sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.distance > b.distance;
  });

  glEnable(GL_DEPTH_TEST);
  // Opaque meshes are drawn twice, first for depth and then for colour. GL_LESS would reject the
  // second draw, whose depth equals what is already stored.
  glDepthFunc(GL_LEQUAL);
  drawDepth(opaque_);
  drawItems(opaque_, false, stats);
  // The sky comes after the opaque meshes, so their depth can hide it, and before the transparent
  // items, which must blend over it.
  if (camera.clearFlags == CameraClearFlags::Skybox) drawSky(camera, stats);
  drawItems(transparent_, true, stats);
  flares_.draw(context_, camera, viewProj_,
               viewport.height > 0 ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height) : 1.0f,
               stats);
  // Leaves no vertex array bound, so a later index buffer binding cannot alter the last mesh's.
  glBindVertexArray(0);
}

// Fills the depth buffer with the opaque items before any of them is shaded, so hidden fragments
// fail the depth test in drawItems. It skips the same submeshes as drawItems; otherwise depth
// could be left where no colour follows.
void SceneRenderer::drawDepth(const std::vector<Item>& items) {
  if (items.empty()) return;
  GlStateCache& state = context_.state;
  Program& p = context_.program(ProgramKind::DepthOnly);
  state.useProgram(p);
  state.setBlend(BlendMode::Opaque);
  state.setDepthWrite(true);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj_.m);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  for (const Item& item : items) {
    const Prepared& pr = prepared_[static_cast<std::size_t>(item.prepared)];
    const SubMesh sm = pr.cpu->subMesh(item.sub);
    // The range must fit the uploaded index buffer: a first index of 30 with 12 indices needs at
    // least 42.
    if (sm.indexCount <= 0 || sm.firstIndex < 0 || sm.firstIndex + sm.indexCount > pr.mesh->indexCount) continue;
    const auto kind = static_cast<ProgramKind>(item.kind);
    // Must match the culling in drawItems: a face written to depth but not to colour would leave a
    // hole in the image.
    state.setCull(doubleSided(kind) ? CullMode::None : (pr.mirrored ? CullMode::BackMirrored : CullMode::Back));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, pr.model.m);
    // The offset is in bytes, so first index 30 becomes 120 with 4-byte indices.
    pr.mesh->vao.drawIndexed(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                             static_cast<std::size_t>(sm.firstIndex) * sizeof(int));
  }
  // Colour writes must come back on, or the passes that follow, and later colour clears, would
  // change nothing.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void SceneRenderer::drawItems(const std::vector<Item>& items, bool transparent, RenderStats& stats) {
  GlStateCache& state = context_.state;
  state.setBlend(transparent ? BlendMode::Alpha : BlendMode::Opaque);
  // Transparent items are still tested against opaque depth but do not write their own, so they
  // cannot cut out one another.
  state.setDepthWrite(!transparent);
  for (const Item& item : items) {
    const auto kind = static_cast<ProgramKind>(item.kind);
    Program& p = context_.program(kind);
    state.useProgram(p);
    // Has to follow useProgram, since the uniforms go to the current program.
    loadPassUniforms(p, context_.passCounter, viewProj_.m, eye_, lighting_);
    if (item.prepared < 0) {
      const TextMeshBatch::Run& run = texts_.runs()[static_cast<std::size_t>(item.sub)];
      state.setCull(CullMode::None);
      state.setBlend(BlendMode::Alpha);
      state.setDepthWrite(false);
      glUniformMatrix4fv(p.model, 1, GL_FALSE, Mat4::identity().m);
      glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, kIdentity3);
      glUniform4f(p.tint, run.color.r, run.color.g, run.color.b, run.color.a);
      state.bindTexture2D(kUnitMain, run.texture);
      texts_.draw(run);
      // The run replaced the main texture and the tint, so the next mesh must bind its material
      // again even if it is the one used before the text.
      boundMaterial_ = nullptr;
      ++stats.drawCalls;
      stats.triangles += run.count / 3;
      continue;
    }
    const Prepared& pr = prepared_[static_cast<std::size_t>(item.prepared)];
    const SubMesh sm = pr.cpu->subMesh(item.sub);
    if (sm.indexCount <= 0 || sm.firstIndex < 0 || sm.firstIndex + sm.indexCount > pr.mesh->indexCount) continue;
    // Both are compared because uniforms belong to a program: the same material under another
    // program needs its own upload.
    if (item.material != boundMaterial_ || &p != boundMaterialProgram_) bindMaterial(p, *item.material);
    state.setCull(doubleSided(kind) ? CullMode::None : (pr.mirrored ? CullMode::BackMirrored : CullMode::Back));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, pr.model.m);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, pr.normalMatrix);
    pr.mesh->vao.drawIndexed(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                             static_cast<std::size_t>(sm.firstIndex) * sizeof(int));
    ++stats.drawCalls;
    stats.triangles += sm.indexCount / 3;
  }
}

// Uploads the material's values to `p`, which must already be current, and remembers the pair so
// that drawItems can skip repeats.
void SceneRenderer::bindMaterial(Program& p, const Material& m) {
  static const int emissionKeyword = Shader::propertyToID("_EMISSION");
  static const int emissionColor = Shader::propertyToID("_EmissionColor");
  boundMaterial_ = &m;
  boundMaterialProgram_ = &p;
  ++context_.state.stats().stateChanges;

  // Every listed uniform is written, with its fallback when the material lacks the property;
  // otherwise the previous material's value would remain in the program.
  for (const MaterialUniform& u : p.materialUniforms) {
    if (u.isFloat) {
      const auto* f = findProperty(m.floats(), u.propertyId);
      glUniform1f(u.location, f ? f->value : u.fallback.x);
      continue;
    }
    // A colour wins over a vector stored under the same id.
    Vec4 v = u.fallback;
    if (const auto* c = findProperty(m.colors(), u.propertyId))
      v = {c->value.r, c->value.g, c->value.b, c->value.a};
    else if (const auto* vec = findProperty(m.vectors(), u.propertyId))
      v = vec->value;
    glUniform4f(u.location, v.x, v.y, v.z, v.w);
  }

  // White replaces a missing, cube or unavailable texture, so nothing from the previous material
  // stays bound. Tiling and offset are still taken from the slot: scale (2, 2) with offset (0.5,
  // 0) gives (2, 2, 0.5, 0).
  GLuint texture = context_.white.id();
  Vec4 st{1, 1, 0, 0};
  if (const auto* slot = findProperty(m.textures(), Material::kMainTex)) {
    st = {slot->value.scale.x, slot->value.scale.y, slot->value.offset.x, slot->value.offset.y};
    if (slot->value.texture && slot->value.texture->kind() != TextureBase::Kind::Cube)
      if (GpuTexture* g = context_.resources.texture(slot->value.texture)) texture = g->id();
  }
  context_.state.bindTexture2D(kUnitMain, texture);
  glUniform4f(p.mainTexST, st.x, st.y, st.z, st.w);

  // A negative location means the program has no emission uniform. Where there is one, the colour
  // counts only while the _EMISSION keyword is on; otherwise black is sent.
  if (p.emission >= 0) {
    const auto& keywords = m.keywordIds();
    const bool glowing = std::find(keywords.begin(), keywords.end(), emissionKeyword) != keywords.end();
    const Color e = glowing ? m.getColor(emissionColor) : Color::black();
    glUniform3f(p.emission, e.r, e.g, e.b);
  }
}

void SceneRenderer::drawSky(const Camera& camera, RenderStats& stats) {
  const Material* sky = RenderSettings::skybox.get();
  // A skybox material with any other shader draws nothing, and the cleared background remains.
  if (!sky || programForShader(sky->shader()) != ProgramKind::Sky) return;
  GlStateCache& state = context_.state;
  Program& p = context_.program(ProgramKind::Sky);
  state.useProgram(p);
  Mat4 rotationOnly = camera.viewMatrix();
  // Elements 12 to 14 hold the view's translation. Without it the sky turns with the camera but
  // does not shift as the camera moves.
  rotationOnly.m[12] = rotationOnly.m[13] = rotationOnly.m[14] = 0;
  const Mat4 inv = inverse(camera.projectionMatrix() * rotationOnly);
  glUniformMatrix4fv(p.invViewRotProj, 1, GL_FALSE, inv.m);
  // lightDir is the way the light travels, so its negative points at the sun. Without a
  // directional light a fixed upward direction is used.
  const Vec3 toSun = lighting_.hasSun ? lighting_.lightDir * -1.0f : normalize(Vec3{0.3f, 0.6f, 0.5f});
  glUniform3f(p.sunDir, toSun.x, toSun.y, toSun.z);
  glUniform3f(p.sunColor, lighting_.lightColor.x, lighting_.lightColor.y, lighting_.lightColor.z);
  // Also replaces the remembered material, so the first transparent mesh binds its own again.
  bindMaterial(p, *sky);
  state.setBlend(BlendMode::Opaque);
  state.setDepthWrite(false);
  state.setCull(CullMode::None);
  // The three vertices use no vertex buffer, but the core profile still requires a bound vertex
  // array for a draw.
  context_.emptyVao.bind();
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;
}

}  // namespace engine::render
