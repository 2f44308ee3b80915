#include "PlatformErrors.h"
