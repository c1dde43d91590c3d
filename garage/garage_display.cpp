/*
 * Drives the garage's moving parts each frame: a node's spin and the selected track's name and
 * picture.
 */
#include "garage/garage_display.h"

#include "engine/runtime/time.h"
#include "engine/scene/node.h"

void Turntable::OnUpdate() { node().rotate(engine::Vec3::up(), degreesPerSecond * time().deltaTime); }

void TrackPreview::OnUpdate() {
  const MapLoader* loader = mapLoader.get();
  // With 3 tracks only 0 to 2 pass; otherwise texts and images keep their last content.
  if (!loader || loader->TrackSelected < 0 || loader->TrackSelected >= static_cast<int>(loader->track.size()))
    return;
  const Tracks& t = loader->track[static_cast<std::size_t>(loader->TrackSelected)];
  for (const auto& n : names)
    if (engine::Text* text = n.get()) text->text = t.name;
  for (const auto& i : images)
    if (engine::UIImage* image = i.get()) image->sprite = t.image;
}
