#pragma once
// Registration of the HUD's scene-glue types (action lists and movers) for
// scene files; the program calls it once at start-up.

void registerHudActionTypes();
