#pragma once
// Registration of the driving scenes' tuning panel for scene files; the
// program calls it once at start-up.

void registerDrivingTuningTypes();
