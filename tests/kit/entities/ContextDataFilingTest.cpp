// The file forms of the per-annotation-scale data of single-line text, attributes and multiline
// text: DWG and DXF round trips with the default flag and the scale reference, the exact DWG field
// order, the column rules, the embedded multiline data of attributes, copies from the owners, and
// damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/database/DbScaleListTestSupport.h"
#include "tests/kit/database/DbSymbolUtilTestSupport.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextDataImpl.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/entities/text/VyDbTextImpl.h"
#include "kit/entities/text/VyDbTextObjectContextData.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

// A DWG stream of a release and kind that belongs to a database (ids go through handles).
class CtxFileStream : public DbEntTestStream {
public:
  CtxFileStream(int32_t version, VyDbFilerKind kind, VyDbDatabase* db)
      : DbEntTestStream(version, kind), m_pDb(db) {
    openWrite();
  }
  void rewind() { openReadBytes(closeWrite()); }
  VyDbDatabase* database() const override { return m_pDb; }
  // Whole bytes: less than one byte left means everything was read.
  bool allRead() const { return sizeInBits() - uint64_t(tell()) < 8; }

private:
  VyDbDatabase* m_pDb;
};

class CtxFileDxf : public DbDxfRecorder {
public:
  explicit CtxFileDxf(VyDbDatabase* db, int32_t version = 33) : DbDxfRecorder(version), m_pDb(db) {}
  VyDbDatabase* database() const override { return m_pDb; }
  // The codes written after the scale reference (group 340), in order.
  std::vector<int32_t> codesAfterScale() const {
    std::vector<int32_t> codes;
    bool in = false;
    for (const DbDxfRecItem& i : items) {
      if (in)
        codes.push_back(i.code);
      if (i.code == 340)
        in = true;
    }
    return codes;
  }
  // The first group of a code after the scale reference (the common part has a 290 of its own).
  const DbDxfRecItem* findAfterScale(int32_t code) const {
    bool in = false;
    for (const DbDxfRecItem& i : items) {
      if (in && i.code == code)
        return &i;
      in = in || i.code == 340;
    }
    return nullptr;
  }

private:
  VyDbDatabase* m_pDb;
};

class CtxFileTest : public DbSvcFixture {
protected:
  void SetUp() override {
    DbSvcFixture::SetUp();
    // Each record once: a second registration would fail.
    if (!VyDbObjectContextData::desc()) {
      VyDbObjectContextData::rxInit();
      m_bBase = true;
    }
    if (!VyDbAnnotScaleObjectContextData::desc()) {
      VyDbAnnotScaleObjectContextData::rxInit();
      m_bAnnot = true;
    }
    if (!VyDbMTextObjectContextData::desc()) {
      VyDbMTextObjectContextData::rxInit();
      m_bMTextData = true;
    }
    if (!VyDbText::desc()) {
      VyDbText::rxInit(); // brings the text and attribute kinds
      m_bText = true;
    }
    if (!VyDbMText::desc()) {
      VyDbMText::rxInit();
      m_bMText = true;
    }
    ASSERT_NE(VyDbTextObjectContextData::desc(), nullptr);
    ASSERT_NE(VyDbMTextAttributeObjectContextData::desc(), nullptr);
    VyDbDictionaryIterator::rxInit();
    dbScaleTestInitScaleClasses();
    VyDbObjectContextManager::rxInit();
    m_db->createScaleList();
    m_coll = vyDbAnnotationScaleCollectionOf(m_db.get(), false);
    ASSERT_NE(m_coll, nullptr);
    m_one = m_coll->getAnnotationScale(VyString(u"1:1"));
    m_two = m_coll->getAnnotationScale(VyString(u"1:2"));
    ASSERT_TRUE(m_one && m_two);
  }
  void TearDown() override {
    m_one = m_two = nullptr;
    m_db = nullptr;
    VyDbObjectContextManager::rxUninit();
    dbScaleTestUninitScaleClasses();
    VyDbDictionaryIterator::rxUninit();
    if (m_bMText)
      VyDbMText::rxUninit();
    if (m_bText)
      VyDbText::rxUninit();
    if (m_bMTextData)
      VyDbMTextObjectContextData::rxUninit();
    if (m_bAnnot)
      VyDbAnnotScaleObjectContextData::rxUninit();
    if (m_bBase)
      VyDbObjectContextData::rxUninit();
    DbSvcFixture::TearDown();
  }

  VySmartPtr<VyDbTextObjectContextData> textData(bool isDefault = true) {
    VySmartPtr<VyDbTextObjectContextData> d = VyDbTextObjectContextData::createObject();
    d->setContext(m_two.get());
    d->setIsDefault(isDefault);
    d->setHorizontalMode(4);
    d->setRotation(0.75);
    d->setPosition(VyGePoint2d(1.5, -2.25));
    d->setAlignmentPoint(VyGePoint2d(7.0, 3.5));
    return d;
  }
  VySmartPtr<VyDbMTextObjectContextData> mtextData(int32_t columnType, bool autoHeight,
                                                   int32_t count) {
    VySmartPtr<VyDbMTextObjectContextData> d = VyDbMTextObjectContextData::createObject();
    d->setContext(m_two.get());
    d->setAttachment(5);
    d->setDirection(VyGeVector3d(0, 1, 0));
    d->setLocation(VyGePoint3d(10, 20, 3));
    d->setWidth(40.0);
    d->setDefinedHeight(12.0);
    d->setActualWidth(38.5);
    d->setActualHeight(11.25);
    d->setColumnType(columnType);
    d->setColumnAutoHeight(autoHeight);
    d->setColumnFlowReversed(true);
    d->setColumnWidth(15.0);
    d->setColumnGutter(2.5);
    d->setColumnCount(count);
    for (int32_t i = 0; i < count; ++i)
      d->setColumnHeight(i, 5.0 + i);
    return d;
  }
  VySmartPtr<VyDbMTextAttributeObjectContextData> attributeData(bool embedded,
                                                                bool embeddedContext) {
    VySmartPtr<VyDbMTextAttributeObjectContextData> d =
        VyDbMTextAttributeObjectContextData::createObject();
    d->setContext(m_two.get());
    d->setHorizontalMode(1);
    d->setRotation(0.5);
    d->setPosition(VyGePoint2d(3, 4));
    d->setAlignmentPoint(VyGePoint2d(5, 6));
    if (embedded) {
      VySmartPtr<VyDbMTextObjectContextData> e = mtextData(2, false, 2);
      e->setContext(embeddedContext ? m_two.get() : nullptr);
      d->setEmbeddedMTextData(e.get());
    }
    return d;
  }

  VyDbObjectId scaleTwo() const { return ctxScaleId(m_two.get()); }
  static VyDbObjectId ctxScaleId(const VyDbObjectContext* c) {
    return VyDbObjectId(reinterpret_cast<VyDbStub*>(static_cast<intptr_t>(c->uniqueIdentifier())));
  }

  VyArray<uint8_t> writeDwg(const VyDbObject* object, int32_t version = 27) {
    CtxFileStream s(version, kVyDbFileFiler, m_db.get());
    object->writeDwgFields(&s);
    return s.closeWrite();
  }
  VyResult readDwg(VyDbObject* object, const VyArray<uint8_t>& bytes, int32_t version = 27) {
    CtxFileStream s(version, kVyDbFileFiler, m_db.get());
    s.openReadBytes(bytes);
    return object->readDwgFields(&s);
  }

  static void expectSameText(const VyDbTextObjectContextData* a,
                             const VyDbTextObjectContextData* b) {
    EXPECT_EQ(a->horizontalMode(), b->horizontalMode());
    EXPECT_EQ(a->rotation(), b->rotation());
    EXPECT_EQ(a->position().x, b->position().x);
    EXPECT_EQ(a->position().y, b->position().y);
    EXPECT_EQ(a->alignmentPoint().x, b->alignmentPoint().x);
    EXPECT_EQ(a->alignmentPoint().y, b->alignmentPoint().y);
    EXPECT_EQ(a->isDefaultContextData(), b->isDefaultContextData());
    EXPECT_EQ(a->scaleId(), b->scaleId());
  }
  static void expectSameMText(const VyDbMTextObjectContextData* a,
                              const VyDbMTextObjectContextData* b, bool heights) {
    EXPECT_EQ(a->attachment(), b->attachment());
    EXPECT_TRUE(a->direction().isEqualTo(b->direction()));
    EXPECT_TRUE(a->location().isEqualTo(b->location()));
    EXPECT_EQ(a->width(), b->width());
    EXPECT_EQ(a->definedHeight(), b->definedHeight());
    EXPECT_EQ(a->actualWidth(), b->actualWidth());
    EXPECT_EQ(a->actualHeight(), b->actualHeight());
    EXPECT_EQ(a->columnType(), b->columnType());
    if (a->columnType() != 0) {
      EXPECT_EQ(a->columnCount(), b->columnCount());
      EXPECT_EQ(a->columnWidth(), b->columnWidth());
      EXPECT_EQ(a->columnGutter(), b->columnGutter());
      EXPECT_EQ(a->columnAutoHeight(), b->columnAutoHeight());
      EXPECT_EQ(a->columnFlowReversed(), b->columnFlowReversed());
    }
    if (heights) {
      ASSERT_EQ(a->columnHeightCount(), b->columnHeightCount());
      for (uint32_t i = 0; i < a->columnHeightCount(); ++i)
        EXPECT_EQ(a->columnHeight(int32_t(i)), b->columnHeight(int32_t(i)));
    }
    EXPECT_EQ(a->isDefaultContextData(), b->isDefaultContextData());
    EXPECT_EQ(a->scaleId(), b->scaleId());
  }

  VyDbAnnotationScaleCollection* m_coll = nullptr;
  VySmartPtr<VyDbAnnotationScale> m_one, m_two;
  bool m_bBase = false, m_bAnnot = false, m_bMTextData = false, m_bText = false, m_bMText = false;
};

// ---- Class records ------------------------------------------------------------------------------

TEST_F(CtxFileTest, ClassRecordsCarryTheFileNamesAndParents) {
  struct Case {
    VyRxClass* cls;
    const char16_t* name;
    const char16_t* dxfName;
    VyRxClass* parent;
  };
  const Case cases[] = {
      {VyDbTextObjectContextData::desc(), u"AcDbTextObjectContextData",
       u"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", VyDbAnnotScaleObjectContextData::desc()},
      {VyDbMTextAttributeObjectContextData::desc(), u"AcDbMTextAttributeObjectContextData",
       u"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", VyDbTextObjectContextData::desc()},
      {VyDbMTextObjectContextData::desc(), u"AcDbMTextObjectContextData",
       u"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", VyDbAnnotScaleObjectContextData::desc()},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.cls, nullptr);
    SCOPED_TRACE(c.cls->name().toUtf8());
    EXPECT_EQ(c.cls->name().compare(c.name), 0);
    EXPECT_EQ(c.cls->dxfName().compare(c.dxfName), 0);
    EXPECT_EQ(c.cls->myParent(), c.parent);
    // Loaders make objects through the record they find in the class dictionary by name.
    VySmartPtr<VyRxObject> found = vyrxClassDictionary()->getByKey(VyString(c.name));
    EXPECT_EQ(VyRxClass::cast(found.get()), c.cls);
    VySmartPtr<VyRxObject> made = c.cls->create();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->runtimeClass(), c.cls);
  }
}

// ---- DWG ----------------------------------------------------------------------------------------

TEST_F(CtxFileTest, TextDataWritesItsDwgFieldsInFileOrder) {
  VySmartPtr<VyDbTextObjectContextData> d = textData();
  CtxFileStream s(27, kVyDbFileFiler, m_db.get());
  d->writeDwgFields(&s);
  s.rewind();
  // The common part is read by the plain annotation-scale record.
  VySmartPtr<VyDbAnnotScaleObjectContextData> common(new VyDbAnnotScaleObjectContextData(),
                                                     kVyRxObjAttach);
  ASSERT_EQ(common->readDwgFields(&s), eOk);
  EXPECT_TRUE(common->isDefaultContextData());
  EXPECT_EQ(common->scaleId(), scaleTwo());
  EXPECT_EQ(s.readInt16(), 4);
  EXPECT_EQ(s.readDouble(), 0.75);
  const VyGePoint2d position = s.readPoint2d();
  const VyGePoint2d alignment = s.readPoint2d();
  EXPECT_EQ(position.x, 1.5);
  EXPECT_EQ(position.y, -2.25);
  EXPECT_EQ(alignment.x, 7.0);
  EXPECT_EQ(alignment.y, 3.5);
  EXPECT_TRUE(s.allRead());
}

TEST_F(CtxFileTest, TextDataRoundTripsThroughDwgKeepingFlagAndScale) {
  for (bool isDefault : {true, false}) {
    for (int32_t version : {27, 33}) {
      SCOPED_TRACE(version);
      VySmartPtr<VyDbTextObjectContextData> d = textData(isDefault);
      VySmartPtr<VyDbTextObjectContextData> back = VyDbTextObjectContextData::createObject();
      ASSERT_EQ(readDwg(back.get(), writeDwg(d.get(), version), version), eOk);
      expectSameText(d.get(), back.get());
      // The scale reference leads back to its context.
      VySmartPtr<VyDbObjectContext> c = back->context();
      ASSERT_TRUE(c);
      EXPECT_EQ(c->uniqueIdentifier(), m_two->uniqueIdentifier());
    }
  }
}

TEST_F(CtxFileTest, MTextDataDwgColumnsFollowTheirType) {
  struct Case {
    const char* name;
    int32_t type;
    bool autoHeight;
    int32_t count;
    bool heightsFiled;
  };
  const Case cases[] = {
      {"no columns", 0, false, 0, false},
      {"static columns", 1, false, 3, false},
      {"dynamic, own heights", 2, false, 3, true},
      {"dynamic, automatic heights", 2, true, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbMTextObjectContextData> d = mtextData(c.type, c.autoHeight, c.count);
    d->setIsDefault(true);
    const VyArray<uint8_t> bytes = writeDwg(d.get());
    VySmartPtr<VyDbMTextObjectContextData> back = VyDbMTextObjectContextData::createObject();
    ASSERT_EQ(readDwg(back.get(), bytes), eOk);
    expectSameMText(d.get(), back.get(), c.heightsFiled);
    EXPECT_EQ(back->columnHeightCount(), c.heightsFiled ? uint32_t(c.count) : 0u);

    // The record ends with the heights when they are filed, else with the column fields (or
    // with the column type when there are none).
    CtxFileStream s(27, kVyDbFileFiler, m_db.get());
    s.openReadBytes(bytes);
    VySmartPtr<VyDbAnnotScaleObjectContextData> common(new VyDbAnnotScaleObjectContextData(),
                                                       kVyRxObjAttach);
    ASSERT_EQ(common->readDwgFields(&s), eOk);
    EXPECT_EQ(s.readInt32(), 5); // attachment, 32 bits in the file
    EXPECT_TRUE(s.readVector3d().isEqualTo(VyGeVector3d(0, 1, 0)));
    EXPECT_TRUE(s.readPoint3d().isEqualTo(VyGePoint3d(10, 20, 3)));
    EXPECT_EQ(s.readDouble(), 40.0);
    EXPECT_EQ(s.readDouble(), 12.0);
    EXPECT_EQ(s.readDouble(), 38.5);
    EXPECT_EQ(s.readDouble(), 11.25);
    EXPECT_EQ(s.readInt32(), c.type);
    if (c.type != 0) {
      EXPECT_EQ(s.readInt32(), c.count);
      EXPECT_EQ(s.readDouble(), 15.0);
      EXPECT_EQ(s.readDouble(), 2.5);
      EXPECT_EQ(s.readBool(), c.autoHeight);
      EXPECT_TRUE(s.readBool());
    }
    if (c.heightsFiled) {
      for (int32_t i = 0; i < c.count; ++i)
        EXPECT_EQ(s.readDouble(), 5.0 + i);
    }
    EXPECT_TRUE(s.allRead());
  }
}

TEST_F(CtxFileTest, MTextDataWithTooFewHeightsIsRefusedBeforeAnythingIsWritten) {
  // The in-memory form carries the count and the heights apart, as a damaged copy may hold them:
  // three columns of type 2 with one height.
  VySmartPtr<VyDbMTextObjectContextData> damaged = VyDbMTextObjectContextData::createObject();
  {
    CtxFileStream mem(27, kVyDbCopyFiler, m_db.get());
    VySmartPtr<VyDbAnnotScaleObjectContextData> common(new VyDbAnnotScaleObjectContextData(),
                                                       kVyRxObjAttach);
    common->writeDwgFields(&mem);
    mem.writePoint3d(VyGePoint3d());
    mem.writeVector3d(VyGeVector3d(1, 0, 0));
    mem.writeUInt8(1);
    for (int i = 0; i < 4; ++i)
      mem.writeDouble(1.0);
    mem.writeInt32(2);  // type
    mem.writeInt32(3);  // count
    mem.writeDouble(1); // width
    mem.writeDouble(0); // gutter
    mem.writeBool(false);
    mem.writeBool(false);
    mem.writeInt32(1); // one height only
    mem.writeDouble(4.0);
    mem.rewind();
    ASSERT_EQ(damaged->readDwgFields(&mem), eOk);
  }
  ASSERT_EQ(damaged->columnCount(), 3);
  ASSERT_EQ(damaged->columnHeightCount(), 1u);
  CtxFileStream out(27, kVyDbFileFiler, m_db.get());
  EXPECT_EQ(dbObjTestErrorCode([&] { damaged->writeContextDwg(&out); }), eInvalidIndex);
  EXPECT_EQ(out.bitPosition(), 0u);
  // With automatic heights the heights are not filed, so nothing is missing.
  damaged->setColumnAutoHeight(true);
  EXPECT_EQ(dbObjTestErrorCode([&] { damaged->writeContextDwg(&out); }), -1);
}

TEST_F(CtxFileTest, AttributeDataFilesItsEmbeddedMTextDataOnlyWithAContext) {
  struct Case {
    const char* name;
    bool embedded;
    bool context;
    bool filed;
  };
  const Case cases[] = {{"single-line", false, false, false},
                        {"embedded with scale", true, true, true},
                        {"embedded without scale", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbMTextAttributeObjectContextData> d = attributeData(c.embedded, c.context);
    const VyArray<uint8_t> bytes = writeDwg(d.get());
    VySmartPtr<VyDbMTextAttributeObjectContextData> back =
        VyDbMTextAttributeObjectContextData::createObject();
    // Data held before the read never survive it.
    back->setEmbeddedMTextData(mtextData(0, false, 0).get());
    ASSERT_EQ(readDwg(back.get(), bytes), eOk);
    expectSameText(d.get(), back.get());
    VySmartPtr<VyDbMTextObjectContextData> e = back->embeddedMTextData();
    ASSERT_EQ(bool(e), c.filed);
    if (e) {
      expectSameMText(d->embeddedMTextData().get(), e.get(), true);
      EXPECT_EQ(e->scaleId(), scaleTwo());
    }
  }
}

TEST_F(CtxFileTest, EmbeddedDataWithoutScaleTakeTheAttributeDataScale) {
  // A record whose embedded data name no scale: written by hand, as another writer may.
  CtxFileStream s(27, kVyDbFileFiler, m_db.get());
  // The attribute record with its bit cleared, then the bit set and the embedded record.
  VySmartPtr<VyDbTextObjectContextData> asText = textData();
  asText->writeDwgFields(&s);
  s.writeBool(true);
  VySmartPtr<VyDbMTextObjectContextData> e = mtextData(0, false, 0);
  e->setContext(nullptr);
  e->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbMTextAttributeObjectContextData> back =
      VyDbMTextAttributeObjectContextData::createObject();
  ASSERT_EQ(back->readDwgFields(&s), eOk);
  ASSERT_TRUE(back->embeddedMTextData());
  EXPECT_EQ(back->embeddedMTextData()->scaleId(), scaleTwo());
  EXPECT_TRUE(back->embeddedMTextData()->location().isEqualTo(VyGePoint3d(10, 20, 3)));
}

TEST_F(CtxFileTest, ShortDwgRecordsFailCleanlyAtEveryLength) {
  struct Case {
    const char* name;
    std::function<VySmartPtr<VyDbObject>()> source;
    std::function<VySmartPtr<VyDbObject>()> fresh;
  };
  const Case cases[] = {
      {"text", [&] { return VySmartPtr<VyDbObject>(textData().get()); },
       [] { return VySmartPtr<VyDbObject>(VyDbTextObjectContextData::createObject().get()); }},
      {"multiline text", [&] { return VySmartPtr<VyDbObject>(mtextData(2, false, 3).get()); },
       [] { return VySmartPtr<VyDbObject>(VyDbMTextObjectContextData::createObject().get()); }},
      {"attribute", [&] { return VySmartPtr<VyDbObject>(attributeData(true, true).get()); },
       [] {
         return VySmartPtr<VyDbObject>(VyDbMTextAttributeObjectContextData::createObject().get());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VyArray<uint8_t> bytes = writeDwg(c.source().get());
    // The last byte may hold only padding: every shorter record is cut inside its fields.
    for (uint32_t cut = 0; cut + 1 < bytes.length(); ++cut) {
      VyArray<uint8_t> part;
      for (uint32_t i = 0; i < cut; ++i)
        part.append(bytes[i]);
      VySmartPtr<VyDbObject> back = c.fresh();
      VyResult r = eOk;
      const int32_t code = dbObjTestErrorCode([&] { r = readDwg(back.get(), part); });
      EXPECT_TRUE(code != -1 || r != eOk) << "cut " << cut;
    }
  }
}

TEST_F(CtxFileTest, DamagedColumnCountIsRefusedBeforeItSizesAnything) {
  CtxFileStream s(27, kVyDbFileFiler, m_db.get());
  VySmartPtr<VyDbAnnotScaleObjectContextData> common(new VyDbAnnotScaleObjectContextData(),
                                                     kVyRxObjAttach);
  common->setContext(m_two.get());
  common->writeDwgFields(&s);
  s.writeInt32(1);
  s.writeVector3d(VyGeVector3d(1, 0, 0));
  s.writePoint3d(VyGePoint3d());
  for (int i = 0; i < 4; ++i)
    s.writeDouble(1.0);
  s.writeInt32(2);          // type 2: heights follow
  s.writeInt32(0x7FFFFFFF); // count
  s.rewind();
  VySmartPtr<VyDbMTextObjectContextData> back = VyDbMTextObjectContextData::createObject();
  VyResult r = eOk;
  const int32_t code = dbObjTestErrorCode([&] { r = back->readDwgFields(&s); });
  EXPECT_TRUE(code == eObjectImproperlyRead || r == eObjectImproperlyRead) << code << " " << int(r);
  EXPECT_EQ(back->columnHeightCount(), 0u);
}

// ---- DXF ----------------------------------------------------------------------------------------

TEST_F(CtxFileTest, TextDataDxfGroupsAndRoundTrip) {
  VySmartPtr<VyDbTextObjectContextData> d = textData(false);
  CtxFileDxf rec(m_db.get());
  d->writeDxfFields(&rec);
  EXPECT_EQ(rec.codesAfterScale(), (std::vector<int32_t>{70, 50, 10, 11}));
  EXPECT_EQ(rec.find(340)->id, scaleTwo());
  VySmartPtr<VyDbTextObjectContextData> back = VyDbTextObjectContextData::createObject();
  ASSERT_EQ(back->readDxfFields(&rec), eOk);
  expectSameText(d.get(), back.get());
}

TEST_F(CtxFileTest, TextDataDxfReaderSkipsForeignGroupsAndStopsAtTheSubclassEnd) {
  VySmartPtr<VyDbTextObjectContextData> d = textData();
  CtxFileDxf rec(m_db.get());
  d->writeDxfFields(&rec);
  // An unknown group among the fields, and a subclass that does not belong to this record.
  rec.items.insert(rec.items.end() - 2, DbDxfRecItem{});
  rec.items[rec.items.size() - 3].code = 42;
  rec.items[rec.items.size() - 3].real = 99.0;
  rec.add(100).text = VyString(u"AcDbSomethingElse");
  rec.add(10).point = VyGePoint3d(-50, -50, 0);
  VySmartPtr<VyDbTextObjectContextData> back = VyDbTextObjectContextData::createObject();
  ASSERT_EQ(back->readDxfFields(&rec), eOk);
  expectSameText(d.get(), back.get());
  EXPECT_EQ(rec.current().code, 11); // stopped before the foreign marker
}

TEST_F(CtxFileTest, MTextDataDxfGroupsFollowTheColumnType) {
  struct Case {
    const char* name;
    int32_t type;
    bool autoHeight;
    std::vector<int32_t> codes;
  };
  const std::vector<int32_t> head = {70, 10, 11, 40, 41, 42, 43, 71};
  auto with = [&](std::vector<int32_t> tail) {
    std::vector<int32_t> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const Case cases[] = {
      {"no columns", 0, false, head},
      // Heights are filed for every type without automatic height, in DXF.
      {"static", 1, false, with({72, 44, 45, 73, 74, 46, 46})},
      {"dynamic", 2, false, with({72, 44, 45, 73, 74, 46, 46})},
      {"dynamic, automatic heights", 2, true, with({72, 44, 45, 73, 74})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbMTextObjectContextData> d = mtextData(c.type, c.autoHeight, 2);
    CtxFileDxf rec(m_db.get());
    d->writeDxfFields(&rec);
    EXPECT_EQ(rec.codesAfterScale(), c.codes);
    VySmartPtr<VyDbMTextObjectContextData> back = VyDbMTextObjectContextData::createObject();
    ASSERT_EQ(back->readDxfFields(&rec), eOk);
    expectSameMText(d.get(), back.get(), !c.autoHeight && c.type != 0);
  }
}

TEST_F(CtxFileTest, MTextDataDxfMissingHeightsTakeTheDefinedHeight) {
  struct Case {
    const char* name;
    int32_t type;
    int32_t autoHeight;
    int32_t count;
    std::vector<double> listed;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"one of three", 2, 0, 3, {4.0}, {4.0, 12.0, 12.0}},
      {"more than the count", 2, 0, 1, {4.0, 5.0}, {4.0}},
      {"automatic heights", 2, 1, 3, {}, {}},
      // 73 counts as true only for 1.
      {"automatic flag 2 is false", 1, 2, 2, {}, {12.0, 12.0}},
      {"no columns", 0, 0, 3, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CtxFileDxf rec(m_db.get());
    VySmartPtr<VyDbAnnotScaleObjectContextData> common(new VyDbAnnotScaleObjectContextData(),
                                                       kVyRxObjAttach);
    common->setContext(m_two.get());
    common->writeDxfFields(&rec);
    rec.add(41).real = 12.0;
    rec.add(71).integer = c.type;
    rec.add(72).integer = c.count;
    rec.add(73).integer = c.autoHeight;
    for (double h : c.listed)
      rec.add(46).real = h;
    VySmartPtr<VyDbMTextObjectContextData> back = VyDbMTextObjectContextData::createObject();
    ASSERT_EQ(back->readDxfFields(&rec), eOk);
    EXPECT_EQ(back->columnAutoHeight(), c.autoHeight == 1);
    ASSERT_EQ(back->columnHeightCount(), uint32_t(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(back->columnHeight(int32_t(i)), c.expected[i]);
  }
}

TEST_F(CtxFileTest, AttributeDataDxfCarriesEmbeddedDataEvenWithoutAContext) {
  // DWG leaves embedded data without a scale out; DXF writes them.
  VySmartPtr<VyDbMTextAttributeObjectContextData> d = attributeData(true, false);
  CtxFileDxf rec(m_db.get());
  d->writeDxfFields(&rec);
  const std::vector<int32_t> codes = rec.codesAfterScale();
  ASSERT_GE(codes.size(), 6u);
  EXPECT_EQ(std::vector<int32_t>(codes.begin(), codes.begin() + 6),
            (std::vector<int32_t>{70, 50, 10, 11, 290, 101}));
  EXPECT_EQ(rec.findAfterScale(290)->integer, 1);
  EXPECT_EQ(rec.find(101)->text.compare(u"Embedded Object"), 0);

  VySmartPtr<VyDbMTextAttributeObjectContextData> back =
      VyDbMTextAttributeObjectContextData::createObject();
  ASSERT_EQ(back->readDxfFields(&rec), eOk);
  expectSameText(d.get(), back.get());
  VySmartPtr<VyDbMTextObjectContextData> e = back->embeddedMTextData();
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->location().isEqualTo(VyGePoint3d(10, 20, 3)));
  ASSERT_EQ(e->columnHeightCount(), 2u);
  EXPECT_EQ(e->columnHeight(1), 6.0);
  // Its own scale was null: it takes the attribute data's.
  EXPECT_EQ(e->scaleId(), scaleTwo());

  // Without embedded data: 290 false and nothing after it.
  VySmartPtr<VyDbMTextAttributeObjectContextData> single = attributeData(false, false);
  CtxFileDxf plain(m_db.get());
  single->writeDxfFields(&plain);
  EXPECT_EQ(plain.codesAfterScale(), (std::vector<int32_t>{70, 50, 10, 11, 290}));
  EXPECT_EQ(plain.findAfterScale(290)->integer, 0);
  ASSERT_EQ(back->readDxfFields(&plain), eOk);
  EXPECT_FALSE(back->embeddedMTextData());
}

TEST_F(CtxFileTest, DxfRecordWithoutItsScaleReferenceIsABadSequence) {
  VySmartPtr<VyDbTextObjectContextData> d = textData();
  CtxFileDxf rec(m_db.get());
  d->writeDxfFields(&rec);
  std::vector<DbDxfRecItem> kept;
  for (const DbDxfRecItem& i : rec.items)
    if (i.code != 340)
      kept.push_back(i);
  rec.items = kept;
  VySmartPtr<VyDbTextObjectContextData> back = VyDbTextObjectContextData::createObject();
  EXPECT_EQ(back->readDxfFields(&rec), eBadDxfSequence);
}

TEST_F(CtxFileTest, NonFiniteNumbersInFilesNeverReachTheData) {
  CtxFileDxf rec(m_db.get());
  VySmartPtr<VyDbTextObjectContextData> d = textData();
  d->writeDxfFields(&rec);
  const double nan = std::nan("");
  for (DbDxfRecItem& i : rec.items) {
    if (i.code == 50)
      i.real = nan;
    if (i.code == 10)
      i.point = VyGePoint3d(nan, 1, 0);
  }
  VySmartPtr<VyDbTextObjectContextData> back = VyDbTextObjectContextData::createObject();
  ASSERT_EQ(back->readDxfFields(&rec), eOk);
  EXPECT_TRUE(std::isfinite(back->rotation()));
  EXPECT_TRUE(std::isfinite(back->position().x));

  VySmartPtr<VyDbMTextObjectContextData> m = mtextData(2, false, 2);
  m->setWidth(nan);
  m->setLocation(VyGePoint3d(1, nan, 0));
  CtxFileDxf mrec(m_db.get());
  m->writeDxfFields(&mrec);
  VySmartPtr<VyDbMTextObjectContextData> mback = VyDbMTextObjectContextData::createObject();
  ASSERT_EQ(mback->readDxfFields(&mrec), eOk);
  EXPECT_TRUE(std::isfinite(mback->width()));
  EXPECT_TRUE(std::isfinite(mback->location().y));
}

// ---- Columns ------------------------------------------------------------------------------------

TEST_F(CtxFileTest, ColumnCountResizesTheHeightsBothWays) {
  VySmartPtr<VyDbMTextObjectContextData> d = mtextData(2, false, 4);
  d->setColumnCount(2);
  EXPECT_EQ(d->columnCount(), 2);
  ASSERT_EQ(d->columnHeightCount(), 2u);
  EXPECT_EQ(d->columnHeight(1), 6.0);
  d->setColumnCount(3);
  EXPECT_EQ(d->columnHeight(2), 0.0);
  for (int32_t bad : {101, -1}) {
    EXPECT_EQ(dbObjTestErrorCode([&] { d->setColumnCount(bad); }), eInvalidInput);
    EXPECT_EQ(d->columnCount(), 3);
  }
  EXPECT_EQ(dbObjTestErrorCode([&] { d->columnHeight(3); }), eInvalidIndex);
}

// ---- Copies from owners -------------------------------------------------------------------------

TEST_F(CtxFileTest, CopyFromTakesTheOwnersPlacementAndKeepsTheCommonPart) {
  VySmartPtr<VyDbText> text(new VyDbText(), kVyRxObjAttach);
  text->setPosition(VyGePoint3d(8, 9, 0));
  text->setRotation(1.25);
  text->setHorizontalMode(kVyDbTextCenter);
  VySmartPtr<VyDbTextObjectContextData> t = textData(true);
  t->copyFrom(text.get());
  EXPECT_EQ(t->position().x, 8.0);
  EXPECT_EQ(t->position().y, 9.0);
  EXPECT_EQ(t->rotation(), 1.25);
  EXPECT_EQ(t->horizontalMode(), int32_t(kVyDbTextCenter));
  EXPECT_TRUE(t->isDefaultContextData());
  EXPECT_EQ(t->scaleId(), scaleTwo());

  VySmartPtr<VyDbMText> mtext(new VyDbMText(), kVyRxObjAttach);
  mtext->setLocation(VyGePoint3d(1, 2, 3));
  mtext->setWidth(30.0);
  VySmartPtr<VyDbMTextObjectContextData> m = mtextData(0, false, 0);
  m->copyFrom(mtext.get());
  EXPECT_TRUE(m->location().isEqualTo(VyGePoint3d(1, 2, 3)));
  EXPECT_EQ(m->width(), 30.0);
  EXPECT_EQ(m->scaleId(), scaleTwo());

  // An unrelated object (here a multiline text for the text kind) changes nothing.
  VySmartPtr<VyDbTextObjectContextData> u = textData();
  u->copyFrom(mtext.get());
  expectSameText(textData().get(), u.get());
}

TEST_F(CtxFileTest, CopyFromTheSameClassCopiesEveryField) {
  VySmartPtr<VyDbMTextObjectContextData> source = mtextData(2, false, 3);
  source->setIsDefault(true);
  VySmartPtr<VyDbMTextObjectContextData> copy = VyDbMTextObjectContextData::createObject();
  copy->copyFrom(source.get());
  expectSameMText(source.get(), copy.get(), true);

  VySmartPtr<VyDbMTextAttributeObjectContextData> a = attributeData(true, true);
  VySmartPtr<VyDbMTextAttributeObjectContextData> acopy =
      VyDbMTextAttributeObjectContextData::createObject();
  acopy->copyFrom(a.get());
  expectSameText(a.get(), acopy.get());
  ASSERT_TRUE(acopy->embeddedMTextData());
  expectSameMText(a->embeddedMTextData().get(), acopy->embeddedMTextData().get(), true);
}

// ---- After loading ------------------------------------------------------------------------------

TEST_F(CtxFileTest, AttributeDataAfterLoadingHandTheirContextToTheEmbeddedData) {
  VySmartPtr<VyDbMTextAttributeObjectContextData> d = attributeData(true, true);
  CtxFileDxf rec(m_db.get());
  d->writeDxfFields(&rec);
  VySmartPtr<VyDbMTextAttributeObjectContextData> back =
      VyDbMTextAttributeObjectContextData::createObject();
  ASSERT_EQ(back->readDxfFields(&rec), eOk);
  back->restoreAfterOlderLoadOnce(0, 33, nullptr);
  VySmartPtr<VyDbMTextObjectContextData> e = back->embeddedMTextData();
  ASSERT_TRUE(e);
  VySmartPtr<VyDbObjectContext> c = e->context();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->uniqueIdentifier(), m_two->uniqueIdentifier());
  // The alignment point follows the multiline text's location.
  EXPECT_EQ(back->alignmentPoint().x, 10.0);
  EXPECT_EQ(back->alignmentPoint().y, 20.0);

  // Setting a context passes it on as well.
  back->setContext(m_one.get());
  EXPECT_EQ(e->scaleId(), ctxScaleId(m_one.get()));
}

// What a drawing hands over: records read from their file groups and stored under the text's
// extension dictionary are what the text's context-data manager loads.
TEST_F(CtxFileTest, RecordsReadFromAFileAreLoadedByTheOwnersManager) {
  VySmartPtr<VyDbText> text(new VyDbText(), kVyRxObjAttach);
  m_db->registerObject(text.get(), m_db->objectId());
  VyDbObjectContextDataManager* manager = text->textImpl()->contextDataManager();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(
      manager->addSubManager(new VyDbContextDataSubManager(VyString(u"ACDB_ANNOTATIONSCALES"))),
      eOk);
  manager->prepareStorage(text.get());
  VyDbContextDataSubManager* sub = manager->getSubManager(VyString(u"ACDB_ANNOTATIONSCALES"));
  ASSERT_NE(sub, nullptr);
  ASSERT_FALSE(sub->storageId().isNull());

  struct Stored {
    VyDbAnnotationScale* scale;
    bool isDefault;
    double x;
  };
  const Stored stored[] = {{m_one.get(), true, 1.0}, {m_two.get(), false, 2.0}};
  for (const Stored& st : stored) {
    // The groups another writer produced for this scale.
    VySmartPtr<VyDbTextObjectContextData> source = textData(st.isDefault);
    source->setContext(st.scale);
    source->setPosition(VyGePoint2d(st.x, 0));
    CtxFileDxf rec(m_db.get());
    source->writeDxfFields(&rec);
    VySmartPtr<VyDbTextObjectContextData> read = VyDbTextObjectContextData::createObject();
    ASSERT_EQ(read->readDxfFields(&rec), eOk);
    VySmartPtr<VyDbObject> opened = sub->storageId().openOrThrow(kVyDbForWrite);
    VyDbDictionary* collection = VyDbDictionary::cast(opened.get());
    ASSERT_NE(collection, nullptr);
    EXPECT_FALSE(collection->setAt(VyString(u"*"), read.get()).isNull());
  }

  manager->loadFromDb(text.get());
  sub = manager->getSubManager(VyString(u"ACDB_ANNOTATIONSCALES"));
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->count(), 2u);
  VySmartPtr<VyDbObjectContextData> two = sub->getContextData(m_two.get());
  ASSERT_TRUE(two);
  const VyDbTextObjectContextData* t = VyDbTextObjectContextData::cast(two.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->position().x, 2.0);
  EXPECT_FALSE(t->isDefaultContextData());
  VySmartPtr<VyDbObjectContextData> standard = sub->getDefaultContextData();
  ASSERT_TRUE(standard);
  EXPECT_TRUE(standard->matchesContext(m_one.get()));
}

} // namespace
