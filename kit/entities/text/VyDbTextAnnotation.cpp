// Annotation scales of the single-line text: the context data of the current scale, the values
// in force, the scaled height and the transformation of every scale's data.
#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/entities/text/VyDbTextImpl.h"
#include "kit/entities/text/VyDbTextObjectContextData.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

namespace {

const char16_t* const kTextAnnoScales = u"ACDB_ANNOTATIONSCALES";

// A scale that reads and is a usable divisor.
bool textAnnoScale(const VyDbObjectContextData* data, double& scale) {
  if (!data)
    return false;
  double s = 0.0;
  if (data->getScale(s) != eOk || !std::isfinite(s) || std::fabs(s) <= 1e-10)
    return false;
  scale = s;
  return true;
}

VyDbContextDataSubManager* textAnnoSub(const VyDbTextImpl* d) {
  VyDbObjectContextDataManager* manager = d->contextDataManager();
  if (!manager)
    return nullptr;
  VyDbContextDataSubManager* sub = manager->getSubManager(VyString(kTextAnnoScales));
  return sub && sub->count() > 0 ? sub : nullptr;
}

VyDbTextObjectContextData* textAnnoCast(VyDbObjectContextData* data) {
  if (!data)
    return nullptr;
  VyDbTextObjectContextData* t = VyDbTextObjectContextData::cast(data);
  if (!t)
    throw VyError_NotThatKindOfClass(data->runtimeClass(), VyDbTextObjectContextData::desc());
  return t;
}

} // namespace

VySmartPtr<VyDbTextObjectContextData> VyDbTextImpl::currentContextData(const VyDbText* text) const {
  VyDbContextDataSubManager* sub = textAnnoSub(this);
  if (!sub || !m_pDatabase || !isAnnotativeByXData(text))
    return VySmartPtr<VyDbTextObjectContextData>();
  VyDbObjectContextManager* contexts = m_pDatabase->objectContextManager();
  VyDbObjectContextCollection* collection =
      contexts ? contexts->contextCollection(VyString(kTextAnnoScales)) : nullptr;
  if (!collection)
    return VySmartPtr<VyDbTextObjectContextData>();
  VySmartPtr<VyDbObjectContext> context = collection->currentContext(text);
  if (!context)
    return VySmartPtr<VyDbTextObjectContextData>();
  VySmartPtr<VyDbObjectContextData> data = sub->getContextData(context.get());
  return VySmartPtr<VyDbTextObjectContextData>(textAnnoCast(data.get()));
}

bool VyDbTextImpl::counts(const VyDbTextObjectContextData* data) {
  return data && !data->isDefaultContextData();
}

bool VyDbTextImpl::heightScales(const VyDbText* text, double& current, double& standard) const {
  VySmartPtr<VyDbTextObjectContextData> c = currentContextData(text);
  if (!counts(c.get()) || !textAnnoScale(c.get(), current))
    return false;
  standard = 1.0;
  if (VyDbContextDataSubManager* sub = textAnnoSub(this)) {
    VySmartPtr<VyDbObjectContextData> d = sub->getDefaultContextData();
    double s = 1.0;
    if (d && textAnnoScale(d.get(), s))
      standard = s;
  }
  return true;
}

VyGePoint3d VyDbTextImpl::effectivePoint(const VyDbText* text, bool alignmentPoint) const {
  VyGePoint2d p = alignmentPoint ? m_alignmentPoint : m_position;
  VySmartPtr<VyDbTextObjectContextData> c = currentContextData(text);
  if (counts(c.get()))
    p = alignmentPoint ? c->alignmentPoint() : c->position();
  return VyGePoint3d(p.x, p.y, m_elevation);
}

double VyDbTextImpl::effectiveRotation(const VyDbText* text) const {
  VySmartPtr<VyDbTextObjectContextData> c = currentContextData(text);
  return counts(c.get()) ? c->rotation() : m_rotation;
}

int32_t VyDbTextImpl::effectiveHorizontalMode(const VyDbText* text) const {
  VySmartPtr<VyDbTextObjectContextData> c = currentContextData(text);
  return counts(c.get()) ? c->horizontalMode() : m_horizontalMode;
}

void VyDbTextImpl::storePoint(const VyDbText* text, const VyGePoint3d& ocsPoint,
                              bool alignmentPoint) {
  const VyGePoint2d p(ocsPoint.x, ocsPoint.y);
  VySmartPtr<VyDbTextObjectContextData> c = currentContextData(text);
  if (c) {
    if (alignmentPoint)
      c->setAlignmentPoint(p);
    else
      c->setPosition(p);
  }
  if (!c || c->isDefaultContextData()) {
    if (alignmentPoint)
      m_alignmentPoint = p;
    else
      m_position = p;
  }
  m_elevation = ocsPoint.z;
}

void VyDbTextImpl::applyContextData(const VyDbTextObjectContextData* data,
                                    const VyDbTextObjectContextData* reference) {
  if (!data)
    return;
  double own = 0.0, ref = 0.0;
  if (reference && textAnnoScale(data, own) && textAnnoScale(reference, ref))
    m_height *= ref / own;
  m_rotation = data->rotation();
  m_position = data->position();
  m_alignmentPoint = data->alignmentPoint();
  m_horizontalMode = uint8_t(data->horizontalMode());
}

void VyDbTextImpl::transformContextData(VyDbText* text, const VyGeMatrix3d& matrix, bool mirrorText,
                                        bool upsideDown) {
  VyDbContextDataSubManager* sub = textAnnoSub(this);
  if (!sub)
    return;
  const double height = m_height;
  const double elevation = m_elevation;
  const uint8_t mirrorFlags = m_generationFlags & kValidGenerationBits;
  // Each scale's data is transformed from the same plane: the normal and thickness go back to
  // their old values after every pass, and the entity's own pass transforms them once.
  const VyGeVector3d normal = m_normal;
  const double thickness = m_thickness;

  VySmartPtr<VyDbObjectContextData> standard = sub->getDefaultContextData();
  VySmartPtr<VyDbTextObjectContextData> scratch;
  VySmartPtr<VyDbTextObjectContextData> finalReference;
  if (standard)
    finalReference = VySmartPtr<VyDbTextObjectContextData>(textAnnoCast(standard.get()));
  for (uint32_t i = 0; i < sub->count(); ++i) {
    VyDbTextObjectContextData* c = textAnnoCast(sub->entryAt(i).data.get());
    if (!c)
      continue;
    if (!scratch) {
      VySmartPtr<VyRxObject> copy = c->clone();
      scratch = VySmartPtr<VyDbTextObjectContextData>(
          textAnnoCast(VyDbObjectContextData::cast(copy.get())));
      if (!scratch)
        return;
      scratch->copyFromText(text);
      if (!finalReference)
        finalReference = VySmartPtr<VyDbTextObjectContextData>(c);
    }
    m_height = height;
    applyContextData(c, scratch.get());
    m_elevation = elevation;
    transformData(matrix, mirrorText, upsideDown);
    c->copyFromText(text);
    m_generationFlags = uint8_t((m_generationFlags & ~kValidGenerationBits) | mirrorFlags);
    m_normal = normal;
    m_thickness = thickness;
  }
  m_height = height;
  if (scratch)
    applyContextData(scratch.get(), finalReference.get());
  m_elevation = elevation;
}

void VyDbTextImpl::copyContextDataFrom(const VyDbTextImpl& other) {
  VyDbContextDataSubManager* from = textAnnoSub(&other);
  if (!from)
    return;
  VyDbObjectContextDataManager* manager = createContextDataManager();
  VyDbContextDataSubManager* to = manager->getSubManager(VyString(kTextAnnoScales));
  if (!to) {
    VyDbContextDataSubManager* made = new VyDbContextDataSubManager(VyString(kTextAnnoScales));
    if (manager->addSubManager(made) != eOk) {
      delete made;
      return;
    }
    to = made;
  }
  for (uint32_t i = 0; i < from->count(); ++i) {
    const VyDbTextObjectContextData* source = textAnnoCast(from->entryAt(i).data.get());
    if (!source)
      continue;
    VySmartPtr<VyDbObjectContext> context = source->context();
    if (!context)
      continue;
    VySmartPtr<VyDbTextObjectContextData> copy = VyDbTextObjectContextData::createObject();
    copy->setContext(context.get());
    copy->setPosition(source->position());
    copy->setAlignmentPoint(source->alignmentPoint());
    copy->setRotation(source->rotation());
    copy->setHorizontalMode(source->horizontalMode());
    copy->setIsDefault(source->isDefaultContextData());
    to->addContextData(copy.get());
  }
}
