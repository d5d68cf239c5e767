#pragma once
#include "foundation/core/base.h"
