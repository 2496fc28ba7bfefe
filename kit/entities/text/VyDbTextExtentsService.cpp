// The text measuring service of the font layer, as the single-line text finds it.
#include "kit/entities/text/VyDbTextExtentsService.h"

#include <cmath>

#include "kit/database/core/VyDbWarnOnce.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyDbTextExtentsService, VyRxObject, nullptr)

const VyString& vyDbTextExtentsServiceName() {
  static const VyString name(u"VyDbTextExtentsService");
  return name;
}

const VyString& vyDbNoTextExtentsServiceWarning() {
  static const VyString text(u"Texts cannot be measured: no text extents service is registered. "
                             u"Texts that are not left-aligned keep the placement stored in the "
                             u"drawing.");
  return text;
}

VySmartPtr<VyDbTextExtentsService> vyDbTextExtentsService() {
  VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary();
  if (!services || !VyDbTextExtentsService::desc())
    return VySmartPtr<VyDbTextExtentsService>();
  VySmartPtr<VyRxObject> entry = services->getByKey(vyDbTextExtentsServiceName());
  return VySmartPtr<VyDbTextExtentsService>(VyDbTextExtentsService::cast(entry.get()));
}

void vyDbMeasureText(VyDbDatabase* database, const VyGiTextStyle& style, const VyString& text,
                     VyDbTextMeasurement& out) {
  VySmartPtr<VyDbTextExtentsService> service = vyDbTextExtentsService();
  if (!service) {
    // The callers that place texts keep the stored placement when this fails; the drawing's
    // host hears once that those placements were not recomputed.
    vyDbWarnOnce(database, vyDbNoTextExtentsServiceWarning());
    throw VyError(eNotImplementedYet);
  }
  out = VyDbTextMeasurement();
  service->measure(database, style, text, out);
  // A measurement that is no number would place the text nowhere.
  const double values[] = {out.minimum.x,     out.minimum.y,     out.maximum.x, out.maximum.y,
                           out.endPosition.x, out.endPosition.y, out.fontAbove, out.fontBelow,
                           out.bigFontAbove,  out.bigFontBelow};
  for (double v : values)
    if (!std::isfinite(v))
      throw VyError(eInvalidExtents);
}
