/*
 * Checks that scene and template files load into the right objects, fields and references, and
 * that a faulty file is refused whole with a single one-line reason. Good files come from the test
 * content folder; faulty ones are written to the temp folder, loaded through the Harness, then
 * removed. The log shows what was reported, and the shared journal shows which lifecycle steps
 * ran, so tests drain it before the action they measure. Component types must be registered before
 * a load, because files refer to them by name. Copying of templates and live trees, and the
 * mapping of content names to paths, are covered as well.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>

#include "engine/scene/content_path.h"
#include "engine/scene/scene_file.h"
#include "scene_test_support.h"
#include "tests/test_names.h"

using namespace engine;
using enginetest::Recorder;

namespace {

const std::filesystem::path kContent = std::filesystem::path(CARSHOW_TEST_DATA_DIR) / "content";

/// Spawns copies of a template on request.
class Spawner : public Behaviour {
 public:
  // A scene file gives this as a template name, or as null for none; the loader reads the named
  // template along with the scene, so a fault in the template also refuses the scene.
  Template prefab;
  static void describe(Describer<Spawner>& d) {
    d.name("Spawner").inherits<Behaviour>().field("prefab", &Spawner::prefab);
  }
};

class SceneFiles : public ::testing::Test {
 protected:
  // Runs before each test while the type registry is global, so within one process the same types
  // are registered repeatedly. The content root must be set before loadScene, which takes a bare
  // name instead of a path.
  void SetUp() override {
    enginetest::registerTestTypes();
    TypeRegistry::global().add<Spawner>();
    h.runtime().scenes().setContentRoot(kContent);
  }
  Harness h;
};

TEST_F(SceneFiles, LoadsTreePlacementFieldsAndReferences) {
  ASSERT_TRUE(h.loadScene("small")) << h.log().lines().back().text;
  Scene& s = h.scene();
  SceneObject* rig = s.find("Rig");
  ASSERT_NE(rig, nullptr);
  auto* r = rig->getComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->label, "rig");
  EXPECT_EQ(r->value, 7);
  EXPECT_EQ(r->key, Key::BackQuote);
  // Inactive objects are not found by name, but references reach them.
  EXPECT_EQ(s.find("Hand"), nullptr);
  ASSERT_TRUE(r->other);
  EXPECT_EQ(r->other->name, "Hand");
  EXPECT_EQ(r->other->tag, "Player");
  EXPECT_EQ(r->other->layer(), 5);
  ASSERT_TRUE(r->peer);
  EXPECT_EQ(r->peer->label, "arm");
  ASSERT_EQ(r->nodes.size(), 2u);
  // Both sides are addresses, so this proves that the list entry refers to the very object in the
  // scene, not to an equal copy.
  EXPECT_EQ(&r->nodes[1]->object(), s.find("Rig/Arm"));
  // The arm sits 2 along the rig's forward, which yaw 90 turns to +x.
  EXPECT_EQ(s.find("Rig/Arm")->node().position(), (Vec3{2, 1, 0}));
  auto* q = s.find("Quiet")->getComponent<enginetest::Quiet>();
  EXPECT_FALSE(q->enabled());
  EXPECT_FLOAT_EQ(q->speed, 2.5f);
}

// The pointers own nothing, so the text behind them must outlive the test parameters. Literals do,
// and the two generated texts are kept in namespace-scope strings for the same reason.
struct BadFile {
  const char* what;
  const char* json;
  const char* expected;  // part of the one error line
};

// GoogleTest finds this by argument-dependent lookup and prints the short case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.what; }

// Adds the parameter through WithParamInterface because SceneFiles already derives from Test;
// TestWithParam would bring in a second Test base and make its members ambiguous.
class SceneFileFaults : public SceneFiles, public ::testing::WithParamInterface<BadFile> {};

// Files too deep for a recursive reader: a JSON nest far past any real file,
// and an object tree one level past the limit.
const std::string kDeepJson = R"({"objects": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
// Builds the chain from the innermost object outwards. The loop wraps depth - 1 times, so depth 1
// gives a lone object and depth 3 gives L inside L inside L. The depth counts objects, not JSON
// levels, which grow by two for each object.
std::string objectChain(int depth) {
  std::string s = R"({"name": "L"})";
  for (int i = 1; i < depth; ++i) s = R"({"name": "L", "children": [)" + s + "]}";
  return R"({"objects": [)" + s + "]}";
}
// One level more than ATreeAtTheDepthLimitLoads accepts, so the two tests together pin both sides
// of the limit.
const std::string kDeepTree = objectChain(kMaxObjectDepth + 1);

TEST_P(SceneFileFaults, RefusedWholeWithOneErrorAndCurrentSceneKept) {
  // A good scene has to be current first, otherwise there would be nothing to show that a refused
  // load leaves the old scene in place.
  ASSERT_TRUE(h.loadScene("small"));
  const auto file = std::filesystem::temp_directory_path() / ("carshow_bad_scene_" + std::to_string(::getpid()) + ".json");
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before loadFile opens it. The process id in the name keeps test processes
  // running in parallel apart.
  std::ofstream(file) << GetParam().json;
  const std::size_t objects = h.scene().objectCount();
  EXPECT_FALSE(h.loadFile(file));
  EXPECT_EQ(h.scene().name(), "small");
  EXPECT_EQ(h.scene().objectCount(), objects);
  // The log is not cleared after the first load, so the count also requires that loading the good
  // scene reported no error.
  EXPECT_EQ(h.log().count(LogLevel::Error), 1);
  ASSERT_FALSE(h.log().lines().empty());
  const std::string& line = h.log().lines().back().text;
  EXPECT_NE(line.find(file.string()), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().expected), std::string::npos) << line;
  std::filesystem::remove(file);
}

// Each expected text is only a fragment of the line; the integer beyond 64 bits pins just the
// field and leaves the wording open. The numeric cases fail at different widths: 1e400 overflows a
// double, 1e39 and -3.5e38 fit a double but pass the float limit of about 3.4e38, and
// 18446744073709551615 is the largest unsigned 64-bit value, far beyond an int.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SceneFileFaults,
    ::testing::Values(
        BadFile{"malformed", R"({"objects": [ {"name": "A", })", "malformed JSON"},
        BadFile{"unknown component", R"({"objects": [{"name": "A", "components": [{"component": "Nope"}]}]})",
                "object \"A\": component Nope: unknown component type"},
        BadFile{"unknown field",
                R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"component": "Recorder", "colour": 1}]}]}]})",
                "object \"A/B\": component Recorder: field \"colour\": unknown field"},
        BadFile{"wrong type", R"({"objects": [{"name": "A", "components": [{"component": "Recorder", "value": "seven"}]}]})",
                "field \"value\": expected a whole number"},
        BadFile{"dangling reference",
                R"({"objects": [{"name": "A", "components": [{"component": "Recorder", "other": "A/Missing"}]}]})",
                "field \"other\": reference \"A/Missing\" resolves to nothing"},
        BadFile{"reference to missing component",
                R"({"objects": [{"name": "A", "components": [{"component": "Recorder", "peer": "B"}]}, {"name": "B"}]})",
                "field \"peer\": the referenced object has no such component"},
        BadFile{"bad element in list",
                R"({"objects": [{"name": "A", "components": [{"component": "Recorder", "nodes": ["A", 3]}]}]})",
                "field \"nodes[1]\": expected a reference path"},
        BadFile{"unknown key name",
                R"({"objects": [{"name": "A", "components": [{"component": "Recorder", "key": "Hyper"}]}]})",
                "field \"key\": unknown key \"Hyper\""},
        BadFile{"key given as a number",
                R"({"objects": [{"name": "A", "components": [{"component": "Recorder", "key": 3}]}]})",
                "field \"key\": expected a key name"},
        BadFile{"unknown object key", R"({"objects": [{"name": "A", "colour": [1, 0, 0]}]})", "unknown key of an object"},
        BadFile{"bad layer", R"({"objects": [{"name": "A", "layer": 40}]})", "layer must be 0..31"},
        BadFile{"bad template", R"({"objects": [{"name": "A", "components": [{"component": "Spawner", "prefab": "broken"}]}]})",
                "unknown component type"},
        BadFile{"template outside content",
                R"({"objects": [{"name": "A", "components": [{"component": "Spawner", "prefab": "../scenes/small"}]}]})",
                "not a plain content name"},
        // Numbers: beyond the 64-bit float range, or beyond a 32-bit float
        // (read as infinity), or an integer field far out of range.
        BadFile{"number beyond double", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
                "number out of range"},
        BadFile{"position beyond float", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
                "field \"position\": number out of range"},
        BadFile{"field beyond float",
                R"({"objects": [{"name": "A", "components": [{"component": "Quiet", "speed": -3.5e38}]}]})",
                "field \"speed\": number out of range"},
        BadFile{"integer beyond 64 bits",
                R"({"objects": [{"name": "A", "components": [{"component": "Recorder", "value": 99999999999999999999}]}]})",
                "field \"value\":"},
        BadFile{"layer beyond int", R"({"objects": [{"name": "A", "layer": 18446744073709551615}]})",
                "number out of range"},
        BadFile{"not an object", R"([1, 2, 3])", "a scene file must be a JSON object"},
        BadFile{"deep JSON", kDeepJson.c_str(), "nested deeper than 256 levels"},
        BadFile{"deep object tree", kDeepTree.c_str(), "objects nested deeper than 64 levels"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a test name, so "deep JSON"
      // becomes "deep_JSON". Only spaces are replaced: a new case must keep other punctuation out
      // of its name, and no two cases may share one.
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST_F(SceneFiles, ATreeAtTheDepthLimitLoads) {
  const auto file = std::filesystem::temp_directory_path() / ("carshow_deep_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << objectChain(kMaxObjectDepth);
  EXPECT_TRUE(h.loadFile(file)) << h.log().lines().back().text;
  // The chain has one object per level, so the object count equals the depth and shows that no
  // level was dropped.
  EXPECT_EQ(h.scene().objectCount(), static_cast<std::size_t>(kMaxObjectDepth));
  std::filesystem::remove(file);
}

TEST_F(SceneFiles, AFolderOrAMissingFileIsRefusedWithOneError) {
  for (const auto& path : {std::filesystem::temp_directory_path(), kContent / "scenes" / "absent.json"}) {
    // Cleared on each pass so that the count of one applies to this path alone.
    h.log().clear();
    EXPECT_FALSE(h.loadFile(path));
    EXPECT_EQ(h.log().count(LogLevel::Error), 1) << path;
    EXPECT_TRUE(h.log().contains(path.string())) << path;
  }
}

TEST_F(SceneFiles, RefusedFileRunsNoLifecycle) {
  // The journal is shared, so entries left by earlier work are dropped before the measured load.
  enginetest::journal().take();
  const auto file = std::filesystem::temp_directory_path() / ("carshow_half_" + std::to_string(::getpid()) + ".json");
  // The good object comes first on purpose: a loader that started objects while still reading
  // would have journalled it before reaching the bad one.
  std::ofstream(file) << R"({"objects": [{"name": "Good", "components": [{"component": "Recorder"}]},
                                       {"name": "Bad", "components": [{"component": "Nope"}]}]})";
  EXPECT_FALSE(h.loadFile(file));
  EXPECT_TRUE(enginetest::journal().take().empty());
  std::filesystem::remove(file);
}

TEST_F(SceneFiles, TemplateCopiesRemapInternalReferences) {
  ASSERT_TRUE(h.loadScene("with_template"));
  auto* spawner = h.scene().find("Spawner")->getComponent<Spawner>();
  ASSERT_TRUE(spawner->prefab.valid());
  // Drops what loading the scene itself journalled, leaving only the entries of the two copies.
  enginetest::journal().take();
  SceneObject* a = instantiate(spawner->prefab, h.scene(), {1, 0, 0}, Quat::identity());
  SceneObject* b = instantiate(spawner->prefab, h.scene(), {5, 0, 0}, euler(0, 180, 0), &spawner->node());
  ASSERT_TRUE(a && b);
  // The copies' on-creation steps ran at once.
  auto e = enginetest::journal().take();
  EXPECT_EQ(std::count(e.begin(), e.end(), "crate:OnCreate"), 2);
  // If the lid is missing the right side becomes null and the comparison fails, instead of the
  // test crashing on a null node.
  EXPECT_EQ(&a->getComponent<Recorder>()->peer->object(), a->node().find("Lid") ? &a->node().find("Lid")->object() : nullptr);
  // Had the reference been copied as it stood, both copies would share one peer; each must point
  // into its own tree.
  EXPECT_NE(a->getComponent<Recorder>()->peer.get(), b->getComponent<Recorder>()->peer.get());
  EXPECT_EQ(b->node().parent(), &spawner->node());
  EXPECT_EQ(b->node().position(), (Vec3{5, 0, 0}));
  // The lid stays 0.5 above its crate, since the half turn about the vertical axis does not move
  // an offset along that axis.
  EXPECT_EQ(b->node().find("Lid")->position(), (Vec3{5, 0.5f, 0}));
}

// One reference points inside the copied tree and one outside it. The inner one must lead to the
// copied child, while the outer one must still lead to the original object, which is not
// duplicated.
TEST_F(SceneFiles, DeepCopyOfALiveTreeRemapsInsideAndKeepsOutside) {
  Scene& s = h.scene();
  SceneObject& outside = s.createObject("Outside");
  SceneObject& root = s.createObject("Root");
  SceneObject& child = s.createObject("Child", &root.node());
  auto* rr = root.addComponent<Recorder>();
  auto* rc = child.addComponent<Recorder>();
  rr->peer = rc;
  rr->other = &outside;
  rr->value = 42;
  // Set to something other than the default, so that the copy can be seen to carry the enabled
  // state along with the fields.
  rc->setEnabled(false);
  root.node().setLocalScale({2, 2, 2});
  // The arguments replace the root's position and rotation only; its local scale of 2 is expected
  // to survive.
  SceneObject* copy = s.instantiate(root, {3, 0, 0}, Quat::identity());
  auto* cr = copy->getComponent<Recorder>();
  EXPECT_EQ(cr->value, 42);
  EXPECT_EQ(cr->other.get(), &outside);
  ASSERT_TRUE(cr->peer);
  EXPECT_NE(cr->peer.get(), rc);
  EXPECT_EQ(&cr->peer->object().node(), copy->node().child(0));
  EXPECT_FALSE(cr->peer->enabled());
  EXPECT_EQ(copy->node().localScale(), (Vec3{2, 2, 2}));
}

struct PathCase {
  const char* name;
  bool ok;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class ContentPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(ContentPaths, OnlyPlainNamesInsideTheContentFolder) {
  std::string error;
  const auto p = resolveContentPath(kContent, "scenes", GetParam().name, ".json", error);
  EXPECT_EQ(p.has_value(), GetParam().ok) << GetParam().name << ": " << error;
  // Checked for accepted names too, and it matters most for the name ending in a line break, which
  // could otherwise be echoed into the reason.
  EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << "the reason is one line: " << error;
}

// A name is judged by its form as well as by where it leads: "sub/../small" would end up inside
// the folder and is still refused. "missing" is well formed and fails only because there is no
// such file.
INSTANTIATE_TEST_SUITE_P(Names, ContentPaths,
                         ::testing::Values(PathCase{"small", true}, PathCase{"index", true},
                                           PathCase{"../templates/crate", false}, PathCase{"/etc/passwd", false},
                                           PathCase{"sub/../small", false}, PathCase{"", false},
                                           PathCase{"sm\\all", false}, PathCase{"missing", false},
                                           PathCase{"small\n", false}),
                         [](const auto& info) {
                           const std::string n = testnames::identifier(info.param.name);
                           // The empty name can yield an empty identifier, which GoogleTest does
                           // not accept as a test name.
                           return n.empty() ? std::string("Empty") : n;
                         });

}  // namespace

namespace {

// Each template names the next, so loading t0 would pull in all 40, past the bound of 32. The
// refusal arises deep inside nested loads, yet it must be logged once and not again at each level
// on the way out.
TEST(TemplateChains, AChainDeeperThanTheBoundIsRefusedWithOneError) {
  enginetest::registerTestTypes();
  TypeRegistry::global().add<Spawner>();
  const auto root = std::filesystem::temp_directory_path() / ("carshow_chain_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "templates");
  std::filesystem::create_directories(root / "scenes");
  // t0 names t1, ..., t39 names nothing.
  for (int i = 0; i < 40; ++i) {
    // The quotes are part of the value, so t38 gets the string "t39" while t39 gets a bare JSON
    // null, which ends the chain.
    const std::string next = i + 1 < 40 ? fmt::format("\"t{}\"", i + 1) : "null";
    std::ofstream(root / "templates" / fmt::format("t{}.json", i))
        << R"({"object": {"name": "T", "components": [{"component": "Spawner", "prefab": )" << next << "}]}}";
  }
  std::ofstream(root / "scenes" / "chain.json")
      << R"({"objects": [{"name": "A", "components": [{"component": "Spawner", "prefab": "t0"}]}]})";
  Harness h;
  // The chain lives in its own content root, because the scene is loaded by path but the templates
  // it names are looked up under the root.
  h.runtime().scenes().setContentRoot(root);
  EXPECT_FALSE(h.loadFile(root / "scenes" / "chain.json"));
  EXPECT_EQ(h.log().count(LogLevel::Error), 1);
  EXPECT_TRUE(h.log().contains("more than 32 deep"));
  std::filesystem::remove_all(root);
}

// Found by fuzzing: names in the file went into the reason as they stood.
TEST(TemplateFaults, ALineBreakInANameLeavesTheReasonOneLine) {
  enginetest::registerTestTypes();
  const auto root = std::filesystem::temp_directory_path() / ("carshow_break_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "templates");
  // In a raw string the backslash sequences reach the file as JSON escapes; they turn into real
  // line breaks only when the parser decodes the names.
  std::ofstream(root / "templates" / "broken.json")
      << R"({"object": {"name": "Floor\nTicks", "components": [{"component": "Recorder", "col\r\nour": 1}]}})";
  Harness h;
  h.runtime().scenes().setContentRoot(root);
  std::string error;
  // Called directly rather than through a scene load, so the reason arrives in the error string
  // and can be checked without the log.
  EXPECT_FALSE(loadTemplate(h.runtime().scenes().assets(), &h.scene(), "broken", error));
  // Each control character becomes one space: the \n in the object name gives one, the \r\n in the
  // field name gives two.
  EXPECT_NE(error.find("object \"Floor Ticks\": component Recorder: field \"col  our\": unknown field"),
            std::string::npos)
      << error;
  EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
  std::filesystem::remove_all(root);
}

}  // namespace
