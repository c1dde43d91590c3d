#pragma once
// Scene-file registration of the HUD's gauges, rolling digits and value bindings.

void registerHudGaugeTypes();
