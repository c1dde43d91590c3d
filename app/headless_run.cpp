/*
 * Runs a scene for a set number of frames with no window, drawing offscreen or not at all. The
 * flags become a HeadlessRun, either as they are or with a scripted tour laid over them, and both
 * paths end in runHeadless. That sets up the context, renderer, session and screenshot queue in
 * this order, then asks for due pictures before running each frame. A quit request ends the loop
 * early, and the queue's report decides the exit code.
 */
#include <fmt/format.h>

#include <memory>

#include "app/runs.h"
#include "app/session.h"
#include "app/shot_queue.h"
#include "app/tour.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/platform/gl_context.h"
#include "engine/render/screen.h"
#include "engine/renderer/renderer.h"

namespace app {

std::string framesText(int frames) { return fmt::format("{} frame{}", frames, frames == 1 ? "" : "s"); }

HeadlessRun headlessRunFrom(const Options& o) {
  HeadlessRun r;
  r.content = o.content;
  r.scene = o.scene;
  r.frames = o.frames;
  r.draw = !o.noGraphics;
  r.width = o.width;
  r.height = o.height;
  r.sizeFactor = o.sizeFactor;
  r.shots = o.shots;
  r.inputFile = o.inputFile;
  return r;
}

int runHeadless(HeadlessRun run) {
  // The context and renderer outlive the session, whose scene may release
  // GPU objects while it unloads.
  std::unique_ptr<engine::GlContext> context;
  std::unique_ptr<engine::Renderer> renderer;
  if (run.draw) {
    std::string error;
    context = engine::GlContext::createOffscreen(run.width, run.height, error);
    if (context) renderer = engine::Renderer::create(*context, error);
    // A null renderer stands for either failure, context or renderer. It is fatal only when
    // pictures were asked for; otherwise the scene still runs and logs.
    if (!renderer) {
      if (!run.shots.empty()) {
        engine::Log::errorf("cannot draw offscreen, so no screenshots: {}", error);
        return 1;
      }
      engine::Log::warningf("cannot draw offscreen ({}): running without drawing", error);
      // The context may exist although the renderer failed, so it is dropped here.
      context.reset();
    } else {
      engine::Log::infof("drawing offscreen at {}x{} on {} ({})", context->width(), context->height(),
                         context->rendererName(), context->backendName());
    }
  }
  engine::Screen::setSize(run.width, run.height);

  Session session;
  engine::Runtime& rt = session.runtime();
  if (renderer) rt.addSubsystem(*renderer);
  // A timeline built in code wins over a file, so a tour ignores inputFile.
  if (run.input) {
    session.play(std::move(*run.input));
  } else if (!run.inputFile.empty() && !session.playFile(run.inputFile)) {
    return 1;
  }
  if (!session.open(run.content, run.scene)) return 1;

  ShotQueue shots(run.shots, run.sizeFactor);
  // Clears any quit requested up to now, loading included, which would otherwise stop the loop
  // after its first frame.
  engine::Application::resetQuit();
  const float delta = 1.0f / 60.0f;
  for (int f = 0; f < run.frames; ++f) {
    // frameCount holds the frames already run, so the one about to run is one higher: 0 gives
    // frame 1.
    shots.beforeFrame(rt.time().frameCount + 1);
    rt.frame(delta);
    if (engine::Application::quitRequested()) {
      engine::Log::infof("quit requested at frame {}", rt.time().frameCount);
      break;
    }
  }
  engine::Log::infof("ran {} ({:.2f} s of game time) of scene \"{}\"", framesText(rt.time().frameCount),
                     rt.time().time, rt.scene().name());
  if (renderer) {
    renderer->logStats();
  } else {
    session.logSceneTree();
  }
  return shots.report() ? 0 : 1;
}

int runTourWithoutDisplay(const Options& o) {
  const std::filesystem::path folder = o.pictures.empty() ? defaultPicturesFolder() : std::filesystem::path(o.pictures);
  Tour tour = makeTour(folder, o.width, o.height);
  HeadlessRun run = headlessRunFrom(o);
  run.input = std::move(tour.input);
  if (!o.framesGiven) run.frames = tour.frames;
  if (o.shots.empty()) {
    run.shots = tour.shots;
    // With --frames 100, a tour picture at frame 120 is dropped, since the queue would report it
    // as not taken and fail the run.
    std::erase_if(run.shots, [&](const Shot& s) { return s.frame > run.frames; });
    // A tour cut short by --frames still ends on a picture.
    if (run.shots.empty() && run.frames > 0) run.shots.push_back({run.frames, (folder / "tour-end.png").string()});
  }
  engine::Log::infof("no display available: running the headless tour of the scene instead; pictures go to {}",
                     folder.string());
  // Read before run is moved from, because its shots are gone afterwards.
  const bool takesPictures = !run.shots.empty();
  const int code = runHeadless(std::move(run));
  if (code == 0 && takesPictures) engine::Log::infof("the tour's pictures are in {}", folder.string());
  return code;
}

}  // namespace app
