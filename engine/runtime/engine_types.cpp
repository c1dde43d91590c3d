/*
 * Enters the engine's built-in asset and component types in the global type registry, through
 * which scene files know them. The registry is not tied to a runtime, so the entries are shared by
 * the runtimes of the process.
 */
#include "engine/runtime/harness.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/render_assets.h"
#include "engine/render/text_mesh.h"
#include "engine/runtime/scene_link.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel_collider.h"
#include "engine/ui/ui.h"

namespace engine {

// Has to run before a scene that uses these types is read; Harness calls it in its constructor for
// that reason. A process with several harnesses runs it several times on the same registry, so
// whatever is added here must stand being added again.
void registerEngineTypes() {
  // Engine components register here as they are written.
  registerRenderAssets();
  // Assets go in through functions of their own, while components are listed singly below; a new
  // one needs its line there and its header among the includes.
  registerAudioAssets();
  TypeRegistry::global().add<MeshFilter>();
  TypeRegistry::global().add<MeshRenderer>();
  TypeRegistry::global().add<Camera>();
  TypeRegistry::global().add<Light>();
  TypeRegistry::global().add<LensFlare>();
  TypeRegistry::global().add<RenderSettingsSetup>();
  TypeRegistry::global().add<DepthOfField>();
  TypeRegistry::global().add<ScreenBlur>();
  TypeRegistry::global().add<TextMesh>();
  TypeRegistry::global().add<AudioSource>();
  TypeRegistry::global().add<BoxCollider>();
  TypeRegistry::global().add<SphereCollider>();
  TypeRegistry::global().add<CapsuleCollider>();
  TypeRegistry::global().add<MeshCollider>();
  TypeRegistry::global().add<RigidBody>();
  TypeRegistry::global().add<WheelCollider>();
  TypeRegistry::global().add<CarController>();
  TypeRegistry::global().add<Canvas>();
  TypeRegistry::global().add<CanvasScaler>();
  TypeRegistry::global().add<PointerRaycaster>();
  TypeRegistry::global().add<CanvasGroup>();
  TypeRegistry::global().add<UIRect>();
  TypeRegistry::global().add<Text>();
  TypeRegistry::global().add<UIImage>();
  TypeRegistry::global().add<RawImage>();
  TypeRegistry::global().add<Mask>();
  TypeRegistry::global().add<Button>();
  TypeRegistry::global().add<Slider>();
  TypeRegistry::global().add<Toggle>();
  TypeRegistry::global().add<EventTrigger>();
  TypeRegistry::global().add<PhysicsRaycaster>();
  TypeRegistry::global().add<SceneLink>();
}

}  // namespace engine
