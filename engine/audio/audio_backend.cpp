/*
 * Routes sound calls to one process-wide backend and keeps the game clock that started voices are
 * stamped with. Attaching a runtime gives it a stepper that, before each frame's updates, advances
 * the current backend by real time and then stores that frame's time and number. The recording
 * backend appends a voice per start and finds it again by its id's offset from the first id, so
 * voices must keep their order between clears. A second list holds the indexes of the voices that
 * still need advancing.
 */
#include "engine/audio/audio_backend.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/runtime/runtime.h"
#include "engine/runtime/subsystem.h"

namespace engine {

namespace {
struct Clock {
  double time = 0;
  int frame = 0;
};
Clock& clock() {
  static Clock c;
  return c;
}

RecordingAudioBackend& defaultBackend() {
  static RecordingAudioBackend b;
  return b;
}
// Hands out the pointer by reference so that setCurrent() can assign through it.
AudioBackend*& currentBackend() {
  static AudioBackend* b = nullptr;
  return b;
}

// Steps the backend at the start of each frame's updates, so sources see
// clips that ran out during the previous frame as stopped.
class AudioStepper final : public Subsystem {
 public:
  explicit AudioStepper(Runtime& r) : runtime_(&r) {}
  Runtime* runtime() const { return runtime_; }
  void beforeUpdate() override {
    const Time& t = runtime_->time();
    // A repeated call within one frame is dropped, or voices would advance twice. Starting from -1
    // lets frame 0 through.
    if (t.frameCount == lastFrame_) return;
    lastFrame_ = t.frameCount;
    AudioBackend::current().update(t.unscaledDeltaTime);
    AudioBackend::setClock(t.time, t.frameCount);
  }

 private:
  Runtime* runtime_;
  int lastFrame_ = -1;
};

// Runtimes never hand subsystems back, so steppers stay for the process;
// one per runtime address, reused when a runtime is built at the same place.
std::vector<std::unique_ptr<AudioStepper>>& steppers() {
  static std::vector<std::unique_ptr<AudioStepper>> s;
  return s;
}
}  // namespace

AudioBackend& AudioBackend::current() {
  AudioBackend* b = currentBackend();
  return b ? *b : defaultBackend();
}

void AudioBackend::setCurrent(AudioBackend* backend) { currentBackend() = backend; }

double AudioBackend::clockTime() { return clock().time; }
int AudioBackend::clockFrame() { return clock().frame; }
void AudioBackend::setClock(double time, int frame) { clock() = {time, frame}; }

void AudioBackend::attach(Runtime& runtime) {
  if (runtime.findSubsystem<AudioStepper>()) return;
  AudioStepper* stepper = nullptr;
  for (auto& s : steppers())
    if (s->runtime() == &runtime) stepper = s.get();
  if (!stepper) {
    steppers().push_back(std::make_unique<AudioStepper>(runtime));
    stepper = steppers().back().get();
  }
  runtime.addSubsystem(*stepper);
  // A voice may start before the stepper first runs, so the clock is set here to give it this
  // runtime's time and frame.
  setClock(runtime.time().time, runtime.time().frameCount);
}

// ---- RecordingAudioBackend ----

int RecordingAudioBackend::start(const AudioClip& clip, float volume, float pitch, bool loop) {
  // A refused start uses up no id, which keeps ids and positions in voices_ in step.
  if (clip.sampleCount() == 0 || pitch <= 0) return -1;
  Voice v;
  v.id = nextId_++;
  v.clip = clip.name();
  v.clipLength = clip.length();
  v.volume = volume;
  v.pitch = pitch;
  v.loop = loop;
  v.startTime = clockTime();
  v.startFrame = clockFrame();
  voices_.push_back(std::move(v));
  // An index stays valid when voices_ reallocates on growth; a pointer would not.
  playing_.push_back(voices_.size() - 1);
  return voices_.back().id;
}

RecordingAudioBackend::Voice* RecordingAudioBackend::findMutable(int voice) {
  return const_cast<Voice*>(std::as_const(*this).find(voice));
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::find(int voice) const {
  // After three voices and a clear(), firstId_ is 3: old id 2 gives -1 and is unknown, while new
  // id 3 gives index 0.
  const long i = static_cast<long>(voice) - firstId_;
  if (i < 0 || static_cast<std::size_t>(i) >= voices_.size()) return nullptr;
  return &voices_[static_cast<std::size_t>(i)];
}

void RecordingAudioBackend::stop(int voice) {
  // Only a playing voice is marked stopped, so one that ran out keeps `stopped` false. Its entry
  // in playing_ stays until the next update() erases it.
  if (Voice* v = findMutable(voice); v && v->playing) {
    v->playing = false;
    v->stopped = true;
  }
}

void RecordingAudioBackend::setVolume(int voice, float volume) {
  if (Voice* v = findMutable(voice); v && v->playing) v->volume = volume;
}

void RecordingAudioBackend::setPitch(int voice, float pitch) {
  if (Voice* v = findMutable(voice); v && v->playing) v->pitch = pitch;
}

bool RecordingAudioBackend::isPlaying(int voice) const {
  const Voice* v = find(voice);
  return v && v->playing;
}

float RecordingAudioBackend::position(int voice) const {
  const Voice* v = find(voice);
  return v ? v->position : 0.0f;
}

void RecordingAudioBackend::update(float dt) {
  // The record only grows: only the voices still playing are stepped, so a
  // long run does not walk its whole history every frame.
  std::erase_if(playing_, [&](std::size_t i) { return !voices_[i].playing; });
  for (std::size_t i : playing_) {
    Voice& v = voices_[i];
    v.played += dt;
    v.position += dt * v.pitch;
    if (v.position >= v.clipLength) {
      if (v.loop && v.clipLength > 0) {
        // The remainder handles steps longer than the clip: position 2.5 in a 1 second clip
        // becomes 0.5. A looping clip of zero length takes the other branch and ends.
        v.position = std::fmod(v.position, v.clipLength);
      } else {
        v.position = v.clipLength;
        v.playing = false;
      }
    }
  }
}

std::vector<std::string> RecordingAudioBackend::started() const {
  std::vector<std::string> out;
  for (const auto& v : voices_) out.push_back(v.clip);
  return out;
}

int RecordingAudioBackend::playingCount() const {
  int n = 0;
  // Counts the flags because playing_ may still hold voices stopped since the last update().
  for (const auto& v : voices_) n += v.playing ? 1 : 0;
  return n;
}

}  // namespace engine
