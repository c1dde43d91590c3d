// The renderer's GLSL: every program builds for desktop GL 3.3 and, with only
// the version line changed, for GLES 3.0; and what each program tells the
// renderer about the material properties it reads.

#include <algorithm>

#include "engine/renderer/shader_library.h"
#include "render_test_support.h"
#include "tests/test_names.h"

namespace rendertest {
namespace {

// A listed uniform counts only with a location of 0 or more: GL reports -1 for a uniform that is
// not active in the linked program, so an entry with the right id can still mean the shader never
// reads it.
bool readsProperty(const render::Program& p, std::string_view name) {
  const int id = Shader::propertyToID(name);
  return std::any_of(p.materialUniforms.begin(), p.materialUniforms.end(),
                     [&](const render::MaterialUniform& u) { return u.propertyId == id && u.location >= 0; });
}

TEST_F(RenderFixture, EveryProgramAlsoBuildsAsGlslEs300) {
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "driver takes no GLSL ES 3.00";
  std::string error;
  const auto programs = render::compilePrograms(error, gl::kGlslEsHeader);
  EXPECT_TRUE(programs) << error;
}

struct PropertyCase {
  render::ProgramKind program;
  const char* property;
};

// Standard is the fallthrough, so a new program kind needs its own branch here or its cases would
// be labelled Standard. The program prefix also keeps names unique: Standard and Unlit both have a
// _Color case, and gtest refuses duplicate names within a suite.
std::string nameOf(const PropertyCase& c) {
  const char* program = c.program == render::ProgramKind::CarPaint ? "CarPaint"
                        : c.program == render::ProgramKind::Fade   ? "Fade"
                        : c.program == render::ProgramKind::Sky    ? "Sky"
                        : c.program == render::ProgramKind::Unlit  ? "Unlit"
                                                                   : "Standard";
  return program + testnames::identifier(c.property);
}
void PrintTo(const PropertyCase& c, std::ostream* os) { *os << nameOf(c); }

// RenderFixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class RenderShaderProperties : public RenderFixture, public ::testing::WithParamInterface<PropertyCase> {};

// The content writes these names; a program that optimised one away would
// silently ignore what the behaviours set.
TEST_P(RenderShaderProperties, ProgramReadsTheMaterialPropertyTheContentWrites) {
  std::string error;
  const auto programs = render::compilePrograms(error);
  ASSERT_TRUE(programs) << error;
  // The enum value is used directly as the array index, so the order of the enumerators must match
  // the order of the compiled programs.
  const auto& p = (*programs)[static_cast<std::size_t>(GetParam().program)];
  // Fatal on purpose, because the next line dereferences the entry.
  ASSERT_TRUE(p);
  EXPECT_TRUE(readsProperty(*p, GetParam().property)) << GetParam().property;
}

INSTANTIATE_TEST_SUITE_P(
    Content, RenderShaderProperties,
    ::testing::Values(PropertyCase{render::ProgramKind::CarPaint, "_MainColor"},
                      PropertyCase{render::ProgramKind::CarPaint, "_TargetColor"},
                      PropertyCase{render::ProgramKind::CarPaint, "_StartPos"},
                      PropertyCase{render::ProgramKind::CarPaint, "_WaveOffset"},
                      PropertyCase{render::ProgramKind::Fade, "_Transparency"},
                      PropertyCase{render::ProgramKind::Sky, "_AtmosphereThickness"},
                      PropertyCase{render::ProgramKind::Standard, "_Color"},
                      PropertyCase{render::ProgramKind::Unlit, "_Color"}),
    [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace rendertest
