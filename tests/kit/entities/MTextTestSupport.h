#pragma once
// Shared helpers of the multiline text tests: a database with the symbol tables and a text style,
// the multiline text and context-data classes registered, DWG streams and DXF recorders.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/kit/database/DbFilerTestSupport.h"
#include "tests/kit/database/DbSymbolUtilTestSupport.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextImpl.h"
#include "kit/entities/text/VyDbMTextObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextData.h"

class MTextTestFixture : public DbSvcFixture {
protected:
  void SetUp() override {
    DbSvcFixture::SetUp();
    // Each record once: a second registration would fail with 313.
    if (!VyDbObjectContextData::desc()) {
      VyDbObjectContextData::rxInit();
      m_bCtxBase = true;
    }
    if (!VyDbAnnotScaleObjectContextData::desc()) {
      VyDbAnnotScaleObjectContextData::rxInit();
      m_bCtxAnnot = true;
    }
    if (!VyDbMTextObjectContextData::desc()) {
      VyDbMTextObjectContextData::rxInit();
      m_bCtxMText = true;
    }
    if (!VyDbMText::desc()) {
      VyDbMText::rxInit();
      m_bMText = true;
    }
    m_standard = addStyle(u"Standard");
  }
  void TearDown() override {
    if (m_bMText)
      VyDbMText::rxUninit();
    if (m_bCtxMText)
      VyDbMTextObjectContextData::rxUninit();
    if (m_bCtxAnnot)
      VyDbAnnotScaleObjectContextData::rxUninit();
    if (m_bCtxBase)
      VyDbObjectContextData::rxUninit();
    DbSvcFixture::TearDown();
  }

  static VySmartPtr<VyDbMText> newMText() {
    return VySmartPtr<VyDbMText>(new VyDbMText(), kVyRxObjAttach);
  }
  // A multiline text in the database, with the given contents and height.
  VySmartPtr<VyDbMText> residentMText(const char16_t* contents = u"abc", double height = 2.5) {
    VySmartPtr<VyDbMText> m = newMText();
    m_db->registerObject(m.get(), m_db->objectId());
    m->setTextHeight(height);
    m->setContents(VyString(contents));
    return m;
  }

  bool m_bCtxBase = false, m_bCtxAnnot = false, m_bCtxMText = false, m_bMText = false;
  VyDbObjectId m_standard;
};

// A DWG stream of a chosen release and kind that switches from writing to reading.
class MTextTestStream : public DbEntTestStream {
public:
  explicit MTextTestStream(int32_t version = 33, VyDbFilerKind kind = kVyDbFileFiler,
                           VyDbDatabase* db = nullptr)
      : DbEntTestStream(version, kind), m_pDb(db) {
    openWrite();
  }
  void rewind() { openReadBytes(closeWrite()); }
  VyDbDatabase* database() const override { return m_pDb; }
  VyDbDatabase* m_pDb;
};

// A DXF group list that belongs to a database (its host and audit information).
class MTextTestDxf : public DbDxfRecorder {
public:
  explicit MTextTestDxf(int32_t version = 33, VyDbFilerKind kind = kVyDbFileFiler,
                        VyDbDatabase* db = nullptr)
      : DbDxfRecorder(version, kind), m_pDb(db) {}
  VyDbDatabase* database() const override { return m_pDb; }
  VyDbDatabase* m_pDb;
};

inline bool mtextTestNear(const VyGeVector3d& a, const VyGeVector3d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}
inline bool mtextTestNear(const VyGePoint3d& a, const VyGePoint3d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}
