/*
 * Keeps the first error of a load and links references to objects by path in two phases. While the
 * tree is read, objects are registered and references are queued with the place they were written;
 * afterwards resolveReferences looks each target up and hands it to the resolver that fills the
 * field. Queued field pointers must stay valid until then.
 */
#include "engine/scene/load_context.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

bool LoadContext::fail(std::string_view message) {
  if (error_.empty()) {
    std::string where = file;
    if (!objectPath.empty()) where += fmt::format(": object \"{}\"", objectPath);
    if (!component.empty()) where += fmt::format(": component {}", component);
    if (!field.empty()) where += fmt::format(": field \"{}\"", field);
    // Names from the file may hold line breaks; the reason stays one line.
    error_ = oneLine(fmt::format("{}: {}", where, message));
  }
  return false;
}

void LoadContext::addObject(const std::string& path, SceneObject* object) {
  // The first object of a path in tree order wins, as finding by name does.
  objects_.emplace(path, object);
}

SceneObject* LoadContext::findObject(std::string_view path) const {
  auto it = objects_.find(std::string(path));
  return it == objects_.end() ? nullptr : it->second;
}

void LoadContext::deferReference(std::string_view reference, void* fieldPtr, Resolver resolver) {
  Pending p;
  // The last colon splits: "Root/Car:Light" gives the path "Root/Car" and the type "Light".
  // Without a colon the type stays empty.
  const auto colon = reference.rfind(':');
  if (colon == std::string_view::npos) {
    p.path = std::string(reference);
  } else {
    p.path = std::string(reference.substr(0, colon));
    p.componentType = std::string(reference.substr(colon + 1));
  }
  p.field = fieldPtr;
  p.resolver = resolver;
  p.objectPath = objectPath;
  p.component = component;
  p.fieldName = field;
  pending_.push_back(std::move(p));
}

bool LoadContext::resolveReferences() {
  for (const Pending& p : pending_) {
    // Puts back the location saved at queueing, so an error names the field that holds the
    // reference, not the one read last. A resolver must not queue more references, as that would
    // grow the vector being walked.
    objectPath = p.objectPath;
    component = p.component;
    field = p.fieldName;
    SceneObject* target = findObject(p.path);
    if (!target) return fail(fmt::format("reference \"{}\" resolves to nothing", p.path));
    if (!p.resolver(p.field, target, p.componentType, *this)) return false;
  }
  pending_.clear();
  return true;
}

}  // namespace engine
