// The per-annotation-scale data of a single-line text.
#include "VyDbTextObjectContextData.h"

#include "VyDbObjectContext.h"
#include "VyDbObjectContextDataImpl.h"
#include "VyDbRxMembers.h"
#include "VyDbText.h"
#include "VyDbTextImpl.h"
#include "VyRxClass.h"

class VyDbTextObjectContextDataImpl : public VyDbAnnotScaleObjectContextDataImpl {
public:
  VyGePoint2d m_position;
  VyGePoint2d m_alignmentPoint;
  double m_rotation = 0.0;
  uint8_t m_horizontalMode = 0;
};

namespace {
VyDbTextObjectContextDataImpl* textCtxImpl(const VyDbTextObjectContextData* d) {
  return static_cast<VyDbTextObjectContextDataImpl*>(d->impl());
}
} // namespace

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbTextObjectContextData, VyDbAnnotScaleObjectContextData)

void VyDbTextObjectContextData::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbTextObjectContextData", VyDbAnnotScaleObjectContextData::desc(),
                vyDbPseudoConstructor<VyDbTextObjectContextData>, 27, 0, 1153,
                u"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes", nullptr, 384);
}
void VyDbTextObjectContextData::rxUninit() { vyrxUninitClass(g_pDesc); }

VyDbTextObjectContextData::VyDbTextObjectContextData()
    : VyDbAnnotScaleObjectContextData(new VyDbTextObjectContextDataImpl()) {}
VyDbTextObjectContextData::VyDbTextObjectContextData(VyDbTextObjectContextDataImpl* impl)
    : VyDbAnnotScaleObjectContextData(impl) {}
VyDbTextObjectContextData::~VyDbTextObjectContextData() = default;

VyGePoint2d VyDbTextObjectContextData::position() const { return textCtxImpl(this)->m_position; }
void VyDbTextObjectContextData::setPosition(const VyGePoint2d& p) {
  textCtxImpl(this)->m_position = p;
}
VyGePoint2d VyDbTextObjectContextData::alignmentPoint() const {
  return textCtxImpl(this)->m_alignmentPoint;
}
void VyDbTextObjectContextData::setAlignmentPoint(const VyGePoint2d& p) {
  textCtxImpl(this)->m_alignmentPoint = p;
}
double VyDbTextObjectContextData::rotation() const { return textCtxImpl(this)->m_rotation; }
void VyDbTextObjectContextData::setRotation(double angle) { textCtxImpl(this)->m_rotation = angle; }
int32_t VyDbTextObjectContextData::horizontalMode() const {
  return textCtxImpl(this)->m_horizontalMode;
}
void VyDbTextObjectContextData::setHorizontalMode(int32_t mode) {
  textCtxImpl(this)->m_horizontalMode = uint8_t(mode);
}

void VyDbTextObjectContextData::copyFromText(const VyDbText* text) {
  const VyDbTextImpl* t = VyDbTextImpl::getImpl(text);
  VyDbTextObjectContextDataImpl* d = textCtxImpl(this);
  d->m_position = t->m_position;
  d->m_alignmentPoint = t->m_alignmentPoint;
  d->m_rotation = t->m_rotation;
  d->m_horizontalMode = t->m_horizontalMode;
}
