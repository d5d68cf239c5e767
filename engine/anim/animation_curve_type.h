// The type-registry names of curves and their keys, for fields of type AnimationCurve.
#pragma once

#include "engine/anim/animation_curve.h"
#include "engine/core/type_registry.h"

ORLIN_ENUM(engine::WrapMode, "Engine.WrapMode")
ORLIN_DECLARE_TYPE(engine::Keyframe)
ORLIN_DECLARE_TYPE(engine::AnimationCurve)
