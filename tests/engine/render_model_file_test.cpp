// Model files are outside data: every index and size in them is checked, and
// the files they name stay inside the content folder.

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/model.h"

using namespace engine;
using nlohmann::json;

namespace {

// Packs each three bytes into a 24-bit number and writes it as four 6-bit characters. Bytes past
// the end count as zero, and '=' takes the place of characters that would hold only such filler:
// one leftover byte gives two characters and "==". The 48 bytes of the triangle divide evenly, so
// they become 64 characters without padding.
std::string base64(const std::vector<std::uint8_t>& bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) |
                            (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += table[(n >> 18) & 63];
    out += table[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? table[n & 63] : '=';
  }
  return out;
}

// The bytes of one triangle: three float positions, then three 32-bit indices.
std::vector<std::uint8_t> triangleBytes(std::uint32_t lastIndex = 2) {
  // The corners are (0,0,0), (1,0,0) and (0,1,0), packed without gaps as the VEC3 float accessor
  // in triangleModel() expects.
  const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::uint32_t idx[3] = {0, 1, lastIndex};
  // 36 bytes of positions and 12 of indices make 48. triangleModel() repeats these numbers in its
  // buffer views and buffer length, so a change to this layout must be made there too.
  std::vector<std::uint8_t> b(sizeof pos + sizeof idx);
  std::memcpy(b.data(), pos, sizeof pos);
  std::memcpy(b.data() + sizeof pos, idx, sizeof idx);
  return b;
}

// A valid one-triangle model with a material, a texture slot and two nodes.
json triangleModel() {
  // The parts refer to each other by position in their arrays: scene 0 lists node 0, whose child
  // node 1 uses mesh 0, whose primitive reads accessor 0 for positions and accessor 1 for indices.
  // The fault cases edit by these positions, so reordering or adding entries changes what they
  // break.
  return {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"name", "Root"}, {"children", {1}}}, {{"name", "Tri"}, {"mesh", 0}}}},
      {"meshes", {{{"name", "Tri"}, {"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
      {"materials", {{{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}}},
      {"accessors",
       {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 1}, {"componentType", 5125}, {"count", 3}, {"type", "SCALAR"}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}}, {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 12}}}},
      {"buffers", {{{"byteLength", 48}, {"uri", "data:application/octet-stream;base64," + base64(triangleBytes())}}}},
  };
}

class ModelFiles : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time out of each other's folders.
  // Models sit one level below the content root, so "../" still lands inside root_ while "../../"
  // leaves it.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("carshow_models_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "models");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Writes the JSON over the same m.gltf at each call, so one test can load several variants in
  // turn. A refused model comes back as null with the reason in error.
  std::shared_ptr<ModelData> load(const json& model, std::string& error) {
    const auto file = root_ / "models" / "m.gltf";
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before the loader opens it.
    std::ofstream(file) << model.dump();
    return loadModelData(file, error, root_);
  }
  void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps bytes that look like line ends unchanged, and the stream closes on return,
    // so a load that follows sees the whole file.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path root_;
};

// Proves the starting model is good. Without this, a fault case could be refused for some flaw in
// triangleModel() itself instead of the one it adds.
TEST_F(ModelFiles, TheValidModelLoads) {
  std::string error;
  auto m = load(triangleModel(), error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->meshes.size(), 1u);
  // The list holds corner indices, so a single triangle counts as three entries.
  EXPECT_EQ(m->meshes[0]->triangles.size(), 3u);
  // Only node 0 is a root; node 1 is reached as its child.
  EXPECT_EQ(m->roots, std::vector<int>{0});
}

// One way to break the valid model. Each case should bring in a single fault, so that the expected
// text can only come from the check it is meant for.
struct BadModel {
  // Also becomes the test's name once spaces are replaced, so it has to be unique and made of
  // letters, digits and spaces.
  const char* what;
  // Edits the model in place, and runs inside the test rather than when the case list is built.
  std::function<void(json&)> spoil;
  const char* expected;  // part of the error
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of a raw byte
// dump of the struct.
void PrintTo(const BadModel& b, std::ostream* os) { *os << b.what; }

class ModelFileFaults : public ModelFiles, public ::testing::WithParamInterface<BadModel> {};

// Each case spoils its own fresh copy of the valid model. A null result is not enough: the error
// must name the model file and contain the case's text, so a refusal for an unrelated reason fails
// here.
TEST_P(ModelFileFaults, RefusedWithAReasonNamingTheFile) {
  json model = triangleModel();
  GetParam().spoil(model);
  std::string error;
  EXPECT_EQ(load(model, error), nullptr);
  EXPECT_NE(error.find("m.gltf"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// The last index is 4294967295, above the largest 32-bit int, 2147483647. The byte count stays 48,
// so every size in the model still agrees and only the index value is wrong.
const std::string kBadIndexBuffer = "data:application/octet-stream;base64," + base64(triangleBytes(0xFFFFFFFFu));

// The size cases overrun by simple sums. View 1 starts at 36, so a length of 40 ends at 76 in a
// 48-byte buffer. Four VEC3 floats need 48 bytes of a 36-byte view, and an offset of 64 lies
// beyond a view of 12.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ModelFileFaults,
    ::testing::Values(
        BadModel{"view of a missing buffer", [](json& m) { m["bufferViews"][0]["buffer"] = 3; },
                 "buffer view 0 names buffer 3"},
        BadModel{"view past its buffer", [](json& m) { m["bufferViews"][1]["byteLength"] = 40; },
                 "buffer view 1 reaches past the end of its buffer"},
        BadModel{"accessor of a missing view", [](json& m) { m["accessors"][0]["bufferView"] = 7; },
                 "accessor 0 names buffer view 7"},
        BadModel{"accessor past its view", [](json& m) { m["accessors"][0]["count"] = 4; },
                 "accessor 0 reaches past the end"},
        BadModel{"accessor offset past its view", [](json& m) { m["accessors"][1]["byteOffset"] = 64; },
                 "accessor 1 reaches past the end"},
        BadModel{"two billion zero elements",
                 [](json& m) {
                   // In glTF an accessor without a buffer view stands for zeros, so no buffer
                   // length limits its count. Only a limit on the count itself can stop a tiny
                   // file from asking for a huge allocation.
                   m["accessors"][0].erase("bufferView");
                   m["accessors"][0]["count"] = 2000000000;
                 },
                 "more than 4194304"},
        BadModel{"missing material", [](json& m) { m["meshes"][0]["primitives"][0]["material"] = 5; },
                 "mesh 0 names material 5"},
        BadModel{"missing index accessor", [](json& m) { m["meshes"][0]["primitives"][0]["indices"] = 9; },
                 "indices accessor out of bounds"},
        BadModel{"missing normal accessor",
                 [](json& m) { m["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 99; },
                 "attribute NORMAL names accessor 99"},
        BadModel{"missing colour accessor",
                 [](json& m) { m["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 99; },
                 "attribute COLOR_0 names accessor 99"},
        BadModel{"missing node mesh", [](json& m) { m["nodes"][1]["mesh"] = 4; }, "node 1 names mesh 4"},
        BadModel{"missing child", [](json& m) { m["nodes"][1]["children"] = {8}; }, "node 1 names child 8"},
        BadModel{"node under itself", [](json& m) { m["nodes"][1]["children"] = {1}; }, "node 1 appears twice"},
        BadModel{"loop of nodes",
                 [](json& m) {
                   // The new node gets index 2, which makes the path 0, 1, 2 and then 1 again.
                   m["nodes"][1]["children"] = {2};
                   m["nodes"].push_back({{"name", "Back"}, {"children", {1}}});
                 },
                 "node 1 appears twice"},
        BadModel{"closed loop without a root",
                 [](json& m) {
                   // The new nodes get indices 2 and 3 and name each other. Scene 0 lists only
                   // node 0, so a walk down from its root never meets them; the loop has to be
                   // found in another way.
                   m["nodes"].push_back({{"name", "A"}, {"children", {3}}});
                   m["nodes"].push_back({{"name", "B"}, {"children", {2}}});
                 },
                 "loops back on itself"},
        BadModel{"node with two parents", [](json& m) { m["nodes"].push_back({{"name", "Twin"}, {"children", {1}}}); },
                 "node 1 appears twice"},
        BadModel{"scene root listed twice", [](json& m) { m["scenes"][0]["nodes"] = {0, 0}; },
                 "node 0 appears twice in the node tree of scene 0"},
        BadModel{"scene root that is a child", [](json& m) { m["scenes"][0]["nodes"] = {0, 1}; },
                 "node 1 appears twice"},
        BadModel{"missing scene root", [](json& m) { m["scenes"][0]["nodes"] = {6}; }, "scene 0 names node 6"},
        BadModel{"missing default scene", [](json& m) { m["scene"] = 3; }, "the default scene 3 does not exist"},
        BadModel{"missing texture", [](json& m) { m["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 2}}; },
                 "material 0 names texture 2"},
        BadModel{"texture of a missing image", [](json& m) { m["textures"] = {{{"source", 4}}}; },
                 "texture 0 names image 4"},
        BadModel{"index beyond int", [](json& m) { m["buffers"][0]["uri"] = kBadIndexBuffer; }, "does not fit"},
        BadModel{"float indices", [](json& m) { m["accessors"][1]["componentType"] = 5126; },
                 "not a list of unsigned whole numbers"},
        BadModel{"nodes nested too deep",
                 [](json& m) {
                   // Each round hangs a new node under the last one, starting from node 1. Both
                   // sizes are read before the push, so the child index is that of the node about
                   // to be added. After 70 rounds the chain is 72 nodes long, past the limit of
                   // 64.
                   for (int i = 0; i < 70; ++i) {
                     m["nodes"][m["nodes"].size() - 1]["children"] = {m["nodes"].size()};
                     m["nodes"].push_back({{"name", "Deeper"}});
                   }
                 },
                 "nested deeper than 64"},
        BadModel{"one accessor read too often",
                 [](json& m) {
                   // Each primitive lists the same 4M-vertex accessor under
                   // a different set of attributes, so none is shared.
                   m["accessors"].push_back({{"componentType", 5126}, {"count", 4194303}, {"type", "VEC3"}});
                   // The added accessor is number 2, and its 4194303 elements stay one below the
                   // limit for a single accessor. Counted once per primitive, four reads make
                   // 16777212, just under the total of 16777216, and the fifth brings it to
                   // 20971515.
                   for (int i = 0; i < 5; ++i)
                     m["meshes"][0]["primitives"].push_back(
                         {{"attributes", {{"POSITION", 2}, {"_EXTRA" + std::to_string(i), 2}}}});
                 },
                 "more than 16777216 elements in all"},
        BadModel{"buffer outside the content folder", [](json& m) { m["buffers"][0]["uri"] = "../../outside.bin"; },
                 "outside.bin"},
        BadModel{"buffer by absolute path", [](json& m) { m["buffers"][0]["uri"] = "/etc/passwd"; }, "passwd"},
        BadModel{"image outside the content folder",
                 [](json& m) {
                   // No material uses this texture, yet the model must still be refused because of
                   // the image path.
                   m["images"] = {{{"uri", "../../secret.png"}}};
                   m["textures"] = {{{"source", 0}}};
                 },
                 "secret.png"}),
    [](const auto& info) {
      // GoogleTest does not accept spaces in parameter names, so "missing child" becomes
      // "missing_child".
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST_F(ModelFiles, BufferFilesResolveInsideTheContentFolderOnly) {
  json model = triangleModel();
  // A relative name is looked up beside the model file, not from the content root. This load must
  // succeed, or the refusals below would prove nothing about paths.
  model["buffers"][0]["uri"] = "tri.bin";
  writeBytes(root_ / "models" / "tri.bin", triangleBytes());
  std::string error;
  ASSERT_TRUE(load(model, error)) << error;

  // A link inside the folder that leads out of it is refused like "..".
  const auto outside = root_.parent_path() / ("carshow_outside_" + std::to_string(::getpid()) + ".bin");
  // The target holds the same valid bytes as tri.bin, so its location is the only reason to refuse
  // it.
  writeBytes(outside, triangleBytes());
  std::filesystem::create_symlink(outside, root_ / "models" / "link.bin");
  model["buffers"][0]["uri"] = "link.bin";
  EXPECT_EQ(load(model, error), nullptr);
  EXPECT_NE(error.find("link.bin"), std::string::npos) << error;
  // This file lies beside root_, so TearDown() does not delete it. The checks above use EXPECT,
  // which lets the test go on to this line even when they fail.
  std::filesystem::remove(outside);

  // A buffer file beside the model's folder, but named through "..", too.
  writeBytes(root_ / "tri.bin", triangleBytes());
  // This path ends in root_, still inside the content folder, and the file there is valid. It is
  // refused all the same, so staying inside the folder is not enough for a name with "..".
  model["buffers"][0]["uri"] = "../tri.bin";
  EXPECT_EQ(load(model, error), nullptr);
}

TEST_F(ModelFiles, AFolderOrAHugeImageIsRefused) {
  std::string error;
  // The folder exists and lies inside the content root, so only its kind can be the reason for the
  // refusal.
  EXPECT_EQ(loadModelData(root_ / "models", error, root_), nullptr);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

  // A PNG header that claims 5000 x 5000 pixels: refused before decoding.
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  // There is no pixel data after the header, so a decoder would fail with a different error.
  // Getting "too large" shows that the size was checked first.
  writeBytes(root_ / "models" / "big.png", png);
  json model = triangleModel();
  model["images"] = {{{"uri", "big.png"}}};
  model["textures"] = {{{"source", 0}}};
  // Completes the chain from material 0 through texture 0 to image 0.
  model["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
  EXPECT_EQ(load(model, error), nullptr);
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
