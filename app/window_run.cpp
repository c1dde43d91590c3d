#include <SDL.h>

#include <chrono>
#include <memory>

#include "app/frame_pacer.h"
#include "app/runs.h"
#include "app/session.h"
#include "app/shot_queue.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/audio_output.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/sdl_input.h"
#include "engine/render/screen.h"
#include "engine/renderer/renderer.h"

namespace app {
namespace {

// Tells the input translation and the engine the window's current sizes.
void syncSurface(engine::GlContext& context, engine::SdlInput& input) {
  input.setSurfaceSize(context.windowWidth(), context.windowHeight(), context.width(), context.height());
  engine::Screen::setSize(context.width(), context.height());
  float dpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(context.window()), &dpi, nullptr, nullptr) == 0 && dpi > 0)
    engine::Screen::setDpi(dpi);
}

// The engine's cursor flags, applied only when they change.
class CursorState {
 public:
  void apply(const engine::Input& wanted, engine::SdlInput& input) {
    if (wanted.cursorLocked() != locked_) {
      locked_ = wanted.cursorLocked();
      SDL_SetRelativeMouseMode(locked_ ? SDL_TRUE : SDL_FALSE);
      input.setRelativeMode(locked_);
    }
    if (wanted.cursorVisible() != visible_) {
      visible_ = wanted.cursorVisible();
      SDL_ShowCursor(visible_ ? SDL_ENABLE : SDL_DISABLE);
    }
  }

 private:
  bool locked_ = false;
  bool visible_ = true;
};

}  // namespace

int runWindow(const Options& o) {
  engine::configureSdlInputHints();
  engine::WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.fullscreen = o.fullscreen;
  wo.vsync = o.vsync;
  std::string error;
  // Declared before the session so they outlive its scene.
  auto context = engine::GlContext::createWindow(wo, error);
  if (!context) {
    engine::Log::errorf("cannot open a window: {}", error);
    return 1;
  }
  auto renderer = engine::Renderer::create(*context, error);
  if (!renderer) {
    engine::Log::errorf("cannot draw: {}", error);
    return 1;
  }
  // vsync can be refused by the driver; then the frame rate cap takes over,
  // holding the display's refresh rate unless the scene sets a target, so a
  // refused vsync does not turn into a busy loop.
  const bool vsync = SDL_GL_GetSwapInterval() != 0;
  int fallbackFps = 0;
  if (o.vsync && !vsync) {
    SDL_DisplayMode mode{};
    const bool known = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(context->window()), &mode) == 0;
    fallbackFps = known && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  engine::Log::infof("window {}x{} pixels ({}) on {}, vsync {}", context->width(), context->height(),
                     driver != nullptr ? driver : "no video driver", context->rendererName(), vsync ? "on" : (o.vsync ? "refused by the driver" : "off"));
  engine::AudioOutput audio;
  engine::SdlInput input;
  syncSurface(*context, input);

  Session session;
  engine::Runtime& rt = session.runtime();
  rt.addSubsystem(*renderer);
  rt.setInputSource(&input);
  if (!session.open(o.content, o.scene)) return 1;

  ShotQueue shots(o.shots, o.sizeFactor);
  CursorState cursor;
  bool fullscreen = o.fullscreen;
  SDL_Keycode swallowKeyUp = SDLK_UNKNOWN;
  engine::Application::resetQuit();
  using Clock = FramePacer::Clock;
  auto previous = Clock::now();
  bool first = true;
  while (!(o.framesGiven && rt.time().frameCount >= o.frames)) {
    const auto frameStart = Clock::now();
    bool closed = false;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) {
        closed = true;
      } else if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.focusLost();
      } else if (engine::isFullscreenToggle(e)) {
        fullscreen = !fullscreen;
        context->setFullscreen(fullscreen);
        engine::Log::infof("fullscreen {} requested", fullscreen ? "on" : "off");
        swallowKeyUp = e.key.keysym.sym;  // the scene never saw it go down
      } else if (e.type == SDL_KEYUP && e.key.keysym.sym == swallowKeyUp) {
        swallowKeyUp = SDLK_UNKNOWN;
      } else {
        input.handle(e);
      }
    }
    if (closed) break;
    if (input.takeResetRequest()) rt.input().reset();
    // Asked every frame, not only on size events: a fullscreen request that
    // nobody grants sends none, and the layout must match what is on screen.
    if (context->refreshSize()) {
      syncSurface(*context, input);
      engine::Log::infof("window now {}x{} pixels", context->width(), context->height());
    }

    // The first frame has no previous one to measure against.
    const float delta = first ? 1.0f / 60.0f : std::chrono::duration<float>(frameStart - previous).count();
    previous = frameStart;
    first = false;
    shots.beforeFrame(rt.time().frameCount + 1);
    rt.frame(delta);
    context->swapBuffers();
    cursor.apply(rt.input(), input);

    if (engine::Application::quitRequested()) break;
    if (!vsync) FramePacer::pace(frameStart, fallbackFps);
    // A minimised window swaps without waiting for the display: idle instead
    // of spinning until something happens to it.
    if ((SDL_GetWindowFlags(context->window()) & SDL_WINDOW_MINIMIZED) != 0) SDL_WaitEventTimeout(nullptr, 100);
  }
  engine::Log::infof("ran {} of scene \"{}\"", framesText(rt.time().frameCount), rt.scene().name());
  return shots.report() ? 0 : 1;
}

}  // namespace app
