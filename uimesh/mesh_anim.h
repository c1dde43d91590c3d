#pragma once
// Animators that grow and shrink the procedural UI of one side of the car
// (bar lengths, ring end angles, text scales), each element with its own
// random duration and delay, and the manager that plays the left or right
// group when the orbit camera enters or leaves a trigger range.

#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"
#include "uimesh/rect_mesh.h"
#include "uimesh/ring_mesh.h"

/// Base of the three animators: the timing ranges every element draws from.
class MeshAnimBase : public engine::Behaviour {
 public:
  // ---- Set in the scene ----
  float minDuration = 0.3f;  // shortest tween, seconds
  float maxDuration = 0.7f;  // longest tween, seconds
  float minDelay = 0.0f;     // shortest start delay, seconds
  float maxDelay = 0.1f;     // longest start delay, seconds
  bool animAtStart = false;  // play forward on the first frame (rings only)

  /// Plays forward (grow to the full values) or backward (shrink to zero).
  virtual void StartAnimation(bool forward) { (void)forward; }

  static void describe(engine::Describer<MeshAnimBase>& d) {
    d.name("MeshAnimBase")
        .inherits<engine::Behaviour>()
        .field("minDuration", &MeshAnimBase::minDuration)
        .field("maxDuration", &MeshAnimBase::maxDuration)
        .field("minDelay", &MeshAnimBase::minDelay)
        .field("maxDelay", &MeshAnimBase::maxDelay)
        .field("animAtStart", &MeshAnimBase::animAtStart)
        .operation("StartAnimation", &MeshAnimBase::StartAnimation);
  }

 protected:
  /// One element's timing: the duration is drawn first, then the delay.
  struct Timing {
    float duration;
    float delay;
  };
  Timing drawTiming() const;
};

/// Grows every RectMesh under its object from zero to its scene length.
class RectMeshAnim : public MeshAnimBase {
 public:
  void OnFirstFrame() override;
  void StartAnimation(bool forward) override;

  void PlayForwardAnimation();
  void PlayBackwardAnimation();
  /// Every bar at length 0.
  void SetBeginState();

  static void describe(engine::Describer<RectMeshAnim>& d) {
    d.name("RectMeshAnim")
        .inherits<MeshAnimBase>()
        .operation("PlayForwardAnimation", &RectMeshAnim::PlayForwardAnimation)
        .operation("PlayBackwardAnimation", &RectMeshAnim::PlayBackwardAnimation)
        .operation("SetBeginState", &RectMeshAnim::SetBeginState);
  }

 private:
  std::vector<engine::Ref<RectMesh>> rectMeshes;
  std::vector<float> lengths;  // each bar's full length, from the scene
  int count = 0;
};

/// Opens every RingMesh under its object from 0 degrees to its scene end angle.
class RingMeshAnim : public MeshAnimBase {
 public:
  void OnFirstFrame() override;
  void StartAnimation(bool forward) override;

  void PlayForwardAnimation();
  void PlayBackwardAnimation();
  /// Every ring from 0 to 0 degrees (the scene's begin angle is dropped).
  void SetBeginState();
  /// Closes the rings, then reopens them once every closing tween has
  /// ended (after maxDuration + maxDelay seconds of game time).
  void StartAnimToAndBack();

  static void describe(engine::Describer<RingMeshAnim>& d) {
    d.name("RingMeshAnim")
        .inherits<MeshAnimBase>()
        .operation("PlayForwardAnimation", &RingMeshAnim::PlayForwardAnimation)
        .operation("PlayBackwardAnimation", &RingMeshAnim::PlayBackwardAnimation)
        .operation("SetBeginState", &RingMeshAnim::SetBeginState)
        .operation("StartAnimToAndBack", &RingMeshAnim::StartAnimToAndBack);
  }

 private:
  std::vector<engine::Ref<RingMesh>> ringMeshes;
  std::vector<float> endAngles;  // each ring's full end angle, degrees
  int count = 0;
};

/// Scales every 3D text mesh under its object from zero to its scene scale.
class TextMeshAnim : public MeshAnimBase {
 public:
  void OnFirstFrame() override;
  void StartAnimation(bool forward) override;

  void PlayForward();
  void PlayBackward();
  /// Every text node at scale 0.
  void SetBeginState();

  static void describe(engine::Describer<TextMeshAnim>& d) {
    d.name("TextMeshAnim")
        .inherits<MeshAnimBase>()
        .operation("PlayForward", &TextMeshAnim::PlayForward)
        .operation("PlayBackward", &TextMeshAnim::PlayBackward)
        .operation("SetBeginState", &TextMeshAnim::SetBeginState);
  }

 private:
  std::vector<engine::Ref<engine::Node>> textTf;
  std::vector<engine::Vec3> scales;  // each text node's scene scale
  int count = 0;
};

/// Plays the animators under `leftRoot` while the camera is in trigger
/// range 0 and those under `rightRoot` while it is in range 1.
class MeshAnimManager : public engine::Behaviour {
 public:
  // ---- Set in the scene (either may be unset) ----
  engine::Ref<engine::SceneObject> leftRoot;
  engine::Ref<engine::SceneObject> rightRoot;

  void OnFirstFrame() override;
  void OnDestroy() override;

  /// Collects the animators under each root that is set.
  void InitAnimation();
  /// The camera's trigger-range handler: 0 drives the left group, 1 the right.
  void CameraReachAngle(int angleType, bool reach);
  void StartLeftAnimation(bool forward);
  void StartRigthAnimation(bool forward);

  static void describe(engine::Describer<MeshAnimManager>& d) {
    d.name("MeshAnimManager")
        .inherits<engine::Behaviour>()
        .field("leftRoot", &MeshAnimManager::leftRoot)
        .field("rightRoot", &MeshAnimManager::rightRoot)
        .operation("InitAnimation", &MeshAnimManager::InitAnimation)
        .operation("StartLeftAnimation", &MeshAnimManager::StartLeftAnimation)
        .operation("StartRigthAnimation", &MeshAnimManager::StartRigthAnimation);
  }

 private:
  std::vector<engine::Ref<MeshAnimBase>> leftMeshAnims;
  std::vector<engine::Ref<MeshAnimBase>> rightMeshAnims;
  bool subscribed_ = false;
};
