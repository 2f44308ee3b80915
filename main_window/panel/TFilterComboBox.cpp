#include "TFilterComboBox.h"
