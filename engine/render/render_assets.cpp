/*
 * Teaches the asset cache to turn names into textures, cube maps, render textures, models, meshes
 * and materials. registerRenderAssets() installs one loader per type; for textures, cube maps,
 * meshes and materials a loader first looks for the "builtin:" prefix and makes the asset in code,
 * and otherwise the name leads to a content file. Meshes and materials can also be parts of a
 * model, written "file#part", and are then fetched through the cache's ModelData loader. Failure
 * is a null pointer with the reason in `error`.
 */
#include "engine/render/render_assets.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/texture.h"
#include "engine/scene/asset_cache.h"
#include "engine/scene/content_path.h"
#include "engine/scene/scene_file.h"

namespace engine {

namespace {
constexpr std::string_view kBuiltin = "builtin:";

bool isBuiltin(const std::string& name) { return name.starts_with(kBuiltin); }
// Call only after isBuiltin(): substr() throws on a name shorter than the prefix. "builtin:box"
// gives "box". The result points into `name` and must not outlive it.
std::string_view builtinName(const std::string& name) { return std::string_view(name).substr(kBuiltin.size()); }

// Null for an unknown name; the loader then writes the error. Found textures carry the full name
// with its prefix.
std::shared_ptr<Texture> builtinTexture(std::string_view n) {
  std::shared_ptr<Texture> t;
  if (n == "white")
    t = Texture::solid(Color::white());
  else if (n == "black")
    t = Texture::solid(Color::black());
  else if (n == "gray")
    t = Texture::solid(Color::gray());
  else if (n == "normal")
    t = Texture::solid(Color{0.5f, 0.5f, 1.0f, 1.0f});
  else if (n == "checker")
    t = Texture::checker(Color::white(), Color::gray());
  else if (n == "flare") {
    // A radial falloff: bright centre, soft edge.
    constexpr int size = 64;
    t = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Samples at pixel centres, mapped to -1..1: x = 0 gives -0.984 and x = 63 gives +0.984,
        // so the flare is symmetric and its centre lies between the four middle pixels.
        const float dx = (static_cast<float>(x) + 0.5f) / size * 2 - 1,
                    dy = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The corners lie beyond r = 1, where pow() of a negative base with a fractional exponent
        // would give NaN. Halfway out, at r = 0.5, alpha is about 0.18.
        const float a = r >= 1 ? 0.0f : std::pow(1.0f - r, 2.5f);
        t->setPixel(x, y, Color{1, 1, 1, a});
      }
    // Coordinates outside 0..1 then repeat the transparent edge instead of tiling the flare.
    t->setWrap(TextureWrap::Clamp);
  }
  if (t) t->name = std::string(kBuiltin) + std::string(n);
  return t;
}

// The "sky" colours are also the defaults in readCubeFile(); change both together to keep them the
// same.
std::shared_ptr<CubeMap> builtinCube(std::string_view n) {
  std::shared_ptr<CubeMap> c;
  if (n == "sky")
    c = CubeMap::gradientSky(Color{0.25f, 0.45f, 0.85f, 1}, Color{0.75f, 0.85f, 0.95f, 1}, Color{0.3f, 0.3f, 0.3f, 1});
  else if (n == "studio")
    c = CubeMap::gradientSky(Color{0.9f, 0.9f, 0.9f, 1}, Color{0.5f, 0.5f, 0.52f, 1}, Color{0.15f, 0.15f, 0.16f, 1});
  if (c) c->name = std::string(kBuiltin) + std::string(n);
  return c;
}

// Makes a new mesh with the makers' default sizes, for example a box of 1 unit and a plane of 10.
// These keep the plain name the maker gives them, such as "box", without the prefix.
std::shared_ptr<Mesh> builtinMesh(std::string_view n) {
  if (n == "box") return Mesh::box();
  if (n == "sphere") return Mesh::sphere();
  if (n == "plane") return Mesh::plane();
  if (n == "cylinder") return Mesh::cylinder();
  if (n == "quad") return Mesh::quad();
  return nullptr;
}

// The match is exact, including case. The Material loader spells out the same list in its error
// text, so a new shader goes in both places.
bool knownShader(std::string_view s) {
  for (std::string_view k : {"Standard", "CarPaint", "Unlit", "Fade", "Sky", "LensFlare", "Text"})
    if (s == k) return true;
  return false;
}

// "file#part" into its two halves (part empty when there is no '#').
std::pair<std::string, std::string> splitPart(const std::string& name) {
  // Splits at the first '#', so "car.glb#body#2" becomes "car.glb" and "body#2". A name ending in
  // '#' gives an empty part, the same as having none.
  const auto hash = name.find('#');
  if (hash == std::string::npos) return {name, ""};
  return {name.substr(0, hash), name.substr(hash + 1)};
}

// Goes through the cache instead of calling loadModelData() directly, so the path and content root
// are handled in one place, the ModelData loader below.
std::shared_ptr<ModelData> loadModelAsset(AssetCache& cache, const std::string& file, std::string& error) {
  return cache.load<ModelData>(file, error);
}

// Fills `m` step by step and stops at the first error, leaving it partly filled; the caller must
// drop it on false.
bool readMaterialFile(AssetCache& cache, const nlohmann::json& j, Material& m, std::string& error) {
  if (!j.is_object() || !j.contains("shader") || !j["shader"].is_string()) {
    error = "a material needs a \"shader\" name";
    return false;
  }
  m.setShader(j["shader"].get<std::string>());
  if (!knownShader(m.shader())) {
    error = fmt::format("unknown shader \"{}\"", m.shader());
    return false;
  }
  LoadContext ctx;
  // The field codecs below receive the cache through this context, so a material can name textures
  // and cube maps as assets.
  ctx.assets = &cache;
  // Applies `each` to the entries of one optional object. A missing key counts as success, so a
  // material file may consist of a shader name alone. ctx.field is set before each read so that a
  // codec's error can refer to the property.
  auto section = [&](const char* key, auto&& each) {
    if (!j.contains(key)) return true;
    const auto& s = j[key];
    if (!s.is_object()) {
      error = fmt::format("\"{}\" must be an object of property names", key);
      return false;
    }
    for (auto it = s.begin(); it != s.end(); ++it) {
      ctx.field = it.key();
      if (!each(it.key(), it.value())) {
        // Codecs report through ctx, so their message is copied out here with the section and
        // property in front. Text already in `error` is kept.
        if (error.empty()) error = fmt::format("{} \"{}\": {}", key, it.key(), ctx.error());
        return false;
      }
    }
    return true;
  };
  // The && chain skips the remaining sections after a failure, so the error describes the first
  // one.
  const bool ok = section("colors",
                          [&](const std::string& k, const nlohmann::json& v) {
                            Color c;
                            if (!FieldCodec<Color>::read(v, c, ctx)) return false;
                            m.setColor(k, c);
                            return true;
                          }) &&
                  section("floats",
                          [&](const std::string& k, const nlohmann::json& v) {
                            float f = 0;
                            if (!FieldCodec<float>::read(v, f, ctx)) return false;
                            m.setFloat(k, f);
                            return true;
                          }) &&
                  section("vectors",
                          [&](const std::string& k, const nlohmann::json& v) {
                            // Components the reader does not fill stay 0 in the Vec4.
                            float f[4] = {0, 0, 0, 0};
                            if (!detail::readFloats<4>(v, f, ctx, 1)) return false;
                            m.setVector(k, Vec4{f[0], f[1], f[2], f[3]});
                            return true;
                          }) &&
                  section("textures",
                          [&](const std::string& k, const nlohmann::json& v) {
                            std::shared_ptr<Texture> t;
                            if (!FieldCodec<std::shared_ptr<Texture>>::read(v, t, ctx)) return false;
                            m.setTexture(k, t);
                            return true;
                          }) &&
                  section("cubemaps", [&](const std::string& k, const nlohmann::json& v) {
                    std::shared_ptr<CubeMap> t;
                    if (!FieldCodec<std::shared_ptr<CubeMap>>::read(v, t, ctx)) return false;
                    m.setTexture(k, t);
                    return true;
                  });
  if (!ok) return false;
  // Optional: without this key the material keeps the render queue it already has.
  if (j.contains("renderQueue")) {
    int queue = 0;
    if (!FieldCodec<int>::read(j["renderQueue"], queue, ctx)) {
      error = "\"renderQueue\" must be a whole number in range";
      return false;
    }
    m.setRenderQueue(queue);
  }
  if (j.contains("keywords")) {
    if (!j["keywords"].is_array()) {
      error = "\"keywords\" must be an array of names";
      return false;
    }
    // The list can only switch keywords on; there is no way here to turn one off.
    for (const auto& k : j["keywords"]) {
      if (!k.is_string()) {
        error = "\"keywords\" must be an array of names";
        return false;
      }
      m.enableKeyword(k.get<std::string>());
    }
  }
  return true;
}

// Accepts two forms: six face images, or a vertical gradient given by colours and a size. When
// "faces" is present the gradient keys are not looked at.
std::shared_ptr<CubeMap> readCubeFile(AssetCache& cache, const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a cube map file must be a JSON object";
    return nullptr;
  }
  LoadContext ctx;
  ctx.assets = &cache;
  if (j.contains("faces")) {
    const auto& f = j["faces"];
    if (!f.is_array() || f.size() != 6) {
      error = "\"faces\" must list six image names (+X -X +Y -Y +Z -Z)";
      return nullptr;
    }
    std::shared_ptr<CubeMap> cube;
    for (int i = 0; i < 6; ++i) {
      if (!f[static_cast<std::size_t>(i)].is_string()) {
        error = "\"faces\" must list six image names";
        return nullptr;
      }
      // Face images are read straight from content files, not through the Texture loader, so the
      // "builtin:" prefix has no special meaning here.
      auto path =
          resolveContentPath(cache.contentRoot(), "", f[static_cast<std::size_t>(i)].get<std::string>(), "", error);
      if (!path) return nullptr;
      auto tex = Texture::load(*path, error);
      if (!tex) return nullptr;
      // The first face sets the size and the others must match it: after a 256x256 face, a 512x512
      // one fails, and 256x128 fails in any position. The test comes before the cube is made
      // because CubeMap takes a single edge length.
      if (tex->width() != tex->height() || (cube && tex->width() != cube->size())) {
        error = "cube map faces must be square and all of one size";
        return nullptr;
      }
      if (!cube) cube = std::make_shared<CubeMap>(tex->width());
      cube->face(i).setPixels(tex->width(), tex->height(), tex->pixels());
    }
    return cube;
  }
  Color top{0.25f, 0.45f, 0.85f, 1}, horizon{0.75f, 0.85f, 0.95f, 1}, bottom{0.3f, 0.3f, 0.3f, 1};
  int size = 32;
  // Each key is optional and keeps its default when absent, so an empty object gives the default
  // sky. A key that is present but unreadable fails the whole file.
  if ((j.contains("top") && !FieldCodec<Color>::read(j["top"], top, ctx)) ||
      (j.contains("horizon") && !FieldCodec<Color>::read(j["horizon"], horizon, ctx)) ||
      (j.contains("bottom") && !FieldCodec<Color>::read(j["bottom"], bottom, ctx)) ||
      (j.contains("size") && !FieldCodec<int>::read(j["size"], size, ctx))) {
    error = ctx.error();
    return nullptr;
  }
  // Also limits the memory one small file can ask for: at 2048 the six faces already hold about 25
  // million pixels.
  if (size < 1 || size > 2048) {
    error = "\"size\" must be 1..2048";
    return nullptr;
  }
  return CubeMap::gradientSky(top, horizon, bottom, size);
}
}  // namespace

void registerRenderAssets() {
  AssetCache::setLoader<Texture>([](AssetCache& cache, const std::string& name, std::string& error) {
    if (isBuiltin(name)) {
      auto t = builtinTexture(builtinName(name));
      if (!t) error = fmt::format("no built-in texture \"{}\" (white, black, gray, normal, checker, flare)", name);
      return t;
    }
    auto path = resolveContentPath(cache.contentRoot(), "", name, "", error);
    // The lambda has no declared return type, so every return must have the same one; a bare
    // nullptr would not compile here.
    if (!path) return std::shared_ptr<Texture>();
    auto t = Texture::load(*path, error);
    // Stores the content name, not the resolved path on disk.
    if (t) t->name = name;
    return t;
  });

  AssetCache::setLoader<CubeMap>([](AssetCache& cache, const std::string& name, std::string& error) {
    if (isBuiltin(name)) {
      auto c = builtinCube(builtinName(name));
      if (!c) error = fmt::format("no built-in cube map \"{}\" (sky, studio)", name);
      return c;
    }
    auto path = resolveContentPath(cache.contentRoot(), "", name, "", error);
    if (!path) return std::shared_ptr<CubeMap>();
    nlohmann::json j;
    if (!readJsonFile(*path, j, error)) return std::shared_ptr<CubeMap>();
    auto c = readCubeFile(cache, j, error);
    if (!c) {
      // Puts the file's name in front, since readCubeFile() does not know which file its JSON came
      // from.
      error = fmt::format("{}: {}", name, error);
      return c;
    }
    c->name = name;
    return c;
  });

  // A render texture is a small JSON file, {"width": W, "height": H}: the
  // cameras that draw into it and the raw images that show it name the same
  // file, so they share one image.
  AssetCache::setLoader<RenderTexture>([](AssetCache& cache, const std::string& name, std::string& error) {
    auto path = resolveContentPath(cache.contentRoot(), "", name, "", error);
    if (!path) return std::shared_ptr<RenderTexture>();
    nlohmann::json j;
    if (!readJsonFile(*path, j, error)) return std::shared_ptr<RenderTexture>();
    const auto size = [&](const char* key) {
      // Missing or non-integer values, such as 512.0 or "512", become -1 and fail the range check
      // below. Reading as long long keeps a large number from being cut down to a valid int first.
      return j.is_object() && j.contains(key) && j[key].is_number_integer() ? j[key].get<long long>() : -1;
    };
    const long long w = size("width"), h = size("height");
    // Exactly two keys are allowed, so {"width": 512, "height": 256, "depth": 1} is refused rather
    // than having the extra key ignored.
    if (!j.is_object() || j.size() != 2 || w < 1 || w > 4096 || h < 1 || h > 4096) {
      error = fmt::format("{}: a render texture is {{\"width\": 1..4096, \"height\": 1..4096}}", name);
      return std::shared_ptr<RenderTexture>();
    }
    auto t = std::make_shared<RenderTexture>(static_cast<int>(w), static_cast<int>(h));
    t->name = name;
    return t;
  });

  AssetCache::setLoader<ModelData>([](AssetCache& cache, const std::string& name, std::string& error) {
    auto path = resolveContentPath(cache.contentRoot(), "", name, "", error);
    if (!path) return std::shared_ptr<ModelData>();
    // Passing the content root lets the model's buffer and image files resolve against it instead
    // of the model's own folder.
    return loadModelData(*path, error, cache.contentRoot());
  });

  AssetCache::setLoader<Mesh>([](AssetCache& cache, const std::string& name, std::string& error) {
    if (isBuiltin(name)) {
      auto m = builtinMesh(builtinName(name));
      if (!m) error = fmt::format("no built-in mesh \"{}\" (box, sphere, plane, cylinder, quad)", name);
      return m;
    }
    const auto [file, part] = splitPart(name);
    auto model = loadModelAsset(cache, file, error);
    if (!model) return std::shared_ptr<Mesh>();
    // A model name without a part means its first mesh. The pointer returned is the one held by
    // the model, not a copy, so edits to it show in the model too.
    if (part.empty()) {
      if (model->meshes.empty()) error = fmt::format("{} holds no meshes", file);
      return model->meshes.empty() ? nullptr : model->meshes.front();
    }
    auto m = model->findMesh(part);
    if (!m) error = fmt::format("{} holds no mesh \"{}\"", file, part);
    return m;
  });

  AssetCache::setLoader<Material>([](AssetCache& cache, const std::string& name, std::string& error) {
    if (isBuiltin(name)) {
      // For materials the built-in name is a shader: "builtin:Unlit" gives a new material using
      // Unlit, with no properties set here.
      const std::string shader(builtinName(name));
      if (!knownShader(shader)) {
        error = fmt::format("no shader \"{}\" (Standard, CarPaint, Unlit, Fade, Sky, LensFlare, Text)", shader);
        return std::shared_ptr<Material>();
      }
      auto m = std::make_shared<Material>(shader);
      m->name = name;
      return m;
    }
    const auto [file, part] = splitPart(name);
    // Only a name with a part is looked up in a model. Without one the file is read as material
    // JSON, so unlike a mesh, a material cannot be named by the model file alone.
    if (!part.empty()) {
      auto model = loadModelAsset(cache, file, error);
      if (!model) return std::shared_ptr<Material>();
      auto m = model->findMaterial(part);
      if (!m) error = fmt::format("{} holds no material \"{}\"", file, part);
      return m;
    }
    auto path = resolveContentPath(cache.contentRoot(), "", name, "", error);
    if (!path) return std::shared_ptr<Material>();
    nlohmann::json j;
    if (!readJsonFile(*path, j, error)) return std::shared_ptr<Material>();
    auto m = std::make_shared<Material>();
    m->name = name;
    if (!readMaterialFile(cache, j, *m, error)) {
      error = fmt::format("{}: {}", name, error);
      // Returns null instead of `m`, which may hold only some of the file's properties.
      return std::shared_ptr<Material>();
    }
    return m;
  });
}

}  // namespace engine
