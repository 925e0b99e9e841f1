#pragma once
// Rows that mean the same for every script object whose table lists them: the calling object's
// motion (its speed, angle and position, the angle towards the player) and its drawing state (the
// texture by name, scale, rotation, alpha and colour). They act on the machine's owner as a
// play-field object or as a script base; without such an owner they do nothing.
#include "stg/builtin/builtin_tables.h"

namespace stg {

// SetSpeed, SetAngle, GetX, GetY, GetSpeed, GetAngle, GetAngleToPlayer.
const BuiltinRows& ObjectMotionRows();
// SetTexture, SetGraphicExpansion and SetGraphicScale (one function), SetGraphicAngle, SetAlpha,
// SetColor, SetRenderState (the blend mode).
const BuiltinRows& DrawingStateRows();

}  // namespace stg
