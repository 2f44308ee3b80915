#include "NameDecoding.h"
