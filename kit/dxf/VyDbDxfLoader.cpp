// The DXF loader: the section walk, one object at a time, and the steps after the last section.
#include "kit/dxf/VyDbDxfLoader.h"

#include <algorithm>

#include "kit/database/blocks/VyDbBlockBegin.h"
#include "kit/database/blocks/VyDbBlockEnd.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/dxf/VyDbDxfAdapters.h"
#include "kit/dxf/VyDbDxfClasses.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/dxf/VyDbDxfHeader.h"
#include "kit/dxf/roundtrip/VyDbRoundTripHooks.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxIterator.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {

constexpr int32_t kDxfLoadUnknownVersion = vyDwgNumber(VyDwgRelease::kUnknown);
// A later-release file without "$ACADVER" is read with the readers of this version.
constexpr int32_t kDxfLoadCurrentVersion = vyDwgNumber(VyDwgRelease::k2018);

VyDbCommonDxfFilerImpl* dxfLoadCommon(VyDbDxfFiler* filer) {
  return VyDbCommonDxfFilerImpl::cast(filer);
}

VyDbHostAppServices* dxfLoadHost(VyDbDatabase* db) {
  static VyDbHostAppServices s_fallback;
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  return host ? host : &s_fallback;
}

// Stray entity groups tolerated between two entities of the ENTITIES section.
bool dxfLoadIsStrayEntityGroup(int32_t code) {
  switch (code) {
  case 5:
  case 6:
  case 8:
  case 38:
  case 39:
  case 48:
  case 60:
  case 62:
  case 67:
  case 284:
  case 347:
  case 348:
  case 370:
  case 390:
  case 410:
  case 420:
  case 430:
    return true;
  default:
    return false;
  }
}

VyString dxfLoadUpper(VyString s) {
  s.makeUpper();
  return s;
}

struct DxfLoadTableName {
  const char16_t* name;
  const char16_t* className;
  VyDbDatabase::RootObject root;
};

const DxfLoadTableName kDxfLoadTables[] = {
    {u"VPORT", u"AcDbViewportTable", VyDbDatabase::kViewportTable},
    {u"LTYPE", u"AcDbLinetypeTable", VyDbDatabase::kLinetypeTable},
    {u"LAYER", u"AcDbLayerTable", VyDbDatabase::kLayerTable},
    {u"STYLE", u"AcDbTextStyleTable", VyDbDatabase::kTextStyleTable},
    {u"VIEW", u"AcDbViewTable", VyDbDatabase::kViewTable},
    {u"UCS", u"AcDbUCSTable", VyDbDatabase::kUcsTable},
    {u"APPID", u"AcDbRegAppTable", VyDbDatabase::kRegAppTable},
    {u"DIMSTYLE", u"AcDbDimStyleTable", VyDbDatabase::kDimStyleTable},
    {u"BLOCK_RECORD", u"AcDbBlockTable", VyDbDatabase::kBlockTable},
};

// A keyword or name of the file's structure without the blanks some writers leave around it.
VyString dxfLoadKeyword(VyString s) {
  s.trimRight(u" \t");
  s.trimLeft(u" \t");
  return s;
}

// Whether the release-12 reader of the table can make its records: a record class this build
// does not have yet (dimension styles) cannot be read there.
bool dxfLoadCanMakeRecords(VyDbObject* table) {
  VyDbSymbolTable* symbols = VyDbSymbolTable::cast(table);
  if (!symbols || VyDbBlockTable::cast(table))
    return true;
  VyRxClass* cls = symbols->tableImpl()->recordClass();
  if (!cls)
    return false;
  try {
    VySmartPtr<VyRxObject> probe = cls->create();
    return VyDbSymbolTableRecord::cast(probe.get()) != nullptr;
  } catch (const VyError&) {
    return false;
  }
}

// Whether nothing but blank lines (or a DOS end-of-file mark) follows the position.
bool dxfLoadOnlyBlanksFrom(VyStreamBuf* stream, int64_t position) {
  if (!stream || position < 0)
    return false;
  const uint64_t length = stream->length();
  const uint64_t saved = stream->tell();
  stream->seek(position, kVySeekFromStart);
  bool blank = true;
  char piece[256];
  for (uint64_t at = static_cast<uint64_t>(position); blank && at < length;) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(sizeof(piece), length - at));
    stream->readBytes(piece, n);
    for (uint32_t i = 0; blank && i < n; ++i)
      blank = piece[i] == ' ' || piece[i] == '\t' || piece[i] == '\r' || piece[i] == '\n' ||
              piece[i] == '\x1a';
    at += n;
  }
  stream->seek(static_cast<int64_t>(saved), kVySeekFromStart);
  return blank;
}

// Reads a table with its records: the block table has its own reader.
VyResult dxfLoadReadTable(VyDbObject* table, VyDbDxfFiler* filer) {
  if (VyDbBlockTable* blocks = VyDbBlockTable::cast(table))
    return blocks->readDxf(filer);
  if (VyDbSymbolTable* symbols = VyDbSymbolTable::cast(table))
    return symbols->readDxf(filer);
  throw VyError_NotThatKindOfClass(table->runtimeClass(), VyDbSymbolTable::desc());
}

VySmartPtr<VyDbBlockTableRecord> dxfLoadOpenBlock(const VyDbObjectId& id) {
  if (id.isNull())
    return VySmartPtr<VyDbBlockTableRecord>();
  VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForWrite);
  VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(obj.get());
  if (!block)
    throw VyError(eBadDxfSequence, "DXF: the owner of a block begin is not a block record");
  return VySmartPtr<VyDbBlockTableRecord>(block);
}

} // namespace

// Counts the nesting of owned sequences read through the loader (polyline vertices, insert
// attributes), so that a damaged file cannot nest them without end.
class VyDbDxfSequenceGuard {
public:
  explicit VyDbDxfSequenceGuard(VyDbDxfLoader* loader) : m_loader(loader) {
    if (++m_loader->m_sequenceDepth > VyDbDxfLoader::kMaxSequenceDepth) {
      --m_loader->m_sequenceDepth;
      throw VyError(eBadDxfSequence, "DXF: objects nested deeper than %d",
                    VyDbDxfLoader::kMaxSequenceDepth);
    }
  }
  ~VyDbDxfSequenceGuard() { --m_loader->m_sequenceDepth; }
  VyDbDxfSequenceGuard(const VyDbDxfSequenceGuard&) = delete;
  VyDbDxfSequenceGuard& operator=(const VyDbDxfSequenceGuard&) = delete;

private:
  VyDbDxfLoader* m_loader;
};

VY_RX_DEFINE_MEMBERS(VyDbDxfLoader, VyDbFilerController, nullptr)

void vyDbDxfLoaderRxInit() { VyDbDxfLoader::rxInit(); }
void vyDbDxfLoaderRxUninit() { VyDbDxfLoader::rxUninit(); }

VyRxClass* vyFindRxClassByName(const VyString& name) {
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  if (!classes)
    return nullptr;
  VySmartPtr<VyRxObject> obj = classes->getByKey(name);
  return VyRxClass::cast(obj.get());
}

VyDbDxfLoader::VyDbDxfLoader() { buildNameMap(); }

VyDbDxfLoader::~VyDbDxfLoader() {
  for (DxfLoadResolver* r : m_resolvers)
    r->release();
  m_resolvers.clear();
  if (m_pFiler && m_pFiler->controller() == this)
    m_pFiler->setController(nullptr);
}

void VyDbDxfLoader::buildNameMap() {
  if (VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary()) {
    VySmartPtr<VyRxDictionaryIterator> it = classes->newIterator();
    for (; it && !it->done(); it->next()) {
      VyRxClass* cls = VyRxClass::cast(it->object().get());
      if (!cls)
        continue;
      const VyString dxfName = cls->dxfName();
      if (!dxfName.isEmpty())
        m_nameMap[dxfName] = cls;
    }
  }
  // The four names that stand for more than one class read through adapters.
  const struct {
    const char16_t* name;
    VyRxClass* cls;
  } adapters[] = {{u"DIMENSION", VyDbDxfDimension::desc()},
                  {u"INSERT", VyDbDxfInsert::desc()},
                  {u"VERTEX", VyDbDxfVertex::desc()},
                  {u"POLYLINE", VyDbDxfPolyline::desc()}};
  for (const auto& a : adapters)
    if (a.cls)
      m_nameMap[VyString(a.name)] = a.cls;
  // A release-12 3D line is read as a line.
  if (VyRxClass* line = vyDbClassForFixedType(VyDbFixedType::kLine))
    m_nameMap[VyString(u"3DLINE")] = line;
}

void VyDbDxfLoader::setFiler(VyDbDxfFiler* filer) {
  if (!filer || !dxfLoadCommon(filer))
    throw VyError_NotThatKindOfClass(filer ? filer->runtimeClass() : nullptr,
                                     VyDbCommonDxfFilerImpl::desc());
  m_pFiler = filer;
  filer->setController(this);
  for (DxfLoadResolver* r : m_resolvers)
    r->release();
  m_resolvers.clear();
  m_steps = 0;
  m_stepSize = 1;
}

int64_t VyDbDxfLoader::itemCounter() const {
  VyDbCommonDxfFilerImpl* common = dxfLoadCommon(m_pFiler.get());
  return common ? common->itemCounter() : 0;
}

void VyDbDxfLoader::setItemCounter(int64_t counter) {
  if (VyDbCommonDxfFilerImpl* common = dxfLoadCommon(m_pFiler.get()))
    common->setItemCounter(counter);
}

void VyDbDxfLoader::addResolver(DxfLoadResolver* resolver) {
  if (!resolver)
    return;
  resolver->addRef();
  m_resolvers.push_back(resolver);
}

void VyDbDxfLoader::runResolvers() {
  while (!m_resolvers.empty()) {
    DxfLoadResolver* r = m_resolvers.back();
    m_resolvers.pop_back();
    try {
      r->resolve();
    } catch (...) {
      r->release();
      throw;
    }
    r->release();
  }
}

VyRxClass* VyDbDxfLoader::classForDxfName(const VyString& name) const {
  auto it = m_nameMap.find(name);
  return it == m_nameMap.end() ? nullptr : it->second;
}

VySmartPtr<VyRxObject> VyDbDxfLoader::createByDxfName(const VyString& name) const {
  VyRxClass* cls = classForDxfName(name);
  if (!cls)
    return VySmartPtr<VyRxObject>();
  return cls->create();
}

void VyDbDxfLoader::setClassForDxfName(const VyString& name, VyRxClass* cls) {
  if (cls)
    m_nameMap[name] = cls;
  else
    m_nameMap.erase(name);
}

void VyDbDxfLoader::keepProxyClass(VyProxyClass* cls) {
  if (cls)
    m_proxyClasses.emplace_back(cls);
}

void VyDbDxfLoader::stepProgress() {
  // The host's progress display is not attached to loads yet; the step count still follows the
  // stream position so that a file is shown as 100 steps.
  VyStreamBuf* s = stream();
  if (!s || !m_pFiler)
    return;
  const int64_t target = m_pFiler->tell() / (m_stepSize > 0 ? m_stepSize : 1);
  if (target > m_steps)
    m_steps = target < 100 ? target : 100;
}

VyDbHandle VyDbDxfLoader::newHandle() {
  // A null handle makes the database give the object its next handle when it is added.
  return VyDbHandle();
}

VyDbHandle VyDbDxfLoader::freeHandleOrNew(const VyString& dxfName, const VyDbHandle& handle) {
  if (handle.isNull())
    return handle;
  VyDbStub* stub = database()->stubForHandle(handle);
  if (!stub ||
      !(stub->object() || stub->hasFlags(VyDbStub::kAnyPlaceholder | VyDbStub::kReadOnDemand |
                                         VyDbStub::kPermanentlyErased)))
    return handle;
  // The file repeats a handle: the record is still read, as itself, under a new handle. An
  // object the kit made on its own (default content, the block begin or end a block record made
  // while its table was read), or a reference opened before its object was read, yields the
  // handle without a report.
  if (isReadFromFile(stub)) {
    VyDbObject* holder = stub->loadedObject();
    reportRepair(
        dxfName.isEmpty() ? VyString(u"DXF") : dxfName,
        VyString().format(u"handle %ls is already used by %ls", handle.ascii().c_str(),
                          holder ? vyDbObjectDescription(holder).c_str() : u"an object left out"),
        VyString(u"a new handle is given"));
  }
  return newHandle();
}

void VyDbDxfLoader::noteReadFromFile(const VyDbObjectId& id) {
  if (VyDbStub* stub = id.stub())
    m_readFromFile.insert(stub);
}

bool VyDbDxfLoader::isReadFromFile(const VyDbStub* stub) const {
  return stub && m_readFromFile.count(stub) != 0;
}

void VyDbDxfLoader::reportRepair(const VyString& subject, const VyString& problem,
                                 const VyString& fix) {
  VyDbHostAppServices* host = dxfLoadHost(database());
  if (VyDbAuditInfo* audit = auditInfo()) {
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    audit->printError(subject, problem, host->formatMessage(eInvalid), fix);
    return;
  }
  host->warning(subject + u": " + problem + u" - " + fix);
}

void VyDbDxfLoader::skipToNextObject() {
  // Every pass consumes an item, so the walk ends with the data (46 at its end).
  while (m_pFiler->nextItem() != 0) {
  }
  m_pFiler->pushBackItem();
}

void VyDbDxfLoader::skipPolylineSequence() {
  VyDbDxfFiler* f = m_pFiler.get();
  // Every pass consumes a record; the walk ends with the data (46 at its end).
  for (;;) {
    if (f->nextItem() != 0) {
      f->pushBackItem();
      return;
    }
    const VyString name = f->readString();
    const bool end = name.iCompare(u"SEQEND") == 0;
    if (!end && name.iCompare(u"VERTEX") != 0) {
      f->pushBackItem();
      return;
    }
    skipToNextObject();
    if (end)
      return;
  }
}

void VyDbDxfLoader::skipBlock() {
  VyDbDxfFiler* f = m_pFiler.get();
  skipToNextObject();
  // Every pass consumes a record; the walk ends with the data (46 at its end).
  for (;;) {
    if (f->nextItem() != 0)
      throw VyError(eInvalidGroupCode, "DXF: BLOCKS section: group 0 expected");
    const VyString name = f->readString();
    if (name.iCompare(u"BLOCK") == 0 || name.iCompare(u"ENDSEC") == 0 ||
        name.iCompare(u"EOF") == 0) {
      f->pushBackItem();
      return;
    }
    skipToNextObject();
    if (name.iCompare(u"ENDBLK") == 0)
      return;
  }
}

VyString VyDbDxfLoader::peekObjectName() {
  VyDbDxfFiler* f = m_pFiler.get();
  const int64_t position = f->tell();
  const int64_t counter = itemCounter();
  VyString name;
  for (;;) {
    const int32_t code = f->nextItem();
    if (code == 0)
      break;
    if (code == 2) {
      name = f->readString();
      break;
    }
  }
  f->seek(position, 0);
  setItemCounter(counter);
  return name;
}

std::vector<std::pair<VyString, uint32_t>> VyDbDxfLoader::unavailableClasses() const {
  return {m_unavailable.begin(), m_unavailable.end()};
}

VyDbHandle VyDbDxfLoader::readObjectHandle(const VyString& dxfName) {
  VyDbDxfFiler* f = m_pFiler.get();
  VyDbDatabase* db = database();
  // A dimension style's group 5 is its arrow block (often an empty text); its handle is 105.
  const bool dimStyle = dxfName.iCompare(u"DIMSTYLE") == 0;
  const auto isHandleCode = [dimStyle](int32_t code) {
    return code == 105 || (code == 5 && !dimStyle);
  };
  if (vyDwgAfter(fileVersion(), VyDwgRelease::kR12)) {
    const int32_t code = f->nextItem();
    if (isHandleCode(code))
      return f->readHandle();
    f->pushBackItem();
    return newHandle();
  }
  if (!db || db->handseed().isNull())
    return newHandle();
  const int64_t position = f->tell();
  const int64_t counter = itemCounter();
  VyDbHandle handle;
  for (;;) {
    const int32_t code = f->nextItem();
    if (code == 0 || code == 100 || code == 101 || code == 1001)
      break;
    if (isHandleCode(code)) {
      handle = f->readHandle();
      break;
    }
  }
  f->seek(position, 0);
  setItemCounter(counter);
  if (handle.isNull())
    return newHandle();
  return freeHandleOrNew(dxfName, handle); // a handle already in use is replaced
}

void VyDbDxfLoader::reportInvalidObject(const VyString& dxfName, const VyDbObjectId& id,
                                        VyDbObject* object) {
  VyDbDatabase* db = database();
  VyDbHostAppServices* host = dxfLoadHost(db);
  if (VyDbAuditInfo* audit = auditInfo()) {
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    audit->printError(dxfName, vyDbIdToHandleText(id), host->formatMessage(eInvalid),
                      host->formatMessage(eSkip));
    return;
  }
  host->warning(host->formatMessage(
      eObjectHasInvalidData, object ? vyDbObjectDescription(object).c_str() : dxfName.c_str()));
}

VySmartPtr<VyDbObject> VyDbDxfLoader::readObject(int64_t position) {
  VyDbDxfFiler* f = m_pFiler.get();
  VyDbDatabase* db = database();
  if (!f || !db)
    throw VyError(eNoDatabase, "DXF: the loader has no filer or database");
  VyDbDxfSequenceGuard depth(this);
  if (position >= 0)
    f->seek(position, 0);
  if (f->nextItem() != 0)
    throw VyError(eInvalidGroupCode, "DXF: an object must start with group 0");
  const VyString dxfName = f->readString();
  VyDbCommonDxfFilerImpl* common = dxfLoadCommon(f);
  m_currentId = VyDbObjectId();
  if (common)
    common->setCurrentObjectId(m_currentId);
  VyDbHandle handle = readObjectHandle(dxfName);

  VySmartPtr<VyDbObject> object;
  VyDbStub* existing = handle.isNull() ? nullptr : db->stubForHandle(handle);
  VyDbObjectId id;
  // The database's default content exists before the file is read: its record takes it over,
  // when it is of the same class. Anything else under the handle is another object.
  VyDbObject* loaded = existing ? existing->loadedObject() : nullptr;
  VyRxClass* named = loaded && !isReadFromFile(existing) ? classForDxfName(dxfName) : nullptr;
  if (named && loaded->runtimeClass() && named->name() == loaded->runtimeClass()->name()) {
    id = VyDbObjectId(existing);
    object = id.openOrThrow(kVyDbForWrite);
  } else {
    VySmartPtr<VyRxObject> created;
    try {
      created = createByDxfName(dxfName);
    } catch (const VyError&) {
      // Classes whose objects need proxies (not made by this kit yet) cannot be created.
      created = nullptr;
    }
    object = VyDbObject::cast(created.get());
    if (!object) {
      ++m_skippedObjects;
      ++m_unavailable[dxfName];
      if (!handle.isNull())
        db->idForHandle(handle, true); // the handle keeps an empty id
      skipToNextObject();
      stepProgress();
      return VySmartPtr<VyDbObject>();
    }
    if (existing)
      handle = freeHandleOrNew(dxfName, handle);
    id = db->registerObject(object.get(), VyDbObjectId(), handle);
  }
  noteReadFromFile(id);
  m_currentId = id;
  if (common)
    common->setCurrentObjectId(id);

  VyResult result = eOk;
  try {
    result = object->dxfIn(f);
  } catch (const VyError&) {
    if (!auditInfo())
      throw;
    result = eBadDxfSequence;
  }
  // An adapter hands its id over to the entity it made.
  VySmartPtr<VyDbObject> bound(id.stub() ? id.stub()->loadedObject() : nullptr);
  if (result == eOk && bound) {
    VyDbDatabase::recordObjectClass(db, bound.get());
    // A dictionary read from the file is no dictionary made in this session: its first close
    // would otherwise drop every entry whose object comes later in the file.
    if (VyDbDictionary::cast(bound.get()))
      VyDbObjectImpl::getImpl(bound.get())->m_flags &=
          ~static_cast<uint32_t>(VyDbObjectImpl::kNewObject);
    m_currentId = VyDbObjectId();
    stepProgress();
    return bound;
  }
  if (result == eNotImplementedYet) {
    // The record needs a class this build does not have: it is left out and reported per class
    // once the load ends, so that the rest of the drawing still loads.
    const VyDbDxfBase* adapter = VyDbDxfBase::cast(object.get());
    const VyString className =
        adapter && !adapter->missingClassName().isEmpty() ? adapter->missingClassName() : dxfName;
    ++m_unavailable[className];
    if (VyDbStub* stub = id.stub())
      if (stub->object())
        stub->erasePermanently();
    ++m_skippedObjects;
    m_currentId = VyDbObjectId();
    skipToNextObject();
    if (dxfName.iCompare(u"POLYLINE") == 0)
      skipPolylineSequence();
    stepProgress();
    return VySmartPtr<VyDbObject>();
  }
  // "Make me proxy" (1): proxies are not made by this kit yet; the object is skipped as invalid.
  reportInvalidObject(dxfName, id, bound ? bound.get() : object.get());
  if (VyDbStub* stub = id.stub())
    if (stub->object())
      stub->erasePermanently();
  ++m_skippedObjects;
  m_currentId = VyDbObjectId();
  skipToNextObject();
  stepProgress();
  return VySmartPtr<VyDbObject>();
}

VyString VyDbDxfLoader::findNextSection() {
  VyDbDxfFiler* f = m_pFiler.get();
  // Every pass consumes an item: the walk ends with the data, or at "EOF".
  for (;;) {
    const int64_t itemStart = f->tell();
    int32_t code = 0;
    try {
      code = f->nextItem();
    } catch (const VyError& e) {
      // Data that runs out between two sections (blank lines at most) ends the drawing as "EOF"
      // would; inside a section (one passed over included) or inside an item it stays an error.
      if ((e.code() != eUnexpectedEndOfFile && e.code() != eInvalidGroupCode) ||
          !m_openSection.isEmpty() || !dxfLoadOnlyBlanksFrom(stream(), itemStart))
        throw;
      reportRepair(VyString(u"DXF"), VyString(u"the file ends without \"EOF\""),
                   VyString(u"read up to its end"));
      return VyString();
    }
    if (code != 0)
      continue;
    const VyString value = f->readString();
    if (value.iCompare(u"EOF") == 0)
      return VyString();
    if (value.iCompare(u"ENDSEC") == 0) {
      m_openSection = VyString();
      continue;
    }
    if (value.iCompare(u"SECTION") != 0)
      continue;
    if (f->nextItem() != 2)
      throw VyError(eBadDxfSequence, "DXF: SECTION without its name (group 2)");
    m_openSection = dxfLoadKeyword(f->readString());
    return m_openSection;
  }
}

void VyDbDxfLoader::completeTables() {
  if (m_tablesCompleted)
    return;
  m_tablesCompleted = true;
  database()->ensureStandardTables(nullptr, true);
}

void VyDbDxfLoader::readSections() {
  for (;;) {
    const VyString name = findNextSection();
    if (name.isEmpty())
      return;
    if (name.compare(u"CLASSES") == 0)
      vyDbDxfReadClassesSection(this);
    else if (name.compare(u"TABLES") == 0)
      readTablesSection();
    else if (name.compare(u"BLOCKS") == 0)
      readBlocksSection();
    else if (name.compare(u"ENTITIES") == 0)
      readEntitiesSection();
    else if (name.compare(u"OBJECTS") == 0)
      readObjectsSection();
    else
      continue; // THUMBNAILIMAGE, ACDSDATA and unknown sections are passed over
    m_openSection = VyString(); // each reader ends with the section's "ENDSEC"
    stepProgress();
  }
}

void VyDbDxfLoader::readSectionsR12() {
  for (;;) {
    const VyString name = findNextSection();
    if (name.isEmpty())
      break;
    if (name.compare(u"CLASSES") == 0) {
      vyDbDxfReadClassesSection(this);
    } else if (name.compare(u"TABLES") == 0) {
      readTablesSection();
      completeTables();
    } else if (name.compare(u"BLOCKS") == 0) {
      completeTables();
      readBlocksSection();
    } else if (name.compare(u"ENTITIES") == 0) {
      completeTables();
      readEntitiesSection();
    } else if (name.compare(u"OBJECTS") == 0) {
      completeTables();
      readObjectsSection();
    } else {
      continue;
    }
    m_openSection = VyString(); // each reader ends with the section's "ENDSEC"
    stepProgress();
  }
  completeTables();
}

void VyDbDxfLoader::readTablesSection() {
  VyDbDxfFiler* f = m_pFiler.get();
  VyDbDatabase* db = database();
  const bool release12 = !vyDwgAfter(fileVersion(), VyDwgRelease::kR12);
  if (f->nextItem() != 0)
    throw VyError(eInvalidGroupCode, "DXF: TABLES section: group 0 expected");
  // Each pass reads at least one item.
  for (;;) {
    const VyString keyword = dxfLoadUpper(f->readString());
    if (keyword.compare(u"ENDSEC") == 0)
      return;
    // A record where a table must start: the file left out its table's head (the record names
    // are those of their tables).
    const DxfLoadTableName* headless = nullptr;
    if (keyword.compare(u"TABLE") != 0) {
      for (const DxfLoadTableName& t : kDxfLoadTables)
        if (keyword.compare(t.name) == 0)
          headless = &t;
      if (!headless)
        throw VyError(eBadDxfSequence, "DXF: TABLES section: TABLE expected, found %ls",
                      keyword.c_str());
      f->pushBackItem();
    }
    VyString tableName;
    VyDbHandle handle;
    if (headless) {
      tableName = VyString(headless->name);
    } else {
      while (f->nextItem() != 2) {
      }
      tableName = dxfLoadUpper(dxfLoadKeyword(f->readString()));
      handle = readObjectHandle();
    }
    const DxfLoadTableName* entry = headless;
    for (const DxfLoadTableName& t : kDxfLoadTables)
      if (tableName.compare(t.name) == 0)
        entry = &t;
    if (entry && release12 && entry->root == VyDbDatabase::kBlockTable) {
      // Release 12 has no block records: its BLOCKS section defines the blocks.
      reportRepair(tableName, VyString(u"table in a release-12 file"),
                   dxfLoadHost(db)->formatMessage(eIgnored));
      skipTableRecords(headless != nullptr, false);
      if (f->nextItem() != 0)
        throw VyError(eInvalidGroupCode, "DXF: TABLES section: group 0 expected");
      continue;
    }
    VySmartPtr<VyDbObject> table;
    if (entry) {
      const VyDbObjectId tableId = db->rootObjectId(entry->root);
      if (!tableId.isNull()) {
        table = tableId.openOrThrow(kVyDbForWrite);
      } else {
        VyRxClass* cls = vyFindRxClassByName(VyString(entry->className));
        VySmartPtr<VyRxObject> created = cls ? cls->create() : VySmartPtr<VyRxObject>();
        table = VyDbObject::cast(created.get());
        if (!table) {
          skipToNextObject();
          f->nextItem();
          continue;
        }
        db->registerObject(table.get(), db->objectId(),
                           freeHandleOrNew(VyString(u"TABLE"), handle));
      }
      noteReadFromFile(table->objectId());
    }
    if (headless)
      reportRepair(tableName, VyString(u"records without their TABLE head"),
                   VyString(u"the table is made for them"));
    if (!entry) {
      VyDbHostAppServices* host = dxfLoadHost(db);
      if (VyDbAuditInfo* audit = auditInfo()) {
        audit->countErrorsFound(1);
        audit->countErrorsFixed(1);
        audit->printError(host->formatMessage(eDatabase),
                          host->formatMessage(eUnknownSymbolTable, tableName.c_str()),
                          host->formatMessage(eInvalid), host->formatMessage(eIgnored));
      }
      for (;;) {
        if (f->nextItem() == 0 && f->readString().iCompare(u"ENDTAB") == 0)
          break;
      }
    } else if (release12 && !dxfLoadCanMakeRecords(table.get())) {
      // The records need a class this build does not have: they are left out and reported per
      // class once the load ends, as records of later files are.
      skipTableRecords(headless != nullptr, true);
      db->setRootObjectId(entry->root, table->objectId());
      table = nullptr;
    } else {
      m_currentId = table->objectId();
      VyResult r = eOk;
      if (!release12)
        r = readTableRecords(table.get(), headless == nullptr);
      else
        r = dxfLoadReadTable(table.get(), f);
      m_currentId = VyDbObjectId();
      if (r != eOk)
        throw VyError(r, "DXF: table %ls could not be read", tableName.c_str());
      db->setRootObjectId(entry->root, table->objectId());
      table = nullptr;
    }
    if (f->nextItem() != 0)
      throw VyError(eInvalidGroupCode, "DXF: TABLES section: group 0 expected");
  }
}

void VyDbDxfLoader::skipTableRecords(bool atRecord, bool unavailable) {
  VyDbDxfFiler* f = m_pFiler.get();
  if (!atRecord)
    skipToNextObject(); // the rest of the table's head
  // Every pass consumes a record or ends the table.
  for (;;) {
    if (f->nextItem() != 0)
      throw VyError(eBadDxfSequence, "DXF: table records must start with group 0");
    const VyString name = f->readString();
    if (name.iCompare(u"ENDTAB") == 0)
      return;
    if (unavailable) {
      ++m_unavailable[name];
      ++m_skippedObjects;
    }
    skipToNextObject();
  }
}

VyResult VyDbDxfLoader::readTableRecords(VyDbObject* tableObject, bool withHead) {
  // Records go through readObject so that each keeps the handle the file gives it (other
  // objects name records by handle).
  VyDbDxfFiler* f = m_pFiler.get();
  VyDbSymbolTable* table = VyDbSymbolTable::cast(tableObject);
  if (!table)
    throw VyError_NotThatKindOfClass(tableObject->runtimeClass(), VyDbSymbolTable::desc());
  if (withHead) {
    const VyResult r = table->dxfIn(f);
    if (r != eOk)
      return r;
  }
  VyDbHostAppServices* host = dxfLoadHost(database());
  // Every pass reads one record or ends the table.
  for (;;) {
    if (f->nextItem() != 0)
      throw VyError(eBadDxfSequence, "DXF: table records must start with group 0");
    const VyString name = f->readString();
    if (name.iCompare(u"ENDTAB") == 0)
      return eOk;
    f->pushBackItem();
    VySmartPtr<VyDbObject> object = readObject();
    if (!object)
      continue;
    VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object.get());
    bool added = false;
    VyString problem;
    if (record && table->isRecordClass(record->runtimeClass())) {
      try {
        table->add(record);
        added = true;
      } catch (const VyError& e) {
        problem = e.description();
      }
    } else {
      problem =
          host->formatMessage(eInvalidSubentityType, vyDbObjectDescription(object.get()).c_str());
    }
    if (added)
      continue;
    if (VyDbAuditInfo* audit = auditInfo()) {
      audit->countErrorsFound(1);
      audit->countErrorsFixed(1);
      audit->printError(object.get(), problem, host->formatMessage(eInvalid),
                        host->formatMessage(eIgnored));
    } else {
      host->warning(vyDbObjectDescription(object.get()) + u": " + problem);
    }
    if (VyDbStub* stub = object->objectId().stub())
      stub->erasePermanently();
  }
}

void VyDbDxfLoader::appendToBlock(VyDbBlockTableRecord* block, VyDbEntity* entity) {
  try {
    if (!entity->ownerId().isNull() && entity->objectId().stub())
      entity->objectId().stub()->setOwnerId(VyDbObjectId());
    block->appendEntity(entity);
  } catch (const VyError& e) {
    if (e.code() != eIllegalEntityType)
      throw;
    VyDbHostAppServices* host = dxfLoadHost(database());
    const VyString text =
        host->formatMessage(eInvalidSubentityType, vyDbObjectDescription(entity).c_str());
    if (VyDbAuditInfo* audit = auditInfo()) {
      audit->countErrorsFound(1);
      audit->countErrorsFixed(1);
      audit->printError(block, text, host->formatMessage(eInvalid), host->formatMessage(eRemoved));
    } else {
      host->warning(text);
    }
  }
}

void VyDbDxfLoader::readBlocksSection() {
  VyDbDxfFiler* f = m_pFiler.get();
  VyDbDatabase* db = database();
  const int32_t version = fileVersion();
  // Every pass consumes at least one item.
  for (;;) {
    if (f->nextItem() != 0)
      continue;
    const VyString keyword = dxfLoadUpper(f->readString());
    if (keyword.compare(u"ENDSEC") == 0)
      return;
    if (keyword.compare(u"BLOCK") != 0)
      continue;
    VyDbHandle handle;
    if (vyDwgAfter(version, VyDwgRelease::kR12)) {
      handle = freeHandleOrNew(keyword, readObjectHandle(keyword));
    } else if (peekObjectName().isEmpty()) {
      // A release-12 block is known by its name alone: without one nothing can refer to it.
      reportRepair(keyword, VyString(u"block without a name"),
                   VyString(u"left out with its entities"));
      skipBlock();
      continue;
    }
    VySmartPtr<VyDbBlockBegin> begin(new VyDbBlockBegin(), kVyRxObjAttach);
    const VyDbObjectId beginId = db->registerObject(begin.get(), VyDbObjectId(), handle);
    noteReadFromFile(beginId);
    m_currentId = beginId;
    if (VyDbCommonDxfFilerImpl* common = dxfLoadCommon(f))
      common->setCurrentObjectId(beginId);
    const VyResult r = begin->dxfIn(f);
    m_currentId = VyDbObjectId();
    if (r == eObjectWasErased) {
      // The block begin refused a repeated release-12 block name and reported it: the repeat
      // goes with its entities.
      skipBlock();
      continue;
    }
    if (r != eOk)
      throw VyError(r, "DXF: a block begin could not be read");
    VySmartPtr<VyDbBlockTableRecord> block = dxfLoadOpenBlock(begin->ownerId());
    if (!block)
      throw VyError(eBadDxfSequence, "DXF: a block begin has no block record");
    block->setBlockBeginId(beginId);
    begin = nullptr;
    // Each pass reads one object or ends the block.
    for (;;) {
      if (f->nextItem() != 0)
        throw VyError(eInvalidGroupCode, "DXF: BLOCKS section: group 0 expected");
      const VyString name = f->readString();
      if (name.iCompare(u"ENDBLK") == 0) {
        const VyDbHandle endHandle = freeHandleOrNew(name, readObjectHandle(name));
        VySmartPtr<VyDbBlockEnd> end(new VyDbBlockEnd(), kVyRxObjAttach);
        const VyDbObjectId endId = db->registerObject(end.get(), block->objectId(), endHandle);
        noteReadFromFile(endId);
        m_currentId = endId;
        const VyResult er = end->dxfIn(f);
        m_currentId = VyDbObjectId();
        if (er != eOk)
          throw VyError(er, "DXF: a block end could not be read");
        if (endId.stub())
          endId.stub()->setOwnerId(block->objectId());
        block->setBlockEndId(endId);
        break;
      }
      f->pushBackItem();
      if (name.iCompare(u"BLOCK") == 0 || name.iCompare(u"ENDSEC") == 0 ||
          name.iCompare(u"EOF") == 0)
        break;
      VySmartPtr<VyDbObject> object = readObject();
      if (VyDbEntity* entity = VyDbEntity::cast(object.get()))
        appendToBlock(block.get(), entity);
    }
  }
}

void VyDbDxfLoader::ensureSpaces(VyDbObjectId (&spaceIds)[2]) {
  VyDbDatabase* db = database();
  const int32_t version = fileVersion();
  VySmartPtr<VyDbBlockTable> table;
  {
    VyDbObjectId tableId = db->blockTableId();
    if (tableId.isNull()) {
      VySmartPtr<VyRxObject> created =
          vyDbClassForFixedType(VyDbFixedType::kBlockTable)
              ? vyDbClassForFixedType(VyDbFixedType::kBlockTable)->create()
              : VySmartPtr<VyRxObject>();
      VySmartPtr<VyDbBlockTable> bt(VyDbBlockTable::cast(created.get()));
      if (!bt)
        throw VyError(eNotInitializedYet, "DXF: the block table class is not registered");
      tableId = db->registerObject(bt.get(), db->objectId());
      db->setRootObjectId(VyDbDatabase::kBlockTable, tableId);
    }
    VySmartPtr<VyDbObject> obj = tableId.openOrThrow(kVyDbForWrite);
    table = VyDbBlockTable::cast(obj.get());
    if (!table)
      throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbBlockTable::desc());
  }
  spaceIds[0] = table->modelSpaceIdField();
  spaceIds[1] = table->paperSpaceIdField();
  if (spaceIds[0].isNull())
    spaceIds[0] = table->getIdByName(VyString(vyDbModelSpaceName(version)));
  if (spaceIds[1].isNull())
    spaceIds[1] = table->getIdByName(VyString(vyDbPaperSpaceName(version)));
  for (int i = 0; i < 2; ++i) {
    if (!spaceIds[i].isNull())
      continue;
    VySmartPtr<VyDbBlockTableRecord> record = VyDbBlockTableRecord::createNew();
    record->setName(VyString(i == 0 ? vyDbModelSpaceName(version) : vyDbPaperSpaceName(version)));
    spaceIds[i] = table->add(record.get());
  }
}

void VyDbDxfLoader::readEntitiesSection() {
  VyDbDxfFiler* f = m_pFiler.get();
  VyDbDatabase* db = database();
  VyDbObjectId spaceIds[2];
  ensureSpaces(spaceIds);
  VySmartPtr<VyDbBlockTableRecord> spaces[2] = {dxfLoadOpenBlock(spaceIds[0]),
                                                dxfLoadOpenBlock(spaceIds[1])};
  // The text of warning 187, made once: a file may give every entity a wrong owner.
  VyString noOwnerText;
  // Every pass consumes at least one item.
  for (;;) {
    const int32_t code = f->nextItem();
    if (code != 0) {
      if (dxfLoadIsStrayEntityGroup(code))
        continue;
      throw VyError(eInvalidGroupCode, "DXF: ENTITIES section: group %d between entities", code);
    }
    if (f->readString().iCompare(u"ENDSEC") == 0)
      return;
    f->pushBackItem();
    VySmartPtr<VyDbObject> object = readObject();
    if (!object)
      continue;
    skipToNextObject();
    VyDbEntity* entity = VyDbEntity::cast(object.get());
    if (!entity) {
      // A record of the tables or objects among the entities belongs to nothing here.
      reportRepair(vyDbObjectDescription(object.get()),
                   dxfLoadHost(db)->formatMessage(eInvalidSubentityType,
                                                  vyDbObjectDescription(object.get()).c_str()),
                   dxfLoadHost(db)->formatMessage(eRemoved));
      if (VyDbStub* stub = object->objectId().stub())
        stub->erasePermanently();
      continue;
    }
    const VyDbObjectId owner = entity->ownerId();
    VyDbBlockTableRecord* target = spaces[0].get();
    if (owner == spaceIds[1]) {
      target = spaces[1].get();
    } else if (owner != spaceIds[0] && !owner.isNull()) {
      // Entities without an owner group (release 12 has none) simply belong to model space.
      VyDbHostAppServices* host = dxfLoadHost(db);
      if (VyDbAuditInfo* audit = auditInfo()) {
        audit->countErrorsFound(1);
        audit->countErrorsFixed(1);
        audit->printError(entity, host->formatMessage(eOwnerId, vyDbIdToHandleText(owner).c_str()),
                          host->formatMessage(eInvalid),
                          host->formatMessage(eSetToText, vyDbIdToHandleText(spaceIds[0]).c_str()));
      } else {
        if (noOwnerText.isEmpty())
          noOwnerText = host->formatMessage(eInvalidOwnerObject) + u" ";
        host->warning(noOwnerText + vyDbIdToHandleText(entity->objectId()));
      }
    }
    appendToBlock(target, entity);
  }
}

void VyDbDxfLoader::readObjectsSection() {
  VyDbDxfFiler* f = m_pFiler.get();
  VyDbDatabase* db = database();
  bool first = true;
  for (;;) {
    if (f->nextItem() != 0)
      throw VyError(eInvalidGroupCode, "DXF: OBJECTS section: group 0 expected");
    if (f->readString().iCompare(u"ENDSEC") == 0)
      return;
    f->pushBackItem();
    VySmartPtr<VyDbObject> object = readObject();
    skipToNextObject();
    if (first && object) {
      db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, object->objectId());
      first = false;
    }
  }
}

VyDbDxfScanResult VyDbDxfLoader::scanHeaderSection() {
  VyDbDxfScanResult result;
  VyDbDxfFiler* f = m_pFiler.get();
  const int64_t start = f->tell();
  const int64_t startCounter = itemCounter();
  VyDbDxfHeaderScan scan;
  vyDbDxfScanHeaderSection(f, scan);
  result.version = scan.version;
  result.handSeed = scan.handseed;
  result.headerPosition = scan.position > 0 ? scan.position : -1;
  result.headerCounter = scan.counter;
  if (vyDwgAfter(scan.version, VyDwgRelease::kR12))
    return result;
  // A file read as release 12 that carries subclass markers was written by a later release
  // without a header: it is read with the later readers.
  f->seek(start, 0);
  setItemCounter(startCounter);
  bool sawAcadVer = false;
  try {
    // Every pass consumes an item: the walk ends with the data.
    for (;;) {
      const int32_t code = f->nextItem();
      if (code == 100) {
        result.hasSubclassMarkers = true;
        break;
      }
      if (code == 9 && f->readString().iCompare(u"$ACADVER") == 0)
        sawAcadVer = true;
      if (code == 0 && f->readString().iCompare(u"EOF") == 0)
        break;
    }
  } catch (const VyError&) {
    // The end of the data without "EOF": the section walk reports it.
  }
  result.versionGiven = sawAcadVer;
  if (result.hasSubclassMarkers && !sawAcadVer)
    result.version = kDxfLoadCurrentVersion;
  return result;
}

namespace {

// The interchange files of the first releases start with a variable name, a comma and a count
// ("EXTENTS,1") where a DXF file has a group code.
bool dxfLoadIsRelease1Interchange(VyStreamBuf* stream, int64_t start) {
  if (!stream || start < 0)
    return false;
  const uint64_t length = stream->length();
  if (static_cast<uint64_t>(start) >= length)
    return false;
  char line[32] = {};
  const uint32_t count = static_cast<uint32_t>(
      std::min<uint64_t>(sizeof(line) - 1, length - static_cast<uint64_t>(start)));
  const uint64_t saved = stream->tell();
  stream->seek(start, kVySeekFromStart);
  stream->readBytes(line, count);
  stream->seek(static_cast<int64_t>(saved), kVySeekFromStart);
  uint32_t i = 0;
  while (i < count && line[i] >= 'A' && line[i] <= 'Z')
    ++i;
  if (i == 0 || i >= count || line[i] != ',')
    return false;
  const uint32_t digits = ++i;
  while (i < count && line[i] >= '0' && line[i] <= '9')
    ++i;
  return i > digits && i < count && (line[i] == '\r' || line[i] == '\n');
}

} // namespace

void VyDbDxfLoader::loadDatabase() {
  VyDbDxfFiler* f = m_pFiler.get();
  VyDbDatabase* db = database();
  if (!f || !db)
    throw VyError(eNoDatabase, "DXF: the loader has no filer or database");
  VyDbHostAppServices* host = dxfLoadHost(db);
  const int64_t length = stream() ? static_cast<int64_t>(stream()->length()) : 0;
  m_stepSize = length / 100 > 0 ? length / 100 : 1;
  m_steps = 0;
  m_tablesCompleted = false;
  m_openSection = VyString();
  m_readFromFile.clear();
  const bool isNew = db->blockTableId().isNull();

  const int64_t start = f->tell();
  const int64_t startCounter = itemCounter();
  VyDbDxfScanResult scan;
  try {
    scan = scanHeaderSection();
  } catch (const VyError& e) {
    host->warning(host->formatMessage(eErrorInDrawingHeaderOnLineOffset,
                                      static_cast<int32_t>(itemCounter())));
    if (e.code() == eInvalidGroupCode && dxfLoadIsRelease1Interchange(stream(), start))
      throw VyError(eInvalidFileVersion,
                    "DXF: a release 1 interchange file (\"NAME,count\" lines instead of group "
                    "codes); releases before 2.0 are not read");
    throw;
  }
  f->seek(start, 0);
  setItemCounter(startCounter);
  if (scan.version == kDxfLoadUnknownVersion)
    throw VyError(eInvalidFileVersion, "DXF: unknown $ACADVER");
  setFileVersion(scan.version, 0);
  const int32_t version = scan.version;
  m_readR12 = !(vyDwgAfter(version, VyDwgRelease::kR12) || !isNew);

  if (isNew) {
    db->setOriginalFileVersion(version, 0);
    if (!scan.handSeed.isNull())
      db->setHandseed(scan.handSeed);
    if (vyDwgAtMost(version, VyDwgRelease::kR12))
      db->initialize(0);
    if (scan.headerPosition >= 0) {
      f->seek(scan.headerPosition, 0);
      setItemCounter(scan.headerCounter);
      try {
        VyDbDxfHeaderReader reader(f, db, version, auditInfo());
        reader.read();
        m_pPendingHeader = std::make_unique<VyDbDxfPendingHeader>(reader.pending());
      } catch (const VyError&) {
        host->warning(host->formatMessage(eErrorInDrawingHeaderOnLineOffset,
                                          static_cast<int32_t>(itemCounter())));
        throw;
      }
      f->seek(start, 0);
      setItemCounter(startCounter);
    }
  }

  try {
    if (m_readR12)
      readSectionsR12();
    else
      readSections();
  } catch (const VyError& e) {
    if (!(auditInfo() && e.code() == eUnexpectedEndOfFile)) {
      host->warning(
          host->formatMessage(eSyntaxErrorOrPrematureEnd, static_cast<int32_t>(itemCounter())));
      if (e.code() == eUnexpectedEndOfFile && !m_openSection.isEmpty())
        throw VyError(eUnexpectedEndOfFile, "DXF: the file ends inside its %ls section",
                      m_openSection.c_str());
      throw;
    }
    auditInfo()->countErrorsFound(1);
    auditInfo()->countErrorsFixed(1);
    auditInfo()->printError(host->formatMessage(eDwgFile), host->formatMessage(eFileTooShort),
                            VyString(), VyString());
  }

  if (isNew) {
    completeTables();
    // A file without an ENTITIES section (a header or objects only) is an empty drawing: it still
    // gets its block table with model and paper space, as every drawing has them.
    VyDbObjectId spaceIds[2];
    ensureSpaces(spaceIds);
    db->ensureStandardTables(auditInfo(), true);
    db->ensureStandardDictionaries(auditInfo(), true);
    if (m_pPendingHeader)
      vyDbDxfResolveHeaderReferences(db, *m_pPendingHeader);
  }
  runResolvers();
  resolveXrefDependentRecords();
  // Header values kept in the variable dictionary for older releases come back, and the drawing
  // is brought to the in-memory release, once every object is there.
  if (isNew) {
    int32_t maintenance = 0;
    db->originalFileVersion(&maintenance);
    vyDbAfterDxfLoad(db, version, maintenance);
  }
  for (const auto& [className, count] : m_unavailable)
    host->warning(VyString().format(u"DXF: %u %ls record(s) skipped: the class is not available",
                                    count, className.c_str()));
}

void VyDbDxfLoader::resolveXrefDependentRecords() {
  VyDbDatabase* db = database();
  VySmartPtr<VyDbObject> blocksObj = db->blockTableId().tryOpenObject(kVyDbForRead);
  VyDbBlockTable* blocks = VyDbBlockTable::cast(blocksObj.get());
  if (!blocks)
    return;
  const VyDbDatabase::RootObject tables[] = {
      VyDbDatabase::kBlockTable,     VyDbDatabase::kLinetypeTable, VyDbDatabase::kLayerTable,
      VyDbDatabase::kTextStyleTable, VyDbDatabase::kViewTable,     VyDbDatabase::kUcsTable,
      VyDbDatabase::kRegAppTable,    VyDbDatabase::kDimStyleTable};
  for (VyDbDatabase::RootObject which : tables) {
    VySmartPtr<VyDbObject> obj = db->rootObjectId(which).tryOpenObject(kVyDbForRead);
    VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
    if (!table)
      continue;
    const uint32_t n = table->numItems();
    for (uint32_t i = 0; i < n && i < 0xffffu; ++i) {
      VySmartPtr<VyDbObject> recObj =
          table->idAt(static_cast<uint16_t>(i)).tryOpenObject(kVyDbForRead);
      VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(recObj.get());
      if (!record || !record->isDependent())
        continue;
      const VyString name = record->getName();
      const int32_t bar = name.find(u'|');
      if (bar <= 0)
        continue;
      const VyDbObjectId xref = blocks->getIdByName(name.left(bar));
      if (xref.isNull() || xref == record->xrefBlockId())
        continue;
      record->promoteToWrite();
      if (record->isWriteEnabled())
        record->setXrefBlockId(xref);
    }
  }
}

// ---- Shared helpers ---------------------------------------------------------------------------

namespace {

VySmartPtr<VyDbEntity> dxfLoadCreateFixed(int32_t fixedType, const char* className) {
  VyRxClass* cls = vyDbClassForFixedType(fixedType);
  if (!cls)
    throw VyError(eNotInitializedYet, "DXF: class %s is not registered", className);
  VySmartPtr<VyRxObject> obj = cls->create();
  VyDbEntity* entity = VyDbEntity::cast(obj.get());
  if (!entity)
    throw VyError_NotThatKindOfClass(obj ? obj->runtimeClass() : cls, VyDbEntity::desc());
  return VySmartPtr<VyDbEntity>(entity);
}

bool dxfLoadIsOfFixedType(const VyDbObject* object, int32_t fixedType) {
  VyRxClass* cls = vyDbClassForFixedType(fixedType);
  return object && cls && object->runtimeClass() && object->runtimeClass()->derivesFrom(cls);
}

} // namespace

VySmartPtr<VyResBuf> vyCreateResBuf() {
  VyRxClass* cls = VyResBuf::desc();
  if (!cls)
    vyrxThrowNotInitialized();
  VySmartPtr<VyRxObject> obj = cls->create();
  return VySmartPtr<VyResBuf>(VyResBuf::cast(obj.get()));
}

VySmartPtr<VyDbEntity> vyCreateRotatedDimension() {
  return dxfLoadCreateFixed(21, "AcDbRotatedDimension");
}

VySmartPtr<VyDbEntity> vyCreateProxyEntity() { return dxfLoadCreateFixed(84, "AcDbProxyEntity"); }

VyDbViewportTableRecord* vyCastToViewportTableRecord(VyDbObject* object) {
  return dxfLoadIsOfFixedType(object, VyDbFixedType::kViewportTableRecord)
             ? VyDbViewportTableRecord::cast(object)
             : nullptr;
}

VyDbObject* vyCastToUcsTableRecord(VyDbObject* object) {
  return dxfLoadIsOfFixedType(object, VyDbFixedType::kUCSTableRecord) ? object : nullptr;
}

uint8_t vyInnerStreamGetByte(VyDbDxfFiler* filer) {
  VyDbCommonDxfFilerImpl* common = dxfLoadCommon(filer);
  VyStreamBuf* s = common ? common->stream() : nullptr;
  if (!s)
    throw VyError(eInvalidInput);
  if (s->isEof())
    throw VyError(eUnexpectedEndOfFile);
  return s->readByte();
}
