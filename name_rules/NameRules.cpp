#include "NameRules.h"
