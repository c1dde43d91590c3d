#pragma once
// The garage's track list: pages through the tracks with a click sound,
// switches the screen blur behind the details panel, and loads the chosen
// track's scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

/// One track of the garage.
struct Tracks {
  std::string name;
  std::string SceneName;                  // exactly the name of the track's scene
  std::shared_ptr<engine::Texture> image;  // its preview picture

  static void describe(engine::Describer<Tracks>& d) {
    d.name("Tracks").field("name", &Tracks::name).field("SceneName", &Tracks::SceneName).field("image", &Tracks::image);
  }
};

class MapLoader : public engine::Behaviour {
 public:
  // ---- Tracks ----
  std::vector<Tracks> track;  // in index order
  // ---- UI (set in the scene; the selection itself writes none of them) ----
  engine::Ref<engine::Text> TrackName;
  engine::Ref<engine::UIImage> TrackImage;
  engine::Ref<engine::SceneObject> Select;
  // ---- Details ----
  std::shared_ptr<engine::Material> Dmat;  // set in the scene; not used by the selection
  int TrackSelected = 0;                   // index of the current track
  int TotalTrack = 0;                      // number of tracks; set on the first frame
  // ---- Audio ----
  engine::Ref<engine::AudioSource> AuSource;     // its own object's source, taken on the first frame
  std::shared_ptr<engine::AudioClip> ButtonSound;  // click sound of its buttons
  // ---- Image Effects ----
  engine::Ref<engine::Behaviour> Blur;  // a screen blur on the camera; optional

  void OnFirstFrame() override;
  void OnUpdate() override;

  void Previous();
  void Next();
  /// Clicks and switches the blur off again.
  void Back();
  /// Clicks and switches the blur on (behind the details panel).
  void ActivateBlur();
  /// Loads the current track's scene, replacing this one. No sound.
  void SelectFunc();

  static void describe(engine::Describer<MapLoader>& d) {
    d.name("MapLoader")
        .inherits<engine::Behaviour>()
        .field("track", &MapLoader::track)
        .field("TrackName", &MapLoader::TrackName)
        .field("TrackImage", &MapLoader::TrackImage)
        .field("Select", &MapLoader::Select)
        .field("Dmat", &MapLoader::Dmat)
        .field("TrackSelected", &MapLoader::TrackSelected)
        .field("TotalTrack", &MapLoader::TotalTrack)
        .field("AuSource", &MapLoader::AuSource)
        .field("ButtonSound", &MapLoader::ButtonSound)
        .field("Blur", &MapLoader::Blur)
        .operation("Previous", &MapLoader::Previous)
        .operation("Next", &MapLoader::Next)
        .operation("Back", &MapLoader::Back)
        .operation("ActivateBlur", &MapLoader::ActivateBlur)
        .operation("SelectFunc", &MapLoader::SelectFunc);
  }

 private:
  void playClick();
};
