#pragma once
// An OpenGL 3.3 core context, either in an SDL2 window or offscreen through
// EGL (no display needed: Mesa's software rasterizer serves tests and CI).

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

/// How the main window is opened.
struct WindowOptions {
    std::string title = "carshow";
    int width = 1280;  // in screen coordinates; the drawable may be larger on high-DPI screens
    int height = 720;
    bool fullscreen = false;  // desktop fullscreen: no mode change
    bool vsync = true;
    bool resizable = true;
    bool highDpi = true;
};

/// Owns one GL context and its default render target. All GL objects must be
/// created and destroyed while their context is current, on the thread that
/// made it current.
class GlContext {
public:
    /// Opens an SDL2 window with a 3.3 core context, made current.
    /// Returns null with the reason in `error`.
    static std::unique_ptr<GlContext> createWindow(const WindowOptions& options, std::string& error);

    /// Creates a context without any display (EGL surfaceless platform, else an
    /// EGL pbuffer on the default display) that renders into a framebuffer
    /// object of the given size, made current and bound.
    /// Returns null with the reason in `error`.
    static std::unique_ptr<GlContext> createOffscreen(int width, int height, std::string& error);

    /// True when SDL can open windows on a real video driver (X11 or Wayland).
    static bool displayAvailable();

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // --- per frame ---
    void makeCurrent();
    /// Presents the back buffer; does nothing offscreen.
    void swapBuffers();
    /// Binds the target that ends up on screen (or in the offscreen buffer).
    /// Post effects that render into their own framebuffers come back through this.
    void bindDefaultFramebuffer();
    /// The GL name of the default target: 0 for a window, the FBO offscreen.
    unsigned defaultFramebuffer() const { return fbo_; }

    // --- size and mode ---
    /// Drawable size in pixels. For a window, the size last read by
    /// refreshSize().
    int width() const;
    int height() const;
    /// Window: reads the size the window really has now, in pixels and in
    /// screen units. On X11 that is asked of the X server, since SDL takes
    /// the size it requested for granted: without a window manager a
    /// fullscreen request leaves the window as it was while SDL reports the
    /// desktop's size. True when the size changed. Offscreen: false.
    bool refreshSize();
    /// The window's size in screen units (the drawable size offscreen).
    int windowWidth() const { return window_ != nullptr ? windowWidth_ : width_; }
    int windowHeight() const { return window_ != nullptr ? windowHeight_ : height_; }
    /// Offscreen: reallocates the colour and depth buffers (contents are lost).
    /// Window: resizes the window (in screen coordinates).
    void resize(int width, int height);
    bool isOffscreen() const { return window_ == nullptr; }
    void setVsync(bool on);
    void setFullscreen(bool on);
    /// The SDL window; null offscreen.
    SDL_Window* window() const { return window_; }

    /// GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string rendererName() const;
    /// How the context was made: "sdl", "egl-surfaceless" or "egl-default".
    const char* backendName() const { return backend_; }

private:
    GlContext() = default;
    bool allocateOffscreenTarget(int width, int height, std::string& error);
    void releaseOffscreenTarget();

    const char* backend_ = "sdl";

    // Window mode.
    SDL_Window* window_ = nullptr;
    void* sdlContext_ = nullptr;  // SDL_GLContext

    // Offscreen mode.
    void* eglDisplay_ = nullptr;  // EGLDisplay
    void* eglContext_ = nullptr;  // EGLContext
    void* eglSurface_ = nullptr;  // EGLSurface; null when surfaceless
    unsigned fbo_ = 0;
    unsigned colorRb_ = 0;
    unsigned depthRb_ = 0;
    int width_ = 0;   // offscreen target, or the window's drawable
    int height_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
};

}  // namespace engine
