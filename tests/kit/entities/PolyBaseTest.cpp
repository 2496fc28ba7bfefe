// The polyline base shared by the old-style polylines: the sequence end made on close and after a
// load, the notification when a vertex changes, the audit of vertex properties against the
// polyline, and the bag filer's end of a vertex list.
#include <gtest/gtest.h>

#include "tests/kit/entities/Poly2dTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbObjectReactor.h"
#include "kit/database/objects/VyDbStub.h"

namespace {

class PolyBaseTest : public Poly2dTestRuntime {};

// Counts the sub-object notifications it receives.
class PolyBaseTestReactor : public VyDbObjectReactor {
public:
  int m_nSubModified = 0;
  const VyDbObject* m_pLastSub = nullptr;
  void subObjModified(const VyDbObject*, const VyDbObject* subObject) override {
    ++m_nSubModified;
    m_pLastSub = subObject;
  }
};

// A recorder whose data has ended once every group was read, as a bag filer's does.
class PolyBaseTestBag : public DbDxfRecorder {
public:
  PolyBaseTestBag() : DbDxfRecorder(33, kVyDbBagFiler) {}
  bool atEndOfSubclassData() override { return readIndex >= items.size(); }
};

} // namespace

TEST_F(PolyBaseTest, SequenceEndIsMadeWhenAModifiedPolylineCloses) {
  VySmartPtr<VyDb2dPolyline> p = poly2dMake({{0, 0}, {1, 0}});
  const VyDbObjectId pid = m_db->registerObject(p.get());
  p.release();
  VySmartPtr<VyDb2dPolyline> read = poly2dOpen(pid, kVyDbForRead);
  const VyDbObjectId seqEndId = VyDb2dPolylineImpl::getImpl(read.get())->sequenceEndId();
  ASSERT_FALSE(seqEndId.isNull());
  EXPECT_EQ(seqEndId.stub()->ownerId(), pid);
  VySmartPtr<VyDbSequenceEnd> seqEnd = read->openSequenceEnd(kVyDbForRead);
  ASSERT_FALSE(seqEnd.isNull());
  // Not while a file loads.
  VySmartPtr<VyDb2dPolyline> other = poly2dMake({{0, 0}});
  m_db->setRecomputeSuppressed(true);
  const VyDbObjectId otherId = m_db->registerObject(other.get());
  other.release();
  EXPECT_TRUE(VyDb2dPolylineImpl::getImpl(poly2dOpen(otherId, kVyDbForRead).get())
                  ->sequenceEndId()
                  .isNull());
  m_db->setRecomputeSuppressed(false);
  // The after-load step makes it.
  {
    VySmartPtr<VyDb2dPolyline> loaded = poly2dOpen(otherId, kVyDbForWrite);
    VyDb2dPolylineImpl::getImpl(loaded.get())->restoreAfterOlderLoad(loaded.get(), 0, 23);
    EXPECT_FALSE(VyDb2dPolylineImpl::getImpl(loaded.get())->sequenceEndId().isNull());
  }
  // A sequence-end id naming another kind of object is the wrong class.
  VySmartPtr<VyDb2dPolyline> wrong = poly2dOpen(otherId, kVyDbForWrite);
  VyDb2dPolylineImpl::getImpl(wrong.get())->setSequenceEndId(addLine());
  EXPECT_NE(dbObjTestErrorCode([&] { wrong->openSequenceEnd(kVyDbForRead); }), -1);
}

TEST_F(PolyBaseTest, ChangedVertexIsAnnouncedByThePolylineOnce) {
  const VyDbObjectId pid = poly2dAdd({{0, 0}, {1, 0}});
  VyStaticRxObject<PolyBaseTestReactor> reactor;
  std::vector<VyDbObjectId> ids;
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
    p->addReactor(&reactor);
    ids = poly2dVertexIds(p.get());
  }
  {
    VySmartPtr<VyDb2dVertex> v = poly2dOpenVertex(ids[1], kVyDbForWrite);
    v->setBulge(0.5);
  }
  EXPECT_EQ(reactor.m_nSubModified, 1);
  // A polyline that is itself being changed is not told again.
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
    p->setElevation(1.0);
    VyDb2dPolylineImpl::getImpl(p.get())->subObjectModified(
        p.get(), poly2dOpenVertex(ids[0], kVyDbForRead).get());
  }
  EXPECT_EQ(reactor.m_nSubModified, 1);
  poly2dOpen(pid, kVyDbForRead)->removeReactor(&reactor);
}

TEST_F(PolyBaseTest, AuditComparesVertexPropertiesAndFixesThroughAWriteOpen) {
  const VyDbObjectId pid = poly2dAdd({{0, 0}, {1, 0}, {2, 0}});
  std::vector<VyDbObjectId> ids;
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
    p->setColorIndex(3, false);
    ids = poly2dVertexIds(p.get());
  }
  // Two vertices keep the ByLayer colour: two errors.
  poly2dOpenVertex(ids[1], kVyDbForWrite)->setColorIndex(3, false);
  {
    VyDbAuditInfo report(false);
    poly2dOpen(pid, kVyDbForRead)->audit(&report);
    EXPECT_EQ(report.numErrors(), 2);
    EXPECT_EQ(poly2dOpenVertex(ids[0], kVyDbForRead)->colorIndex(), 256);
  }
  // The fix changes the vertices through a write open: the change is recorded on them.
  ids[0].stub()->clearFlags(VyDbStub::kChangedSinceLoad);
  VyDbAuditInfo fix(true);
  poly2dOpen(pid, kVyDbForRead)->audit(&fix);
  EXPECT_EQ(fix.numErrors(), 2);
  EXPECT_EQ(fix.numFixes(), 2);
  EXPECT_EQ(poly2dOpenVertex(ids[0], kVyDbForRead)->colorIndex(), 3);
  EXPECT_EQ(poly2dOpenVertex(ids[2], kVyDbForRead)->colorIndex(), 3);
  EXPECT_TRUE(ids[0].stub()->hasFlags(VyDbStub::kChangedSinceLoad));
}

TEST_F(PolyBaseTest, BagFilerMayEndRightAfterTheHeader) {
  PolyBaseTestBag bag;
  VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
  Poly2dTestRecordReader reader(m_db.get());
  VyPolylineBaseImpl* base = VyDb2dPolylineImpl::getImpl(p.get());
  EXPECT_EQ(base->readSubEntitiesDxf(p.get(), &bag, &reader), eOk);
  EXPECT_EQ(reader.m_nReads, 0);
  // Without a reader nothing is read.
  DbDxfRecorder file;
  file.add(0).text = VyString(u"VERTEX");
  EXPECT_EQ(base->readSubEntitiesDxf(p.get(), &file, nullptr), eOk);
  EXPECT_EQ(file.readIndex, 0u);
}
