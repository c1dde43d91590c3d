/*
 * Turns property and keyword names into small integer ids and stores material values and global
 * textures under them. One process-wide name table serves both materials and globals, so an id
 * means the same name everywhere. Material setters update a flat list by linear search, then raise
 * the version that tells the renderer its derived data is stale. Getters search the same lists and
 * fall back to a default.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>

namespace engine {

namespace {
// The is_transparent tag, here and in std::equal_to<>, lets find take a string_view without
// building a std::string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Names are only ever added; a deque keeps references to them stable.
struct PropertyNames {
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
  std::deque<std::string> names;
  // The order matters: these calls must hand out 0 and 1 to match the constants in Material.
  PropertyNames() {
    add("_Color");    // Material::kColor
    add("_MainTex");  // Material::kMainTex
  }
  // The id is the name's index in the deque, so the first name after the two built-in ones gets 2.
  // Callers must check that the name is absent: a repeat would lengthen names and return a new id
  // while ids kept the old one.
  int add(std::string_view name) {
    const int id = static_cast<int>(names.size());
    names.emplace_back(name);
    ids.emplace(names.back(), id);
    return id;
  }
};

PropertyNames& propertyNames() {
  static PropertyNames p;
  return p;
}

std::unordered_map<int, std::shared_ptr<TextureBase>>& globals() {
  static std::unordered_map<int, std::shared_ptr<TextureBase>> g;
  return g;
}

// Overwrites in place or appends, so each id occurs once and entries stay in the order they were
// first set.
template <class V, class T>
void setIn(std::vector<V>& list, int id, const T& value) {
  for (auto& p : list)
    if (p.id == id) {
      p.value = value;
      return;
    }
  list.push_back({id, value});
}

// The pointer is good only until the list next grows.
template <class V>
const V* findIn(const std::vector<V>& list, int id) {
  for (const auto& p : list)
    if (p.id == id) return &p;
  return nullptr;
}
}  // namespace

// ---- Shader ----

int Shader::propertyToID(std::string_view name) {
  auto& p = propertyNames();
  if (auto it = p.ids.find(name); it != p.ids.end()) return it->second;
  return p.add(name);
}

const std::string& Shader::propertyName(int id) {
  static const std::string none;
  const auto& p = propertyNames();
  // The negative test comes first because the cast would turn -1 into a huge index.
  if (id < 0 || static_cast<std::size_t>(id) >= p.names.size()) return none;
  return p.names[static_cast<std::size_t>(id)];
}

int Shader::defaultRenderQueue(std::string_view shader) {
  if (shader == "Sky") return RenderQueue::Background;
  if (shader == "Fade" || shader == "LensFlare" || shader == "Text") return RenderQueue::Transparent;
  return RenderQueue::Geometry;
}

void Shader::setGlobalTexture(std::string_view name, std::shared_ptr<TextureBase> texture) {
  setGlobalTexture(propertyToID(name), std::move(texture));
}

void Shader::setGlobalTexture(int id, std::shared_ptr<TextureBase> texture) {
  // Null erases the entry instead of storing it, so the map holds no null textures.
  if (texture)
    globals()[id] = std::move(texture);
  else
    globals().erase(id);
}

std::shared_ptr<TextureBase> Shader::getGlobalTexture(std::string_view name) {
  // Even a lookup by name interns it, so asking for an unknown name adds it to the table for good.
  return getGlobalTexture(propertyToID(name));
}

std::shared_ptr<TextureBase> Shader::getGlobalTexture(int id) {
  auto it = globals().find(id);
  return it == globals().end() ? nullptr : it->second;
}

std::vector<std::pair<int, std::shared_ptr<TextureBase>>> Shader::globalTextures() {
  std::vector<std::pair<int, std::shared_ptr<TextureBase>>> out(globals().begin(), globals().end());
  // Hash map order is unspecified; sorting by id makes the result repeatable.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

void Shader::clearGlobals() { globals().clear(); }

// ---- Material ----

Material::Material(std::string shader)
    : shader_(std::move(shader)), renderQueue_(Shader::defaultRenderQueue(shader_)) {}

// Textures are still shared with the source, as only their pointers are copied. The version
// restarts at 1, so it identifies a state only together with the material it came from.
std::shared_ptr<Material> Material::clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->version_ = 1;
  return copy;
}

// Properties and keywords survive the switch, but a custom queue does not, so call setRenderQueue
// afterwards. Switching to "Fade", for example, gives queue 3000 and makes isTransparent() true.
void Material::setShader(std::string shader) {
  shader_ = std::move(shader);
  renderQueue_ = Shader::defaultRenderQueue(shader_);
  ++version_;
}

void Material::setRenderQueue(int queue) {
  renderQueue_ = queue;
  ++version_;
}

void Material::setColor(int id, Color c) {
  setIn(colors_, id, c);
  ++version_;
}

Color Material::getColor(int id) const {
  const auto* p = findIn(colors_, id);
  return p ? p->value : Color::white();
}

void Material::setFloat(int id, float v) {
  setIn(floats_, id, v);
  ++version_;
}

float Material::getFloat(int id) const {
  const auto* p = findIn(floats_, id);
  return p ? p->value : 0.0f;
}

void Material::setVector(int id, Vec4 v) {
  setIn(vectors_, id, v);
  ++version_;
}

Vec4 Material::getVector(int id) const {
  const auto* p = findIn(vectors_, id);
  return p ? p->value : Vec4::zero();
}

TextureSlot* Material::findSlot(int id) {
  for (auto& p : textures_)
    if (p.id == id) return &p.value;
  return nullptr;
}

void Material::setTexture(int id, std::shared_ptr<TextureBase> t) {
  // Only the texture is replaced; a scale or offset set earlier stays.
  if (TextureSlot* s = findSlot(id))
    s->texture = std::move(t);
  else
    textures_.push_back({id, TextureSlot{std::move(t)}});
  ++version_;
}

std::shared_ptr<TextureBase> Material::getTexture(int id) const {
  const auto* p = findIn(textures_, id);
  return p ? p->value.texture : nullptr;
}

void Material::setTextureScale(std::string_view name, Vec2 scale) {
  const int id = Shader::propertyToID(name);
  // Creates a slot with a null texture, so scale can be set before the texture. The slot is then
  // looked up again because push_back may move the elements.
  if (!findSlot(id)) textures_.push_back({id, TextureSlot{}});
  findSlot(id)->scale = scale;
  ++version_;
}

void Material::setTextureOffset(std::string_view name, Vec2 offset) {
  const int id = Shader::propertyToID(name);
  if (!findSlot(id)) textures_.push_back({id, TextureSlot{}});
  findSlot(id)->offset = offset;
  ++version_;
}

// A texture slot counts even if its texture is null, as after setting only a scale or offset.
bool Material::hasProperty(int id) const {
  return findIn(colors_, id) || findIn(floats_, id) || findIn(vectors_, id) || findIn(textures_, id);
}

void Material::enableKeyword(std::string_view keyword) {
  const int id = Shader::propertyToID(keyword);
  // Enabling a keyword twice leaves the version alone, unlike the value setters, which raise it
  // even for an equal value.
  if (std::find(keywords_.begin(), keywords_.end(), id) != keywords_.end()) return;
  keywords_.push_back(id);
  ++version_;
}

void Material::disableKeyword(std::string_view keyword) {
  const int id = Shader::propertyToID(keyword);
  auto it = std::find(keywords_.begin(), keywords_.end(), id);
  if (it == keywords_.end()) return;
  // Erasing shifts the later ids down, which keeps the rest in the order they were enabled.
  keywords_.erase(it);
  ++version_;
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
  const int id = Shader::propertyToID(keyword);
  return std::find(keywords_.begin(), keywords_.end(), id) != keywords_.end();
}

}  // namespace engine
