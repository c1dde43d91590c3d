#pragma once
// The garage's presentation helpers: the turntable's slow spin, the preview
// of the current track, and the details panel's open/close switch.

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "garage/map_loader.h"

/// Turns its node about its local Y axis at a steady rate of game time.
class Turntable : public engine::Behaviour {
 public:
  float degreesPerSecond = 10.0f;

  void OnUpdate() override;

  static void describe(engine::Describer<Turntable>& d) {
    d.name("Turntable").inherits<engine::Behaviour>().field("degreesPerSecond", &Turntable::degreesPerSecond);
  }
};

/// Shows the track list's current track: its name in every text and its
/// picture in every image given, each frame.
class TrackPreview : public engine::Behaviour {
 public:
  engine::Ref<MapLoader> mapLoader;
  std::vector<engine::Ref<engine::Text>> names;
  std::vector<engine::Ref<engine::UIImage>> images;

  void OnUpdate() override;

  static void describe(engine::Describer<TrackPreview>& d) {
    d.name("TrackPreview")
        .inherits<engine::Behaviour>()
        .field("mapLoader", &TrackPreview::mapLoader)
        .field("names", &TrackPreview::names)
        .field("images", &TrackPreview::images);
  }
};

/// Opens and closes a panel object (buttons bind to it).
class PanelSwitch : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> panel;

  void Open() { setPanel(true); }
  void Close() { setPanel(false); }

  static void describe(engine::Describer<PanelSwitch>& d) {
    d.name("PanelSwitch")
        .inherits<engine::Behaviour>()
        .field("panel", &PanelSwitch::panel)
        .operation("Open", &PanelSwitch::Open)
        .operation("Close", &PanelSwitch::Close);
  }

 private:
  void setPanel(bool open) {
    if (engine::SceneObject* p = panel.get()) p->setActive(open);
  }
};
