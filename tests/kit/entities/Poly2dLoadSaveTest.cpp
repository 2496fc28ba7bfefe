// The 2D polyline around saves to older releases and after loads: the vertex identifiers kept in
// round-trip records, the vertex count completed on load, and the vertex cache built when the
// host asks for it.
#include <gtest/gtest.h>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/entities/polylines/VyDb2dPolylineCache.h"
#include "tests/kit/entities/Poly2dTestSupport.h"

namespace {

class Poly2dLoadSaveTest : public Poly2dTestRuntime {
protected:
  void SetUp() override {
    Poly2dTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    VyDbXrecord::rxInit();
    VyDbXrecordIterator::rxInit();
  }
  void TearDown() override {
    VyDbXrecordIterator::rxUninit();
    VyDbXrecord::rxUninit();
    VyDbDictionary::rxUninit();
    Poly2dTestRuntime::TearDown();
  }
  VyDbHostAppServices* poly2dLsHost() const {
    return m_db->getHostServices() ? m_db->getHostServices() : vyDbDefaultHostServices();
  }
};

} // namespace

TEST_F(Poly2dLoadSaveTest, IdentifierRoundTripRecordIsTakenBackAndRemoved) {
  const VyDbObjectId pid = poly2dAdd({{0, 0, 0, 0, 0, 0, 7}, {1, 0}});
  VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
  const std::vector<VyDbObjectId> ids = poly2dVertexIds(p.get());
  VySmartPtr<VyDb2dVertex> v = poly2dOpenVertex(ids[0], kVyDbForWrite);
  v->storeIdentifierRoundTrip();
  const VyDbRoundTripItems items = vyDbRtReadXrecord(v.get(), VyString(kVyDbRoundTripKey));
  ASSERT_EQ(items.length(), 2u);
  EXPECT_EQ(items[0]->restype(), 102);
  EXPECT_EQ(items[0]->getString().compare(u"VERTEXIDENTIFIER"), 0);
  EXPECT_EQ(vyDbRtIntOf(items[1].get()), 7);
  v->setVertexIdentifier(0);
  v->restoreIdentifierRoundTrip();
  EXPECT_EQ(v->vertexIdentifier(), 7);
  EXPECT_TRUE(v->getExtensionDictionaryId().isNull());
  // A record of another form leaves the identifier but goes all the same.
  VyDbRoundTripItems other;
  other.append(vyDbRtText(102, VyString(u"vertexidentifier")));
  other.append(vyDbRtInt(90, 99));
  vyDbRtWriteXrecord(v.get(), VyString(kVyDbRoundTripKey), other);
  v->restoreIdentifierRoundTrip();
  EXPECT_EQ(v->vertexIdentifier(), 7);
  EXPECT_TRUE(v->getExtensionDictionaryId().isNull());
}

TEST_F(Poly2dLoadSaveTest, OlderSavesKeepNonZeroIdentifiersUpToR2007) {
  for (int32_t version : {27, 29}) {
    SCOPED_TRACE(version);
    const VyDbObjectId pid = poly2dAdd({{0, 0, 0, 0, 0, 0, 5}, {1, 0}});
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
    const std::vector<VyDbObjectId> ids = poly2dVertexIds(p.get());
    VyDb2dPolylineImpl::getImpl(p.get())->prepareForOlderSave(p.get(), 0, version);
    EXPECT_EQ(!poly2dOpenVertex(ids[0], kVyDbForRead)->getExtensionDictionaryId().isNull(),
              vyDwgIs(version, VyDwgRelease::k2007));
    EXPECT_TRUE(poly2dOpenVertex(ids[1], kVyDbForRead)->getExtensionDictionaryId().isNull());
    // Loading a DXF of that release takes the identifier back.
    {
      VySmartPtr<VyDb2dVertex> v = poly2dOpenVertex(ids[0], kVyDbForWrite);
      v->setVertexIdentifier(0);
    }
    VyDb2dPolylineImpl::getImpl(p.get())->restoreAfterOlderLoadAudited(p.get(), 1, version,
                                                                       nullptr);
    VySmartPtr<VyDb2dVertex> v = poly2dOpenVertex(ids[0], kVyDbForRead);
    EXPECT_EQ(v->vertexIdentifier(), vyDwgIs(version, VyDwgRelease::k2007) ? 5 : 0);
    EXPECT_TRUE(v->getExtensionDictionaryId().isNull());
  }
}

TEST_F(Poly2dLoadSaveTest, LoadCompletesVerticesAndBuildsTheCacheWhenAsked) {
  VyDbHostAppServices* host = poly2dLsHost();
  const uint8_t cacheSetting = host->getPLINECACHE();
  const VyDbObjectId pid = poly2dAdd({{2, 2}});
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
    VyDbAuditInfo audit(true);
    VyDb2dPolylineImpl::getImpl(p.get())->restoreAfterOlderLoadAudited(p.get(), 0, 33, &audit);
    EXPECT_EQ(audit.numErrors(), 1);
    EXPECT_EQ(p->numVertices(), 2u);
    EXPECT_EQ(VyDb2dPolylineImpl::getImpl(p.get())->cache(), nullptr);
  }
  host->setPLINECACHE(1);
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
    VyDb2dPolylineImpl::getImpl(p.get())->restoreAfterOlderLoadAudited(p.get(), 0, 33, nullptr);
    VyDb2dPolylineCache* cache = VyDb2dPolylineImpl::getImpl(p.get())->cache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->numPoints(), 2u);
  }
  // It outlives the close of the load.
  EXPECT_NE(VyDb2dPolylineImpl::getImpl(poly2dOpen(pid, kVyDbForRead).get())->cache(), nullptr);
  host->setPLINECACHE(cacheSetting);
}
