#pragma once
// Registration of the HUD's message console, UI sound player, debug keys and
// state widgets for scene files; the program calls it once at start-up.

void registerHudConsoleTypes();
