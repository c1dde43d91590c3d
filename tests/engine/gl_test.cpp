// Offscreen GL context, the GL wrappers, and the CPU-side image and font code
// the renderer builds on.

#include "engine/gl/buffer.h"
#include "engine/gl/framebuffer.h"
#include "engine/gl/shader.h"
#include "engine/gl/texture.h"
#include "engine/platform/font_atlas.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/image_io.h"
#include "engine/platform/utf8.h"
#include "engine/renderer/gpu_resources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

using Rgba = std::array<int, 4>;

// One context for the whole suite: creating llvmpipe contexts is cheap, but
// sharing one also proves that state left by one test does not leak into the
// next through the wrappers.
class GlTest : public ::testing::Test {
protected:
    // Width and height differ so that a mix-up of the two shows in the corner and size checks.
    static constexpr int kW = 64;
    static constexpr int kH = 48;

    // GoogleTest runs this once per suite, and GlTextureTest inherits it as a suite of its own, so
    // that suite gets a new context in the same static. A failure is not reported here: context_
    // stays null and SetUp turns contextError_ into a skip.
    static void SetUpTestSuite() {
        context_ = GlContext::createOffscreen(kW, kH, contextError_);
    }
    static void TearDownTestSuite() { context_.reset(); }

    void SetUp() override {
        if (!context_) GTEST_SKIP() << "no offscreen GL context: " << contextError_;
        // Another context may have been made current, or another framebuffer bound, since the last
        // test, so both are reset before any GL call here.
        context_->makeCurrent();
        context_->bindDefaultFramebuffer();
        glDisable(GL_DEPTH_TEST);
        // Drains errors raised earlier, so that the check in TearDown blames this test only for
        // its own.
        gl::takeErrors();
    }
    void TearDown() override {
        // TearDown also runs after SetUp has skipped, and without a context there is nothing to
        // ask for errors.
        if (context_) {
            EXPECT_EQ(gl::takeErrors(), "");
        }
    }

    // Reads from the framebuffer bound at the time of the call, with the origin at the bottom
    // left. Bytes are widened to int so that a failed comparison prints numbers instead of
    // characters.
    static Rgba pixel(int x, int y) {
        const auto p = gl::readPixels(x, y, 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }
    // Like any glClear, this obeys the scissor box; the PNG test uses that to paint half a frame.
    static void clearTo(float r, float g, float b, float a) {
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    static inline std::unique_ptr<GlContext> context_;
    static inline std::string contextError_;
};

// A full-viewport pass-through program: position in clip space, one colour.
constexpr const char* kFlatVs = R"(
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";
// Writes uColor out unchanged, with no lighting or blending in the shader, so tests can compare
// pixels exactly.
constexpr const char* kFlatFs = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Moves the program out of the compile result, so the caller owns it. EXPECT is used because the
// ASSERT macros need a function that returns void.
gl::Shader compileOrFail(const char* vs, const char* fs) {
    std::string error;
    auto shader = gl::Shader::compile(vs, fs, error);
    EXPECT_TRUE(shader) << error;
    return std::move(*shader);
}

TEST_F(GlTest, OffscreenContextIsCoreProfileAtRequestedSize) {
    EXPECT_TRUE(context_->isOffscreen());
    EXPECT_EQ(context_->window(), nullptr);
    EXPECT_EQ(context_->width(), kW);
    EXPECT_EQ(context_->height(), kH);
    // epoxy reports ten times the major version plus the minor one, so 33 means OpenGL 3.3.
    EXPECT_GE(epoxy_gl_version(), 33);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT) << "renderer " << context_->rendererName();
    // Recorded properties go into the test report, which then shows which driver a run used.
    RecordProperty("renderer", context_->rendererName());
    RecordProperty("backend", context_->backendName());
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), context_->defaultFramebuffer());
    // The offscreen target is a framebuffer object of its own, not GL's object 0. Tests that bind
    // something else therefore return through bindDefaultFramebuffer() and never through a literal
    // 0.
    EXPECT_NE(context_->defaultFramebuffer(), 0u);
}

TEST_F(GlTest, ClearReadsBackTheColourInEveryCorner) {
    clearTo(1.0f, 0.5f, 0.0f, 1.0f);
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}}) {
        const Rgba p = pixel(x, y);
        EXPECT_EQ(p[0], 255);
        // 0.5 maps to 127.5 of 255, which may round either way, hence the tolerance of 1.
        EXPECT_NEAR(p[1], 128, 1);
        EXPECT_EQ(p[2], 0);
        EXPECT_EQ(p[3], 255);
    }
}

TEST_F(GlTest, TriangleCoversInsideAndNotOutside) {
    gl::Shader shader = compileOrFail(kFlatVs, kFlatFs);
    // Lower-left half of the viewport: the diagonal from (-1,1) to (1,-1).
    const std::array<float, 6> tri = {-1, -1, 1, -1, -1, 1};
    gl::Buffer vbo(gl::BufferKind::Vertex, gl::BufferUsage::Static, tri);
    gl::VertexArray vao;
    vao.setAttribute(vbo, {.location = 0, .components = 2});

    clearTo(0, 0, 0, 1);
    shader.use();
    shader.setVec4("uColor", 0.0f, 1.0f, 0.0f, 1.0f);
    vao.draw(GL_TRIANGLES, 3);

    // Row 0 of the read-back is the bottom of the viewport.
    const Rgba green{0, 255, 0, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(pixel(4, 4), green);                    // bottom-left corner
    // A pixel is covered when (x + 0.5) / 64 + (y + 0.5) / 48 is below 1. Here x is 58 and y is 2,
    // giving about 0.97, so it is inside; the last probe at (36, 28) gives about 1.16 and stays
    // black.
    EXPECT_EQ(pixel(kW - 6, 2), green);               // bottom-right corner, just under the diagonal
    EXPECT_EQ(pixel(2, kH - 6), green);               // top-left corner, just under the diagonal
    EXPECT_EQ(pixel(kW - 4, kH - 4), black);          // top-right corner
    EXPECT_EQ(pixel(kW / 2 + 4, kH / 2 + 4), black);  // just across the diagonal
}

TEST_F(GlTest, UniformLocationsAreCachedAndUnknownNamesAreHarmless) {
    gl::Shader shader = compileOrFail(kFlatVs, kFlatFs);
    shader.use();
    const GLint loc = shader.location("uColor");
    EXPECT_GE(loc, 0);
    // The same name as a std::string has to find the same location as the literal did.
    EXPECT_EQ(shader.location(std::string("uColor")), loc);
    // GL uses -1 for a name that is not an active uniform, and ignores values written to that
    // location.
    EXPECT_EQ(shader.location("uMissing"), -1);
    shader.setFloat("uMissing", 1.0f);  // a typo in a uniform name must not raise a GL error
    EXPECT_EQ(gl::takeErrors(), "");
}

TEST_F(GlTest, CompileErrorReturnsStageAndInfoLog) {
    std::string error;
    auto bad = gl::Shader::compile(kFlatVs, "out vec4 c; void main() { c = undefinedThing; }", error);
    EXPECT_FALSE(bad);
    EXPECT_NE(error.find("fragment"), std::string::npos) << error;
    EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;

    // Emptied so that text from the fragment failure cannot satisfy the vertex check below.
    error.clear();
    // The fragment source is valid here, so the stage named in the message has to come from the
    // syntax error in the vertex source.
    auto badVs = gl::Shader::compile("void main() { gl_Position = vec4(1.0) + ; }", kFlatFs, error);
    EXPECT_FALSE(badVs);
    EXPECT_NE(error.find("vertex"), std::string::npos) << error;
}

TEST_F(GlTest, LinkErrorIsReported) {
    // Both stages compile on their own, but the fragment stage has no main().
    std::string error;
    auto bad = gl::Shader::compile(kFlatVs, "out vec4 c; void shade() { c = vec4(1.0); }", error);
    EXPECT_FALSE(bad);
    EXPECT_NE(error.find("link"), std::string::npos) << error;
}

// A 2x1 texture, red then blue, sampled with nearest filtering across a quad.
// A UV offset of half the texture swaps the colours; repeat wraps u > 1
// back to red, clamp holds it at blue.
struct UvCase {
    const char* name;
    gl::TextureWrap wrap;
    // Added to u before sampling; 0.5 moves by one texel of the two-texel row.
    float offset;
    Rgba left;   // pixel at x = kW/4
    Rgba right;  // pixel at x = 3*kW/4
};
// Names the case in test output instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const UvCase& c) { return os << c.name; }


// Inherits the context handling of GlTest and adds one UvCase per run.
class GlTextureTest : public GlTest, public ::testing::WithParamInterface<UvCase> {};

TEST_P(GlTextureTest, SamplesWithUvOffset) {
    const UvCase& c = GetParam();
    gl::Shader shader = compileOrFail(R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
uniform vec2 uOffset;
void main() { vUv = aPos * 0.5 + 0.5 + uOffset; gl_Position = vec4(aPos, 0.0, 1.0); }
)",
                                      R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)");
    const std::array<std::uint8_t, 8> texels = {255, 0, 0, 255, 0, 0, 255, 255};
    // Nearest filtering without mipmaps returns a texel unblended, so the colours can be compared
    // exactly.
    gl::Texture2D tex(2, 1, texels.data(), {.wrap = c.wrap, .filter = gl::TextureFilter::Nearest, .mipmaps = false});
    const std::array<float, 12> quad = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    gl::Buffer vbo(gl::BufferKind::Vertex, gl::BufferUsage::Static, quad);
    gl::VertexArray vao;
    vao.setAttribute(vbo, {.location = 0, .components = 2});

    // Transparent black matches neither expected colour, so a quad that was not drawn cannot pass.
    clearTo(0, 0, 0, 0);
    shader.use();
    // The unit and the sampler value have to agree. Unit 3 is used because a sampler uniform
    // starts at 0, so a setInt that did nothing would be noticed.
    tex.bind(3);
    shader.setInt("uTex", 3);
    shader.setVec2("uOffset", c.offset, 0.0f);
    vao.draw(GL_TRIANGLES, 6);

    EXPECT_EQ(pixel(kW / 4, kH / 2), c.left);
    EXPECT_EQ(pixel(3 * kW / 4, kH / 2), c.right);
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// The probes at x = 16 and x = 48 have u of about 0.26 and 0.76, red and blue without an offset.
// Adding 0.5 gives 0.76 and 1.26: the first is blue, the second wraps to 0.26 and red under
// repeat, or stays at the blue edge under clamp. A whole offset wraps back to the starting
// colours.
INSTANTIATE_TEST_SUITE_P(Gl, GlTextureTest,
                         ::testing::Values(UvCase{"NoOffset", gl::TextureWrap::Repeat, 0.0f, kRed, kBlue},
                                           UvCase{"HalfRepeat", gl::TextureWrap::Repeat, 0.5f, kBlue, kRed},
                                           UvCase{"HalfClamp", gl::TextureWrap::Clamp, 0.5f, kBlue, kBlue},
                                           UvCase{"WholeRepeat", gl::TextureWrap::Repeat, 1.0f, kRed, kBlue}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlTest, PartialBufferUpdateMovesOnlyThatVertex) {
    gl::Shader shader = compileOrFail(kFlatVs, kFlatFs);
    // Two triangles side by side: left (x < 0) and right (x > 0).
    std::array<float, 12> verts = {-1, -1, 0, -1, -1, 1, /* right */ 0.05f, -1, 1, -1, 1, 1};
    gl::Buffer vbo(gl::BufferKind::Vertex, gl::BufferUsage::Dynamic, verts);
    gl::VertexArray vao;
    vao.setAttribute(vbo, {.location = 0, .components = 2});
    shader.use();
    shader.setVec4("uColor", 1, 1, 1, 1);
    clearTo(0, 0, 0, 1);
    vao.draw(GL_TRIANGLES, 6);
    // Without this check, the black pixel expected after the update could also mean that the
    // triangle never covered the probe.
    ASSERT_EQ(pixel(kW - 3, kH / 2)[0], 255) << "right triangle drawn before the update";

    // Collapse only the right triangle by moving its first two vertices onto
    // the third; the left triangle's bytes are untouched.
    const std::array<float, 4> collapsed = {1, 1, 1, 1};
    // The offset is in bytes: 6 floats are 24 bytes, just past the left triangle. The four floats
    // replace two vertices, leaving a triangle of zero area that produces no pixels.
    ASSERT_TRUE(vbo.update(6 * sizeof(float), collapsed));
    clearTo(0, 0, 0, 1);
    vao.draw(GL_TRIANGLES, 6);
    EXPECT_EQ(pixel(2, 2)[0], 255);           // left triangle still drawn
    EXPECT_EQ(pixel(kW - 3, kH / 2)[0], 0);   // right triangle gone

    // The buffer holds 48 bytes. Starting at 44 and writing 8 would end at 52, so the update has
    // to be refused.
    EXPECT_FALSE(vbo.update(11 * sizeof(float), collapsed.data(), 2 * sizeof(float)));  // runs past the end
    // An offset beyond the end is refused even for zero bytes, while an offset exactly at the end
    // with zero bytes is accepted.
    EXPECT_FALSE(vbo.update(vbo.size() + 1, collapsed.data(), 0));
    EXPECT_TRUE(vbo.update(vbo.size(), collapsed.data(), 0));
}

TEST_F(GlTest, IndexedDrawUsesTheRecordedIndexBuffer) {
    gl::Shader shader = compileOrFail(kFlatVs, kFlatFs);
    const std::array<float, 8> corners = {-1, -1, 1, -1, 1, 1, -1, 1};
    // Corners 0 and 2 are shared: the first triangle fills the lower right half and the second the
    // upper left.
    const std::array<std::uint16_t, 6> indices = {0, 1, 2, 0, 2, 3};
    gl::Buffer vbo(gl::BufferKind::Vertex, gl::BufferUsage::Static, corners);
    gl::VertexArray vao;
    vao.setAttribute(vbo, {.location = 0, .components = 2});
    gl::Buffer ibo(gl::BufferKind::Index, gl::BufferUsage::Static, indices);
    // The index buffer binding is part of the vertex array's state in GL, so binding another index
    // buffer while this array is bound would overwrite it.
    vao.setIndexBuffer(ibo);
    // Creating another index buffer afterwards must not replace the one recorded in vao.
    const std::array<std::uint16_t, 3> other = {0, 0, 0};
    // All its indices are 0, so if it took over the draw the triangles would have no area and both
    // probes would stay black.
    gl::Buffer unrelated(gl::BufferKind::Index, gl::BufferUsage::Static, other);

    clearTo(0, 0, 0, 1);
    shader.use();
    shader.setVec4("uColor", 0, 0, 1, 1);
    // The type has to match the 16-bit elements of indices, since GL reads the buffer as raw
    // bytes.
    vao.drawIndexed(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT);
    // One probe in each triangle, top left for the second and bottom right for the first, so all
    // six indices matter.
    EXPECT_EQ(pixel(2, kH - 3), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(kW - 3, 2), (Rgba{0, 0, 255, 255}));
}

TEST_F(GlTest, RenderTargetRendersIntoATextureThatCanBeSampled) {
    render::RenderTarget fb;
    ASSERT_TRUE(fb.ensure(16, 16));
    glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo());
    // Binding a framebuffer does not change the viewport, so it is set to the target's size by
    // hand.
    glViewport(0, 0, fb.width(), fb.height());
    clearTo(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(pixel(8, 8), (Rgba{0, 0, 255, 255}));

    // Back to the context's target, then blit the texture over it.
    context_->bindDefaultFramebuffer();
    clearTo(0, 0, 0, 1);
    gl::Shader shader = compileOrFail(R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() { vUv = aPos * 0.5 + 0.5; gl_Position = vec4(aPos, 0.0, 1.0); }
)",
                                      R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)");
    const std::array<float, 6> tri = {-1, -1, 3, -1, -1, 3};  // one triangle covering the viewport
    gl::Buffer vbo(gl::BufferKind::Vertex, gl::BufferUsage::Static, tri);
    gl::VertexArray vao;
    vao.setAttribute(vbo, {.location = 0, .components = 2});
    shader.use();
    glActiveTexture(GL_TEXTURE0);
    // Binds the colour texture by its raw GL name on unit 0, the unit uTex is set to below.
    glBindTexture(GL_TEXTURE_2D, fb.color());
    shader.setInt("uTex", 0);
    vao.draw(GL_TRIANGLES, 3);
    // This probe is at (32, 24), outside the 16 by 16 viewport used for the target. Blue here
    // therefore also shows that bindDefaultFramebuffer() put the context's own viewport back.
    EXPECT_EQ(pixel(kW / 2, kH / 2), (Rgba{0, 0, 255, 255}));

    // A different size makes ensure() replace its storage, while the context's framebuffer is the
    // one bound.
    ASSERT_TRUE(fb.ensure(32, 8));
    EXPECT_EQ(fb.width(), 32);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), context_->defaultFramebuffer()) << "resize must keep the caller's binding";
}

TEST_F(GlTest, CubeTextureSamplesEachFace) {
    // Face i is filled with grey level 40*(i+1); sampling along each axis
    // must find its own face.
    std::array<std::vector<std::uint8_t>, 6> faces;
    // Points into the vectors of faces, so those must stay alive and unresized until the texture
    // has been created.
    std::array<const std::uint8_t*, 6> ptrs{};
    for (int i = 0; i < 6; ++i) {
        // The levels run from 40 to 240, so they fit a byte and no two faces look alike.
        const auto level = static_cast<std::uint8_t>(40 * (i + 1));
        // Four by four pixels of four bytes each, which makes 64 bytes per face.
        faces[static_cast<std::size_t>(i)].assign(4 * 4 * 4, level);
        ptrs[static_cast<std::size_t>(i)] = faces[static_cast<std::size_t>(i)].data();
    }
    gl::TextureCube cube(4, ptrs, false);
    gl::Shader shader = compileOrFail(kFlatVs, R"(
uniform samplerCube uCube;
uniform vec3 uDir;
out vec4 fragColor;
void main() { fragColor = texture(uCube, uDir); }
)");
    // The triangle reaches to 3 so that its long edge passes through the corner (1, 1) and the
    // whole viewport is covered.
    const std::array<float, 6> tri = {-1, -1, 3, -1, -1, 3};
    gl::Buffer vbo(gl::BufferKind::Vertex, gl::BufferUsage::Static, tri);
    gl::VertexArray vao;
    vao.setAttribute(vbo, {.location = 0, .components = 2});
    shader.use();
    cube.bind(1);
    shader.setInt("uCube", 1);
    // Listed in GL's face order, +X, -X, +Y, -Y, +Z, -Z, which the faces array has to share.
    // Direction 2, (0, 1, 0), must find face 2 with level 120.
    const std::array<std::array<float, 3>, 6> dirs = {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    for (int i = 0; i < 6; ++i) {
        const auto& d = dirs[static_cast<std::size_t>(i)];
        shader.setVec3("uDir", d[0], d[1], d[2]);
        vao.draw(GL_TRIANGLES, 3);
        // The direction is the same for the whole triangle, so any covered pixel will do.
        EXPECT_EQ(pixel(1, 1)[0], 40 * (i + 1)) << "face " << i;
    }
}

TEST_F(GlTest, ResizeReallocatesTheOffscreenTarget) {
    context_->resize(20, 10);
    EXPECT_EQ(context_->width(), 20);
    EXPECT_EQ(context_->height(), 10);
    clearTo(1, 1, 1, 1);
    // The last column and row of the new size, which shows that the whole target was reallocated
    // and cleared.
    EXPECT_EQ(pixel(19, 9), (Rgba{255, 255, 255, 255}));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 20);
    // The context is shared by the suite, and other tests expect its original size.
    context_->resize(kW, kH);
    EXPECT_EQ(context_->width(), kW);
}

TEST_F(GlTest, SecondContextLivesAndDiesWithoutDisturbingTheFirst) {
    std::string error;
    auto other = GlContext::createOffscreen(8, 8, error);
    ASSERT_TRUE(other) << error;
    // The new context is current straight after its creation, so these raw calls and the read-back
    // act on it and not on the suite's.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixel(1, 1), (Rgba{0, 255, 0, 255}));

    // The suite's context becomes current again before the other one is destroyed, and red is
    // drawn first so there is content to find intact afterwards.
    context_->makeCurrent();
    context_->bindDefaultFramebuffer();
    clearTo(1, 0, 0, 1);
    other.reset();  // must leave the suite's context current and intact
    EXPECT_EQ(pixel(kW - 1, kH - 1), (Rgba{255, 0, 0, 255}));
    clearTo(0, 0, 1, 1);
    EXPECT_EQ(pixel(0, 0), (Rgba{0, 0, 255, 255}));
}

TEST_F(GlTest, RenderedFrameSurvivesPngRoundTrip) {
    // Bottom half red, top half green: the file must show green on top.
    clearTo(1, 0, 0, 1);
    // The scissor box limits glClear to rows 24 to 47, the upper half as GL counts from the
    // bottom. It is switched off again before the read-back so that later clears cover the whole
    // target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, kH / 2, kW, kH / 2);
    clearTo(0, 1, 0, 1);
    glDisable(GL_SCISSOR_TEST);
    const auto frame = gl::readPixels(0, 0, kW, kH);

    const auto path = std::filesystem::path(::testing::TempDir()) / "gl_test_frame.png";
    std::string error;
    ASSERT_TRUE(writePng(path, kW, kH, frame, error)) << error;
    auto image = loadImage(path, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, kW);
    EXPECT_EQ(image->height, kH);
    // Byte 1 is the green channel of the first pixel; the byte four from the end is the red
    // channel of the last one.
    EXPECT_EQ(image->rgba[1], 255) << "first file row is the top: green";
    EXPECT_EQ(image->rgba[image->rgba.size() - 4], 255) << "last file row is the bottom: red";
    // readPixels starts at the bottom row and the loaded image at the top, so one of them has to
    // be flipped before they can be equal.
    flipRows(image->rgba, image->width, image->height);
    EXPECT_EQ(image->rgba, frame);
    std::filesystem::remove(path);
}

// Windows need a display; machines without one (CI) skip these.
TEST(GlWindow, NoDisplayVariablesMeansNoDisplay) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied before unsetenv, which may invalidate the pointers from getenv.
    const std::string savedX11 = x11 != nullptr ? x11 : "";
    const std::string savedWayland = wayland != nullptr ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(GlContext::displayAvailable());
    // The old pointer decides, not the copy, so a variable that was set but empty comes back empty
    // and one that was unset stays unset.
    if (x11 != nullptr) setenv("DISPLAY", savedX11.c_str(), 1);
    if (wayland != nullptr) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

TEST(GlWindow, OpensACoreContextWithDrawableSize) {
    if (!GlContext::displayAvailable()) GTEST_SKIP() << "no display";
    std::string error;
    auto ctx = GlContext::createWindow({.title = "gl_test", .width = 160, .height = 120, .vsync = false}, error);
    ASSERT_TRUE(ctx) << error;
    EXPECT_FALSE(ctx->isOffscreen());
    EXPECT_NE(ctx->window(), nullptr);
    // At least the requested width, because a display with scaling may give a larger drawable.
    EXPECT_GE(ctx->width(), 160);
    EXPECT_GE(epoxy_gl_version(), 33);
    ctx->bindDefaultFramebuffer();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Read before swapBuffers(), since the back buffer's contents are undefined after a swap.
    EXPECT_EQ(gl::readPixels(2, 2, 1, 1)[2], 255);
    ctx->swapBuffers();
}

// ---------------------------------------------------------------------------
// Image files without GL.

TEST(ImageIo, WriteRejectsWrongSizeAndUnwritablePath) {
    std::string error;
    // A 2 by 2 image needs 2 * 2 * 4 = 16 bytes. One byte less is refused, and the message has to
    // name the size it needs.
    EXPECT_FALSE(writePng("/tmp/never.png", 2, 2, std::vector<std::uint8_t>(15), error));
    EXPECT_NE(error.find("16"), std::string::npos) << error;
    // The four bytes are right for one pixel, so the path alone causes this failure.
    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", 1, 1, std::vector<std::uint8_t>(4), error));
    EXPECT_NE(error.find("nonexistent-dir"), std::string::npos) << error;
    // No data is the correct amount for zero width, so the dimensions have to be checked on their
    // own.
    EXPECT_FALSE(writePng("/tmp/never.png", 0, 3, {}, error));
}

TEST(ImageIo, LoadFailsWithReasonForMissingAndCorruptFiles) {
    std::string error;
    EXPECT_FALSE(loadImage("/nonexistent-dir/none.png", error));
    EXPECT_NE(error.find("none.png"), std::string::npos);

    const auto path = std::filesystem::path(::testing::TempDir()) / "image_io_corrupt.png";
    // The eight signature bytes are valid and the rest is not, so the file looks like a PNG until
    // its chunks are read.
    std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";
    error.clear();
    EXPECT_FALSE(loadImage(path, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(path);
}

TEST(ImageIo, OddWidthRoundTripKeepsEveryByte) {
    // 3 pixels wide: rows are not 4-byte multiples of anything convenient.
    const int w = 3, h = 5;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w * h * 4));
    // Stepping by 7 gives 60 different values, even where they wrap past 255, so a swapped
    // channel, a shifted row or an altered alpha would show.
    for (std::size_t i = 0; i < bottomUp.size(); ++i) bottomUp[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const auto path = std::filesystem::path(::testing::TempDir()) / "image_io_odd.png";
    std::string error;
    ASSERT_TRUE(writePng(path, w, h, bottomUp, error)) << error;
    auto image = loadImage(path, error);
    ASSERT_TRUE(image) << error;
    flipRows(image->rgba, w, h);
    EXPECT_EQ(image->rgba, bottomUp);
    std::filesystem::remove(path);
}

// ---------------------------------------------------------------------------
// Font atlas and UTF-8.

class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so tests may use font_
        // without checking it.
        font_ = FontAtlas::load(kDefaultFontPath, 32.0f, error);
        ASSERT_TRUE(font_) << error;
    }
    std::optional<FontAtlas> font_;
};

TEST_F(FontAtlasTest, GlyphAHasInkInsideItsAtlasRect) {
    const GlyphQuad* a = font_->glyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->advance, 10.0f);
    // Glyph coordinates grow downwards from the baseline at 0, so the top of a capital is
    // negative.
    EXPECT_LT(a->y0, 0.0f) << "capitals rise above the baseline";
    EXPECT_NEAR(a->y1, 0.0f, 1.5f) << "and sit on it";

    // Inside the glyph's atlas rectangle there are both empty and fully covered pixels.
    const int x0 = static_cast<int>(a->u0 * static_cast<float>(font_->atlasWidth()));
    const int x1 = static_cast<int>(a->u1 * static_cast<float>(font_->atlasWidth()));
    const int y0 = static_cast<int>(a->v0 * static_cast<float>(font_->atlasHeight()));
    const int y1 = static_cast<int>(a->v1 * static_cast<float>(font_->atlasHeight()));
    ASSERT_GT(x1, x0);
    ASSERT_GT(y1, y0);
    int dark = 0, bright = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The atlas has one coverage byte per pixel in rows without padding, which the size
            // check below confirms.
            const std::uint8_t v = font_->alpha()[static_cast<std::size_t>(y * font_->atlasWidth() + x)];
            dark += v == 0;
            bright += v > 200;
        }
    }
    EXPECT_GT(dark, 10);
    EXPECT_GT(bright, 10);
    EXPECT_EQ(font_->alpha().size(), static_cast<std::size_t>(font_->atlasWidth() * font_->atlasHeight()));
}

TEST_F(FontAtlasTest, CoversAsciiLatin1AndDegreeButNotControls) {
    for (char32_t c = 32; c <= 126; ++c) EXPECT_NE(font_->glyph(c), nullptr) << static_cast<int>(c);
    EXPECT_NE(font_->glyph(U'°'), nullptr);
    EXPECT_NE(font_->glyph(U'é'), nullptr);
    EXPECT_NE(font_->glyph(U'ÿ'), nullptr);
    EXPECT_EQ(font_->glyph(U'\n'), nullptr);
    // U+0100 is the first character past Latin-1, right after the ÿ checked above.
    EXPECT_EQ(font_->glyph(U'\u0100'), nullptr);
    EXPECT_EQ(font_->glyph(U'\U0001F600'), nullptr);
    // The space still has an entry, because text layout needs its advance.
    EXPECT_EQ(font_->glyph(U' ')->x1 - font_->glyph(U' ')->x0, 0.0f) << "space has no ink";
}

TEST_F(FontAtlasTest, MeasureSumsAdvancesPerLine) {
    const float w = font_->glyph(U'W')->advance;
    const float i = font_->glyph(U'i')->advance;
    EXPECT_FLOAT_EQ(font_->measure(U"Wi"), w + i);
    // The widest line counts, not the sum: "Wi" is wider than "i", and in the next case the second
    // line wins.
    EXPECT_FLOAT_EQ(font_->measure(U"Wi\ni"), w + i);
    EXPECT_FLOAT_EQ(font_->measure(U"i\nWW"), 2 * w);
    EXPECT_FLOAT_EQ(font_->measure(U""), 0.0f);
    // A character the atlas lacks is measured with the advance of the fallback glyph.
    EXPECT_FLOAT_EQ(font_->measure(U"\U0001F600"), font_->fallback().advance);
    EXPECT_GT(font_->lineHeight(), 32.0f * 0.9f);
    EXPECT_GT(font_->ascent(), 0.0f);
    // Ascent is positive above the baseline and descent negative below it, the opposite sign to
    // the y values of a glyph.
    EXPECT_LT(font_->descent(), 0.0f);
}

TEST(FontAtlas, LargerSizeGivesLargerGlyphs) {
    std::string error;
    auto small = FontAtlas::load(kDefaultFontPath, 12.0f, error);
    auto large = FontAtlas::load(kDefaultFontPath, 96.0f, error);
    ASSERT_TRUE(small && large) << error;
    // 96 / 12 = 8, so the advance should grow by the same factor, within a small tolerance.
    EXPECT_NEAR(large->glyph(U'M')->advance / small->glyph(U'M')->advance, 8.0f, 0.5f);
    EXPECT_GT(large->atlasWidth(), small->atlasWidth());
}

TEST(FontAtlas, LoadFailsForMissingOrNonFontFilesAndBadSizes) {
    std::string error;
    EXPECT_FALSE(FontAtlas::load("/nonexistent/font.ttf", 16, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);

    const auto path = std::filesystem::path(::testing::TempDir()) / "not_a_font.ttf";
    // A table directory that claims far more tables than the file holds.
    std::ofstream(path, std::ios::binary) << std::string("\x00\x01\x00\x00\x7f\xff", 6) << std::string(20, 'x');
    error.clear();
    EXPECT_FALSE(FontAtlas::load(path, 16, error));
    EXPECT_NE(error.find("not a TrueType"), std::string::npos) << error;
    std::filesystem::remove(path);

    // The font file itself loads in other tests, so here the size alone has to cause the refusal.
    EXPECT_FALSE(FontAtlas::load(kDefaultFontPath, 0.0f, error));
    EXPECT_FALSE(FontAtlas::load(kDefaultFontPath, -5.0f, error));
}

struct Utf8Case {
    // Becomes part of the test's name, so it has to consist of letters and digits.
    const char* name;
    std::string bytes;
    std::u32string expected;
};
// Names the case in test output instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const Utf8Case& c) { return os << c.name; }


class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, Decodes) { EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected); }

// Malformed input gives U+FFFD and decoding goes on: after a lone E2 the "A" is kept. A sequence
// cut short or of a forbidden value gives one replacement for all its bytes. C0 AF is an overlong
// "/", ED A0 80 would be the surrogate D800, and F4 90 80 80 would be 110000, one past the highest
// code point.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8Test,
    ::testing::Values(Utf8Case{"Ascii", "km/h", U"km/h"}, Utf8Case{"Degree", "90\xC2\xB0", U"90\u00B0"},
                      Utf8Case{"ThreeByte", "\xE2\x82\xAC", U"\u20AC"},
                      Utf8Case{"FourByte", "\xF0\x9F\x98\x80", U"\U0001F600"},
                      Utf8Case{"StrayContinuation", "a\x80" "b", U"a\uFFFD" "b"},
                      Utf8Case{"TruncatedAtEnd", "a\xE2\x82", U"a\uFFFD"},
                      Utf8Case{"BrokenThenAscii", "\xE2" "A", U"\uFFFD" "A"},
                      Utf8Case{"Overlong", "\xC0\xAF", U"\uFFFD"},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", U"\uFFFD"},
                      Utf8Case{"AboveMax", "\xF4\x90\x80\x80", U"\uFFFD"},
                      Utf8Case{"InvalidLead", "\xFF", U"\uFFFD"}, Utf8Case{"Empty", "", U""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
