#include "TApplication.h"
