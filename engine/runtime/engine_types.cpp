#include "engine/runtime/harness.h"

namespace engine {

void registerEngineTypes() {
  // Engine components register here as they are written.
}

}  // namespace engine
