#include "kit/database/core/VyDbHeaderIdCheck.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

[[noreturn]] void hdrIdCheckRefuse(const char16_t* name) {
  throw VyError_InvalidSysvarValue(VyString(name ? name : u""));
}

// The database the check works in: the record's, else the id's; refused when neither has one.
VyDbDatabase* hdrIdCheckDatabase(const VyDbHeaderIdCheck& check) {
  VyDbDatabase* db = check.m_pDatabase ? check.m_pDatabase : check.m_id.database();
  if (!db)
    hdrIdCheckRefuse(check.m_name);
  return db;
}

void hdrIdCheckInTable(const VyDbHeaderIdCheck& check, VyDbDatabase::RootObject which,
                       bool allowNull) {
  if (check.m_id.isNull()) {
    if (allowNull)
      return;
    hdrIdCheckRefuse(check.m_name);
  }
  VyDbDatabase* db = hdrIdCheckDatabase(check);
  const VyDbObjectId tableId = db->rootObjectId(which);
  if (tableId.isNull())
    hdrIdCheckRefuse(check.m_name);
  VySmartPtr<VyDbObject> object = tableId.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbSymbolTable> table(object.get());
  if (!table->has(check.m_id))
    hdrIdCheckRefuse(check.m_name);
}

// A dictionary of the named-objects dictionary that the database has no getter for: looked up
// by key and made (empty) when missing or erased.
VyDbObjectId hdrIdCheckRootDictionary(VyDbDatabase* db, const char16_t* key) {
  const VyDbObjectId rootId = db->namedObjectsDictionaryId();
  if (rootId.isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> rootObject = rootId.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbDictionary> root(rootObject.get());
  VyDbObjectId id = root->getAt(VyString(key));
  if (id.isValid() && !id.isErased())
    return id;
  root.release();
  rootObject.release();
  rootObject = rootId.openOrThrow(kVyDbForWrite);
  root = VySmartPtr<VyDbDictionary>(rootObject.get());
  VySmartPtr<VyDbDictionary> created(new VyDbDictionary(), kVyRxObjAttach);
  return root->setAt(VyString(key), created.get());
}

using HdrIdCheckDictGetter = VyDbObjectId (*)(VyDbDatabase*);

void hdrIdCheckInDictionary(const VyDbHeaderIdCheck& check, HdrIdCheckDictGetter getter,
                            bool allowNull) {
  if (check.m_id.isNull() && allowNull)
    return;
  VyDbDatabase* db = hdrIdCheckDatabase(check);
  // The dictionary is made first, so a refused id still leaves the standard dictionary behind.
  const VyDbObjectId dictId = getter(db);
  if (check.m_id.isNull() || dictId.isNull())
    hdrIdCheckRefuse(check.m_name);
  VySmartPtr<VyDbObject> object = dictId.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbDictionary> dict(object.get());
  if (!dict->has(check.m_id))
    hdrIdCheckRefuse(check.m_name);
}

} // namespace

void VyDbHeaderIdCheck::checkTextStyle(bool allowNull) const {
  hdrIdCheckInTable(*this, VyDbDatabase::kTextStyleTable, allowNull);
}

void VyDbHeaderIdCheck::checkLayer(bool allowNull) const {
  hdrIdCheckInTable(*this, VyDbDatabase::kLayerTable, allowNull);
}

void VyDbHeaderIdCheck::checkLinetype(bool allowNull) const {
  hdrIdCheckInTable(*this, VyDbDatabase::kLinetypeTable, allowNull);
}

void VyDbHeaderIdCheck::checkDimStyle() const {
  hdrIdCheckInTable(*this, VyDbDatabase::kDimStyleTable, false);
}

void VyDbHeaderIdCheck::checkUcs() const {
  hdrIdCheckInTable(*this, VyDbDatabase::kUcsTable, true);
}

void VyDbHeaderIdCheck::checkMaterial() const {
  hdrIdCheckInDictionary(
      *this, [](VyDbDatabase* db) { return hdrIdCheckRootDictionary(db, u"ACAD_MATERIAL"); }, true);
}

void VyDbHeaderIdCheck::checkMlineStyle() const {
  hdrIdCheckInDictionary(
      *this, [](VyDbDatabase* db) { return db->mlStyleDictionaryId(true); }, false);
}

void VyDbHeaderIdCheck::checkPlotStyleName() const {
  hdrIdCheckInDictionary(
      *this, [](VyDbDatabase* db) { return db->plotStyleNameDictionaryId(true); }, true);
}

void VyDbHeaderIdCheck::checkTableStyle() const {
  hdrIdCheckInDictionary(
      *this, [](VyDbDatabase* db) { return db->tableStyleDictionaryId(true); }, false);
}

void VyDbHeaderIdCheck::checkMLeaderStyle() const {
  hdrIdCheckInDictionary(
      *this, [](VyDbDatabase* db) { return db->mleaderStyleDictionaryId(true); }, false);
}

void VyDbHeaderIdCheck::checkDetailViewStyle() const {
  hdrIdCheckInDictionary(
      *this, [](VyDbDatabase* db) { return db->detailViewStyleDictionaryId(true); }, false);
}

void VyDbHeaderIdCheck::checkSectionViewStyle() const {
  hdrIdCheckInDictionary(
      *this, [](VyDbDatabase* db) { return db->sectionViewStyleDictionaryId(true); }, false);
}

void VyDbHeaderIdCheck::checkVisualStyle() const {
  hdrIdCheckInDictionary(
      *this, [](VyDbDatabase* db) { return hdrIdCheckRootDictionary(db, u"ACAD_VISUALSTYLE"); },
      true);
}

void VyDbHeaderIdCheck::checkMLeaderScale() const {
  // "not below 0" must also keep NaN out.
  if (!(m_value >= 0.0) || std::isinf(m_value))
    hdrIdCheckRefuse(m_name);
  VyDbDatabase* db = m_pDatabase ? m_pDatabase : m_id.database();
  if (!db)
    hdrIdCheckRefuse(m_name);
  const VyDbObjectId styleId = db->getCMLEADERSTYLE();
  if (!styleId.isValid() || styleId.isErased())
    return;
  VySmartPtr<VyDbObject> style = styleId.tryOpenObject(kVyDbForRead);
  if (!style)
    return;
  const VyRxClass* cls = style->runtimeClass();
  if (!cls || cls->name().compare(u"AcDbMLeaderStyle") != 0)
    return;
  // A multileader style object's annotative flag has no reader in this build.
  if (m_value != 0.0)
    throw VyError(eNotImplementedYet);
}
