#pragma once
// 3D models from glTF 2.0 files: their meshes, materials and node tree, and
// building scene objects from them.
//
// glTF is right-handed; the engine is left-handed. On import x is mirrored
// (the asset's front stays +z, its right becomes +x), triangle winding is
// reversed to stay clockwise-front, and v of texture coordinates is flipped
// to the engine's lower-left uv origin. Export undoes all three.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

class Scene;
class SceneObject;
class Node;

/// One node of a model's tree.
struct ModelNode {
  std::string name;
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
  int mesh = -1;              // into ModelData::meshes, or -1
  std::vector<int> children;  // into ModelData::nodes
};

/// Everything read from one model file.
struct ModelData {
  std::vector<std::shared_ptr<Mesh>> meshes;    // one per glTF mesh, a SubMesh per primitive
  std::vector<std::vector<int>> meshMaterials;  // per mesh, per SubMesh: into materials, or -1
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // the nodes of the default scene

  /// The mesh or material of this name (glTF names), or null.
  std::shared_ptr<Mesh> findMesh(std::string_view name) const;
  std::shared_ptr<Material> findMaterial(std::string_view name) const;
};

/// Reads a .gltf (with embedded or side-by-side buffers and images) or .glb.
/// Base-colour textures are decoded; other maps are ignored. Buffer and image
/// files resolve as content names inside `contentRoot` (empty: the model's
/// own folder). Every index and size of the file is checked before anything
/// is built; null with the reason in `error` on failure.
std::shared_ptr<ModelData> loadModelData(const std::filesystem::path& path, std::string& error,
                                         const std::filesystem::path& contentRoot = {});

/// Builds scene objects for a model's tree under `parent` (null: a root):
/// one object per node with its name and local transform, MeshFilter and
/// MeshRenderer on those with meshes. Returns the object that holds the
/// model's roots, named `rootName`.
SceneObject* instantiateModel(Scene& scene, const ModelData& model, const std::string& rootName, Node* parent);

/// loadModelData + instantiateModel, the root named after the file. Null with
/// the reason in `error` when the file cannot be read.
SceneObject* loadModel(Scene& scene, const std::filesystem::path& path, Node* parent, std::string& error);

}  // namespace engine
