#include "MaskMatch.h"
