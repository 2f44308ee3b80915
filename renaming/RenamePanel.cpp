#include "RenamePanel.h"
