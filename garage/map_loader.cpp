/*
 * Turns arrow keys and button calls into moves of one selected index over the track list, and
 * loads the scene that index names. The first frame takes the track count; while that is 0, paging
 * leaves the selection where it is.
 */
#include "garage/map_loader.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "garage/wrap_index.h"

void MapLoader::OnFirstFrame() {
  TotalTrack = static_cast<int>(track.size());
  AuSource.reset(object().getComponent<engine::AudioSource>());
}

void MapLoader::OnUpdate() {
  if (input().getKeyDown(engine::Key::LeftArrow)) Previous();
  if (input().getKeyDown(engine::Key::RightArrow)) Next();
}

void MapLoader::Previous() {
  playClick();
  // Wraps at the start: with 5 tracks, index 0 goes to 4.
  TrackSelected = previousIndex(TrackSelected, TotalTrack);
}

void MapLoader::Next() {
  playClick();
  TrackSelected = nextIndex(TrackSelected, TotalTrack);
}

void MapLoader::Back() {
  playClick();
  if (engine::Behaviour* b = Blur.get()) b->setEnabled(false);
}

void MapLoader::ActivateBlur() {
  playClick();
  if (engine::Behaviour* b = Blur.get()) b->setEnabled(true);
}

void MapLoader::SelectFunc() {
  if (TrackSelected < 0 || TrackSelected >= static_cast<int>(track.size())) {
    engine::Log::warningf("MapLoader: track {} is not among the {} tracks; staying here", TrackSelected,
                          track.size());
    return;
  }
  // The range test above must come first, since TrackSelected can also be set from outside.
  runtime().scenes().loadScene(track[static_cast<std::size_t>(TrackSelected)].SceneName);
}

void MapLoader::playClick() {
  engine::AudioSource* source = AuSource.get();
  if (!source) return;
  source->setClip(ButtonSound);
  source->play();
}
