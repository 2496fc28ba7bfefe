#include "kit/fonts/VyFontBase.h"
