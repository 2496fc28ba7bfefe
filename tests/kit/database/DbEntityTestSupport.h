#pragma once
// Shared helpers of the entity tests: the runtime with the entity class registered, a plain
// entity, a DWG stream of a chosen release and kind, and an in-memory DXF group list.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/filers/VyDwgMemoryStream.h"

class DbEntTestRuntime : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbEntity::rxInit();
  }
  void TearDown() override {
    VyDbEntity::rxUninit();
    DbObjTestRuntime::TearDown();
  }
};

// The plain entity, as every entity kind is before it adds its own data.
class DbEntTestEntity : public VyDbEntity {
public:
  DbEntTestEntity() = default;
  static VySmartPtr<DbEntTestEntity> make() {
    return VySmartPtr<DbEntTestEntity>(new DbEntTestEntity(), kVyRxObjAttach);
  }
  VyDbEntityImpl* rec() const { return entityImpl(); }
};

// A DWG stream that reports a release and a filer kind, as the file streams do.
class DbEntTestStream : public VyDwgMemoryStream {
public:
  DbEntTestStream(int32_t version, VyDbFilerKind kind) : m_version(version), m_kind(kind) {}
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }
  VyDbFilerKind filerType() const override { return m_kind; }
  void addReference() override {}
  void releaseReference() override {}
  void addReference(const VyDbObjectId& id, VyDbReferenceKind kind) override {
    references.push_back({id, kind});
  }
  struct Ref {
    VyDbObjectId id;
    VyDbReferenceKind kind;
  };
  std::vector<Ref> references;

private:
  int32_t m_version;
  VyDbFilerKind m_kind;
};
