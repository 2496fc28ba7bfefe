#include "VyFontBase.h"

bool VyFontBase::inEscapeRange(uint16_t) const { return false; }

const VyFontBase* VyFontBase::queriesOf(const VyFont* font) {
  return dynamic_cast<const VyFontBase*>(font);
}
