#pragma once
// Makes every component type of the program known to scene files.

namespace app {

/// Registers the engine's and every gameplay folder's types. Safe to call
/// more than once.
void registerAllTypes();

}  // namespace app
