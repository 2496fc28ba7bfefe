#include "VyFontBase.h"
