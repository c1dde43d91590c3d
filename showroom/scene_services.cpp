/*
 * Implements the scene-wide helpers that other behaviours call. Four of them store themselves in
 * their class-wide Instance on creation, which is how callers such as the explode and light
 * buttons find them. The sound methods all end in playClip, and the input lock works by switching
 * a raycaster off and scheduling its return.
 */
#include "showroom/scene_services.h"

#include "engine/core/application.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"

// --- Global ---

void Global::OnCreate() { Instance = this; }

// --- SoundManager ---

void SoundManager::OnCreate() { Instance = this; }

void SoundManager::Play() {
  if (engine::AudioSource* source = audioSource.get()) source->play();
}

void SoundManager::playClip(const std::shared_ptr<engine::AudioClip>& clip) {
  engine::AudioSource* source = audioSource.get();
  if (!source) return;  // no source in the scene: the showroom stays silent
  source->setClip(clip);
  source->play();
}

void SoundManager::PlayLightOpen() { playClip(lightOpen); }
void SoundManager::PlayLightClose() { playClip(lightClose); }
void SoundManager::PlayExplode() { playClip(explode); }
void SoundManager::PlayColorWheelShow() { playClip(colorWheel); }
void SoundManager::PlayCarColorChange() { playClip(carColorChange); }

// --- MouseLock ---

void MouseLock::OnCreate() { Instance = this; }

void MouseLock::Lock() {
  SetDeactive();
  // Without this, locks at 0 s and 3 s would let input back at 4 s instead of 7 s.
  cancelInvoke("SetActive");  // the latest lock decides when input comes back
  invoke("SetActive", kLockSeconds);
}

void MouseLock::SetDeactive() {
  if (engine::PointerRaycaster* r = raycaster.get()) r->setEnabled(false);
}

void MouseLock::SetActive() {
  if (engine::PointerRaycaster* r = raycaster.get()) r->setEnabled(true);
}

// --- ScreenResize ---

void ScreenResize::OnCreate() { Instance = this; }

void ScreenResize::OnFirstFrame() {
  // With no scaler the height stays 0, and so the width below becomes 0 too.
  if (const engine::CanvasScaler* scaler = canvasScaler.get())
    m_ActiveHeight = static_cast<int>(scaler->referenceResolution.y);
  // Cast before dividing, as whole numbers would turn 1920 / 1080 into 1.
  m_AspectRatio = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // A 2:1 screen with a reference height of 720 gives a width of 1440; any fraction is cut off.
  m_ActiveWidth = static_cast<int>(m_AspectRatio * static_cast<float>(m_ActiveHeight));
}

// --- SetGlobalShaderValue ---

void SetGlobalShaderValue::SetMaterial() {
  if (cubeMap) engine::Shader::setGlobalTexture("_CubeMap", cubeMap);
  if (cubeMapBlur) engine::Shader::setGlobalTexture("_CubeMapBlur", cubeMapBlur);
}

// --- Exit ---

void Exit::Btn_Ads() { engine::Application::openAddress(storePageUrl); }

void Exit::Btn_Close() {
  Btn_Ads();
  engine::Application::quit();
}
