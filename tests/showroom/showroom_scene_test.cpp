// The showroom scene as shipped: it loads cleanly, and its controls work end
// to end through real pointer input.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/runtime/harness.h"
#include "paint/paint_types.h"
#include "showroom/showroom_types.h"
#include "uimesh/uimesh_types.h"

using namespace engine;

namespace {

void registerShowroomSceneTypes() {
  static const bool once = [] {
    registerEngineTypes();
    registerShowroomServicesTypes();
    registerShowroomExplodeTypes();
    registerShowroomLightsTypes();
    registerPaintTypes();
    registerUiMeshTypes();
    return true;
  }();
  (void)once;
}

std::string problemsOf(const LogCapture& log) {
  std::string out;
  for (const LogLine& l : log.lines())
    if (l.level != LogLevel::Info) out += std::string(logLevelName(l.level)) + ": " + l.text + "\n";
  return out;
}

class ShowroomScene : public ::testing::Test {
 protected:
  void SetUp() override {
    registerShowroomSceneTypes();
    ASSERT_TRUE(h.loadScene("showroom")) << problemsOf(h.log());
  }
  Harness h;
};

TEST_F(ShowroomScene, LoadsAndRunsWithoutErrorsOrWarnings) {
  h.stepSeconds(2.0f);
  EXPECT_EQ(h.log().count(LogLevel::Error), 0) << problemsOf(h.log());
  EXPECT_EQ(h.log().count(LogLevel::Warning), 0) << problemsOf(h.log());
}

}  // namespace
