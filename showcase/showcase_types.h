#pragma once
// Registration of the paint showcase's component types for scene files; the
// program calls it once at start-up.

void registerShowcaseTypes();
