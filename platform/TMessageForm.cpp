#include "TMessageForm.h"
