// The text measuring service of the font layer, as the single-line text finds it.
#include "kit/entities/text/VyDbTextExtentsService.h"

#include <cmath>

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
  if (!service)
    throw VyError(eNotImplementedYet);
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
