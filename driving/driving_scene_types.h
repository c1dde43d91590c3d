#pragma once
// Registration of the driving scenes' tuning panel and chase camera for scene
// files; the program calls it once at start-up.

void registerDrivingSceneTypes();
