#pragma once
#include "platform/audio/sound.h"
