#include "engine/scene/component.h"
#include "showroom/billboard.h"
#include "showroom/showroom_types.h"

void registerShowroomExplodeTypes() {
  auto& types = engine::TypeRegistry::global();
  types.add<BillBoardEngine>();
  types.add<BillBoard>();
  types.add<BillBoardItem>();
}
