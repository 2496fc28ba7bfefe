// The ids of a database's standard records and dictionaries (cached, created on request) and the
// creators of the built-in objects that a new database needs.
#include <utility>

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

// ---- Creators -----------------------------------------------------------------------------------

namespace {

VySmartPtr<VyDbObject> stdIdsCreateThrough(VyRxClass* cls) {
  VySmartPtr<VyRxObject> made = cls->create();
  if (!made)
    return VySmartPtr<VyDbObject>();
  VyRxObject* asked = made->queryProtocol(cls);
  if (!asked)
    throw VyError_NotThatKindOfClass(made->runtimeClass(), cls);
  // The query's reference goes back; the creation's reference is the caller's.
  asked->releaseReference();
  VyDbObject* object = VyDbObject::cast(made.get());
  if (!object)
    throw VyError_NotThatKindOfClass(made->runtimeClass(), VyDbObject::desc());
  return VySmartPtr<VyDbObject>(made);
}

} // namespace

VySmartPtr<VyDbObject> vyDbCreateFixedTypeObject(int32_t fixedType, const char16_t* className) {
  VyRxClass* cls = vyDbClassForFixedType(fixedType);
  if (!cls) {
    VyString text(className ? className : u"");
    text += u" is not loaded";
    throw VyError(text);
  }
  return stdIdsCreateThrough(cls);
}

VySmartPtr<VyDbObject> vyDbCreateFromClassRecord(VyRxClass* cls) {
  if (!cls)
    vyThrowError(eNotInitializedYet);
  return stdIdsCreateThrough(cls);
}

// ---- Standard records ---------------------------------------------------------------------------

namespace {

// The table opened for read (the open error with the id when it does not open) and checked.
template <class T> VySmartPtr<T> stdIdsOpenChecked(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
  T* typed = T::cast(object.get());
  if (!typed)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), T::desc());
  return VySmartPtr<T>(typed);
}

bool stdIdsUsable(const VyDbObjectId& id) { return !id.isNull() && !id.isErased(); }

// The id of the first live record of a table of class T; null when it has none.
template <class T> VyDbObjectId stdIdsFirstRecord(const VyDbObjectId& tableId) {
  VySmartPtr<T> table = stdIdsOpenChecked<T>(tableId, kVyDbForRead);
  VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(true, true);
  if (!it || it->done())
    return VyDbObjectId();
  return it->getRecordId();
}

// Raises the database's undo suppression for a scope (when asked) and lowers it again, also
// when the scope is left by an error.
class StdIdsUndoSuppression {
public:
  StdIdsUndoSuppression(VyDbDatabase* database, bool active)
      : m_pDatabase(active ? database : nullptr) {
    if (m_pDatabase)
      m_pDatabase->suppressUndoRecording(true);
  }
  ~StdIdsUndoSuppression() {
    if (m_pDatabase)
      m_pDatabase->suppressUndoRecording(false);
  }
  StdIdsUndoSuppression(const StdIdsUndoSuppression&) = delete;
  StdIdsUndoSuppression& operator=(const StdIdsUndoSuppression&) = delete;

private:
  VyDbDatabase* m_pDatabase;
};

} // namespace

VyDbObjectId VyDbDatabase::layerZeroId() {
  VyDbDatabaseImpl* impl = dbImpl();
  if (!stdIdsUsable(impl->m_layerZeroId)) {
    VySmartPtr<VyDbLayerTable> table =
        stdIdsOpenChecked<VyDbLayerTable>(layerTableId(), kVyDbForRead);
    impl->m_layerZeroId = table->getIdByName(VyString(u"0"));
  }
  return impl->m_layerZeroId;
}

VyDbObjectId VyDbDatabase::defpointsLayerId(bool create) {
  const VyString name(u"Defpoints");
  VySmartPtr<VyDbLayerTable> table =
      stdIdsOpenChecked<VyDbLayerTable>(layerTableId(), kVyDbForRead);
  VyDbObjectId id = table->getIdByName(name);
  if (!create || stdIdsUsable(id))
    return id;
  StdIdsUndoSuppression suppress(this, true);
  table->promoteToWrite();
  VySmartPtr<VyDbLayerTableRecord> record = VyDbLayerTableRecord::createObject();
  record->setName(name);
  return table->add(record.get());
}

VyDbObjectId VyDbDatabase::firstTextStyleId() {
  return stdIdsFirstRecord<VyDbTextStyleTable>(textStyleTableId());
}

VyDbObjectId VyDbDatabase::firstDimStyleId() {
  // A database without a dimension style table has no first style.
  const VyDbObjectId tableId = dimStyleTableId();
  if (tableId.isNull())
    return VyDbObjectId();
  return stdIdsFirstRecord<VyDbDimStyleTable>(tableId);
}

VyDbObjectId VyDbDatabaseImpl::modelSpaceId(VyDbDatabase* database) {
  if (!stdIdsUsable(m_modelSpaceId)) {
    VySmartPtr<VyDbBlockTable> table =
        stdIdsOpenChecked<VyDbBlockTable>(database->blockTableId(), kVyDbForRead);
    m_modelSpaceId = std::as_const(*table).modelSpaceIdField();
  }
  return m_modelSpaceId;
}

VyDbObjectId VyDbDatabase::modelSpaceId() { return dbImpl()->modelSpaceId(this); }

VyDbObjectId VyDbDatabase::paperSpaceVportId() {
  VySmartPtr<VyDbBlockTable> table =
      stdIdsOpenChecked<VyDbBlockTable>(blockTableId(), kVyDbForRead);
  return std::as_const(*table).paperSpaceIdField();
}

VyDbObjectId VyDbDatabase::byLayerLinetypeId() {
  VyDbDatabaseImpl* impl = dbImpl();
  if (!stdIdsUsable(impl->m_byLayerLinetypeId) && !linetypeTableId().isNull()) {
    VySmartPtr<VyDbLinetypeTable> table =
        stdIdsOpenChecked<VyDbLinetypeTable>(linetypeTableId(), kVyDbForRead);
    impl->m_byLayerLinetypeId = table->getIdByName(VyString(u"ByLayer"));
  }
  return impl->m_byLayerLinetypeId;
}

bool VyDbDatabase::registerAppName(const VyString& name) {
  // A database without a registered-application table cannot register a name.
  const VyDbObjectId tableId = regAppTableId();
  if (tableId.isNull())
    vyThrowError(eObjectNotInDatabase);
  VySmartPtr<VyDbRegAppTable> table = stdIdsOpenChecked<VyDbRegAppTable>(tableId, kVyDbForWrite);
  if (table->has(name))
    return false;
  VySmartPtr<VyDbRegAppTableRecord> record = VyDbRegAppTableRecord::createObject();
  record->setName(name);
  table->add(record.get());
  return true;
}

// ---- Standard dictionaries ----------------------------------------------------------------------

namespace {

enum class StdIdsRecreate {
  kWhenNullOrErased, // also an erased entry is replaced
  kWhenNull,         // only a missing entry
  kWhenNotAFilledDictionary
};

struct StdIdsDictInfo {
  const char16_t* key;
  StdIdsRecreate recreate;
  bool suppressUndo;
};

const StdIdsDictInfo kStdIdsDicts[VyDbDatabaseImpl::kCachedDictionaryCount] = {
    {u"ACAD_GROUP", StdIdsRecreate::kWhenNullOrErased, false},
    {u"ACAD_MLINESTYLE", StdIdsRecreate::kWhenNullOrErased, false},
    {u"ACAD_LAYOUT", StdIdsRecreate::kWhenNullOrErased, true},
    {u"ACAD_PLOTSETTINGS", StdIdsRecreate::kWhenNullOrErased, true},
    {u"ACAD_COLOR", StdIdsRecreate::kWhenNullOrErased, true},
    {u"ACAD_TABLESTYLE", StdIdsRecreate::kWhenNull, true},
    {u"ACAD_MLEADERSTYLE", StdIdsRecreate::kWhenNull, true},
    {u"ACAD_DETAILVIEWSTYLE", StdIdsRecreate::kWhenNull, true},
    {u"ACAD_SECTIONVIEWSTYLE", StdIdsRecreate::kWhenNull, true},
    {u"ACAD_PLOTSTYLENAME", StdIdsRecreate::kWhenNullOrErased, true},
    {u"ACAD_SCALELIST", StdIdsRecreate::kWhenNotAFilledDictionary, true},
};

bool stdIdsNeedsCreation(const VyDbObjectId& id, StdIdsRecreate rule) {
  switch (rule) {
  case StdIdsRecreate::kWhenNullOrErased:
    return !stdIdsUsable(id);
  case StdIdsRecreate::kWhenNull:
    return id.isNull();
  case StdIdsRecreate::kWhenNotAFilledDictionary: {
    if (id.isNull())
      return true;
    VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForRead, false);
    const VyDbDictionary* dict = VyDbDictionary::cast(object.get());
    return !dict || dict->numEntries() == 0;
  }
  }
  return false;
}

VySmartPtr<VyDbDictionary> stdIdsNewDictionary() {
  VySmartPtr<VyDbDictionary> dict = VyDbDictionary::createObject();
  if (!dict)
    vyThrowError(eNotInitializedYet);
  return dict;
}

} // namespace

namespace {

// The common steps of every dictionary getter. The new object is made by make(root) and stored
// by it; it answers the id to cache.
template <class Make>
VyDbObjectId stdIdsDictionaryId(VyDbDatabase* database, VyDbObjectId& cache,
                                const StdIdsDictInfo& dictInfo, bool create, bool throwingOpen,
                                const Make& make) {
  if (!cache.isNull() && !cache.isErased())
    return cache;
  VySmartPtr<VyDbDictionary> root;
  if (throwingOpen) {
    root = stdIdsOpenChecked<VyDbDictionary>(database->namedObjectsDictionaryId(), kVyDbForRead);
  } else {
    VySmartPtr<VyDbObject> object =
        database->namedObjectsDictionaryId().tryOpenObject(kVyDbForRead, false);
    root = VySmartPtr<VyDbDictionary>::query(object.get());
    if (!root)
      return VyDbObjectId();
  }
  cache = root->getIdByKey(VyString(dictInfo.key));
  if (!create || !stdIdsNeedsCreation(cache, dictInfo.recreate))
    return cache;
  StdIdsUndoSuppression suppress(database, dictInfo.suppressUndo);
  root->promoteToWrite();
  cache = make(root.get());
  return cache;
}

VyDbObjectId stdIdsPlainDictionaryId(VyDbDatabase* database, VyDbObjectId& cache,
                                     const StdIdsDictInfo& dictInfo, bool create) {
  return stdIdsDictionaryId(database, cache, dictInfo, create, true,
                            [&dictInfo](VyDbDictionary* root) {
                              VySmartPtr<VyDbDictionary> dict = stdIdsNewDictionary();
                              return root->putEntry(VyString(dictInfo.key), dict.get());
                            });
}

} // namespace

#define VY_DB_STD_DICT_GETTER(Member, Index)                                                       \
  VyDbObjectId VyDbDatabase::Member(bool create) {                                                 \
    VyDbDatabaseImpl* impl = dbImpl();                                                             \
    return stdIdsPlainDictionaryId(this, impl->m_dictIds[VyDbDatabaseImpl::Index],                 \
                                   kStdIdsDicts[VyDbDatabaseImpl::Index], create);                 \
  }
VY_DB_STD_DICT_GETTER(groupDictionaryId, kGroupDict)
VY_DB_STD_DICT_GETTER(layoutDictionaryId, kLayoutDict)
VY_DB_STD_DICT_GETTER(plotSettingsDictionaryId, kPlotSettingsDict)
VY_DB_STD_DICT_GETTER(colorDictionaryId, kColorDict)
VY_DB_STD_DICT_GETTER(tableStyleDictionaryId, kTableStyleDict)
VY_DB_STD_DICT_GETTER(mleaderStyleDictionaryId, kMleaderStyleDict)
VY_DB_STD_DICT_GETTER(detailViewStyleDictionaryId, kDetailViewStyleDict)
VY_DB_STD_DICT_GETTER(sectionViewStyleDictionaryId, kSectionViewStyleDict)
#undef VY_DB_STD_DICT_GETTER

VyDbObjectId VyDbDatabase::mlStyleDictionaryId(bool create) {
  VyDbDatabaseImpl* impl = dbImpl();
  const StdIdsDictInfo& dictInfo = kStdIdsDicts[VyDbDatabaseImpl::kMlStyleDict];
  return stdIdsDictionaryId(this, impl->m_dictIds[VyDbDatabaseImpl::kMlStyleDict], dictInfo, create,
                            true, [&dictInfo, impl](VyDbDictionary* root) {
                              VySmartPtr<VyDbDictionary> dict = stdIdsNewDictionary();
                              const VyDbObjectId id =
                                  root->putEntry(VyString(dictInfo.key), dict.get());
                              // The cached ByLayer linetype as it stands; it is not refreshed here.
                              VySmartPtr<VyDbMlineStyle> standard =
                                  VyDbMlineStyle::createStandard(impl->m_byLayerLinetypeId);
                              dict->putEntry(VyString(u"Standard"), standard.get());
                              return id;
                            });
}

VyDbObjectId VyDbDatabase::plotStyleNameDictionaryId(bool create) {
  VyDbDatabaseImpl* impl = dbImpl();
  const StdIdsDictInfo& dictInfo = kStdIdsDicts[VyDbDatabaseImpl::kPlotStyleNameDict];
  return stdIdsDictionaryId(
      this, impl->m_dictIds[VyDbDatabaseImpl::kPlotStyleNameDict], dictInfo, create, false,
      [&dictInfo](VyDbDictionary* root) {
        // Both objects exist before either is stored: a missing class leaves no half-made entry.
        VySmartPtr<VyDbDictionaryWithDefault> dict(
            vyDbCreateFromClassRecord(VyDbDictionaryWithDefault::desc()));
        VySmartPtr<VyDbObject> normal =
            vyDbCreateFixedTypeObject(VyDbFixedType::kPlaceHolder, u"VyDbPlaceHolder");
        const VyDbObjectId id = root->putEntry(VyString(dictInfo.key), dict.get());
        const VyDbObjectId normalId = dict->putEntry(VyString(u"Normal"), normal.get());
        dict->setDefaultId(normalId);
        return id;
      });
}

VyDbObjectId VyDbDatabase::scaleListDictionaryId(bool create) {
  VyDbDatabaseImpl* impl = dbImpl();
  VyDbObjectId& cache = impl->m_dictIds[VyDbDatabaseImpl::kScaleListDict];
  const StdIdsDictInfo& dictInfo = kStdIdsDicts[VyDbDatabaseImpl::kScaleListDict];
  if (!cache.isNull() && !cache.isErased())
    return cache;
  VySmartPtr<VyDbDictionary> root =
      stdIdsOpenChecked<VyDbDictionary>(namedObjectsDictionaryId(), kVyDbForRead);
  cache = root->getIdByKey(VyString(dictInfo.key));
  if (!create || !stdIdsNeedsCreation(cache, dictInfo.recreate))
    return cache;
  StdIdsUndoSuppression suppress(this, true);
  root->promoteToWrite();
  {
    VySmartPtr<VyDbDictionary> dict = stdIdsNewDictionary();
    // Replaces (and erases) an entry that was no filled dictionary.
    cache = root->putEntry(VyString(dictInfo.key), dict.get());
  }
  // The default scales go into the new list once the named-objects dictionary is closed.
  root.release();
  createScaleList();
  return cache;
}
