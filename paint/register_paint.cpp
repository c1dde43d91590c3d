/*
 * Adds the paint and colour wheel behaviours to the global type registry; ColorWheelCloseCallback,
 * a plain struct, is not registered.
 */
#include "engine/scene/component.h"
#include "paint/car_body_color.h"
#include "paint/color_wheel.h"
#include "paint/paint_types.h"

void registerPaintTypes() {
  engine::TypeRegistry::global().add<CarBodyColor>();
  engine::TypeRegistry::global().add<ColorItem>();
  engine::TypeRegistry::global().add<ColorWheel>();
  engine::TypeRegistry::global().add<ColorWheelAnim>();
}
