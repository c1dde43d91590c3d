#pragma once
// Registration of the driving scenes' tuning panel, chase camera, dashboard
// mount and car lamps for scene files; the program calls it once at start-up.

void registerDrivingSceneTypes();
