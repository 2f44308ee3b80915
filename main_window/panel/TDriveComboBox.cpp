#include "TDriveComboBox.h"
