#pragma once
// Registration of the driving scenes' demo car and day-night cycle for scene
// files; the program calls it once at start-up.

void registerHudDemoTypes();
