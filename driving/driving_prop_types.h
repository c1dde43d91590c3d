#pragma once
// Registration of the driving scenes' props and beacons for scene files; the
// program calls it once at start-up.

void registerDrivingPropTypes();
