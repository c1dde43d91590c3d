#pragma once
// Registration of the HUD controller for scene files; the program calls it
// once at start-up.

void registerHudControllerTypes();
