#pragma once
// The UI toolkit in one include: canvases and rects, graphics, controls,
// pointer events and their dispatch.

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_rect.h"
