#pragma once

// The whole math library in one include.

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/mat4.h"
#include "engine/math/mathf.h"
#include "engine/math/quat.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vec.h"
