#pragma once
// Registration of the showroom's component types for scene files; the
// program calls each once at start-up.

void registerShowroomServicesTypes();
void registerShowroomExplodeTypes();
void registerShowroomLightsTypes();
