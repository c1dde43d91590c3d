#pragma once
// Scene-file registration of the procedural UI mesh types.

void registerUiMeshTypes();
