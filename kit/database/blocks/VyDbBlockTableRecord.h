#pragma once
// A block definition: a named record of the block table that owns an ordered list of entities,
// a base point, a block begin and a block end entity, and the bookkeeping that block references,
// layouts and external references need. Model space ("*Model_Space"), every layout's paper space
// ("*Paper_Space", followed by a number for further layouts) and anonymous blocks ("*U12") are
// block records too.
//
// A block record keeps two names: the full name (getName, DXF group 2) and the key name of the
// symbol table record part, under which the block table keys it ("*U" for "*U12", "*Paper_Space"
// for "*Paper_Space3").
//
// The draw-order cache of the block and the cached iterators are rebuilt lazily while reading:
// a block record is used from one thread at a time.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbBlockTableRecordImpl;
class VyDbBlockTable;
class VyDbBlockBegin;
class VyDbBlockEnd;
class VyDbBlockChangeRecord;
class VyDbDatabase;
class VyDbEntity;
class VyDbObjectIterator;
class VyDbSortentsTable;
class VyEntityContainer;
class VyGeExtents3d;

class VyDbBlockTableRecord : public VyDbSymbolTableRecord {
public:
  // Registered as "AcDbBlockTableRecord" (DXF name "BLOCK_RECORD", fixed type 49).
  VY_RX_DECLARE_MEMBERS(VyDbBlockTableRecord);

  // Scaling that references to the block may use.
  enum BlockScaling : uint8_t { kAny = 0, kUniform = 1 };

  // Bits of the record flags (the flag byte shared with the symbol table record part).
  enum RecordFlag : uint8_t {
    kAnonymous = 0x01,
    kHasAttributeDefinitions = 0x02,
    kFromExternalReference = 0x04,
    kFromOverlayReference = 0x08,
    kDependent = 0x10,
    kResolved = 0x20,
    kReferenced = 0x40
  };

  // Bits of the block flags.
  enum BlockFlag : uint16_t {
    kLoaderManaged = 0x0001,     // managed by the external-reference loader
    kUnloaded = 0x0002,          // unloaded external reference
    kFileNotFound = 0x0004,      // external reference file not found
    kNameNotNormalised = 0x0008, // the name is not normalised yet (numbered-name flag)
    kReferencesChanged = 0x0010, // the block reference list changed
    kBeingDrawn = 0x0020,        // recursion guard of drawing
    kComputingExtents = 0x0040,  // recursion guard of extents
    kClearedOnRead = 0x0080,     // cleared on every read
    kEntityListChanged = 0x0100  // entity list changed since the draw order was synchronised
  };

  // External-reference states answered by xrefStatus.
  enum XrefStatus : int32_t {
    kXrfNotAnXref = 0,
    kXrfResolved = 1,
    kXrfUnloaded = 2,
    kXrfUnreferenced = 3,
    kXrfFileNotFound = 4,
    kXrfUnresolved = 5
  };

  // A new record without name: open for write, not resident; the name is not yet normalised.
  VyDbBlockTableRecord();
  ~VyDbBlockTableRecord() override;

  // A new record through the registered class (fixed type 49), holding one reference; 255 "Not
  // initialized yet" while the class is not registered.
  static VySmartPtr<VyDbBlockTableRecord> createNew();

  // ---- Names ----
  // The full name (61 unless open for read).
  VyString getName() const override;
  // 62 unless open for write; 106 "Empty Record name"; 64 "Invalid Block name" for a "*" name
  // longer than two characters (unless the database lifts name checks); the duplicate-record-name
  // error (104) when the table already holds the name. A name equal to the key name does nothing.
  void setName(const VyString& name) override;
  // The key name (the stem: "*U" for "*U12"); 61 unless open for read.
  VyString keyName() const;
  VyString nameStem() const { return keyName(); }
  // Sets the name read from a file of the DWG version: 106 for an empty name unless the database
  // allows empty names (then ","); the key becomes the normalised name, the full name the name as
  // read; the numbered-name flag (block flag kNameNotNormalised) is set when normalising fails.
  void setNameForVersion(const VyString& name, int32_t version);
  // Sets the full name and the key name without any check (readers and repairs).
  void setNameAndKeyRaw(const VyString& fullName, const VyString& keyName);
  // For a record whose key starts with "*" and whose numbered-name flag is set, the full name
  // becomes the key followed by the position (decimal).
  void setListPosition(int32_t position);
  // Whether the name still waits for its number (block flag kNameNotNormalised).
  bool hasNumberedName() const;
  // The fix-up after a file is loaded: a dynamic block that an older release kept as an
  // anonymous "*U" block takes its true name back from its "AcDbDynamicBlockTrueName" (else
  // "AcDbDynamicBlockTrueName2") extended data, and so stops being anonymous, when the block table
  // holds no record of that name yet (names compared without regard to case). True when the name
  // was taken back. 62 unless open for write.
  bool restoreDynamicBlockName();

  // ---- Properties (getters 61 unless open for read, setters 62 unless open for write) ----
  VyGePoint3d origin() const;
  void setOrigin(const VyGePoint3d& origin);
  VyString comments() const;
  void setComments(const VyString& comments);
  // The external-reference path as stored (backslashes and drive letters kept); setting a
  // different path clears the file-not-found bit.
  VyString pathName() const;
  void setPathName(const VyString& path);
  bool isUnloaded() const;
  void setIsUnloaded(bool unloaded);
  VyDbObjectId layoutId() const;
  void setLayoutId(const VyDbObjectId& layoutId);
  // Insert units (0 unitless).
  int16_t units() const;
  void setUnits(int16_t units);
  BlockScaling blockScaling() const;
  void setBlockScaling(BlockScaling scaling);
  bool explodable() const;
  void setExplodable(bool explodable);

  bool isAnonymous() const;
  bool hasAttributeDefinitions() const;
  bool isFromExternalReference() const;
  bool isFromOverlayReference() const;
  // Setters of the record flag bits (62 unless open for write).
  void setIsAnonymous(bool on);
  void setHasAttributeDefinitions(bool on);
  void setIsFromExternalReference(bool on);
  void setIsFromOverlayReference(bool on);
  void setIsDependent(bool on);
  void setIsResolved(bool on);
  void setIsReferenced(bool on);
  bool isReferenced() const;
  // True when the layout id is set.
  bool isLayout() const;

  // Preview (thumbnail) image bytes.
  bool hasPreviewIcon() const;
  void getPreviewIcon(VyArray<uint8_t>& bytes) const;
  void setPreviewIcon(const VyArray<uint8_t>& bytes);

  // The block flags word (read without an open test, for the block's own helpers and loaders).
  uint16_t blockFlags() const;
  void setBlockFlags(uint16_t flags);

  // ---- Entities ----
  // Appends the entity (records undo, sets the has-attribute-definitions flag for an attribute
  // definition); answers its id (null while the record is outside a database).
  VyDbObjectId appendEntity(VyDbEntity* entity);
  VyDbObjectId appendVyDbEntity(VyDbEntity* entity) { return appendEntity(entity); }
  // The list-order iterator, started (61 unless open for read).
  VySmartPtr<VyDbObjectIterator> newIterator(bool atBeginning = true, bool skipErased = true) const;
  // A started iterator, in draw order when asked and the block has a draw-order table.
  VySmartPtr<VyDbObjectIterator> createIteratorInDrawOrder(bool atBeginning = true,
                                                           bool skipErased = true,
                                                           bool inDrawOrder = true) const;
  VySmartPtr<VyDbObjectIterator> createIterator(bool atBeginning = true,
                                                bool skipErased = true) const {
    return newIterator(atBeginning, skipErased);
  }
  // The entity list (the block's container). Not counted: lives as long as the record.
  VyEntityContainer* entityContainer() const;
  // Moves the entities into this block: 74, 101, 62, 122, 40, 25 or 131, nothing moved on error.
  VyResult assumeOwnershipOf(const VyArray<VyDbObjectId>& entitiesToMove);

  // ---- Draw order ----
  // The "ACAD_SORTENTS" table of the extension dictionary (opened for write); created when asked
  // (255 when its class is not registered); null when there is none.
  VySmartPtr<VyDbSortentsTable> sortentsTable(bool createIfMissing = false);
  // Brings the table (or, without one, the block's table when it has one) up to date with the
  // entity list and drops its working order.
  void syncDrawOrder(VyDbSortentsTable* table = nullptr);

  // ---- Block begin and end ----
  VyDbObjectId blockBeginId() const;
  VyDbObjectId blockEndId() const;
  void setBlockBeginId(const VyDbObjectId& id);
  void setBlockEndId(const VyDbObjectId& id);
  // Opens the entity in the mode, creating a missing one when the record has a database; null
  // without database.
  VySmartPtr<VyDbBlockBegin> openBlockBegin(VyDbOpenMode mode);
  VySmartPtr<VyDbBlockEnd> openBlockEnd(VyDbOpenMode mode);

  // ---- Block references ----
  // The ids of the references (direct only: this block's list; otherwise transitively through the
  // blocks that own them); erased and null entries are left out. With force validity the record
  // needs a database (122).
  void getBlockReferenceIds(VyArray<VyDbObjectId>& ids, bool directOnly = true,
                            bool forceValidity = false);
  bool hasReferences();
  bool addBlockReferenceId(const VyDbObjectId& id);
  bool removeBlockReferenceId(const VyDbObjectId& id);
  // Used by block references: an erased block drops the reference, a live one lists it once.
  void updateFromReference(const VyDbObjectId& referenceId);
  // The raw list (null entries included).
  const VyArray<VyDbObjectId>& blockReferenceList() const;
  // Empties the list without undo.
  void clearBlockReferenceIds();
  // The second reference list (no undo).
  const VyArray<VyDbObjectId>& secondReferenceList() const;
  void appendSecondReferenceId(const VyDbObjectId& id);
  void removeSecondReferenceId(const VyDbObjectId& id);
  void clearSecondReferenceIds();
  void copySecondReferenceIdsFrom(const VyDbBlockTableRecord* other);

  // ---- External references ----
  // The attached database (not counted for the caller); null when none.
  VyDbDatabase* xrefDatabase() const;
  void setXrefDatabase(VyDbDatabase* database);
  XrefStatus xrefStatus();

  // ---- Indexes ----
  // The block's change record for its indexes (owned by the record); null when none.
  VyDbBlockChangeRecord* blockChangeRecord() const;
  // Takes ownership; the previous record is deleted.
  void setBlockChangeRecord(VyDbBlockChangeRecord* record);

  // ---- Drawing and extents ----
  // 35 "Invalid extents" while the extents are being computed already.
  VyResult geomExtents(VyGeExtents3d& extents) const override;
  VyResult getGeomExtents(VyGeExtents3d& extents) const { return geomExtents(extents); }

  // ---- Filing and checks ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  void audit(VyDbAuditInfo* audit) override;
  // Copies the record part and refills the list with clones of the other's entities.
  void copyFrom(const VyRxObject* other) override;

  VyDbBlockTableRecordImpl* blockImpl() const;

protected:
  explicit VyDbBlockTableRecord(VyDbBlockTableRecordImpl* impl);

  VyResult subErase(bool erasing) override;
  void subClose() override;
  VySmartPtr<VyDbObject> subWblockClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                        bool isPrimary) const override;
  void subSwapIdWith(const VyDbObjectId& otherId, bool exchangeXData,
                     bool exchangeExtensionDictionary) override;

  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  void viewportDrawHook(VyGiViewportDraw* viewportDraw) const override;
};

// The protocol extension class "VyDbLayoutPaperPE" (no constructor); its operations come with the
// layouts.
class VyDbLayoutPaperPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbLayoutPaperPE);
};

// Normalising a block name read from a file of the DWG version: the key name the table uses.
// False only for a "*" name that matched no known form in a version above 16.
bool vyDbNormalizeBlockName(const VyString& name, int32_t version, VyString& keyName,
                            VyString& fullName);
