/*
 * Adds the exploded view's two behaviours, the three billboard types, ButtonAnim and TweenText to
 * the global type registry.
 */
#include "engine/scene/component.h"
#include "showroom/billboard.h"
#include "showroom/button_anim.h"
#include "showroom/explode.h"
#include "showroom/showroom_types.h"

void registerShowroomExplodeTypes() {
  auto& types = engine::TypeRegistry::global();
  types.add<Explode>();
  types.add<UIExplode>();
  types.add<BillBoardEngine>();
  types.add<BillBoard>();
  types.add<BillBoardItem>();
  types.add<ButtonAnim>();
  types.add<TweenText>();
}
