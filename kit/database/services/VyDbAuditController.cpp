// The whole-database audit pass and the checks of the named-objects dictionary.
#include "kit/database/services/VyDbAuditController.h"

#include <cstdarg>
#include <unordered_map>
#include <vector>

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/core/VyDbHeaderIdCheck.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

// The host's text of a message with its arguments; the fallback format when the host has none.
VyString auditCtlMessage(const VyDbDatabase* db, int32_t number, const char16_t* fallback, ...) {
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  VyString text;
  va_list args;
  if (host) {
    va_start(args, fallback);
    text = host->formatMessageArgs(number, args);
    va_end(args);
  }
  if (text.isEmpty() || text.find(u"Unknown message") == 0) {
    va_start(args, fallback);
    text.formatV(fallback, args);
    va_end(args);
  }
  return text;
}

// The registered class of the name; null when nothing registered it.
VyRxClass* auditCtlClassNamed(const char16_t* name) {
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  if (!classes)
    return nullptr;
  return VyRxClass::cast(classes->getByKey(VyString(name)).get());
}

VyString auditCtlClassName(const VyDbObject* object) {
  const VyRxClass* cls = object ? object->runtimeClass() : nullptr;
  return cls ? cls->name() : VyString(u"Null");
}

bool auditCtlIsProxyObject(const VyDbObject* object) {
  VyRxClass* proxy = auditCtlClassNamed(u"AcDbProxyObject");
  return proxy && object->isKindOf(proxy);
}

// Erases an entry object the audit removes; answers whether it went.
bool auditCtlEraseEntry(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForWrite);
  return object && object->erase(true) == eOk;
}

// One well-known entry of the named-objects dictionary: an absent entry passes; an object of
// another class is reported and, when fixing, erased. Answers whether the entry is of the class.
bool auditCtlCheckEntry(VyDbDatabase* db, VyDbAuditInfo* audit, const VyDbDictionary* dict,
                        const char16_t* key, const VyRxClass* expected) {
  const VyDbObjectId id = dict->getAt(VyString(key));
  if (id.isNull() || id.isErased())
    return false;
  VySmartPtr<VyDbObject> entry = id.tryOpenObject(kVyDbForRead);
  if (!entry)
    return false;
  if (entry->isKindOf(expected))
    return true;
  const VyString className = auditCtlClassName(entry.get());
  entry.release();
  audit->countErrorsFound(1);
  audit->printError(auditCtlMessage(db, eTextWithDetail, u"%ls (%ls)", className.c_str(), key),
                    expected->name(), auditCtlMessage(db, eRemoved, u"Removed"), VyString());
  if (audit->fixErrors() && auditCtlEraseEntry(id))
    audit->countErrorsFixed(1);
  return false;
}

void auditCtlCheckEntryNamed(VyDbDatabase* db, VyDbAuditInfo* audit, const VyDbDictionary* dict,
                             const char16_t* key, const char16_t* className) {
  if (const VyRxClass* cls = auditCtlClassNamed(className))
    auditCtlCheckEntry(db, audit, dict, key, cls);
}

// A sub-dictionary of the named-objects dictionary: the container must be of the container
// class; then each entry not of the entry class (a proxy object passes where allowed) is reported
// and, when fixing, erased. Nothing is examined when either class is not registered.
void auditCtlCheckSubDictionary(VyDbDatabase* db, VyDbAuditInfo* audit, const VyDbDictionary* root,
                                const char16_t* key, const char16_t* containerClassName,
                                const char16_t* entryClassName, bool acceptProxy) {
  const VyRxClass* containerClass = auditCtlClassNamed(containerClassName);
  const VyRxClass* entryClass = auditCtlClassNamed(entryClassName);
  if (!containerClass || !entryClass)
    return;
  if (!auditCtlCheckEntry(db, audit, root, key, containerClass))
    return;
  const bool fix = audit->fixErrors();
  const VyDbObjectId subId = root->getAt(VyString(key));
  VySmartPtr<VyDbObject> subObject = subId.tryOpenObject(fix ? kVyDbForWrite : kVyDbForRead);
  VyDbDictionary* sub = VyDbDictionary::cast(subObject.get());
  if (!sub)
    return;
  // The entries first: erasing one while walking would move the walk.
  std::vector<std::pair<VyString, VyDbObjectId>> entries;
  entries.reserve(sub->numEntries());
  for (VySmartPtr<VyDbDictionaryIterator> it = sub->newIterator(); !it->done(); it->next())
    entries.emplace_back(it->name(), it->objectId());
  subObject.release();
  for (const auto& [name, id] : entries) {
    if (id.isNull() || id.isErased())
      continue;
    VySmartPtr<VyDbObject> entry = id.tryOpenObject(kVyDbForRead);
    if (!entry || entry->isKindOf(entryClass) ||
        (acceptProxy && auditCtlIsProxyObject(entry.get())))
      continue;
    const VyString className = auditCtlClassName(entry.get());
    entry.release();
    audit->countErrorsFound(1);
    audit->printError(auditCtlMessage(db, eDictionary, u"%ls Dictionary", key),
                      auditCtlMessage(db, eEntryObject, u"Entry object %ls", name.c_str()),
                      auditCtlMessage(db, eObjectOfClassCantBeCastTo,
                                      u"Object of class %ls can't be cast to %ls.",
                                      className.c_str(), entryClass->name().c_str()),
                      auditCtlMessage(db, eRemoved, u"Removed"));
    if (fix && auditCtlEraseEntry(id))
      audit->countErrorsFixed(1);
  }
}

void auditCtlClearMark(VyDbStub* stub, void*) { stub->clearFlags(VyDbStub::kHandledInSave); }

// Restores the database's audit information when the pass ends, also on an error.
class AuditCtlDatabaseScope {
public:
  AuditCtlDatabaseScope(VyDbDatabase* db, VyDbAuditInfo* audit)
      : m_pDb(db), m_pPrevious(db->auditInfo()) {
    db->setAuditInfo(audit);
  }
  ~AuditCtlDatabaseScope() { m_pDb->setAuditInfo(m_pPrevious); }
  AuditCtlDatabaseScope(const AuditCtlDatabaseScope&) = delete;
  AuditCtlDatabaseScope& operator=(const AuditCtlDatabaseScope&) = delete;

private:
  VyDbDatabase* m_pDb;
  VyDbAuditInfo* m_pPrevious;
};

// The host's progress meter, running with "Auditing..." for the time of the pass and handed back
// however the pass ends.
class AuditCtlMeterScope {
public:
  explicit AuditCtlMeterScope(VyDbDatabase* db)
      : m_pHost(db->getHostServices()), m_pMeter(m_pHost ? m_pHost->progressMeter() : nullptr) {
    if (m_pMeter)
      m_pMeter->start(auditCtlMessage(db, eAuditing, u"Auditing..."));
  }
  ~AuditCtlMeterScope() {
    if (!m_pMeter)
      return;
    m_pMeter->stop();
    m_pHost->releaseProgressMeter(m_pMeter);
  }
  AuditCtlMeterScope(const AuditCtlMeterScope&) = delete;
  AuditCtlMeterScope& operator=(const AuditCtlMeterScope&) = delete;

private:
  VyDbHostAppServices* m_pHost;
  VyDbHostAppProgressMeter* m_pMeter;
};

} // namespace

// ---- The audit filer ----------------------------------------------------------------------------

VyDbAuditFiler::VyDbAuditFiler(VyDbAuditController* controller) : m_pController(controller) {}

VyDbFilerKind VyDbAuditFiler::filerType() const { return kVyDbIdFiler; }

VyDbDatabase* VyDbAuditFiler::database() const {
  return m_pController ? m_pController->database() : nullptr;
}

int32_t VyDbAuditFiler::dwgVersion(int32_t* maintenanceOut) const {
  if (!m_pController)
    return VyDbFiler::dwgVersion(maintenanceOut);
  return m_pController->fileVersion(maintenanceOut);
}

void VyDbAuditFiler::setController(VyDbFilerController* controller) {
  m_pController = dynamic_cast<VyDbAuditController*>(controller);
  if (controller && !m_pController)
    throw VyError(eNotApplicable);
}

VyDbFilerController* VyDbAuditFiler::controller() const { return m_pController; }

void VyDbAuditFiler::checkReference(const VyDbObjectId& id, VyDbReferenceKind kind) {
  if (!m_pController || (kind != kVyDbSoftOwnershipRef && kind != kVyDbHardOwnershipRef))
    return;
  m_pController->addReference(id, kind);
}

void VyDbAuditFiler::writeSoftOwnershipId(const VyDbObjectId& id) {
  checkReference(id, kVyDbSoftOwnershipRef);
}

void VyDbAuditFiler::writeHardOwnershipId(const VyDbObjectId& id) {
  checkReference(id, kVyDbHardOwnershipRef);
}

void VyDbAuditFiler::seek(int64_t, int32_t) {}
int64_t VyDbAuditFiler::tell() const { return 0; }
// Nothing is ever read back from an audit.
bool VyDbAuditFiler::readBool() { throw VyError(eNotApplicable); }
VyString VyDbAuditFiler::readString() { throw VyError(eNotApplicable); }
void VyDbAuditFiler::readBytes(void*, uint32_t) { throw VyError(eNotApplicable); }
int8_t VyDbAuditFiler::readInt8() { throw VyError(eNotApplicable); }
uint8_t VyDbAuditFiler::readUInt8() { throw VyError(eNotApplicable); }
int16_t VyDbAuditFiler::readInt16() { throw VyError(eNotApplicable); }
int32_t VyDbAuditFiler::readInt32() { throw VyError(eNotApplicable); }
int64_t VyDbAuditFiler::readInt64() { throw VyError(eNotApplicable); }
double VyDbAuditFiler::readDouble() { throw VyError(eNotApplicable); }
VyDbHandle VyDbAuditFiler::readDbHandle() { throw VyError(eNotApplicable); }
VyDbObjectId VyDbAuditFiler::readSoftOwnershipId() { throw VyError(eNotApplicable); }
VyDbObjectId VyDbAuditFiler::readHardOwnershipId() { throw VyError(eNotApplicable); }
VyDbObjectId VyDbAuditFiler::readHardPointerId() { throw VyError(eNotApplicable); }
VyDbObjectId VyDbAuditFiler::readSoftPointerId() { throw VyError(eNotApplicable); }
VyGePoint2d VyDbAuditFiler::readPoint2d() { throw VyError(eNotApplicable); }
VyGePoint3d VyDbAuditFiler::readPoint3d() { throw VyError(eNotApplicable); }
VyGeVector2d VyDbAuditFiler::readVector2d() { throw VyError(eNotApplicable); }
VyGeVector3d VyDbAuditFiler::readVector3d() { throw VyError(eNotApplicable); }
VyGeScale3d VyDbAuditFiler::readScale3d() { throw VyError(eNotApplicable); }

// ---- The controller -----------------------------------------------------------------------------

VyDbAuditController::VyDbAuditController() = default;

VyDbAuditController::~VyDbAuditController() = default;

void VyDbAuditController::clearAuditMarks() {
  if (VyDbDatabase* db = database())
    db->forEachStub(auditCtlClearMark, nullptr);
}

void VyDbAuditController::auditObjectTree(const VyDbObjectId& rootId, VyDbAuditFiler* filer) {
  VyDbAuditInfo* audit = auditInfo();
  const VyDbOpenMode mode = audit && audit->fixErrors() ? kVyDbForWrite : kVyDbForRead;
  VyDbObjectId id = rootId;
  // Each object is queued at most once per pass (the mark), so the walk ends.
  for (bool more = !id.isNull(); more; more = popOwnedId(id)) {
    VyDbStub* stub = id.stub();
    if (!stub || stub->hasFlags(VyDbStub::kErased | VyDbStub::kPermanentlyErased))
      continue;
    stub->setFlags(VyDbStub::kHandledInSave);
    VySmartPtr<VyDbObject> object = id.tryOpenObject(mode);
    if (!object)
      continue;
    if (audit)
      object->audit(audit);
    ++m_nAudited;
    if (!object->isErased())
      object->writeDwg(filer);
  }
}

void VyDbAuditController::auditHeaderVariables(VyDbAuditInfo* audit) {
  VyDbDatabase* db = database();
  if (!db || !audit)
    return;
  struct Row {
    const char16_t* name;
    const char16_t* recordClass;
    VyDbObjectId (*get)(VyDbDatabase*);
    void (*set)(VyDbDatabase*, const VyDbObjectId&);
    void (*check)(const VyDbHeaderIdCheck&);
    VyDbObjectId (*fallback)(VyDbDatabase*);
    int32_t fixMessage;
    const char16_t* fixText;
  };
  static const Row rows[] = {
      {u"CLAYER", u"AcDbLayerTableRecord", [](VyDbDatabase* d) { return d->getCLAYER(); },
       [](VyDbDatabase* d, const VyDbObjectId& v) { d->setCLAYER(v); },
       [](const VyDbHeaderIdCheck& c) { c.checkLayer(); },
       [](VyDbDatabase* d) { return d->layerZeroId(); }, 536, u"Set to default Layer \"%ls\""},
      {u"CELTYPE", u"AcDbLinetypeTableRecord", [](VyDbDatabase* d) { return d->getCELTYPE(); },
       [](VyDbDatabase* d, const VyDbObjectId& v) { d->setCELTYPE(v); },
       [](const VyDbHeaderIdCheck& c) { c.checkLinetype(); },
       [](VyDbDatabase* d) { return d->byLayerLinetypeId(); }, 537,
       u"Set to default LineType \"%ls\""},
      {u"TEXTSTYLE", u"AcDbTextStyleTableRecord", [](VyDbDatabase* d) { return d->getTEXTSTYLE(); },
       [](VyDbDatabase* d, const VyDbObjectId& v) { d->setTEXTSTYLE(v); },
       [](const VyDbHeaderIdCheck& c) { c.checkTextStyle(); },
       [](VyDbDatabase* d) { return d->firstTextStyleId(); }, 543, u"Set to Default"},
      {u"DIMSTYLE", u"AcDbDimStyleTableRecord", [](VyDbDatabase* d) { return d->getDIMSTYLE(); },
       [](VyDbDatabase* d, const VyDbObjectId& v) { d->setDIMSTYLE(v); },
       [](const VyDbHeaderIdCheck& c) { c.checkDimStyle(); },
       [](VyDbDatabase* d) { return d->firstDimStyleId(); }, 543, u"Set to Default"},
  };
  const VyString header = auditCtlMessage(db, eDatabaseHeader, u"Database header");
  const VyString invalid = auditCtlMessage(db, eInvalid, u"Invalid");
  for (const Row& row : rows) {
    // A variable whose records have no class yet (dimension styles) cannot name one.
    if (!auditCtlClassNamed(row.recordClass))
      continue;
    const VyDbObjectId value = row.get(db);
    bool valid = !value.isNull() && !value.isErased();
    if (valid) {
      VyDbHeaderIdCheck check;
      check.m_name = row.name;
      check.m_pDatabase = db;
      check.m_id = value;
      try {
        row.check(check);
      } catch (const VyError&) {
        valid = false;
      }
    }
    if (valid)
      continue;
    const VyDbObjectId fallback = row.fallback(db);
    VyString recordName;
    if (!fallback.isNull())
      if (VySmartPtr<VyDbObject> record = fallback.tryOpenObject(kVyDbForRead))
        if (auto* symbol = VyDbSymbolTableRecord::cast(record.get()))
          recordName = symbol->getName();
    audit->countErrorsFound(1);
    audit->printError(header, VyString(row.name), invalid,
                      auditCtlMessage(db, row.fixMessage, row.fixText, recordName.c_str()));
    if (audit->fixErrors() && !fallback.isNull()) {
      row.set(db, fallback);
      audit->countErrorsFixed(1);
    }
  }
}

void VyDbAuditController::auditBlockReferenceGraph(VyDbAuditInfo* audit) {
  VyDbDatabase* db = database();
  if (!db || !audit || db->blockTableId().isNull())
    return;
  VySmartPtr<VyDbObject> tableObject = db->blockTableId().tryOpenObject(kVyDbForRead);
  auto* table = VyDbSymbolTable::cast(tableObject.get());
  if (!table)
    return;
  // The graph: for each block, the references its entities make (reference id, target block).
  struct Edge {
    VyDbObjectId reference;
    VyDbStub* target;
  };
  struct Node {
    VyDbObjectId id;
    std::vector<Edge> edges;
    uint8_t state = 0; // 0 not visited, 1 on the current path, 2 done
  };
  std::vector<Node> nodes;
  std::unordered_map<VyDbStub*, size_t> index;
  for (VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(); !it->done(); it->step()) {
    const VyDbObjectId id = it->recordId();
    if (id.stub() && index.emplace(id.stub(), nodes.size()).second) {
      nodes.emplace_back();
      nodes.back().id = id;
    }
  }
  tableObject.release();
  for (Node& node : nodes) {
    VySmartPtr<VyDbObject> recordObject = node.id.tryOpenObject(kVyDbForRead);
    auto* record = VyDbBlockTableRecord::cast(recordObject.get());
    if (!record)
      continue;
    for (VySmartPtr<VyDbObjectIterator> it = record->newIterator(); !it->done(); it->step()) {
      VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead);
      auto* reference = VyDbBlockReference::cast(entity.get());
      if (!reference)
        continue;
      VyDbStub* target = reference->blockTableRecord().stub();
      if (target && index.count(target))
        node.edges.push_back({it->objectId(), target});
    }
  }
  const bool fix = audit->fixErrors();
  // Depth-first over every block; an edge into a block on the current path closes a cycle.
  struct Frame {
    size_t node;
    size_t edge;
  };
  std::vector<Frame> path;
  for (size_t start = 0; start < nodes.size(); ++start) {
    if (nodes[start].state)
      continue;
    nodes[start].state = 1;
    path.push_back({start, 0});
    while (!path.empty()) {
      Frame& frame = path.back();
      Node& node = nodes[frame.node];
      if (frame.edge == node.edges.size()) {
        node.state = 2;
        path.pop_back();
        continue;
      }
      const Edge edge = node.edges[frame.edge++];
      const size_t next = index[edge.target];
      if (nodes[next].state == 2)
        continue;
      if (nodes[next].state == 0) {
        nodes[next].state = 1;
        path.push_back({next, 0});
        continue;
      }
      VyString blockName;
      if (VySmartPtr<VyDbObject> target = nodes[next].id.tryOpenObject(kVyDbForRead))
        if (auto* record = VyDbBlockTableRecord::cast(target.get()))
          blockName = record->getName();
      VySmartPtr<VyDbObject> referenceObject = edge.reference.tryOpenObject(kVyDbForRead);
      audit->countErrorsFound(1);
      audit->printError(referenceObject.get(),
                        auditCtlMessage(db, eReferenceToBlockIsCyclic,
                                        u"Reference to Block %ls is cyclic", blockName.c_str()),
                        auditCtlMessage(db, eInvalid, u"Invalid"),
                        auditCtlMessage(db, eRemoved, u"Removed"));
      referenceObject.release();
      if (fix && auditCtlEraseEntry(edge.reference))
        audit->countErrorsFixed(1);
    }
  }
}

void VyDbAuditController::auditNamedObjectsDictionary(const VyDbObjectId& dictionaryId,
                                                      VyDbAuditInfo* audit, VyDbAuditFiler* filer) {
  VyDbDatabase* db = database();
  if (!db || !audit || dictionaryId.isNull())
    return;
  const VyDbOpenMode mode = audit->fixErrors() ? kVyDbForWrite : kVyDbForRead;
  VySmartPtr<VyDbObject> rootObject = dictionaryId.tryOpenObject(mode);
  if (!rootObject)
    return;
  if (!VyDbDictionary::cast(rootObject.get()))
    throw VyError_NotThatKindOfClass(rootObject->runtimeClass(), VyDbDictionary::desc());
  const VyDbDictionary* root = VyDbDictionary::cast(rootObject.get());

  // Entries that are single objects.
  auditCtlCheckEntryNamed(db, audit, root, u"ACAD_IMAGE_VARS", u"AcDbRasterVariables");
  auditCtlCheckEntryNamed(db, audit, root, u"ACAD_SECTION_MANAGER", u"AcDbSectionManager");
  auditCtlCheckEntryNamed(db, audit, root, u"ACAD_FIELDLIST", u"AcDbFieldList");
  auditCtlCheckEntryNamed(db, audit, root, u"ACAD_WIPEOUT_VARS", u"AcDbWipeoutVariables");
  auditCtlCheckEntryNamed(db, audit, root, u"DWGPROPS", u"AcDbXrecord");
  auditCtlCheckEntryNamed(db, audit, root, u"ACDBHEADERROUNDTRIPXREC", u"AcDbDictionary");

  // Dictionaries of one kind of entry.
  struct SubDictionary {
    const char16_t* key;
    const char16_t* container;
    const char16_t* entry;
    bool acceptProxy;
  };
  static const SubDictionary before[] = {
      {u"ACAD_VBA", u"AcDbDictionary", u"AcDbVbaProject", false},
      {u"ACAD_BACKGROUND", u"AcDbDictionary", u"AcDbBackground", false},
      {u"AcDbVariableDictionary", u"AcDbDictionary", u"AcDbDictionaryVar", false},
      {u"ACAD_IMAGE_DICT", u"AcDbDictionary", u"AcDbRasterImageDef", true},
      {u"ACAD_LAYOUT", u"AcDbDictionary", u"AcDbLayout", false},
      {u"ACAD_PLOTSETTINGS", u"AcDbDictionary", u"AcDbPlotSettings", false},
      {u"ACAD_COLOR", u"AcDbDictionary", u"AcDbColor", false},
      {u"ACAD_MATERIAL", u"AcDbDictionary", u"AcDbMaterial", false},
      {u"ACAD_VISUALSTYLE", u"AcDbDictionary", u"AcDbVisualStyle", false},
      {u"ACAD_TABLESTYLE", u"AcDbDictionary", u"AcDbTableStyle", false},
  };
  static const SubDictionary after[] = {
      {u"ACAD_MLEADERSTYLE", u"AcDbDictionary", u"AcDbMLeaderStyle", false},
      {u"ACAD_PLOTSTYLENAME", u"AcDbDictionaryWithDefault", u"AcDbPlaceHolder", false},
      {u"ACAD_GROUP", u"AcDbDictionary", u"AcDbGroup", false},
      {u"ACAD_MLINESTYLE", u"AcDbDictionary", u"AcDbMlineStyle", false},
      {u"ACAD_SCALELIST", u"AcDbDictionary", u"AcDbScale", false},
  };
  for (const SubDictionary& sub : before)
    auditCtlCheckSubDictionary(db, audit, root, sub.key, sub.container, sub.entry, sub.acceptProxy);
  // The entity module's own step of this audit would come here; the module offers none yet.
  for (const SubDictionary& sub : after)
    auditCtlCheckSubDictionary(db, audit, root, sub.key, sub.container, sub.entry, sub.acceptProxy);

  // The scale list is made or filled again; that opens this dictionary for write itself.
  rootObject.release();
  db->createScaleList();
  rootObject = dictionaryId.tryOpenObject(mode);
  root = VyDbDictionary::cast(rootObject.get());
  if (root)
    auditCtlCheckSubDictionary(db, audit, root, u"ACAD_2007HEADERVARS_RT", u"AcDbDictionary",
                               u"AcDbXrecord", false);
  rootObject.release();

  auditObjectTree(dictionaryId, filer);
}

void VyDbAuditController::auditDatabase(VyDbDatabase* db, VyDbAuditInfo* audit) {
  if (!db)
    throw VyError(eInvalidInput);
  // A drawing still read on demand is read completely first.
  if (db->fileLoader())
    db->loadAllFromFile();
  startDbLoading(db, nullptr);
  setAuditInfo(audit);
  AuditCtlDatabaseScope scope(db, audit);
  AuditCtlMeterScope meter(db);
  m_nAudited = 0;

  clearAuditMarks();
  VyDbAuditFiler filer(this);
  auditHeaderVariables(audit);
  ++m_nAudited;
  clearAuditMarks();

  const VyDbObjectId tables[] = {
      db->regAppTableId(),   db->textStyleTableId(), db->UCSTableId(),
      db->linetypeTableId(), db->layerTableId(),     db->dimStyleTableId(),
      db->blockTableId(),    db->viewportTableId(),  db->viewTableId()};
  for (const VyDbObjectId& id : tables)
    auditObjectTree(id, &filer);
  auditNamedObjectsDictionary(db->namedObjectsDictionaryId(), audit, &filer);
  auditBlockReferenceGraph(audit);
  // The marks belong to this pass only.
  clearAuditMarks();
}

int32_t vyDbAuditDatabase(VyDbDatabase* database, VyDbAuditInfo* audit) {
  if (!audit)
    throw VyError(eNullObjectPointer);
  VyDbAuditController controller;
  controller.auditDatabase(database, audit);
  return controller.numAudited();
}
