/*
 * Lets an object draw a mesh with its own or shared assets. MeshFilter and MeshRenderer store one
 * pointer per mesh or material slot plus an owned flag; asking for the private version replaces a
 * shared pointer with a copy and sets the flag, while assigning a shared asset clears it. Enabled
 * renderers are also kept in a list, which all() exposes.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/render_registry.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace {
// Built on first use, so it does not depend on the order in which static objects of different
// files are initialised.
detail::LiveList<MeshRenderer>& renderers() {
  static detail::LiveList<MeshRenderer> list;
  return list;
}
}  // namespace

// ---- MeshFilter ----

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  owned_ = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  // Copies once; later calls return the same mesh. From then on sharedMesh() returns the copy too,
  // since both read mesh_.
  if (mesh_ && !owned_) {
    auto copy = std::make_shared<Mesh>(*mesh_);
    copy->gpu = nullptr;  // the copy has no GPU buffers yet
    copy->gpuId = 0;
    // The source may already have been uploaded and marked clean, and the copy inherits that
    // state. This makes the renderer upload the copy in full.
    copy->markChanged();
    mesh_ = std::move(copy);
    owned_ = true;
  }
  return mesh_;
}

// ---- MeshRenderer ----

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return slots_.empty() ? nullptr : slots_.front().material;
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  if (slots_.empty())
    slots_.push_back({std::move(m), false});
  else
    slots_.front() = {std::move(m), false};
}

std::vector<std::shared_ptr<Material>> MeshRenderer::sharedMaterials() const {
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(slots_.size());
  for (const Slot& s : slots_) out.push_back(s.material);
  return out;
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
  slots_.clear();
  for (auto& m : list) slots_.push_back({std::move(m), false});
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (slots_.empty()) slots_.push_back({std::make_shared<Material>(), true});
  Slot& s = slots_.front();
  if (!s.owned) {
    s.material = s.material ? s.material->clone() : std::make_shared<Material>();
    // The suffix is added once only, so cloning a material already called "Paint (Instance)" does
    // not lengthen its name.
    if (!s.material->name.empty() && !s.material->name.ends_with(" (Instance)")) s.material->name += " (Instance)";
    s.owned = true;
  }
  return s.material;
}

// Marks `m` as owned without cloning it, so material() later hands back this very object, and
// edits reach anyone else who holds it.
void MeshRenderer::setMaterial(std::shared_ptr<Material> m) {
  if (slots_.empty())
    slots_.push_back({std::move(m), true});
  else
    slots_.front() = {std::move(m), true};
}

// Unlike material(), this adds no default material: with no slots the result is empty.
std::vector<std::shared_ptr<Material>> MeshRenderer::materials() {
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(slots_.size());
  for (Slot& s : slots_) {
    if (!s.owned) {
      s.material = s.material ? s.material->clone() : std::make_shared<Material>();
      if (!s.material->name.empty() && !s.material->name.ends_with(" (Instance)")) s.material->name += " (Instance)";
      s.owned = true;
    }
    out.push_back(s.material);
  }
  return out;
}

bool MeshRenderer::hasPrivateMaterial(int slot) const {
  return slot >= 0 && static_cast<std::size_t>(slot) < slots_.size() && slots_[static_cast<std::size_t>(slot)].owned;
}

Material* MeshRenderer::materialForSubMesh(int i) const {
  if (slots_.empty() || i < 0) return nullptr;
  // Clamps to the last slot: with 2 slots, sub-mesh 5 uses slot 1. The test above keeps size() - 1
  // from wrapping and a negative i from turning into a huge index.
  const std::size_t k = std::min(static_cast<std::size_t>(i), slots_.size() - 1);
  return slots_[k].material.get();
}

Mesh* MeshRenderer::mesh() const {
  const MeshFilter* f = object().getComponent<MeshFilter>();
  return f ? f->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = mesh();
  if (!m) return {node().position(), Vec3::zero()};
  // Uses the mesh's stored bounds, so after a deformation they are only as fresh as the last
  // recalculateBounds().
  return transformBounds(node().localToWorld(), m->bounds());
}

const std::vector<MeshRenderer*>& MeshRenderer::all() { return renderers().items(); }

// Removing here as well keeps a dangling pointer out of the list if the renderer is destroyed
// while enabled.
MeshRenderer::~MeshRenderer() { renderers().remove(this); }
void MeshRenderer::OnEnable() { renderers().add(this); }
void MeshRenderer::OnDisable() { renderers().remove(this); }

}  // namespace engine
