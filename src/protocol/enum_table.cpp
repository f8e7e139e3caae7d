#include "protocol/enum_table.h"
