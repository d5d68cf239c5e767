// The run-time's exception classes live in engine/core (objects throw them); this header keeps
// the run-time library's include path for them.
#pragma once

#include "engine/core/exceptions.h"
