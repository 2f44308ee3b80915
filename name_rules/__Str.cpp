#include "__Str.h"
