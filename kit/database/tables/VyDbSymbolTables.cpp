// The concrete symbol tables: their class records, the records they take, their DXF table names,
// the text style table's add and the layer table's audit.
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"

#include <algorithm>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/tables/VyDbLinetypeTable.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/tables/VyDbSymbolTableEntry.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/database/tables/VyDbViewportTable.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

// A registered class by name (null when absent). Record classes are looked up when asked, so a
// table works with whichever record classes are registered.
VyRxClass* symTabsClassNamed(const char16_t* name) {
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  if (!classes)
    return nullptr;
  return VyRxClass::cast(classes->getByKey(VyString(name)).get()); // the dictionary keeps it
}

// What distinguishes the tables: the record class, the DXF table name and the name rule.
struct SymTabsKind {
  const char16_t* recordClass; // null: any symbol table record
  const char16_t* dxfTable;
  bool uniqueNames;
  bool shapeFileException; // text styles: a shape file needs no unique name
};

constexpr SymTabsKind kSymTabsBlock{u"AcDbBlockTableRecord", u"BLOCK_RECORD", true, false};
constexpr SymTabsKind kSymTabsLayer{u"AcDbLayerTableRecord", u"LAYER", true, false};
constexpr SymTabsKind kSymTabsTextStyle{u"AcDbTextStyleTableRecord", u"STYLE", true, true};
constexpr SymTabsKind kSymTabsView{u"AcDbViewTableRecord", u"VIEW", true, false};
constexpr SymTabsKind kSymTabsUcs{u"AcDbUCSTableRecord", u"UCS", true, false};
constexpr SymTabsKind kSymTabsRegApp{u"AcDbRegAppTableRecord", u"APPID", true, false};
constexpr SymTabsKind kSymTabsDimStyle{u"AcDbDimStyleTableRecord", u"DIMSTYLE", true, false};
constexpr SymTabsKind kSymTabsAbstractView{nullptr, u"SYMBOL_TABLE_RECORD", true, false};
constexpr SymTabsKind kSymTabsVx{nullptr, u"SYMBOL_TABLE_RECORD", false, false};

constexpr uint8_t kSymTabsShapeFileBit = 0x01;

class SymTabsImpl : public VyDbSymbolTableImpl {
public:
  explicit SymTabsImpl(const SymTabsKind& kind) : m_kind(kind) {}

  bool uniqueNames(const VyDbSymbolTableRecord* record) const override {
    if (m_kind.shapeFileException && record)
      return (record->recordImpl()->getFlags() & kSymTabsShapeFileBit) == 0;
    return m_kind.uniqueNames;
  }
  bool isRecordClass(const VyRxClass* recordClass) const override {
    if (!recordClass)
      return false;
    VyRxClass* wanted =
        m_kind.recordClass ? symTabsClassNamed(m_kind.recordClass) : VyDbSymbolTableRecord::desc();
    return wanted && recordClass->derivesFrom(wanted);
  }
  VyString dxfTableName() const override { return VyString(m_kind.dxfTable); }
  VyRxClass* recordClass() const override {
    return m_kind.recordClass ? symTabsClassNamed(m_kind.recordClass) : nullptr;
  }

  const SymTabsKind& m_kind;
};

class SymTabsDimStyleImpl : public SymTabsImpl {
public:
  SymTabsDimStyleImpl() : SymTabsImpl(kSymTabsDimStyle) {}
  VyArray<VyDbObjectId> m_keptIds; // the ids after the record list, as the file gave them
};

class SymTabsLayerImpl : public SymTabsImpl {
public:
  SymTabsLayerImpl() : SymTabsImpl(kSymTabsLayer) {}
  void audit(VyDbSymbolTable* table, VyDbAuditInfo* info) override;
};

// Files after version 23 have no VX table: a DWG save to them converts the records, then erases
// the table. DXF files and older DWG files keep it.
class SymTabsVxImpl : public SymTabsImpl {
public:
  SymTabsVxImpl() : SymTabsImpl(kSymTabsVx) {}
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override {
    if (saveType != 0 || vyDwgAtMost(version, VyDwgRelease::k2000))
      return;
    VyDbSymbolTableImpl::prepareForOlderSave(object, saveType, version);
    object->setErased(true);
  }
};

} // namespace

// Members of a table registered in the fixed-type map.
#define VY_DB_DEFINE_FIXED_TABLE(ClassName, BaseName, FixedType, Name, ImplExpr)                   \
  VY_DB_DEFINE_MEMBERS_OWN_INIT(ClassName, BaseName)                                               \
  void ClassName::rxInit() {                                                                       \
    g_pDesc = VyDbFixedTypeClassMap::registerClass(                                                \
        FixedType, BaseName::desc(), vyDbPseudoConstructor<ClassName>, VyString(Name),             \
        VyString(u"TABLE"), vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387);                           \
  }                                                                                                \
  void ClassName::rxUninit() {                                                                     \
    VyDbFixedTypeClassMap::unregisterClass(FixedType);                                             \
    g_pDesc = nullptr;                                                                             \
  }                                                                                                \
  ClassName::ClassName() : BaseName(ImplExpr) {}                                                   \
  ClassName::~ClassName() = default;

#define VY_DB_DEFINE_FIXED_TABLE_EX(ClassName, BaseName, FixedType, Name, Kind)                    \
  VY_DB_DEFINE_FIXED_TABLE(ClassName, BaseName, FixedType, Name, new SymTabsImpl(Kind))            \
  ClassName::ClassName(VyDbSymbolTableImpl* impl) : BaseName(impl) {}

VY_DB_DEFINE_FIXED_TABLE_EX(VyDbBlockTable, VyDbSymbolTable, VyDbFixedType::kBlockTable,
                            u"AcDbBlockTable", kSymTabsBlock)
VY_DB_DEFINE_FIXED_TABLE_EX(VyDbUCSTable, VyDbSymbolTable, VyDbFixedType::kUCSTable,
                            u"AcDbUCSTable", kSymTabsUcs)
VY_DB_DEFINE_FIXED_TABLE_EX(VyDbViewTable, VyDbAbstractViewTable, VyDbFixedType::kViewTable,
                            u"AcDbViewTable", kSymTabsView)
VY_DB_DEFINE_FIXED_TABLE(VyDbViewportTable, VyDbAbstractViewTable, VyDbFixedType::kViewportTable,
                         u"AcDbViewportTable", vyDbNewViewportTableImpl())
VyDbViewportTable::VyDbViewportTable(VyDbSymbolTableImpl* impl) : VyDbAbstractViewTable(impl) {}
VY_DB_DEFINE_FIXED_TABLE_EX(VyDbRegAppTable, VyDbSymbolTable, VyDbFixedType::kRegAppTable,
                            u"AcDbRegAppTable", kSymTabsRegApp)
VY_DB_DEFINE_FIXED_TABLE(VyDbDimStyleTable, VyDbSymbolTable, VyDbFixedType::kDimStyleTable,
                         u"AcDbDimStyleTable", new SymTabsDimStyleImpl())
VyDbDimStyleTable::VyDbDimStyleTable(VyDbSymbolTableImpl* impl) : VyDbSymbolTable(impl) {}

VyResult VyDbDimStyleTable::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbSymbolTable::readDwgFields(filer);
  if (r != eOk)
    return r;
  SymTabsDimStyleImpl* d = static_cast<SymTabsDimStyleImpl*>(tableImpl());
  d->m_keptIds.clear();
  if (!vyDwgAfter(filer->fileVersion(), VyDwgRelease::kR14))
    return eOk;
  // The count is one byte, so the list stays small whatever the file says.
  const int32_t n = filer->readUInt8();
  for (int32_t i = 0; i < n; ++i)
    d->m_keptIds.append(filer->readHardPointerId());
  return eOk;
}

void VyDbDimStyleTable::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbSymbolTable::writeDwgFields(filer);
  if (!vyDwgAfter(filer->fileVersion(), VyDwgRelease::kR14))
    return;
  const SymTabsDimStyleImpl* d = static_cast<const SymTabsDimStyleImpl*>(checkReadable());
  const uint32_t n = std::min<uint32_t>(d->m_keptIds.length(), 255);
  filer->writeUInt8(static_cast<uint8_t>(n));
  for (uint32_t i = 0; i < n; ++i)
    filer->writeHardPointerId(d->m_keptIds[i]);
}

VyArray<VyDbObjectId> VyDbDimStyleTable::keptIds() const {
  return static_cast<const SymTabsDimStyleImpl*>(checkReadable())->m_keptIds;
}
VY_DB_DEFINE_FIXED_TABLE(VyDbVXTable, VyDbSymbolTable, VyDbFixedType::kVXTable, u"AcDbVXTable",
                         new SymTabsVxImpl())
VyDbVXTable::VyDbVXTable(VyDbSymbolTableImpl* impl) : VyDbSymbolTable(impl) {}
VY_DB_DEFINE_FIXED_TABLE(VyDbLinetypeTable, VyDbSymbolTable, VyDbFixedType::kLinetypeTable,
                         u"AcDbLinetypeTable", new VyDbLinetypeTableImpl())
VyDbLinetypeTable::VyDbLinetypeTable(VyDbLinetypeTableImpl* impl) : VyDbSymbolTable(impl) {}
VY_DB_DEFINE_FIXED_TABLE(VyDbLayerTable, VyDbSymbolTable, VyDbFixedType::kLayerTable,
                         u"AcDbLayerTable", new SymTabsLayerImpl())
VY_DB_DEFINE_FIXED_TABLE(VyDbTextStyleTable, VyDbSymbolTable, VyDbFixedType::kTextStyleTable,
                         u"AcDbTextStyleTable", new SymTabsImpl(kSymTabsTextStyle))

#undef VY_DB_DEFINE_FIXED_TABLE_EX
#undef VY_DB_DEFINE_FIXED_TABLE

// The abstract view table is an ordinary class (not in the fixed-type map).
VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbAbstractViewTable, VyDbSymbolTable)
void VyDbAbstractViewTable::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbAbstractViewTable", VyDbSymbolTable::desc(),
                vyDbPseudoConstructor<VyDbAbstractViewTable>, vyDwgNumber(VyDwgRelease::kR13), 0, 0,
                nullptr, nullptr, nullptr, 384);
}
void VyDbAbstractViewTable::rxUninit() { vyrxUninitClass(g_pDesc); }
VyDbAbstractViewTable::VyDbAbstractViewTable()
    : VyDbSymbolTable(new SymTabsImpl(kSymTabsAbstractView)) {}
VyDbAbstractViewTable::VyDbAbstractViewTable(VyDbSymbolTableImpl* impl) : VyDbSymbolTable(impl) {}
VyDbAbstractViewTable::~VyDbAbstractViewTable() = default;

// ---- Text style table ---------------------------------------------------------------------------

VyDbObjectId VyDbTextStyleTable::add(VyDbSymbolTableRecord* record) {
  if (!record)
    throw VyError(eInvalidInput);
  VyRxClass* styleClass = symTabsClassNamed(u"AcDbTextStyleTableRecord");
  if (!styleClass || !record->runtimeClass()->derivesFrom(styleClass))
    throw VyError_NotThatKindOfClass(record->runtimeClass(), styleClass);
  checkWritable();
  if ((record->recordImpl()->getFlags() & kSymTabsShapeFileBit) == 0)
    return VyDbSymbolTable::add(record);
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eNoDatabase);
  const VyDbObjectId id = vyDbSymtabEnterRecord(this, db, record);
  // Items only: shape files never collide by name and are not found by name.
  tableImpl()->m_items.append(id);
  return id;
}

// ---- VX table -----------------------------------------------------------------------------------

VyDbObjectId VyDbVXTable::add(VyDbSymbolTableRecord* record) {
  if (!record)
    throw VyError(eInvalidInput);
  checkWritable();
  VyDbSymbolTableImpl* d = tableImpl();
  if (!d->isRecordClass(record->runtimeClass()))
    throw VyError_NotThatKindOfClass(record->runtimeClass(), VyDbSymbolTableRecord::desc());
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eNoDatabase);
  if (d->m_items.length() == 1) {
    // The record after the unbound first one stands for the first viewport.
    record->recordImpl()->setNameRaw(VyString(u"1"));
    return VyDbSymbolTable::add(record);
  }
  const VyDbObjectId id = vyDbSymtabEnterRecord(this, db, record);
  d->appendUnsorted(id);
  return id;
}

// ---- Audits -------------------------------------------------------------------------------------

void vyDbAuditSymbolTable(VyDbSymbolTable* table, VyDbAuditInfo* audit) {
  if (table && audit)
    table->tableImpl()->audit(table, audit);
}

// A layer made by the audit takes the default entry of the plot style name dictionary, which is
// made when the drawing has none.
static void symTabsGiveDefaultPlotStyle(VyDbDatabase* db, VyDbLayerTableRecord* layer) {
  if (!db || !layer)
    return;
  VyDbObjectId dictId;
  try {
    dictId = db->plotStyleNameDictionaryId(true);
  } catch (const VyError&) {
    // A damaged named-objects dictionary leaves the layer without a plot style; the audit of
    // that dictionary reports it.
    return;
  }
  VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForRead);
  if (const VyDbDictionaryWithDefault* dict = VyDbDictionaryWithDefault::cast(obj.get()))
    layer->setPlotStyleName(dict->defaultId());
}

// The layer checks run in the data part's audit, after the common ones.
void VyDbLayerTable::audit(VyDbAuditInfo* info) { VyDbSymbolTable::audit(info); }

void SymTabsLayerImpl::audit(VyDbSymbolTable* table, VyDbAuditInfo* info) {
  VyDbSymbolTableImpl::audit(table, info);
  if (!info)
    return;
  VyDbDatabase* db = table->database();
  const bool fix = info->fixErrors();
  int32_t errors = 0;
  const VyString invalid = vyDbSymtabMessage(db, eInvalid, u"Invalid");
  VyDbObjectId zero = table->getIdByName(VyString(u"0"));
  if (zero.isNull()) {
    ++errors;
    info->printError(table, vyDbSymtabMessage(db, eLayer0Missing, u"Layer 0 missing"), invalid,
                     vyDbSymtabMessage(db, eCreated, u"Created"));
    if (fix) {
      VyRxClass* layerClass = symTabsClassNamed(u"AcDbLayerTableRecord");
      VySmartPtr<VyRxObject> made = layerClass ? layerClass->create() : VySmartPtr<VyRxObject>();
      VyDbSymbolTableRecord* layer = VyDbSymbolTableRecord::cast(made.get());
      if (layer) {
        table->promoteToWrite();
        layer->setName(VyString(u"0"));
        zero = table->add(layer);
        symTabsGiveDefaultPlotStyle(db, VyDbLayerTableRecord::cast(layer));
      }
    }
  }
  if (!zero.isNull()) {
    const uint16_t index = indexOfId(zero);
    uint32_t at = 0;
    const bool listed = m_items.find(zero, at);
    if (listed && at != 0) {
      ++errors;
      info->printError(table,
                       vyDbSymtabMessage(db, eLayer0HasInvalidIndex,
                                         u"Layer 0 has invalid index %d", static_cast<int>(index)),
                       vyDbSymtabMessage(db, eNotInteger, u"Not %d", 0),
                       vyDbSymtabMessage(db, eSetToInteger, u"Set to %d", 0));
      if (fix) {
        table->promoteToWrite();
        moveToFront(zero);
      }
    }
  }
  info->countErrorsFound(errors);
  if (fix)
    info->countErrorsFixed(errors);
}

// ---- Registration -------------------------------------------------------------------------------

namespace {

struct SymTabsStep {
  void (*init)();
  void (*uninit)();
};

const SymTabsStep kSymTabsSteps[] = {
    {VyDbSymbolTable::rxInit, VyDbSymbolTable::rxUninit},
    {VyDbSymbolTableRecord::rxInit, VyDbSymbolTableRecord::rxUninit},
    {VyDbSymbolTableIterator::rxInit, VyDbSymbolTableIterator::rxUninit},
    {VyDbBlockTable::rxInit, VyDbBlockTable::rxUninit},
    {VyDbLayerTable::rxInit, VyDbLayerTable::rxUninit},
    {VyDbTextStyleTable::rxInit, VyDbTextStyleTable::rxUninit},
    {VyDbLinetypeTable::rxInit, VyDbLinetypeTable::rxUninit},
    {VyDbAbstractViewTable::rxInit, VyDbAbstractViewTable::rxUninit},
    {VyDbViewTable::rxInit, VyDbViewTable::rxUninit},
    {VyDbUCSTable::rxInit, VyDbUCSTable::rxUninit},
    {VyDbViewportTable::rxInit, VyDbViewportTable::rxUninit},
    {VyDbRegAppTable::rxInit, VyDbRegAppTable::rxUninit},
    {VyDbRegAppTableRecord::rxInit, VyDbRegAppTableRecord::rxUninit},
    {VyDbDimStyleTable::rxInit, VyDbDimStyleTable::rxUninit},
    {VyDbVXTable::rxInit, VyDbVXTable::rxUninit},
};
constexpr size_t kSymTabsStepCount = sizeof(kSymTabsSteps) / sizeof(kSymTabsSteps[0]);

} // namespace

void vyDbRegisterSymbolTableClasses() {
  size_t done = 0;
  try {
    for (; done < kSymTabsStepCount; ++done)
      kSymTabsSteps[done].init();
  } catch (...) {
    while (done > 0)
      kSymTabsSteps[--done].uninit();
    throw;
  }
}

void vyDbUnregisterSymbolTableClasses() {
  for (size_t i = kSymTabsStepCount; i > 0; --i)
    kSymTabsSteps[i - 1].uninit();
}
