// Format detection and the read entry of the input/output module.
#include "kit/dbio/VyDbIoReadEntry.h"

#include <cstring>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyDbLayoutManager.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/services/VyDbRecomposeData.h"
#include "kit/database/scales/VyDbScaleList.h"
#include "kit/database/services/VyDbVersionNames.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/styles/VyDbVisualStyle.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/dwg/datastorage/VyDbDataStorage.h"
#include "kit/dwg/r2004/VyDwgR18FileLoader.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/dxf/VyDbDxfLoader.h"
#include "kit/dxf/roundtrip/VyDbRoundTripHooks.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr size_t kReadEntryHeadSize = 24;
constexpr size_t kReadEntryBinarySentinelSize = 22;

struct ReadEntryRelease {
  const char* text;
  const char16_t* release;
};

// Releases the version texts belong to; texts of pre-releases and of releases whose names are
// not certain are left out, so a message never names a wrong release.
constexpr ReadEntryRelease kReadEntryReleases[] = {
    {"AC1.2", u"1.2"},   {"AC1.40", u"1.4"},  {"AC1.50", u"2.0"},  {"AC2.10", u"2.1"},
    {"AC1002", u"2.5"},  {"AC1003", u"2.6"},  {"AC1004", u"9"},    {"AC1006", u"10"},
    {"AC1009", u"12"},   {"AC1012", u"13"},   {"AC1014", u"14"},   {"AC1015", u"2000"},
    {"AC1018", u"2004"}, {"AC1021", u"2007"}, {"AC1024", u"2010"}, {"AC1027", u"2013"},
    {"AC1032", u"2018"},
};

bool readEntryIsBinaryDxf(const uint8_t* head, size_t size) {
  static const char kSentinel[] = "AutoCAD Binary DXF";
  if (size < 18)
    return false;
  for (size_t i = 0; i < 18; ++i) {
    uint8_t c = head[i];
    uint8_t s = static_cast<uint8_t>(kSentinel[i]);
    if (c >= 'a' && c <= 'z')
      c = static_cast<uint8_t>(c - 'a' + 'A');
    if (s >= 'a' && s <= 'z')
      s = static_cast<uint8_t>(s - 'a' + 'A');
    if (c != s)
      return false;
  }
  return true;
}

VyRxClass* readEntryFindClass(const char16_t* name) { return vyFindRxClassByName(VyString(name)); }

// The message of a release whose loader is not there yet: the release and the version text.
[[noreturn]] void readEntryThrowNoLoader(const VyDbIoDetection& d, const char16_t* className) {
  const char16_t* release = vyDbIoReleaseName(d.versionText);
  if (vyDwgAtMost(d.version, VyDwgRelease::kR12)) {
    if (release)
      throw VyError(eNotInitializedYet,
                    "DWG files of release %ls (version \"%s\") cannot be read yet: files of "
                    "release 12 and older need the release-12 loader, which is not available",
                    release, d.versionText);
    throw VyError(eNotInitializedYet,
                  "DWG files of version \"%s\" (a release older than 12) cannot be read yet: "
                  "files of release 12 and older need the release-12 loader, which is not "
                  "available",
                  d.versionText);
  }
  if (release)
    throw VyError(eNotInitializedYet,
                  "DWG files of release %ls (version \"%s\") cannot be read yet: the loader "
                  "\"%ls\" is not available",
                  release, d.versionText, className);
  throw VyError(eNotInitializedYet,
                "DWG files of version \"%s\" cannot be read yet: the loader \"%ls\" is not "
                "available",
                d.versionText, className);
}

// Sets the flags of a read and takes them back whichever way the read ends.
class ReadEntryLoadScope {
public:
  ReadEntryLoadScope(VyDbDatabase* db, VyDbAuditInfo* audit) : m_db(db) {
    m_db->setAuditInfo(audit);
    VyDbDatabaseLoading(m_db).setLoading(true);
  }
  ~ReadEntryLoadScope() {
    m_db->setAuditInfo(nullptr);
    try {
      m_db->setMultiThreadedLoadingMode(0);
    } catch (...) {
    }
    VyDbDatabaseLoading(m_db).setLoading(false);
  }
  ReadEntryLoadScope(const ReadEntryLoadScope&) = delete;
  ReadEntryLoadScope& operator=(const ReadEntryLoadScope&) = delete;

private:
  VyDbDatabase* m_db;
};

void readEntryAuditStep(VyDbDatabase* db, VyDbAuditInfo* audit) {
  if (!audit)
    return;
  audit->printInfo(db->getHostServices()->formatMessage(eAuditRecoveredDatabase));
  db->audit(audit);
}

// The host's progress meter for the time of a read, handed back however the read ends.
class ReadEntryMeter {
public:
  explicit ReadEntryMeter(VyDbHostAppServices* host)
      : m_pHost(host), m_pMeter(host ? host->progressMeter() : nullptr) {}
  ~ReadEntryMeter() { release(); }
  ReadEntryMeter(const ReadEntryMeter&) = delete;
  ReadEntryMeter& operator=(const ReadEntryMeter&) = delete;
  VyDbHostAppProgressMeter* get() const { return m_pMeter; }
  void release() {
    if (m_pMeter && m_pHost)
      m_pHost->releaseProgressMeter(m_pMeter);
    m_pMeter = nullptr;
  }

private:
  VyDbHostAppServices* m_pHost;
  VyDbHostAppProgressMeter* m_pMeter;
};

// The layout updater keeps the layouts in step with the header; without the layouts library
// there is none to attach.
void readEntryAttachLayoutUpdater(VyDbDatabase* db) {
  VySmartPtr<VyDbLayoutManager> layouts;
  try {
    layouts = vyDbLayoutManagerFor(db);
  } catch (const VyError&) {
    return;
  }
  if (layouts)
    layouts->attachLayoutUpdater(db);
}

// The scale list is there (made when missing) and matches the annotation-scale collections.
void readEntryCheckScaleList(VyDbDatabase* db) {
  if (db->namedObjectsDictionaryId().isNull())
    return;
  vyDbLoadAnnotationScaleCollections(db->scaleListDictionaryId(true));
}

// What only the load needed: the decompose record and the data-storage records that no object
// took over.
void readEntryDropLoadingData(VyDbDatabase* db) {
  const VyDbObjectId nodId = db->namedObjectsDictionaryId();
  if (!nodId.isNull()) {
    VySmartPtr<VyDbObject> object = nodId.tryOpenObject(kVyDbForRead);
    VyDbDictionary* nod = VyDbDictionary::cast(object.get());
    const VyString key(u"AcDsDecomposeData");
    if (nod && nod->hasKey(key)) {
      nod->promoteToWrite();
      nod->remove(key);
    }
  }
  if (VyRxObject* storage = VyDbDatabaseLoading(db).dataStorage(nullptr))
    static_cast<VyDbDataStorage*>(storage)->clearRecords();
}

// Standard content every drawing has after a read: the "ByLayer" and "ByBlock" materials and
// the built-in visual styles.
void readEntryStandardContent(VyDbDatabase* db) {
  if (db->namedObjectsDictionaryId().isNull())
    return;
  vyDbEnsureStandardMaterials(db);
  vyDbCreateDefaultVisualStyles(db);
}

} // namespace

const char16_t* vyDbIoReleaseName(const char* versionText) {
  if (!versionText)
    return nullptr;
  for (const ReadEntryRelease& r : kReadEntryReleases)
    if (std::strcmp(r.text, versionText) == 0)
      return r.release;
  return nullptr;
}

VyDbIoDetection vyDbIoDetect(const uint8_t* head, size_t size) {
  VyDbIoDetection d;
  if (!head)
    size = 0;
  if (size >= 2 && head[0] == 'A' && head[1] == 'C') {
    size_t n = 0;
    while (n < 6 && n < size && head[n] != 0) {
      d.versionText[n] = static_cast<char>(head[n]);
      ++n;
    }
    d.versionText[n] = 0;
    d.version = vyDwgVersionFromString(d.versionText);
    d.kind = d.version == kVyDwgVersionUnknown ? VyDbIoFileKind::kUnknownDwg : VyDbIoFileKind::kDwg;
    return d;
  }
  if (readEntryIsBinaryDxf(head, size)) {
    d.kind = VyDbIoFileKind::kBinaryDxf;
    const uint8_t b22 = size > 22 ? head[22] : 0;
    const uint8_t b23 = size > 23 ? head[23] : 0;
    d.dxfCodeWidth = vyDxfBinaryCodeWidth(b22, b23);
    return d;
  }
  d.kind = VyDbIoFileKind::kAsciiDxf;
  return d;
}

const char16_t* vyDbIoLoaderClassName(int32_t version, bool recover) {
  if (version == kVyDwgVersionUnknown || version < 0)
    return nullptr;
  if (vyDwgAfter(version, VyDwgRelease::k2007))
    return u"VyDwgR24FileLoader";
  if (vyDwgAfter(version, VyDwgRelease::k2004))
    return u"VyDwgR21FileLoader";
  if (vyDwgAfter(version, VyDwgRelease::k2000))
    return u"VyDwgR18FileLoader";
  if (vyDwgAfter(version, VyDwgRelease::kR12))
    return recover ? u"VyDwgRecover" : u"VyDwgFileLoader";
  return recover ? u"VyDwgR12Recover" : u"VyDwgR12FileLoader";
}

VySmartPtr<VyDbFilerController> vyDbIoCreateLoader(VyStreamBuf* stream, bool recover) {
  if (!stream)
    throw VyError(eInvalidInput);
  stream->seek(0, kVySeekFromStart);
  uint8_t head[kReadEntryHeadSize] = {0};
  const uint64_t length = stream->length();
  const size_t have = length < kReadEntryHeadSize ? size_t(length) : kReadEntryHeadSize;
  if (have > 0)
    stream->readBytes(head, uint32_t(have));
  stream->seek(0, kVySeekFromStart);
  const VyDbIoDetection d = vyDbIoDetect(head, have);

  VySmartPtr<VyDbFilerController> loader;
  switch (d.kind) {
  case VyDbIoFileKind::kUnknownDwg:
    throw VyError(eInvalidFileVersion, "Unknown DWG version \"%s\"", d.versionText);
  case VyDbIoFileKind::kDwg: {
    const char16_t* className = vyDbIoLoaderClassName(d.version, recover);
    VyRxClass* cls = className ? readEntryFindClass(className) : nullptr;
    if (!cls)
      readEntryThrowNoLoader(d, className ? className : u"");
    VySmartPtr<VyRxObject> made = cls->create();
    VyDbFilerController* controller = VyDbFilerController::cast(made.get());
    if (!controller)
      throw VyError_NotThatKindOfClass(made ? made->runtimeClass() : cls,
                                       VyDbFilerController::desc());
    loader = VySmartPtr<VyDbFilerController>(controller);
    loader->setFileVersion(d.version, 0);
    break;
  }
  case VyDbIoFileKind::kBinaryDxf:
  case VyDbIoFileKind::kAsciiDxf: {
    if (!VyDbDxfLoader::desc())
      throw VyError(eNotInitializedYet, "DXF files cannot be read: the DXF loader is not started");
    auto* dxf = new VyRxObjectImpl<VyDbDxfLoader>();
    loader = VySmartPtr<VyDbFilerController>(dxf, kVyRxObjAttach);
    if (d.kind == VyDbIoFileKind::kBinaryDxf) {
      VySmartPtr<VyDbBinaryDxfFilerImpl> filer = VyDbBinaryDxfFilerImpl::create(stream);
      stream->seek(int64_t(kReadEntryBinarySentinelSize), kVySeekFromStart);
      filer->setCodeWidth(d.dxfCodeWidth);
      dxf->setStream(stream);
      dxf->setFiler(filer.get());
    } else {
      VySmartPtr<VyDbAsciiDxfFilerImpl> filer = VyDbAsciiDxfFilerImpl::create(stream);
      dxf->setStream(stream);
      dxf->setFiler(filer.get());
    }
    break;
  }
  }
  if (!loader)
    throw VyError(eUnknownFileType);
  loader->setStream(stream);
  return loader;
}

VyTimeStamp vyDbIoSavedDate(VyStreamBuf* stream) {
  VySmartPtr<VyDbFilerController> loader = vyDbIoCreateLoader(stream, false);
  VyTimeStamp date;
  VyDwgR18FileLoader* paged =
      VyDwgR18FileLoader::desc() ? VyDwgR18FileLoader::cast(loader.get()) : nullptr;
  if (!paged)
    return date;
  int32_t julianDay = 0;
  int32_t milliseconds = 0;
  paged->fileUpdateDate(julianDay, milliseconds);
  if (julianDay > 0)
    date.setJulianDayAndMsecs(uint32_t(julianDay), uint32_t(milliseconds));
  return date;
}

VySmartPtr<VyDbFilerController> vyDbIoNewDxfReader(VyDbDatabase* database, VyStreamBuf* stream) {
  if (!database || !stream)
    throw VyError(eInvalidInput);
  if (!VyDbDxfLoader::desc())
    throw VyError(eNotInitializedYet, "DXF files cannot be read: the DXF loader is not started");
  auto* dxf = new VyRxObjectImpl<VyDbDxfLoader>();
  VySmartPtr<VyDbFilerController> loader(dxf, kVyRxObjAttach);
  VySmartPtr<VyDbAsciiDxfFilerImpl> filer = VyDbAsciiDxfFilerImpl::create(stream);
  dxf->startDbLoading(database, nullptr);
  dxf->setStream(stream);
  dxf->setFiler(filer.get());
  dxf->setFileVersion(25, 0);
  return loader;
}

void vyDbIoReadDatabase(VyDbDatabase* database, VyStreamBuf* stream, bool partialLoad,
                        VyDbAuditInfo* audit, const VyString& password, int32_t /*reserved*/) {
  if (!database || !stream)
    throw VyError(eInvalidInput);
  VyDbHostAppServices* host = database->getHostServices();
  ReadEntryLoadScope scope(database, audit);
  database->setFileName(stream->fileName());

  if (database->blockTableId().isNull()) {
    const VyDbDatabaseLoading loading(database);
    loading.setRawINSUNITS(VyDb::UnitsValue(0));
    loading.setRawDWGCODEPAGE(vyAnsiCodePage());
  }

  VySmartPtr<VyDbFilerController> loader = vyDbIoCreateLoader(stream, audit != nullptr);
  loader->setAuditInfo(audit);
  VyDbDxfLoader* dxf = VyDbDxfLoader::cast(loader.get());
  VyDwgFileController* dwg =
      VyDwgFileController::desc() ? VyDwgFileController::cast(loader.get()) : nullptr;
  if (!dxf && !dwg)
    throw VyError(eUnknownFileType);
  if (dwg)
    dwg->setPassword(password);

  bool partial = false;
  if (dwg && partialLoad && !audit && dwg->supportsPartialLoad()) {
    partial = true;
    dwg->setPartialLoading(true);
    vyDbFirePartialOpenNotice(database);
  } else if (dwg && !audit && vyDwgAtLeast(dwg->fileVersion(), VyDwgRelease::k2004)) {
    const int32_t threads = host->threadCountFor(1);
    if (threads > 1) {
      dwg->setLoadingThreads(threads);
      dwg->setMultiThreaded(true);
      database->setMultiThreadedLoadingMode(1);
    }
  }

  ReadEntryMeter meter(host);
  if (dxf)
    dxf->startDbLoading(database, meter.get());
  else
    dwg->attachDatabase(database, meter.get());
  database->setLoadSaveType(dxf ? 1 : 0);

  int32_t maintenance = 0;
  int32_t version = loader->fileVersion(&maintenance);
  // Header values that older releases keep outside the header come back while the loader is
  // still attached (a recovering loader restores them itself).
  if (dwg && dwg->supportsPartialLoad()) {
    if (VyDbHostAppProgressMeter* m = meter.get()) {
      m->setLimit(int32_t(database->approxNumObjects()));
      m->start(host->formatMessage(eResolvingHeaderRoundTrip));
    }
    vyDbRestoreDwgHeaderRoundTrip(database, version, maintenance);
    if (VyDbHostAppProgressMeter* m = meter.get())
      m->stop();
  }

  if (dxf) {
    // The DXF loader runs its own after-load sequence once every object is there.
    dxf->loadDatabase();
  } else {
    vyDbLoadRecomposeData(database);
    if (!partial) {
      dwg->loadDrawing();
      dwg->endDbLoading();
    }
  }
  if (!partial)
    readEntryAttachLayoutUpdater(database);
  meter.release();

  version = loader->fileVersion(&maintenance);
  if (vyDwgBefore(version, VyDwgRelease::k2007)) {
    const VyCodePageId codePage = database->getDWGCODEPAGE();
    if (!vyIsCodePageSupported(codePage))
      host->warning(host->formatMessage(eCodePageTableMissing, vyCodePageName(codePage)));
  }

  readEntryCheckScaleList(database);

  if (dwg)
    vyDbFinishDwgLoad(database, version, maintenance, dwg->multiThreaded());
  readEntryAuditStep(database, audit);

  if (!partial)
    readEntryDropLoadingData(database);
  readEntryStandardContent(database);
  vyDbApplyWipeoutFrame(database, version);
  vyDbFireInitialDwgFileOpenComplete(database);

  if (partial)
    database->attachFileLoader(loader.get());
}
