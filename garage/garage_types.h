#pragma once
// The garage's preferences key and the registration of its component types
// for scene files; the program calls registerGarageTypes once at start-up.

/// The preferences store key of the confirmed car's index.
inline constexpr const char* kCarSelectedKey = "CarSelected";

void registerGarageTypes();
