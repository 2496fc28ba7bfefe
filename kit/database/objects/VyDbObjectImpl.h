#pragma once
// The implementation record behind every database object: reference count, identity, open state,
// reactors, extension dictionary and extended data. Derived objects derive their records from it.
#include <atomic>
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectBlocks.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbObject;
class VyDbDatabase;
class VyDbObjectReactor;
class VyGsCache;
class VyRxClass;
class VyDbDxfFiler;
class VyDbDwgFiler;
class VyDbXDataBuffer;
class VyDbAuditInfo;
class VyDbObjectContextDataManager;
class VyDbObjectContextData;
class VyDbDictionary;
class VyDbHostAppServices;
class VyEntityContainer;

class VyDbObjectImpl {
public:
  // Flag word bits.
  enum Flag : uint32_t {
    kIsAProxy = 0x00000001,
    kIdsInFlux = 0x00000002,
    kBit8 = 0x00000008,
    // The object carries an extra binary data section (files of version 30 and later).
    kHasBinaryData = 0x00000020,
    kSaveVersionOverride = 0x00000040,
    kModifiedGraphics = 0x00000080,
    kModifiedXData = 0x00000100,
    kNewObject = 0x00000200,
    kNotifyEnabled = 0x00000400,
    kNotifying = 0x00000800,
    kReadEnabled = 0x00001000,
    kUndoing = 0x00002000,
    kWriteEnabled = 0x00004000,
    kErasedAtOpen = 0x00008000,
    kModificationRecorded = 0x00010000,
    kModified = 0x00020000,
    kEraseNotifyPending = 0x00040000,
    kCloseResetMask = 0x0007FF80,
    kEraseForGoodKeepMask = 0xFFFA5208u,
    kNewObjectFlags = 0x00025208
  };

  VyDbObjectImpl() = default;
  virtual ~VyDbObjectImpl();
  VyDbObjectImpl(const VyDbObjectImpl&) = delete;
  VyDbObjectImpl& operator=(const VyDbObjectImpl&) = delete;
  VY_DB_OBJECT_BLOCK_OPERATORS()

  static VyDbObjectImpl* getImpl(const VyDbObject* object);

  // The open mode read from the flag word.
  VyDbOpenMode openMode() const {
    if (m_flags & kWriteEnabled)
      return kVyDbForWrite;
    if (m_flags & kReadEnabled)
      return kVyDbForRead;
    if (m_flags & kNotifyEnabled)
      return kVyDbForNotify;
    return kVyDbNotOpen;
  }
  // Adds the bits of a mode; kVyDbNotOpen is the closing reset.
  void setOpenMode(VyDbOpenMode mode);

  void setModified(bool on) {
    if (on)
      m_flags |= kModified;
    else
      m_flags &= ~(kModified | kModifiedXData);
  }
  bool isModified() const { return (m_flags & (kModified | kModifiedGraphics)) != 0; }

  // Whether erasing without undo may end the object's life at once.
  virtual bool canEraseForGood() const { return true; }
  // The list of entities the object owns (block records, block references, old-style polylines),
  // or null for objects that own none.
  virtual VyEntityContainer* entityContainer() { return nullptr; }
  // The checks of an audit, run by VyDbObject::audit after its open-state step (object = the
  // object this record belongs to). The base checks the extended data; derived records call it
  // first and then check their own data, counting what they find in the audit information.
  virtual void auditObject(VyDbObject* object, VyDbAuditInfo* audit);
  // ---- Steps around saves and loads (every version; each class decides what to do) ----
  // saveType: 0 DWG, 1 DXF, 2 binary DXF; version: the DWG version number (16 .. 33).
  virtual void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version);
  // The after-load step as restoreAfterOlderLoadOnce calls it; the base drops the audit
  // information and calls restoreAfterOlderLoad.
  virtual void restoreAfterOlderLoadAudited(VyDbObject* object, int32_t saveType, int32_t version,
                                            VyDbAuditInfo* audit);
  virtual void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version);
  // What the object becomes in the target version of a save: a replacement object, or the id of
  // an object that stands in for it (out), and whether extended data goes along. The base offers
  // none (null result, null id).
  virtual VySmartPtr<VyDbObject> replacementForOlderVersion(const VyDbObject* object,
                                                            int32_t saveType, int32_t version,
                                                            VyDbObjectId& replacementId,
                                                            bool& handOverXData);

  // ---- Extension dictionary ----
  // Creates the extension dictionary, or brings an erased one back (unerased and emptied, same
  // id). Without id: 122 "No Database"; creating one needs the object open for write (62). The
  // modified flags keep their values. A valid, live dictionary is left as it is.
  void ensureExtensionDictionary();
  // Opens the extension dictionary for read (out is null when there is none or it is not a
  // dictionary; the result says why). When its owner is not this object, the owner is set to this
  // object and the repair is reported: through the audit information when given, else as the
  // host's warning 187 "Invalid owner Object".
  VyResult openExtensionDictionaryFixingOwner(VySmartPtr<VyDbDictionary>& out,
                                              VyDbAuditInfo* audit);
  // Sets or clears the erased bit (0x2) of the object's id stub; nothing without id.
  void setStubErasedBit(bool erased);

  // ---- Object contexts (annotative objects) ----
  // The per-object store of context data; none in the base.
  virtual VyDbObjectContextDataManager* contextDataManager() const { return nullptr; }
  // Told when the default context data changed (nothing in the base).
  virtual void defaultContextDataChanged(VyDbObject* object, VyDbObjectContextData* newDefault,
                                         VyDbObjectContextData* previousDefault);
  // The annotative decomposition step (nothing in the base).
  virtual void annotativeDecomposition(VyDbObject* object, bool on);
  // Whether the object's own "AcadAnnotative" (else "AcadAnnotativeDecomposition") extended data
  // marks it annotative.
  bool isAnnotativeByXData(const VyDbObject* object) const;
  // The class under which the object is written.
  virtual VyRxClass* saveAsClass(VyRxClass* ownClass) const { return ownClass; }
  // Called when an object this one owns was modified (nothing in the base).
  virtual void subObjectModified(VyDbObject* object, const VyDbObject* subObject);
  // Extended data in the stored forms (object = the object this record belongs to).
  void writeXDataDwg(const VyDbObject* object, VyDbDwgFiler* filer) const;
  // Reads into a new buffer and replaces the old one only when every group was read and its
  // items checked: damaged data throws and leaves the extended data as it was.
  void readXDataDwg(VyDbObject* object, VyDbDwgFiler* filer);
  void writeXDataDxf(const VyDbObject* object, VyDbDxfFiler* filer) const;
  void readXDataDxf(VyDbObject* object, VyDbDxfFiler* filer, bool replace);
  // A DXF group of the common part that it does not know; the base ignores it.
  virtual VyResult handleUnknownDxfGroup(VyDbDxfFiler* filer, int32_t groupCode, int32_t extra);

  std::atomic<int32_t> m_nRefCount{1};
  uint64_t m_nOpaque = 0;
  uint64_t m_nAccounting = 0;
  VyDbObjectId m_id;
  VyDbDatabase* m_pDatabase = nullptr;
  int32_t m_nTransactionStep = -1;
  int32_t m_nUndoStep = -1;
  std::atomic<int32_t> m_nUndoSuppress{0};
  uint32_t m_flags = kNewObjectFlags;
  VyDbObjectId m_extDictId;
  // An object outside a database keeps its extension dictionary object here (one reference).
  VyDbObject* m_pInMemoryExtDict = nullptr;
  VyArray<VyDbObjectId> m_persistentReactors;
  VyArray<VyDbObjectReactor*> m_transientReactors;
  // The extended data; null when the object has none.
  VyDbXDataBuffer* m_pXData = nullptr;
  VyGsCache* m_pGsNode = nullptr;
};
