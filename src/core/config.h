// vexa.cfg: the keyword list, the line reader, the engine options and the key names.
#pragma once
#include "core/options.h"
