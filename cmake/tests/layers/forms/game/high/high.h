#pragma once
#include "framework/quoted/quoted.h"
