#pragma once
// A showcase camera rig for tests: a harness stepping 0.02 s frames (one
// physics step each, so per-step and per-frame figures agree), a main camera
// carrying MyCamera, and boxes that physics raycasts hit.

#include <memory>
#include <string>

#include "engine/math/quat.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/runtime/harness.h"
#include "showcase/my_camera.h"

namespace showcasetest {

using namespace engine;

/// Where the orbit puts the camera for a target, angles and distance.
inline Vec3 orbitPlace(Vec3 target, float pitch, float yaw, float distance, Vec3 offset = {0, -0.75f, 0}) {
  return target - (euler(pitch, yaw, 0) * Vec3::forward() * distance + offset);
}

struct Rig {
  Harness h{0.02f};
  MyCamera* cam = nullptr;
  SceneObject* camObject = nullptr;

  Rig() { Screen::setSize(1920, 1080); }

  /// The main camera at `position`, turned by Euler angles `angles`. Its
  /// first frame has not run yet: set MyCamera's fields, then step.
  MyCamera& camera(Vec3 position, Vec3 angles) {
    camObject = &h.scene().createObject("Showcase Camera");
    camObject->tag = "MainCamera";
    camObject->node().setPositionAndRotation(position, euler(angles));
    camObject->addComponent<Camera>();
    cam = camObject->addComponent<MyCamera>();
    return *cam;
  }
  /// A camera already at its orbit place around `target` (it arrives in
  /// its first step), angles taken from the scene's values.
  MyCamera& orbitingCamera(SceneObject& target, float pitch, float yaw, float distance = 8) {
    MyCamera& c = camera(orbitPlace(target.node().position(), pitch, yaw, distance), {pitch, yaw, 0});
    c.Rotation.targetObject = &target.node();
    c.Rotation.useCurrentLoc = false;
    c.Rotation.RoationMinMax = {yaw, pitch};
    c.Rotation.averageDistance = distance;
    return c;
  }
  SceneObject& empty(const std::string& name, Vec3 at = {}) {
    SceneObject& o = h.scene().createObject(name);
    o.node().setPosition(at);
    return o;
  }
  /// A box collider of `size` centred at `at`.
  SceneObject& box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}, const std::string& tag = "Untagged",
                   int layer = 0) {
    SceneObject& o = empty(name, at);
    o.tag = tag;
    o.setLayer(layer);
    o.addComponent<BoxCollider>()->setSize(size);
    return o;
  }
  /// A box with a renderer of its own "Fade" material.
  SceneObject& fadingBox(const std::string& name, Vec3 at, Vec3 size, bool setTransparency = true) {
    SceneObject& o = box(name, at, size, "obstacle");
    auto m = std::make_shared<Material>("Fade");
    if (setTransparency) m->setFloat("_Transparency", 1.0f);
    o.addComponent<MeshRenderer>()->setSharedMaterial(m);
    return o;
  }
  static float transparency(const SceneObject& o) {
    const Material* m = o.getComponent<MeshRenderer>()->materialForSubMesh(0);
    return m->hasProperty("_Transparency") ? m->getFloat("_Transparency") : 1.0f;
  }

  Vec3 camPosition() const { return camObject->node().position(); }
  Quat camRotation() const { return camObject->node().rotation(); }
  /// Game seconds so far.
  double now() { return h.runtime().time().time; }
};

}  // namespace showcasetest
