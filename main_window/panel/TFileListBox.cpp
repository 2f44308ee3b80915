#include "TFileListBox.h"
