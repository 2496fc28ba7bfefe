#pragma once
// Helpers of the object filing, extended data and reactor tests: a DWG stream that files ids as
// handle references (as the file streams do) with a chosen filer kind and version, the DXF
// recorder, and a plain resident object.
#include <vector>

#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/filers/VyDwgStream.h"

class DbFilingTestStreamBase : public VyDwgStream {
public:
  VyDbFilerKind m_kind = kVyDbFileFiler;
  int32_t m_version = 33;
  VyDbDatabase* m_db = nullptr;

  VyDbFilerKind filerType() const override { return m_kind; }
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }
  VyDbDatabase* database() const override { return m_db; }

  void writeSoftPointerId(const VyDbObjectId& id) override { writeRef(4, id); }
  void writeHardPointerId(const VyDbObjectId& id) override { writeRef(5, id); }
  void writeSoftOwnershipId(const VyDbObjectId& id) override { writeRef(2, id); }
  void writeHardOwnershipId(const VyDbObjectId& id) override { writeRef(3, id); }
  VyDbObjectId readSoftPointerId() override { return readRef(); }
  VyDbObjectId readHardPointerId() override { return readRef(); }
  VyDbObjectId readSoftOwnershipId() override { return readRef(); }
  VyDbObjectId readHardOwnershipId() override { return readRef(); }

  // Collected references of the reference-tracking kinds.
  bool m_bTracks = false;
  std::vector<VyDbObjectId> m_refs;
  bool tracksReferences() const override { return m_bTracks; }
  void addReference(const VyDbObjectId& id, VyDbReferenceKind) override { m_refs.push_back(id); }
  using VyDwgStream::addReference;

private:
  void writeRef(int32_t code, const VyDbObjectId& id) {
    writeHandleReference(code, id.isNull() ? VyDbHandle() : id.getHandleRef());
  }
  VyDbObjectId readRef() {
    VyDbHandle h = readHandleReference();
    return h.isNull() || !m_db ? VyDbObjectId() : m_db->idForHandle(h, true);
  }
};
using DbFilingTestStream = VyStaticRxObject<DbFilingTestStreamBase>;

// A resident object of the test: registered in the database and left closed (only the stub
// holds it).
inline VyDbObjectId dbFilingAddObject(VyDbDatabase* db, VyDbObject* object) {
  VySmartPtr<VyDbObject> hold(object, kVyRxObjAttach);
  return db->registerObject(object);
}

class DbFilingPlainObject : public VyDbObject {
public:
  DbFilingPlainObject() = default;
};

inline VyDbObjectId dbFilingAddPlain(VyDbDatabase* db) {
  return dbFilingAddObject(db, new DbFilingPlainObject());
}
