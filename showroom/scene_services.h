#pragma once
// Scene-wide services of the showroom: the main camera, the showroom's
// sounds, the timed UI input lock, the active canvas size, the global cube
// maps and the exit button. Each sits once in the scene; the first four are
// reachable through their class-wide `Instance`.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

/// The showroom camera, for projection between world and screen and for the
/// camera distance (its node's local z).
class Global : public engine::Behaviour {
 public:
  static inline engine::Ref<Global> Instance;  // set on creation; the last one created wins

  engine::Ref<engine::Node> mainCameraTransform;  // the camera node the orbit camera moves
  engine::Ref<engine::Camera> mainCamera;

  void OnCreate() override;

  static void describe(engine::Describer<Global>& d) {
    d.name("Global")
        .inherits<engine::Behaviour>()
        .field("mainCameraTransform", &Global::mainCameraTransform)
        .field("mainCamera", &Global::mainCamera);
  }
};

/// Every showroom sound goes through the one source, so starting one ends
/// the one before: two showroom sounds never overlap.
class SoundManager : public engine::Behaviour {
 public:
  static inline engine::Ref<SoundManager> Instance;  // set on creation; the last one created wins

  engine::Ref<engine::AudioSource> audioSource;
  std::shared_ptr<engine::AudioClip> lightOpen;       // headlights switched on
  std::shared_ptr<engine::AudioClip> lightClose;      // headlights switched off
  std::shared_ptr<engine::AudioClip> explode;         // exploded view opens or closes
  std::shared_ptr<engine::AudioClip> colorWheel;      // colour wheel opens
  std::shared_ptr<engine::AudioClip> carColorChange;  // new paint colour applied

  void OnCreate() override;

  /// Starts the source with whatever clip it holds.
  void Play();
  void PlayLightOpen();
  void PlayLightClose();
  void PlayExplode();
  void PlayColorWheelShow();
  void PlayCarColorChange();

  static void describe(engine::Describer<SoundManager>& d) {
    d.name("SoundManager")
        .inherits<engine::Behaviour>()
        .field("audioSource", &SoundManager::audioSource)
        .field("lightOpen", &SoundManager::lightOpen)
        .field("lightClose", &SoundManager::lightClose)
        .field("explode", &SoundManager::explode)
        .field("colorWheel", &SoundManager::colorWheel)
        .field("carColorChange", &SoundManager::carColorChange)
        .operation("Play", &SoundManager::Play)
        .operation("PlayLightOpen", &SoundManager::PlayLightOpen)
        .operation("PlayLightClose", &SoundManager::PlayLightClose)
        .operation("PlayExplode", &SoundManager::PlayExplode)
        .operation("PlayColorWheelShow", &SoundManager::PlayColorWheelShow)
        .operation("PlayCarColorChange", &SoundManager::PlayCarColorChange);
  }

 private:
  void playClip(const std::shared_ptr<engine::AudioClip>& clip);
};

/// Blocks pointer input of the UI canvas while an animation plays.
/// Unlocked: raycaster enabled, nothing scheduled. Locked: raycaster
/// disabled, one re-enable scheduled. A lock during a lock replaces the
/// scheduled re-enable, so the lock ends 4 s after the latest call.
class MouseLock : public engine::Behaviour {
 public:
  static constexpr float kLockSeconds = 4.0f;

  static inline engine::Ref<MouseLock> Instance;  // set on creation; the last one created wins

  engine::Ref<engine::PointerRaycaster> raycaster;  // the showroom canvas's

  void OnCreate() override;

  /// Disables the raycaster now and re-enables it 4 s of game time later.
  void Lock();
  void SetDeactive();
  void SetActive();

  static void describe(engine::Describer<MouseLock>& d) {
    d.name("MouseLock")
        .inherits<engine::Behaviour>()
        .field("raycaster", &MouseLock::raycaster)
        .operation("Lock", &MouseLock::Lock)
        .operation("SetDeactive", &MouseLock::SetDeactive)
        .operation("SetActive", &MouseLock::SetActive);
  }
};

/// The active canvas size in canvas units: the scaler's reference height,
/// and the width that the screen's aspect gives it.
class ScreenResize : public engine::Behaviour {
 public:
  static inline engine::Ref<ScreenResize> Instance;  // set on creation; the last one created wins

 private:
  int m_ActiveHeight = 0;
  int m_ActiveWidth = 0;

 public:
  engine::Ref<engine::CanvasScaler> canvasScaler;  // its reference resolution comes from the scene
  float m_AspectRatio = 0;                         // screen width / screen height

  int activeWidth() const { return m_ActiveWidth; }
  int activeHeight() const { return m_ActiveHeight; }

  void OnCreate() override;
  void OnFirstFrame() override;

  static void describe(engine::Describer<ScreenResize>& d) {
    d.name("ScreenResize")
        .inherits<engine::Behaviour>()
        .field("canvasScaler", &ScreenResize::canvasScaler)
        .field("m_AspectRatio", &ScreenResize::m_AspectRatio);
  }
};

/// Publishes the scene's two cube maps as global shader textures.
class SetGlobalShaderValue : public engine::Behaviour {
 public:
  std::shared_ptr<engine::CubeMap> cubeMap;      // "_CubeMap"; may be unset
  std::shared_ptr<engine::CubeMap> cubeMapBlur;  // "_CubeMapBlur"; may be unset

  void OnFirstFrame() override { SetMaterial(); }

  /// Sets each cube map that is set; an unset one leaves its global as it was.
  void SetMaterial();

  static void describe(engine::Describer<SetGlobalShaderValue>& d) {
    d.name("SetGlobalShaderValue")
        .inherits<engine::Behaviour>()
        .field("cubeMap", &SetGlobalShaderValue::cubeMap)
        .field("cubeMapBlur", &SetGlobalShaderValue::cubeMapBlur)
        .operation("SetMaterial", &SetGlobalShaderValue::SetMaterial);
  }
};

/// The exit button: shows the app's store page, then quits.
class Exit : public engine::Behaviour {
 public:
  static constexpr const char* kDefaultStorePageUrl =
      "https://play.google.com/store/apps/details?id=com.carshow.showroom";

  std::string storePageUrl = kDefaultStorePageUrl;  // a setting: the scene may replace it

  /// Opens the store page with the platform (http and https only).
  void Btn_Ads();
  /// Btn_Ads, then quits the application.
  void Btn_Close();

  static void describe(engine::Describer<Exit>& d) {
    d.name("Exit")
        .inherits<engine::Behaviour>()
        .field("storePageUrl", &Exit::storePageUrl)
        .operation("Btn_Ads", &Exit::Btn_Ads)
        .operation("Btn_Close", &Exit::Btn_Close);
  }
};
