/*
 * Creates an OpenGL 3.3 core context either in an SDL window or offscreen through EGL, and hides
 * the difference behind one class. A non-null window_ selects the SDL path in the methods;
 * otherwise the EGL handles are used and drawing goes to a framebuffer object owned by the
 * context. Offscreen creation tries Mesa's surfaceless platform, then the default display, and
 * gathers the reasons for failure into one message. GL calls act on whichever context is current,
 * so code that creates or deletes the offscreen target must run with this one current.
 */
#include "engine/platform/gl_context.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace engine {
namespace {

std::string eglErrorText(EGLint code) {
    switch (code) {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
        // Codes outside the list are shown in hex, for example 0x300e as "EGL error 0x300e".
        default: return fmt::format("EGL error 0x{:04x}", code);
    }
}

// eglGetError() reports on the latest EGL call and resets the code, so this has to run straight
// after the failing step and before destroySetup().
std::string eglFailure(const char* step) { return fmt::format("{} failed ({})", step, eglErrorText(eglGetError())); }

// Displays are process-wide and are never terminated: eglTerminate would tear
// down every other context on the same display (they are shared per platform),
// and it unloads Mesa's driver, which then has to be loaded again for the next
// context. Initializing an initialized display is a no-op.

struct EglSetup {
    // Plain handles with no destructor: on failure destroySetup() releases them, on success
    // createOffscreen() hands them to a GlContext.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

void destroySetup(EglSetup& s) {
    if (s.display == EGL_NO_DISPLAY) return;
    // EGL puts off destroying a context while it is current, so it is unbound first. Another
    // context that happens to be current is left alone.
    if (s.context != EGL_NO_CONTEXT && eglGetCurrentContext() == s.context) {
        eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
    if (s.context != EGL_NO_CONTEXT) eglDestroyContext(s.display, s.context);
    // Clearing the handles makes a second call harmless and lets createOffscreen() use the same
    // struct for its next attempt.
    s = {};
}

// Brings up a 3.3 core context on an already obtained display, made current.
bool setUpOnDisplay(EGLDisplay display, EglSetup& out, std::string& error) {
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = eglFailure("eglInitialize");
        return false;
    }
    // Stored before the remaining steps because destroySetup() does nothing while the display is
    // unset.
    out.display = display;

    // eglCreateContext() makes a context for the currently bound API, which is OpenGL ES until
    // desktop OpenGL is bound here.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = eglFailure("eglBindAPI(EGL_OPENGL_API)");
        destroySetup(out);
        return false;
    }

    const bool surfaceless = epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context");
    // Colour and depth live in our own FBO, so any desktop-GL config will do;
    // a pbuffer-capable one is needed only without surfaceless support.
    const EGLint withPbuffer[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    const EGLint anySurface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig() can succeed and still match nothing, so the count is tested as well as the
    // result.
    if (!eglChooseConfig(display, withPbuffer, &config, 1, &count) || count == 0) {
        count = 0;
        if (!surfaceless || !eglChooseConfig(display, anySurface, &config, 1, &count) || count == 0) {
            error = count == 0 ? std::string("no EGL config renders desktop OpenGL") : eglFailure("eglChooseConfig");
            destroySetup(out);
            return false;
        }
    }

    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    out.context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (out.context == EGL_NO_CONTEXT) {
        error = eglFailure("eglCreateContext(OpenGL 3.3 core)");
        destroySetup(out);
        return false;
    }

    // Without surfaceless support a context needs some surface to become current. One pixel is
    // enough, since rendering goes to the framebuffer object.
    if (!surfaceless) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        out.surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
        if (out.surface == EGL_NO_SURFACE) {
            error = eglFailure("eglCreatePbufferSurface");
            destroySetup(out);
            return false;
        }
    }
    // With surfaceless support out.surface is still EGL_NO_SURFACE here, which that extension
    // permits.
    if (!eglMakeCurrent(display, out.surface, out.surface, out.context)) {
        error = eglFailure("eglMakeCurrent");
        destroySetup(out);
        return false;
    }
    // Only meaningful once the context is current. The version is major * 10 + minor, so 3.3 is 33
    // and a result of 31 is reported as 3.1.
    if (epoxy_gl_version() < 33) {
        error = fmt::format("context offers OpenGL {}.{}, need 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        destroySetup(out);
        return false;
    }
    return true;
}

bool isRealVideoDriver(const char* name) {
    // SDL returns null when no video driver has been initialized.
    if (name == nullptr) return false;
    const std::string_view n(name);
    return n != "dummy" && n != "offscreen" && n != "evdev";
}

// The size the X server gives the window; false when it is no X11 window.
bool realX11Size(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL requires the caller's version in the struct before SDL_GetWindowWMInfo() will fill it.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes{};
    // Asks the X server itself, so the answer does not wait for SDL to process a resize event.
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return false;
    width = attributes.width;
    height = attributes.height;
    return width > 0 && height > 0;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace

std::unique_ptr<GlContext> GlContext::createWindow(const WindowOptions& options, std::string& error) {
    // SDL counts subsystem initializations, so each failure after this one must quit once; on
    // success the destructor does it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("SDL video init failed: {}", SDL_GetError());
        return nullptr;
    }
    // These must be set before the window is created, because SDL uses them to choose the window's
    // pixel format as well as the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (window == nullptr) {
        error = fmt::format("SDL_CreateWindow failed: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        error = fmt::format("OpenGL 3.3 core context not available: {}", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here the destructor owns the window, the context and the video subsystem; the failure
    // paths above had to undo them by hand.
    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->window_ = window;
    ctx->sdlContext_ = context;
    // The swap interval belongs to the current context, so this comes before setVsync().
    ctx->makeCurrent();
    ctx->setVsync(options.vsync);
    ctx->refreshSize();
    return ctx;
}

std::unique_ptr<GlContext> GlContext::createOffscreen(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = fmt::format("offscreen size {}x{} is empty", width, height);
        return nullptr;
    }
    std::string attempts;
    EglSetup setup;
    std::string why;
    bool ok = false;

    // The surfaceless platform needs neither X nor a GPU: Mesa falls back to
    // its software rasterizer when no render node exists.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") &&
        epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) {
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) {
            why = eglFailure("eglGetPlatformDisplay(surfaceless)");
        } else {
            ok = setUpOnDisplay(display, setup, why);
        }
    } else {
        why = "EGL_MESA_platform_surfaceless not offered";
    }
    const char* backend = "egl-surfaceless";
    if (!ok) {
        // Kept even though the next attempt may succeed. If both fail the text reads like
        // "surfaceless: EGL_MESA_platform_surfaceless not offered; default display: eglGetDisplay
        // failed (...)".
        attempts = "surfaceless: " + why;
        backend = "egl-default";
        EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY) {
            why = eglFailure("eglGetDisplay");
        } else {
            ok = setUpOnDisplay(display, setup, why);
        }
        if (!ok) attempts += "; default display: " + why;
    }
    if (!ok) {
        error = "offscreen OpenGL 3.3 context not available (" + attempts + ")";
        return nullptr;
    }

    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->eglDisplay_ = setup.display;
    ctx->eglContext_ = setup.context;
    ctx->eglSurface_ = setup.surface;
    ctx->backend_ = backend;
    // Relies on setUpOnDisplay() having left the context current. On failure ctx is destroyed on
    // return, which frees the partly built target and the EGL handles.
    if (!ctx->allocateOffscreenTarget(width, height, error)) return nullptr;
    return ctx;
}

bool GlContext::displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    const bool anySet = (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
    if (!anySet) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // The variables alone do not settle it: SDL may still have picked a driver that shows nothing
    // on a screen.
    const bool real = isRealVideoDriver(SDL_GetCurrentVideoDriver());
    // Gives back only the reference taken above, so a window opened earlier keeps its video
    // subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

GlContext::~GlContext() {
    if (window_ != nullptr) {
        // Torn down in reverse order of creation: context, window, then the subsystem both depend
        // on.
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    if (eglDisplay_ != nullptr) {
        // The FBO can only be deleted with this context current; whichever
        // other context was current comes back afterwards.
        const EGLContext previous = eglGetCurrentContext();
        const EGLDisplay previousDisplay = eglGetCurrentDisplay();
        const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
        const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
        makeCurrent();
        releaseOffscreenTarget();
        EglSetup setup{eglDisplay_, eglContext_, eglSurface_};
        destroySetup(setup);
        // If this context was itself the current one it has just been destroyed, so there is
        // nothing to restore.
        if (previous != EGL_NO_CONTEXT && previous != eglContext_) {
            eglMakeCurrent(previousDisplay, previousDraw, previousRead, previous);
        }
    }
}

void GlContext::makeCurrent() {
    if (window_ != nullptr) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(sdlContext_));
    } else {
        eglMakeCurrent(eglDisplay_, eglSurface_, eglSurface_, eglContext_);
    }
}

void GlContext::swapBuffers() {
    // An offscreen context has no front buffer to present, so the call does nothing there.
    if (window_ != nullptr) SDL_GL_SwapWindow(window_);
}

void GlContext::bindDefaultFramebuffer() {
    // An offscreen context draws into its own framebuffer object, while name 0 stands for the
    // window's framebuffer. The viewport is set along with it because GL does not change it when a
    // framebuffer is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width(), height());
}

int GlContext::width() const { return width_; }

int GlContext::height() const { return height_; }

// Returns true when the pixel size or the window size differs from the stored one. Offscreen
// contexts report false, as their size changes only through resize().
bool GlContext::refreshSize() {
    if (window_ == nullptr) return false;
    int w = 0, h = 0, ww = 0, wh = 0;
    if (realX11Size(window_, w, h)) {
        // X11 has no separate high-DPI drawable: pixels are screen units.
        ww = w;
        wh = h;
    } else {
        // The two sizes differ on high-DPI screens: an 800 x 600 window at scale 2 has a 1600 x
        // 1200 drawable.
        SDL_GL_GetDrawableSize(window_, &w, &h);
        SDL_GetWindowSize(window_, &ww, &wh);
    }
    // Keeps the pixel size at 1 or more, so a window reported as empty cannot lead to a zero-sized
    // target or a division by zero in an aspect ratio.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Compared before the members are overwritten. Both pairs count, since a move to a screen with
    // another scale can change one and not the other.
    const bool changed = w != width_ || h != height_ || ww != windowWidth_ || wh != windowHeight_;
    width_ = w;
    height_ = h;
    windowWidth_ = ww;
    windowHeight_ = wh;
    return changed;
}

void GlContext::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (window_ != nullptr) {
        // Only asks for the new size; width() and height() keep their old values until
        // refreshSize() reads what the window really got.
        SDL_SetWindowSize(window_, width, height);
        return;
    }
    // The old target must be deleted and the new one made in the context that owns them. The
    // previous image is lost, and this context stays current afterwards.
    makeCurrent();
    releaseOffscreenTarget();
    std::string error;
    allocateOffscreenTarget(width, height, error);  // only fails when GL is out of memory
}

void GlContext::setVsync(bool on) {
    if (window_ == nullptr) return;
    // Adaptive sync first: it tears instead of halving the rate on a missed frame.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    // Reached when vsync is turned off or the driver refuses adaptive sync. The result is not
    // checked, so a driver may also decline this interval.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GlContext::setFullscreen(bool on) {
    if (window_ == nullptr) return;
    // The desktop variant covers the screen at its present resolution instead of switching the
    // display mode; 0 returns to a window.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::string GlContext::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString() can return null, for instance with no current context, and a std::string must
    // not be built from that.
    return name != nullptr ? name : "";
}

bool GlContext::allocateOffscreenTarget(int width, int height, std::string& error) {
    glGenRenderbuffers(1, &colorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The names stay in the members on failure, so releaseOffscreenTarget() can still delete them.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = fmt::format("offscreen framebuffer {}x{} incomplete (0x{:04x})", width, height, status);
        return false;
    }
    // Stored before bindDefaultFramebuffer(), which takes its viewport from them.
    width_ = width;
    height_ = height;
    bindDefaultFramebuffer();
    return true;
}

void GlContext::releaseOffscreenTarget() {
    if (fbo_ != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
    }
    if (colorRb_ != 0) glDeleteRenderbuffers(1, &colorRb_);
    if (depthRb_ != 0) glDeleteRenderbuffers(1, &depthRb_);
    // Zeroed names make a repeated call do nothing, so resize() and the destructor can both
    // release without tracking who did it last.
    fbo_ = colorRb_ = depthRb_ = 0;
}

}  // namespace engine
