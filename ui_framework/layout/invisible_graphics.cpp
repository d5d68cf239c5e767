/*
 * Holds just the type's ORLIN_CLASS line; its behaviour is inline in the header.
 */
#include "ui_framework/layout/invisible_graphics.h"

ORLIN_CLASS(Quarn::InvisibleGraphics, "Quarn.InvisibleGraphics")
