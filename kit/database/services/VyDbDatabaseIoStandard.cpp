// The standard content that a loaded drawing must have: symbol tables with their standard
// records, and the standard dictionaries.
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/runtime/VyError.h"

namespace {

// One repair of the database's standard content: counted, printed, and counted as fixed when
// fixing and a fix exists.
void stdContentReport(VyDbAuditInfo* audit, VyDbHostAppServices* host, bool fix, int32_t problem,
                      bool canFix = true) {
  if (!audit)
    return;
  audit->countErrorsFound(1);
  audit->printError(host->formatMessage(eDatabase), host->formatMessage(problem), VyString(),
                    host->formatMessage(eCreated));
  if (fix && canFix)
    audit->countErrorsFixed(1);
}

VyDbSymbolTable* stdContentTable(const VySmartPtr<VyDbObject>& object) {
  return VyDbSymbolTable::cast(object.get());
}

} // namespace

void VyDbDatabase::ensureStandardTables(VyDbAuditInfo* audit, bool fix) {
  if (audit)
    fix = audit->fixErrors();
  VyDbHostAppServices* host = getHostServices();
  VyDbDatabaseImpl* impl = dbImpl();

  {
    VySmartPtr<VyDbObject> object =
        ensureSymbolTable(this, audit, fix, host, kLinetypeTable, VyDbLinetypeTable::desc());
    VyDbSymbolTable* table = stdContentTable(object);
    const char16_t* const names[3] = {u"ByBlock", u"ByLayer", u"Continuous"};
    for (const char16_t* name : names) {
      if (table->getIdByName(VyString(name)).isNull())
        ensureLinetype(audit, fix, host, table,
                       VyString(name), name[0] == u'C' ? VyString(u"Solid line") : VyString());
    }
    impl->m_byLayerLinetypeId = table->getIdByName(VyString(u"ByLayer"));
  }
  {
    VySmartPtr<VyDbObject> object =
        ensureSymbolTable(this, audit, fix, host, kTextStyleTable, VyDbTextStyleTable::desc());
    VyDbSymbolTable* table = stdContentTable(object);
    if (table->getIdByName(VyString(u"Standard")).isNull()) {
      stdContentReport(audit, host, fix, 492);
      if (fix) {
        VySmartPtr<VyDbTextStyleTableRecord> style(new VyDbTextStyleTableRecord(),
                                                   kVyRxObjAttach);
        style->setName(VyString(u"Standard"));
        style->setFileName(VyString(u"txt"));
        table->add(style.get());
      }
    }
  }
  {
    VySmartPtr<VyDbObject> object =
        ensureSymbolTable(this, audit, fix, host, kDimStyleTable, VyDbDimStyleTable::desc());
    VyDbSymbolTable* table = stdContentTable(object);
    const bool metric = impl->m_hvMEASUREMENT != VyDb::kEnglish;
    // The dimension style record class is not built yet: the missing style is reported, not
    // made.
    if (table->getIdByName(VyString(metric ? u"ISO-25" : u"Standard")).isNull())
      stdContentReport(audit, host, fix, 493, false);
  }
  {
    VySmartPtr<VyDbObject> object =
        ensureSymbolTable(this, audit, fix, host, kViewportTable, VyDbViewportTable::desc());
    VyDbSymbolTable* table = stdContentTable(object);
    if (table->getIdByName(VyString(u"*Active")).isNull()) {
      stdContentReport(audit, host, fix, 495);
      if (fix) {
        VySmartPtr<VyDbViewportTableRecord> active(new VyDbViewportTableRecord(),
                                                   kVyRxObjAttach);
        active->setName(VyString(u"*Active"));
        table->add(active.get());
      }
    }
  }
  {
    VySmartPtr<VyDbObject> object =
        ensureSymbolTable(this, audit, fix, host, kLayerTable, VyDbLayerTable::desc());
    if (fix && impl->m_layerZeroId.isNull())
      impl->m_layerZeroId = stdContentTable(object)->getIdByName(VyString(u"0"));
  }
  {
    VySmartPtr<VyDbObject> object =
        ensureSymbolTable(this, audit, fix, host, kRegAppTable, VyDbRegAppTable::desc());
    object.release();
    vyDbRegAppCheckAcadFirst(regAppTableId(), audit);
  }
  ensureSymbolTable(this, audit, fix, host, kViewTable, VyDbViewTable::desc());
  ensureSymbolTable(this, audit, fix, host, kUcsTable, VyDbUCSTable::desc());
}

void VyDbDatabase::ensureStandardDictionaries(VyDbAuditInfo* audit, bool fix) {
  if (audit)
    fix = audit->fixErrors();
  VyDbHostAppServices* host = getHostServices();
  {
    const VyDbObjectId rootId = namedObjectsDictionaryId();
    VySmartPtr<VyDbObject> root = rootId.isNull() ? VySmartPtr<VyDbObject>()
                                                  : rootId.tryOpenObject(kVyDbForRead);
    if (!VyDbDictionary::cast(root.get())) {
      stdContentReport(audit, host, fix, 500);
      if (!fix)
        return;
      VySmartPtr<VyDbDictionary> dict(new VyDbDictionary(), kVyRxObjAttach);
      setRootObjectId(kNamedObjectsDictionary, registerObject(dict.get()));
    }
  }
  if (!fix)
    return;
  groupDictionaryId(true);
  const VyDbObjectId mlDictId = mlStyleDictionaryId(true);
  if (!mlDictId.isNull()) {
    VySmartPtr<VyDbObject> object = mlDictId.openOrThrow(kVyDbForWrite);
    VyDbDictionary* dict = VyDbDictionary::cast(object.get());
    if (dict && dict->getAt(VyString(u"Standard")).isNull()) {
      stdContentReport(audit, host, fix, 494);
      VySmartPtr<VyDbMlineStyle> standard = VyDbMlineStyle::createStandard(dbImpl()->m_byLayerLinetypeId);
      dict->putEntry(VyString(u"Standard"), standard.get());
    }
  }
  plotSettingsDictionaryId(true);
  plotStyleNameDictionaryId(true);
}
