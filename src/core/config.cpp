// Configuration file reader and keyword tables.
#include "core/config.h"
