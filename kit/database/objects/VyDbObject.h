#pragma once
// The base of every object stored in a drawing database. The interface holds only a pointer to
// its implementation record (VyDbObjectImpl), which it owns. Objects are opened through their ids,
// used through smart pointers and closed when the last opener's reference goes: the release that
// leaves only the stub's reference runs the close hooks and the change notifications.
#include <cstdint>

#include "kit/database/objects/VyDbObjectBlocks.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbOpenMode.h"
#include "kit/runtime/VyGiDrawable.h"

class VyDbObjectImpl;
class VyDbDatabase;
class VyDbHandle;
class VyDbUndoFiler;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbAuditInfo;
class VyDbObjectReactor;
class VyDbIdMapping;
class VyDbIdPair;
class VyGeVector3d;
class VyGeMatrix3d;
class VyString;
template <class T> struct VyObjectsAllocator;
template <class T> struct VyMemoryAllocator;
template <class T, class A> class VyArray;

class VyDbObject : public VyGiDrawable {
public:
  // Registered as "AcDbObject".
  VY_RX_DECLARE_MEMBERS(VyDbObject);
  VY_DB_OBJECT_BLOCK_OPERATORS()

  ~VyDbObject() override;
  VyDbObject(const VyDbObject&) = delete;
  VyDbObject& operator=(const VyDbObject&) = delete;

  // Lifetime. The count lives in the implementation record.
  void addReference() override;
  void releaseReference() override;
  uint32_t referenceCount() const override;

  // The drawable's bookkeeping.
  bool isPersistent() const override;
  VyDbStub* persistentId() const override;
  // Both require the object open for read.
  void attachCacheNode(VyGsCache* node) override;
  VyGsCache* cacheNode() const override;
  void setGsNode(VyGsCache* node) { attachCacheNode(node); }
  VyGsCache* gsNode() const { return cacheNode(); }
  VyDbObjectId drawableId() const;

  // Guards. Read: 61 "Not opened for read"; write: 62 "Not opened for write"; notify: 12.
  VyDbObjectImpl* checkReadable() const;
  void assertReadEnabled() const { checkReadable(); }
  void assertWriteEnabled() const;
  void checkNotifyEnabled() const;
  // The write guard: 62 unless open for write; on the first change within an undo step it records
  // the undo state (writeUndo), marks the object modified and tells the database.
  void checkWritable(bool writeUndo = true, bool recordModification = true);

  // Queries (read required unless said).
  VyDbObjectId objectId() const;
  void requireObjectId(VyDbObjectId& id) const { id = objectId(); }
  VyDbDatabase* requireDatabase() const;
  // No open test: the database the object belongs to, or null.
  VyDbDatabase* database() const;
  VyDbObjectId getOwnerId() const;
  VyDbObjectId ownerId() const { return getOwnerId(); }
  bool isDatabaseResident() const;
  bool isErased() const;
  bool isEraseStatusToggled() const;
  VyDbObjectId getExtensionDictionaryId() const;
  VyDbObjectId extensionDictionary() const { return getExtensionDictionaryId(); }
  VyDbHandle handle() const;

  // ---- Fields ----
  // The "ACAD_FIELD" entry of the extension dictionary; null when absent. Read required.
  VyDbObjectId fieldDictionaryId() const;
  // The field dictionary opened in the mode; null when absent, not opened or not a dictionary.
  VySmartPtr<class VyDbDictionary> fieldDictionary(VyDbOpenMode mode) const;
  // The field stored under the key in the field dictionary, opened in the mode; null when
  // absent. An object outside a database looks in its in-memory extension dictionary.
  VySmartPtr<VyDbObject> getField(const VyString& key, VyDbOpenMode mode = kVyDbForRead) const;
  bool hasFields() const;
  // Once an object made outside a database is resident: the fields of its in-memory extension
  // dictionary move to a new "ACAD_FIELD" dictionary of its resident extension dictionary, and
  // the in-memory dictionary is released. 122 "No Database" (nothing changed) without id.
  void adoptInMemoryFields();
  // Attaches the field under the property name: the field joins the object's database when it
  // is resident, is stored in the "ACAD_FIELD" dictionary (made when missing) and listed in the
  // drawing's field list ("ACAD_FIELDLIST", made when missing); answers the field's id. An object
  // outside a database keeps the field dictionary in its in-memory extension dictionary, which
  // needs a field that belongs to a database (122 "No Database" otherwise). 61 / 62 unless open
  // for write; a null field: 5 "Invalid input"; a non-dictionary entry: 63.
  virtual VyDbObjectId setField(const VyString& propertyName, VyDbObject* field);
  // Detaches the field from the field dictionary (dropping the dictionary when it empties) and
  // from the field list. A null id answers 5 "Invalid input" and changes nothing; else 0.
  virtual VyResult removeField(const VyDbObjectId& fieldId);
  // Under the write guard, the field stored under the name goes through removeField (an absent
  // one: a null id, so 5).
  VyResult removeFieldByName(const VyString& propertyName);
  VyResult removeField(const VyString& propertyName) { return removeFieldByName(propertyName); }

  // Flag queries (no open test).
  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  bool isNotifyEnabled() const;
  bool isNotifying() const;
  bool isUndoing() const;
  bool isNewObject() const;
  bool isModified() const;
  bool isModifiedXData() const;
  bool isModifiedGraphics() const;
  bool isAProxy() const;
  bool isObjectIdsInFlux() const;
  bool hasSaveVersionOverride() const;
  // The opener holding the last reference besides the stub's is about to close the object.
  bool isReallyClosing() const;
  VyDbOpenMode openMode() const;

  // Setters and actions.
  // Write guard, then the owner goes to the stub; 138 "Object not in Database" without id.
  virtual void setOwnerId(const VyDbObjectId& owner);
  void setObjectIdsInFlux();
  void setHasSaveVersionOverride(bool on);
  void suppressUndoRecording(bool suppress);
  int32_t undoSuppressionCount() const;
  // 62 / 61 unless open for write; null outside a database or while undo is suppressed.
  VyDbUndoFiler* undoFiler();
  // Replays a partial-undo record that this object wrote (the record's class tag says which class
  // understands it); each class takes its own tags and passes the others down. The records of the
  // object base itself are not built yet: its tag answers 3 "Not implemented yet", any other tag
  // 63 "Not that kind of class".
  virtual VyResult applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag);
  // Makes the object writable in place (its count unchanged); nothing when it is already open for
  // write, has no id, or the write open is refused.
  void promoteToWrite();
  // Ends a write (or read) session: close hook, change notifications, undo data.
  void downgradeToRead();
  // Erases or unerases; answers the result code (122 "No Database" without id).
  VyResult setErased(bool erasing = true);
  VyResult erase(bool erasing = true) { return setErased(erasing); }

  // A shared copy of the ids of the persistent reactors (read required).
  void persistentReactors(VyArray<VyDbObjectId, VyObjectsAllocator<VyDbObjectId>>& out) const;
  // When enabled, the clone's owner becomes the owner's id, or the id of the clone's database
  // object when there is no owner.
  static void setOwnerForClone(bool enable, VyDbObject* clone, const VyDbObject* owner);
  // The owner step of a clone: a primary clone, or one with an owner, gets an owner (the owner's
  // id, else the clone's database object).
  static void setOwnerForClone(const VyDbObject* owner, VyDbObject* clone, bool isPrimary);

  // ---- Copying and cloning ----
  // A new object of this object's class with this object's state (no id, no reactors).
  VySmartPtr<VyRxObject> clone() const override;
  // Copies the state of another object of exactly this class (20 not a database object,
  // 39 another class, 40 another database); this object keeps its persistent reactors.
  void copyFrom(const VyRxObject* other) override;
  // Public cloning into the owner's clone (none: the clone's database object when primary).
  // Both require this object open (61) and end in the object's own operation; null when nothing
  // was cloned.
  VySmartPtr<VyDbObject> deepClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                   bool isPrimary = true) const;
  VySmartPtr<VyDbObject> wblockClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                     bool isPrimary = true) const;
  // Places this clone into its owner, which must be a dictionary (187).
  virtual void attachCloneToOwner(VyDbIdPair& idPair, VyDbObject* ownerObject,
                                  VyDbIdMapping& idMap);
  // Hands this object's id (and every reference to it) over to an object without id.
  void transferIdentityTo(VyDbObject* newObject, bool handOverXData,
                          bool handOverExtensionDictionary);
  // Exchanges ids with another object of the same database.
  void exchangeIdWith(const VyDbObjectId& otherId, bool exchangeXData,
                      bool exchangeExtensionDictionary);
  // Throws VyError_WithId 123 "XData size exceeded" for the id.
  [[noreturn]] static void throwXDataSizeExceeded(const VyDbObjectId& id);

  // The class under which the object is written.
  VyRxClass* saveAsClass() const;
  // Runs the after-load step once per stub (stub bit 0x800), with the save type of the load
  // (0 DWG, 1 DXF), the version of the file read and the database's audit information.
  void restoreAfterOlderLoadOnce(int32_t saveType, int32_t version, VyDbAuditInfo* audit = nullptr);

  // ---- Persistence of the common part ----
  // Readers require write access and run the write guard (62); writers require read access (61).
  // Derived classes call the base part first from their overrides.
  virtual VyResult readDwgFields(VyDbDwgFiler* filer);
  virtual void writeDwgFields(VyDbDwgFiler* filer) const;
  virtual VyResult readDxfFields(VyDbDxfFiler* filer);
  virtual void writeDxfFields(VyDbDxfFiler* filer) const;
  // The R12 DXF forms: the base answers 4 "Not applicable" and writes nothing.
  virtual VyResult readDxfFieldsR12(VyDbDxfFiler* filer);
  virtual void writeDxfFieldsR12(VyDbDxfFiler* filer) const;
  // Whole object: the fields through the virtual operations, then the extended data.
  VyResult readDwg(VyDbDwgFiler* filer);
  void writeDwg(VyDbDwgFiler* filer) const;
  virtual VyResult dxfIn(VyDbDxfFiler* filer);
  void dxfOut(VyDbDxfFiler* filer) const;
  // Checks (and, when the audit fixes, repairs) the object: the checks of the implementation
  // record (VyDbObjectImpl::auditObject: the extended data, then each derived record's own).
  // Fixing makes the object writable (an object open for read is raised to write in place) with
  // undo and modification recording, and an audit that found nothing leaves it unmodified.
  // Reporting only requires open for read (61). Classes that override call the base first.
  virtual void audit(VyDbAuditInfo* audit);
  // Value checks for the audits of derived classes.
  static bool isValidScaleVector(const VyGeVector3d& v);
  static bool normalizeAngle(double& angle);

  // ---- Extended data ----
  // The encoded items of the application's group (names compare without regard to case); false
  // when the object has no such group. Read required.
  bool xDataGroup(const VyString& appName,
                  VyArray<uint8_t, VyMemoryAllocator<uint8_t>>& items) const;
  bool hasXData(const VyString& appName) const;
  // The application names in buffer order. Read required.
  void xDataApplications(VyArray<VyString, VyObjectsAllocator<VyString>>& names) const;
  // Replaces (or appends) the application's group with the items, which are checked first
  // (67 or 28, nothing changed); empty items remove the group. A group of 16,384 bytes or more is
  // refused with a warning and removed. 62 unless open for write.
  void setXDataGroup(const VyString& appName,
                     const VyArray<uint8_t, VyMemoryAllocator<uint8_t>>& items);
  // Removes all extended data. 62 unless open for write.
  void clearXData();
  // Transforms the geometric items (1011, 1012, 1013, 1041, 1042).
  void transformXData(const VyGeMatrix3d& matrix);
  // Whether a group of that size may be kept while reading a stream (below 32,768 bytes).
  static bool checkXDataSize(uint32_t size);

  // ---- Reactors ----
  void addPersistentReactor(const VyDbObjectId& id);
  void removePersistentReactor(const VyDbObjectId& id);
  bool hasPersistentReactor(const VyDbObjectId& id) const;
  // Transient reactors: the list holds a reference. Open required (any mode).
  void addReactor(VyDbObjectReactor* reactor) const;
  void removeReactor(VyDbObjectReactor* reactor) const;
  void
  transientReactors(VyArray<VyDbObjectReactor*, VyObjectsAllocator<VyDbObjectReactor*>>& out) const;
  // Event fan-outs to the transient reactors and then the persistent ones.
  void fireCopied(const VyDbObject* newObject) const;
  void fireErased(bool erasing) const;
  void fireGoodbye() const;
  void fireOpenedForModify() const;
  void fireModified() const;
  void fireModifiedGraphics() const;
  void fireModifyUndone() const;
  void fireModifiedXData() const;
  void fireUnappended() const;
  void fireReappended() const;
  void fireObjectClosed(const VyDbObjectId& id) const;

  // The close-time notification dispatch; an object that was open for write runs it at close.
  virtual void notifyChanges();
  // Called on the owner when a sub-object it owns is modified.
  virtual void subObjectModified(const VyDbObject* subObject);

  // Hooks through which an object that is a persistent reactor of another receives that object's
  // events. All do nothing in the base.
  virtual void copied(const VyDbObject* object, const VyDbObject* newObject);
  virtual void erased(const VyDbObject* object, bool erasing);
  virtual void goodbye(const VyDbObject* object);
  virtual void openedForModify(const VyDbObject* object);
  virtual void modified(const VyDbObject* object);
  virtual void subObjModified(const VyDbObject* object, const VyDbObject* subObject);
  virtual void modifyUndone(const VyDbObject* object);
  virtual void modifiedXData(const VyDbObject* object);
  virtual void unappended(const VyDbObject* object);
  virtual void reappended(const VyDbObject* object);
  virtual void objectClosed(const VyDbObjectId& objectId);
  virtual void modifiedGraphics(const VyDbObject* object);

  VyDbObjectImpl* impl() const { return m_pImpl; }

protected:
  // A new object: open for write, new and modified, count 1, no id. The object owns the record.
  VyDbObject();
  explicit VyDbObject(VyDbObjectImpl* impl);

  // The object's own hooks. Each answers a result code; non-zero refuses.
  virtual VyResult subOpen(VyDbOpenMode mode);
  virtual void subClose();
  virtual VyResult subErase(bool erasing);
  // The object's own cloning; null when the map already holds a clone of it.
  virtual VySmartPtr<VyDbObject> subDeepClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                              bool isPrimary) const;
  virtual VySmartPtr<VyDbObject> subWblockClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                                bool isPrimary) const;
  // Class hooks of the identity operations (nothing in the base).
  virtual void subHandOverTo(VyDbObject* newObject);
  virtual void subSwapIdWith(const VyDbObjectId& otherId, bool exchangeXData,
                             bool exchangeExtensionDictionary);

  // The drawable's protected hooks.
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  void viewportDrawHook(VyGiViewportDraw* viewportDraw) const override;

private:
  friend VyResult vyDbOpenStubObject(VyDbStub*, VySmartPtr<VyDbObject>&, VyDbOpenMode, bool,
                                     VyDbOpenMode*);
  friend class VyDbDatabase;
  friend class VyDbObjectOverrule;

  bool isDatabaseObjectItself() const;
  // The first applicable object overrule takes these calls (never for the database's own
  // object); without one they go to the object's own hooks.
  VyResult runOpenHook(VyDbOpenMode mode);
  void runCloseHook();
  VyResult runEraseHook(bool erasing);
  // The last reference goes: goodbye to the transient reactors, then deletion.
  void destroyOnLastRelease();
  // The release that leaves only the stub's reference: close processing and the closing reset.
  void closeOnRelease();
  void releaseUnlocked();

  VyDbObjectImpl* m_pImpl;
};

// Diagnostic texts.
// The handle in hexadecimal, or "(0)" for a null id.
VyString vyDbIdToHandleText(const VyDbObjectId& id);
// The class name and handle text ("Null" for no object).
VyString vyDbObjectDescription(const VyDbObject* object);
// The handle text, "_" and the text.
VyString vyDbIdKeyText(const VyDbObjectId& id, const VyString& text);
// "%ls_%d".
VyString vyDbNumberedName(const VyString& text, int32_t n);
