#pragma once
// Registration of the paint configurator's component types for scene files;
// the program calls each once at start-up.

void registerPaintTypes();
