// The filter base and the place-holder object: class records and their DXF subclasses.
#include <gtest/gtest.h>

#include "kit/database/blocks/VyDbFilter.h"
#include "kit/database/blocks/VyDbFilterImpl.h"
#include "kit/database/blocks/VyDbPlaceHolder.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"

namespace {

// A concrete filter whose own subclass follows the base's.
class DbFltPhTestFilter : public VyDbFilter {
public:
  DbFltPhTestFilter() : VyDbFilter(new VyDbFilterImpl()) {}
  VyRxClass* indexClass() const override { return nullptr; }
  VyResult readDxfFields(VyDbDxfFiler* filer) override {
    const VyResult r = VyDbFilter::readDxfFields(filer);
    if (r != eOk || !filer->atSubclassData(u"TestFilter"))
      return r;
    if (filer->nextItem() == 90)
      m_value = filer->readInt32();
    return eOk;
  }
  int32_t m_value = 0;
};

class DbFilterPlaceHolderTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbFilter::rxInit();
    VyDbPlaceHolder::rxInit();
  }
  void TearDown() override {
    VyDbPlaceHolder::rxUninit();
    VyDbFilter::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  static size_t firstMarker(const DbDxfRecorder& rec) {
    size_t at = 0;
    while (at < rec.items.size() && rec.items[at].code != 100)
      ++at;
    return at;
  }
};

} // namespace

TEST_F(DbFilterPlaceHolderTest, ClassRecords) {
  VyRxClass* filter = VyDbFilter::desc();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->name().compare(u"AcDbFilter"), 0);
  EXPECT_EQ(filter->myParent(), VyDbObject::desc());
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbFilter::createObject(); }), eNotApplicable);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbFilter::rxInit(); }), eExtendedError);

  VyRxClass* ph = VyDbPlaceHolder::desc();
  ASSERT_NE(ph, nullptr);
  EXPECT_EQ(ph, vyDbClassForFixedType(80));
  EXPECT_EQ(ph->name().compare(u"AcDbPlaceHolder"), 0);
  EXPECT_EQ(ph->dxfName().compare(u"ACDBPLACEHOLDER"), 0);
  EXPECT_EQ(ph->customFlags(), 0x183u);
  uint16_t maintenance = 0;
  EXPECT_EQ(ph->classVersion(&maintenance), 22);
  EXPECT_EQ(maintenance, 42);
  VySmartPtr<VyDbPlaceHolder> made = VyDbPlaceHolder::createObject();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->runtimeClass(), ph);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbPlaceHolder::rxInit(); }), eDuplicateKey);
}

TEST_F(DbFilterPlaceHolderTest, FilterDxfEndsWithItsMarkerAndReadsPastItsOwnGroups) {
  VySmartPtr<DbFltPhTestFilter> f(new DbFltPhTestFilter(), kVyRxObjAttach);
  DbDxfRecorder out;
  f->writeDxfFields(&out);
  const size_t at = firstMarker(out);
  ASSERT_EQ(out.items.size(), at + 1);
  EXPECT_EQ(out.items[at].text.compare(u"AcDbFilter"), 0);

  // Groups inside the base subclass are passed over; the concrete filter's part is still read.
  DbDxfRecorder in;
  in.add(100).text = VyString(u"AcDbFilter");
  in.add(90).integer = 11;
  in.add(1).text = VyString(u"junk");
  in.add(100).text = VyString(u"TestFilter");
  in.add(90).integer = 42;
  VySmartPtr<DbFltPhTestFilter> r(new DbFltPhTestFilter(), kVyRxObjAttach);
  ASSERT_EQ(r->readDxfFields(&in), eOk);
  EXPECT_EQ(r->m_value, 42);
}

TEST_F(DbFilterPlaceHolderTest, FilterDxfWithoutItsMarkerConsumesNothingAfterTheCommonPart) {
  DbDxfRecorder in;
  in.add(100).text = VyString(u"Other");
  in.add(90).integer = 1;
  VySmartPtr<DbFltPhTestFilter> r(new DbFltPhTestFilter(), kVyRxObjAttach);
  ASSERT_EQ(r->readDxfFields(&in), eOk);
  EXPECT_EQ(in.nextItem(), 100);
}

TEST_F(DbFilterPlaceHolderTest, FilterDxfReadNeedsAWriteOpen) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  const VyDbObjectId id = dbFilingAddObject(db.get(), new DbFltPhTestFilter());
  VySmartPtr<VyDbObject> f = id.openOrThrow(kVyDbForRead);
  DbDxfRecorder in;
  in.add(100).text = VyString(u"AcDbFilter");
  EXPECT_EQ(dbObjTestErrorCode([&] { f->readDxfFields(&in); }), eNotOpenedForWrite);
  EXPECT_EQ(in.readIndex, 0u); // nothing read
}

TEST_F(DbFilterPlaceHolderTest, PlaceHolderDxfMarkerOnlyForOlderVersions) {
  struct Case {
    int32_t version;
    bool marker;
  };
  const Case cases[] = {{21, true}, {19, true}, {23, false}, {33, false}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbPlaceHolder> ph(new VyDbPlaceHolder(), kVyRxObjAttach);
    DbDxfRecorder out(c.version);
    ph->writeDxfFields(&out);
    const size_t at = firstMarker(out);
    EXPECT_EQ(at < out.items.size(), c.marker) << c.version;
    if (c.marker) {
      EXPECT_EQ(out.items[at].text.compare(u"AcDbPlaceHolder"), 0);
      EXPECT_EQ(out.items.size(), at + 1);
    }
    // Read back, with stray groups inside the subclass.
    out.add(70).integer = 3;
    VySmartPtr<VyDbPlaceHolder> back(new VyDbPlaceHolder(), kVyRxObjAttach);
    EXPECT_EQ(back->readDxfFields(&out), eOk) << c.version;
  }
}
