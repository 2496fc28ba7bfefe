#pragma once
// The DXF loader: reads a whole DXF file (ASCII or binary, through a DXF file filer) into a
// drawing database. It walks the file section by section, creates every object through the
// runtime class its DXF name maps to, binds it to the id of its handle, lets the object read its
// own groups and places entities into their blocks. Objects that name something not read yet
// push resolvers, run after the last section.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDxfFiler;
class VyDbObject;
class VyDbEntity;
class VyDbBlockTableRecord;
class VyRxClass;
class VyProxyClass;
class VyResBuf;
class VyDbViewportTableRecord;
class VyDbStub;
struct VyDbDxfPendingHeader;

// What the header pre-scan finds: the version ordinal (16 without "$ACADVER"), the "$HANDSEED"
// handle (0 without), where the HEADER section starts (position and item counter; -1 without),
// and whether any item of the file carries a subclass marker (group 100).
struct VyDbDxfScanResult {
  int32_t version = vyDwgNumber(VyDwgRelease::kR12);
  bool versionGiven = false;
  VyDbHandle handSeed;
  int64_t headerPosition = -1;
  int64_t headerCounter = 0;
  bool hasSubclassMarkers = false;
};

class VyDbDxfLoader : public VyDbFilerController {
  VY_RX_DECLARE_MEMBERS(VyDbDxfLoader);

public:
  // Objects read while another is being read (a polyline's vertices, an insert's attributes)
  // nest at most this deep, so that a damaged file cannot nest them without end.
  static constexpr int32_t kMaxSequenceDepth = 64;

  VyDbDxfLoader();
  ~VyDbDxfLoader() override;

  // The filer must be able to seek and report its position (else 63 "Not that kind of class");
  // the loader becomes its controller, empties the resolver stack and resets the progress.
  void setFiler(VyDbDxfFiler* filer);
  VyDbDxfFiler* filer() const { return m_pFiler.get(); }

  // Reads the file into the database bound by startDbLoading. Errors propagate as VyError.
  void loadDatabase();

  // Reads the object whose group 0 is the next item (after seeking to the position when one is
  // given, >= 0); null when it was skipped.
  VySmartPtr<VyDbObject> readObject(int64_t position = -1);

  // Resolvers, run after the last section, the last pushed first.
  void addResolver(DxfLoadResolver* resolver) override;
  void runResolvers();

  // The DXF name map (case-insensitive).
  VyRxClass* classForDxfName(const VyString& name) const;
  VySmartPtr<VyRxObject> createByDxfName(const VyString& name) const;
  void setClassForDxfName(const VyString& name, VyRxClass* cls);
  // Keeps a class record read from the CLASSES section alive for the loader's lifetime.
  void keepProxyClass(VyProxyClass* cls);

  // The id of the object being read (owner of what it references with owner groups).
  VyDbObjectId currentObjectId() const { return m_currentId; }

  // The filer's item counter (line count of an ASCII file; 0 for filers that keep none).
  int64_t itemCounter() const;
  void setItemCounter(int64_t counter);

  // Records skipped because no class could be made for them (unknown DXF names, classes whose
  // objects need proxies that this kit does not make yet).
  uint32_t skippedObjectCount() const { return m_skippedObjects; }
  // Records skipped because the class they need is not available in this build, counted per
  // class name in name order (a host warning per class reports them at the end of the load).
  std::vector<std::pair<VyString, uint32_t>> unavailableClasses() const;
  // Whether the sections were read with the release-12 readers.
  bool readAsRelease12() const { return m_readR12; }

  // ---- Section readers (each starts after the section's name item) ----
  // Walks to the next "SECTION"; its name, or empty at "EOF".
  VyString findNextSection();
  void readSections();
  void readSectionsR12();
  void readTablesSection();
  void readBlocksSection();
  void readEntitiesSection();
  // The block table with model and paper space, made when the file has not given them; their ids.
  void ensureSpaces(VyDbObjectId (&spaceIds)[2]);
  void readObjectsSection();
  // The pre-scan of the HEADER section; the filer is left where it ended.
  VyDbDxfScanResult scanHeaderSection();
  // The object's handle as the version's rules give it; the DXF name of the record tells which
  // group holds it (105 in a dimension style, whose group 5 is a block name in release 12).
  VyDbHandle readObjectHandle(const VyString& dxfName = VyString());

private:
  struct NameLess {
    bool operator()(const VyString& a, const VyString& b) const { return a.iCompare(b) < 0; }
  };
  void buildNameMap();
  void stepProgress();
  void completeTables();
  void appendToBlock(VyDbBlockTableRecord* block, VyDbEntity* entity);
  // The records of a table up to "ENDTAB"; the table's own groups first unless its head is
  // missing from the file.
  VyResult readTableRecords(VyDbObject* table, bool withHead = true);
  // Passes over the rest of a table up to its "ENDTAB" (from its head's groups, or from its first
  // record when the file has no head), counting each record as one whose class is not available
  // when `unavailable` is set.
  void skipTableRecords(bool atRecord, bool unavailable);
  // Passes over a block up to its "ENDBLK" (included), or up to the next "BLOCK" or "ENDSEC".
  void skipBlock();
  // The name (group 2) of the object whose items follow, or empty; the filer stays where it is.
  VyString peekObjectName();
  // Reports a load problem and how it was mended: to the audit information when recovering,
  // else as a host warning.
  void reportRepair(const VyString& subject, const VyString& problem, const VyString& fix);
  // Marks the object of the id as read from this file: its handle can no longer be taken over.
  void noteReadFromFile(const VyDbObjectId& id);
  bool isReadFromFile(const VyDbStub* stub) const;
  // Records that depend on an external reference get the block named before their "|".
  void resolveXrefDependentRecords();
  void reportInvalidObject(const VyString& dxfName, const VyDbObjectId& id, VyDbObject* object);
  VyDbHandle newHandle();
  // The handle, or a new one when another object holds it already (see the definition).
  VyDbHandle freeHandleOrNew(const VyString& dxfName, const VyDbHandle& handle);
  void skipToNextObject();
  // After a skipped POLYLINE: its VERTEX records and the closing SEQEND.
  void skipPolylineSequence();

  VySmartPtr<VyDbDxfFiler> m_pFiler;
  VyDbObjectId m_currentId;
  std::map<VyString, VyRxClass*, NameLess> m_nameMap;
  std::map<VyString, uint32_t, NameLess> m_unavailable;
  std::vector<VySmartPtr<VyProxyClass>> m_proxyClasses;
  std::vector<DxfLoadResolver*> m_resolvers;
  int64_t m_stepSize = 1;
  int64_t m_steps = 0;
  bool m_tablesCompleted = false;
  bool m_readR12 = false;
  // Objects read from this file so far (their stubs): a later record cannot take them over.
  std::unordered_set<const VyDbStub*> m_readFromFile;
  // The section being read or passed over, empty between sections.
  VyString m_openSection;
  uint32_t m_skippedObjects = 0;
  int32_t m_sequenceDepth = 0;
  // Names and view settings of the HEADER section that wait for the tables.
  std::unique_ptr<VyDbDxfPendingHeader> m_pPendingHeader;

  friend class VyDbDxfSequenceGuard;
};

// Runtime class registration of the loader (313 twice, 255 when absent).
void vyDbDxfLoaderRxInit();
void vyDbDxfLoaderRxUninit();

// The runtime class registered under the name, or null (no reference kept for the caller).
VyRxClass* vyFindRxClassByName(const VyString& name);

// Small creation and cast helpers shared by the DXF and release-12 readers.
// A result buffer through its registered class (255 "Not initialized yet" without one).
VySmartPtr<VyResBuf> vyCreateResBuf();
// A rotated dimension (fixed type 21) or proxy entity (fixed type 84) through its registered
// class; without one, an error whose text names the class.
VySmartPtr<VyDbEntity> vyCreateRotatedDimension();
VySmartPtr<VyDbEntity> vyCreateProxyEntity();
// The object as a viewport table record (fixed type 65) or UCS table record (fixed type 63);
// null for another class or none.
VyDbViewportTableRecord* vyCastToViewportTableRecord(VyDbObject* object);
VyDbObject* vyCastToUcsTableRecord(VyDbObject* object);
// Reads and returns the next byte of the stream the filer reads (46 at its end).
uint8_t vyInnerStreamGetByte(VyDbDxfFiler* filer);
