// The multiline style: class record, name and elements, the data accessors and the name taken
// from the dictionary after a deep clone.
#include "kit/entities/multilines/VyDbMlineStyleObject.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/entities/multilines/VyDbMlineStyleImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_DB_DEFINE_MEMBERS_FIXED_TYPE(VyDbMlineStyleObject, VyDbObject, kFixedType,
                                vyDbPseudoConstructor<VyDbMlineStyleObject>, u"AcDbMlineStyle",
                                u"MLINESTYLE", vyDwgNumber(VyDwgRelease::kR13), 0, 0, 0x103)

VyDbMlineStyleObject::VyDbMlineStyleObject() : VyDbMlineStyle(new VyDbMlineStyleImpl()) {}
VyDbMlineStyleObject::~VyDbMlineStyleObject() = default;

VyResult VyDbMlineStyleObject::setName(const VyString& name) {
  if (!VyDbMlineStyleImpl::isValidName(name))
    throw VyError(eInvalidInput);
  styleWriteImpl()->m_name = name;
  return eOk;
}

VyString VyDbMlineStyleObject::name() const { return styleReadImpl()->m_name; }

int32_t VyDbMlineStyleObject::addElement(double offset, const VyCmColor& color,
                                         const VyDbObjectId& linetypeId) {
  return styleWriteImpl()->insertElement(offset, color, linetypeId, true);
}

void VyDbMlineStyleObject::attachCloneToOwner(VyDbIdPair& idPair, VyDbObject* ownerObject,
                                              VyDbIdMapping& idMap) {
  VyDbObject::attachCloneToOwner(idPair, ownerObject, idMap);
  if (!idMap.destinationDatabase() || idMap.deepCloneContext() != 3)
    return;
  VyDbDictionary* dict = VyDbDictionary::cast(ownerObject);
  if (!dict)
    throw VyError_NotThatKindOfClass(ownerObject ? ownerObject->runtimeClass() : nullptr,
                                     VyDbDictionary::desc());
  const VyString key = dict->keyOfId(objectId());
  if (key.isEmpty() || key == styleReadImpl()->m_name)
    return;
  styleWriteImpl()->m_name = VyDbMlineStyleImpl::repairedName(key);
}

// ---- The accessors of the interface ----

const VyDbMlineStyleImpl* VyDbMlineStyle::styleReadImpl() const {
  const auto* d = dynamic_cast<const VyDbMlineStyleImpl*>(checkReadable());
  if (!d)
    throw VyError_NotThatKindOfClass(runtimeClass(), VyDbMlineStyleObject::desc());
  return d;
}

VyDbMlineStyleImpl* VyDbMlineStyle::styleWriteImpl() {
  auto* d = dynamic_cast<VyDbMlineStyleImpl*>(impl());
  if (!d)
    throw VyError_NotThatKindOfClass(runtimeClass(), VyDbMlineStyleObject::desc());
  checkWritable();
  return d;
}

VyString VyDbMlineStyle::description() const { return styleReadImpl()->m_description; }
void VyDbMlineStyle::setDescription(const VyString& text) {
  styleWriteImpl()->m_description = text;
}
VyCmColor VyDbMlineStyle::fillColor() const { return styleReadImpl()->m_fillColor; }
void VyDbMlineStyle::setFillColor(const VyCmColor& color) { styleWriteImpl()->m_fillColor = color; }
double VyDbMlineStyle::startAngle() const { return styleReadImpl()->m_startAngle; }
void VyDbMlineStyle::setStartAngle(double angle) { styleWriteImpl()->m_startAngle = angle; }
double VyDbMlineStyle::endAngle() const { return styleReadImpl()->m_endAngle; }
void VyDbMlineStyle::setEndAngle(double angle) { styleWriteImpl()->m_endAngle = angle; }
int32_t VyDbMlineStyle::numElements() const {
  return int32_t(styleReadImpl()->m_elements.length());
}

void VyDbMlineStyle::getElementAt(int32_t index, double& offset, VyCmColor& color,
                                  VyDbObjectId& linetypeId) const {
  const VyDbMlineStyleImpl* d = styleReadImpl();
  if (index < 0 || uint32_t(index) >= d->m_elements.length())
    throw VyError_InvalidIndex();
  const VyDbMlineStyleElement& e = d->m_elements[uint32_t(index)];
  offset = e.offset;
  color = e.color;
  linetypeId = e.linetypeId;
}

uint16_t VyDbMlineStyle::flags() const { return styleReadImpl()->m_flags; }

bool VyDbMlineStyle::flag(uint16_t bit) const { return (styleReadImpl()->m_flags & bit) != 0; }
void VyDbMlineStyle::setFlag(uint16_t bit, bool on) {
  VyDbMlineStyleImpl* d = styleWriteImpl();
  d->m_flags = on ? uint16_t(d->m_flags | bit) : uint16_t(d->m_flags & ~bit);
}

bool VyDbMlineStyle::filled() const { return flag(kFilled); }
void VyDbMlineStyle::setFilled(bool on) { setFlag(kFilled, on); }
bool VyDbMlineStyle::showMiters() const { return flag(kShowMiters); }
void VyDbMlineStyle::setShowMiters(bool on) { setFlag(kShowMiters, on); }
bool VyDbMlineStyle::startSquareCap() const { return flag(kStartSquareCap); }
void VyDbMlineStyle::setStartSquareCap(bool on) { setFlag(kStartSquareCap, on); }
bool VyDbMlineStyle::startInnerArcs() const { return flag(kStartInnerArcs); }
void VyDbMlineStyle::setStartInnerArcs(bool on) { setFlag(kStartInnerArcs, on); }
bool VyDbMlineStyle::startRoundCap() const { return flag(kStartRoundCap); }
void VyDbMlineStyle::setStartRoundCap(bool on) { setFlag(kStartRoundCap, on); }
bool VyDbMlineStyle::endSquareCap() const { return flag(kEndSquareCap); }
void VyDbMlineStyle::setEndSquareCap(bool on) { setFlag(kEndSquareCap, on); }
bool VyDbMlineStyle::endInnerArcs() const { return flag(kEndInnerArcs); }
void VyDbMlineStyle::setEndInnerArcs(bool on) { setFlag(kEndInnerArcs, on); }
bool VyDbMlineStyle::endRoundCap() const { return flag(kEndRoundCap); }
void VyDbMlineStyle::setEndRoundCap(bool on) { setFlag(kEndRoundCap, on); }
