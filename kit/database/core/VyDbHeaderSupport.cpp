// The header variables the database works out (the current annotation scale, the legacy DIMFIT
// and DIMUNIT), copying a dimension style into the header, and the dimension variables a new
// dimension receives.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHeaderRaw.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/services/VyDbDimVarData.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VySmartPtr<VyDbAnnotationScale> VyDbDatabase::getCANNOSCALE() const {
  VyDbDatabase* self = const_cast<VyDbDatabase*>(this);
  // In paper space the active viewport of the current layout may carry a scale of its own; this
  // build has no viewport entities, so the database's own scale answers there as well.
  return self->currentAnnotationScale();
}

// setCANNOSCALE lives with the other setters that do more than the common protocol.

// ---- Legacy dimension variables -----------------------------------------------------------------

int16_t VyDbDatabase::getDIMFIT() const { return dbImpl()->m_dimVars.dimfit(); }
void VyDbDatabase::setDIMFIT(int16_t value) { dbImpl()->m_dimVars.setDimfit(value); }
int16_t VyDbDatabase::getDIMUNIT() const { return dbImpl()->m_dimVars.dimunit(); }
void VyDbDatabase::setDIMUNIT(int16_t value) { dbImpl()->m_dimVars.setDimunit(value); }

// ---- Dimension styles ---------------------------------------------------------------------------

void VyDbDatabase::setDimstyleData(const VyDbDimStyleTableRecord* record) {
  if (!record)
    throw VyError(eNullObjectPointer);
  // Dimension style records are not part of this build: nothing can hand one over yet.
  throw VyError(eNotImplementedYet);
}

void VyDbDatabase::setDimstyleData(const VyDbDimVarData& vars) {
  // Each through its setter: checks, notifications and undo as any change of the variable.
#define VY_DB_HDRSUP_COPY_DIMVAR(NAME, TYPE, ACCESS, VALUE)                                        \
  set##NAME(VY_DB_HV_CTYPE_##TYPE(vars.m_##VALUE));
  VY_DB_HEADER_VARS_DIM(VY_DB_HDRSUP_COPY_DIMVAR)
#undef VY_DB_HDRSUP_COPY_DIMVAR
}

namespace {

// The suffix of the child style that serves dimensions of the class; null for any other class.
const char16_t* hdrSupChildSuffix(const VyRxClass* cls) {
  if (!cls)
    return nullptr;
  const VyString name = cls->name();
  const int32_t type = vyDbFixedTypeClassMap()->fixedTypeOf(cls);
  if (type == VyDbFixedType::kAlignedDimension || type == VyDbFixedType::kRotatedDimension ||
      name.compare(u"AcDbArcDimension") == 0)
    return u"$0";
  if (type == VyDbFixedType::k2LineAngularDimension ||
      type == VyDbFixedType::k3PointAngularDimension)
    return u"$2";
  if (type == VyDbFixedType::kDiametricDimension)
    return u"$3";
  if (type == VyDbFixedType::kRadialDimension || name.compare(u"AcDbRadialDimensionLarge") == 0)
    return u"$4";
  if (type == VyDbFixedType::kOrdinateDimension)
    return u"$6";
  if (type == VyDbFixedType::kLeader || type == VyDbFixedType::kFcf)
    return u"$7";
  return nullptr;
}

} // namespace

VyDbObjectId VyDbDatabase::dimStyleChildId(const VyRxClass* dimensionClass,
                                           const VyDbObjectId& styleId) const {
  VySmartPtr<VyDbObject> styleObject = styleId.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbSymbolTableRecord> style(styleObject.get());
  const char16_t* suffix = hdrSupChildSuffix(dimensionClass);
  if (!suffix)
    return VyDbObjectId();
  VyString childName = style->getName();
  childName += suffix;
  VySmartPtr<VyDbObject> tableObject = style->ownerId().openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbDimStyleTable> table(tableObject.get());
  return table->getIdByName(childName);
}

VyResult VyDbDatabase::effectiveDimVars(const VyRxClass* dimensionClass, VyDbDimVarData& vars,
                                        VyDbObjectId& styleId) {
  const VyDbObjectId current = getDIMSTYLE();
  const VyDbObjectId child =
      current.isNull() ? VyDbObjectId() : dimStyleChildId(dimensionClass, current);
  if (child.isNull()) {
    styleId = current;
    vars = dbImpl()->m_dimVars;
    return eOk;
  }
  // The parent's and the child's values live in dimension style records, which this build does
  // not have; vyDbMergeDimVars is the rule once they can be read.
  throw VyError(eNotImplementedYet);
}

void vyDbMergeDimVars(const VyDbDimVarData& current, const VyDbDimVarData& parent,
                      const VyDbDimVarData& child, VyDbDimVarData& out) {
  VyDbDimVarData merged(current);
#define VY_DB_HDRSUP_MERGE_DIMVAR(Name, acc, code, Kind, imp, met, check, lo, hi)                  \
  merged.set##Name(current.acc() == parent.acc() ? child.acc() : current.acc());
  VY_DIMVAR_LIST(VY_DB_HDRSUP_MERGE_DIMVAR)
#undef VY_DB_HDRSUP_MERGE_DIMVAR
  out = merged;
}
