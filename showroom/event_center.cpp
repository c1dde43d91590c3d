#include "showroom/event_center.h"

// The channels are header-only; this unit anchors the showroom library.
