// The stored forms of the single-line text: the compact DWG form of file streams with its data
// flags, the full form of older files and in-memory filers, damaged data, the DXF groups and the
// release-12 DXF groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/entities/TextTestSupport.h"

namespace {

class TextFilingTest : public TextTestBase {
protected:
  // A text with every field away from its default.
  static VySmartPtr<VyDbText> populated(const VyDbObjectId& style) {
    VySmartPtr<VyDbText> t = newText();
    t->setPosition(VyGePoint3d(1.5, -2.25, 4.0));
    t->setAlignmentPoint(VyGePoint3d(7.0, 3.0, 4.0));
    t->setThickness(0.75);
    t->setOblique(10.0 * kTextTestDeg);
    t->setRotation(30.0 * kTextTestDeg);
    t->setHeight(2.5);
    t->setWidthFactor(0.8);
    t->setTextString(VyString(u"Hello, text"));
    t->mirrorInX(true);
    t->mirrorInY(true);
    t->setHorizontalMode(kVyDbTextRight);
    t->setVerticalMode(kVyDbTextTop);
    t->setTextStyle(style);
    return t;
  }
  static void expectSameFields(VyDbText* a, VyDbText* b) {
    const VyDbTextImpl* x = a->textImpl();
    const VyDbTextImpl* y = b->textImpl();
    EXPECT_EQ(x->m_position.x, y->m_position.x);
    EXPECT_EQ(x->m_position.y, y->m_position.y);
    EXPECT_EQ(x->m_alignmentPoint.x, y->m_alignmentPoint.x);
    EXPECT_EQ(x->m_alignmentPoint.y, y->m_alignmentPoint.y);
    EXPECT_EQ(x->m_elevation, y->m_elevation);
    EXPECT_NEAR(x->thickness(), y->thickness(), 1e-12);
    EXPECT_NEAR(x->m_oblique, y->m_oblique, 1e-12);
    EXPECT_NEAR(x->m_rotation, y->m_rotation, 1e-12);
    EXPECT_EQ(x->m_height, y->m_height);
    EXPECT_EQ(x->m_widthFactor, y->m_widthFactor);
    EXPECT_EQ(x->m_text.toUtf8(), y->m_text.toUtf8());
    EXPECT_EQ(x->m_generationFlags, y->m_generationFlags);
    EXPECT_EQ(x->m_horizontalMode, y->m_horizontalMode);
    EXPECT_EQ(x->m_verticalMode, y->m_verticalMode);
    EXPECT_TRUE(x->normal().isEqualTo(y->normal()));
  }

  static VyArray<uint8_t> writeDwg(const VyDbText* t, int32_t version, VyDbFilerKind kind) {
    DbEntTestStream s(version, kind);
    s.openWrite();
    t->writeDwgFields(&s);
    return s.closeWrite();
  }
  static VyResult readDwg(VyDbText* t, const VyArray<uint8_t>& bytes, int32_t version,
                          VyDbFilerKind kind) {
    DbEntTestStream s(version, kind);
    s.openReadBytes(bytes);
    return t->readDwgFields(&s);
  }
  // The data flags of the compact form: the byte after the common entity part.
  static uint8_t compactFlags(const VyArray<uint8_t>& bytes, int32_t version = 27) {
    DbEntTestStream s(version, kVyDbFileFiler);
    s.openReadBytes(bytes);
    VySmartPtr<DbEntTestEntity> plain = DbEntTestEntity::make();
    plain->readDwgFields(&s);
    return s.readRawByte();
  }
};

TEST_F(TextFilingTest, CompactFormOfDefaultTextLeavesEverythingOptionalOut) {
  VySmartPtr<VyDbText> t = newText();
  t->setPosition(VyGePoint3d(5, 5, 0));
  t->setHeight(1.0);
  const VyArray<uint8_t> bytes = writeDwg(t.get(), 27, kVyDbFileFiler);
  EXPECT_EQ(compactFlags(bytes), 0xFF);
  VySmartPtr<VyDbText> back = newText();
  back->setWidthFactor(3.0); // the flags stand for the defaults, whatever was there before
  ASSERT_EQ(readDwg(back.get(), bytes, 27, kVyDbFileFiler), eOk);
  expectSameFields(t.get(), back.get());
}

TEST_F(TextFilingTest, EachFieldAwayFromItsDefaultClearsItsFlag) {
  struct Case {
    const char* name;
    uint8_t flag;
    void (*change)(VyDbText*);
  };
  const Case cases[] = {
      {"elevation", 0x01, [](VyDbText* t) { t->setPosition(VyGePoint3d(5, 5, 2)); }},
      {"alignment", 0x02, [](VyDbText* t) { t->setAlignmentPoint(VyGePoint3d(5, 7, 0)); }},
      {"oblique", 0x04, [](VyDbText* t) { t->setOblique(0.1); }},
      {"rotation", 0x08, [](VyDbText* t) { t->setRotation(0.2); }},
      {"width", 0x10, [](VyDbText* t) { t->setWidthFactor(0.5); }},
      {"generation", 0x20, [](VyDbText* t) { t->mirrorInY(true); }},
      {"horizontal", 0x40, [](VyDbText* t) { t->setHorizontalMode(kVyDbTextFit); }},
      {"vertical", 0x80, [](VyDbText* t) { t->setVerticalMode(kVyDbTextVertMid); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbText> t = newText();
    t->setPosition(VyGePoint3d(5, 5, 0));
    t->setHeight(1.0);
    c.change(t.get());
    const VyArray<uint8_t> bytes = writeDwg(t.get(), 29, kVyDbFileFiler);
    EXPECT_EQ(compactFlags(bytes, 29), uint8_t(0xFF & ~c.flag));
    VySmartPtr<VyDbText> back = newText();
    ASSERT_EQ(readDwg(back.get(), bytes, 29, kVyDbFileFiler), eOk);
    expectSameFields(t.get(), back.get());
  }
}

TEST_F(TextFilingTest, CompactAlignmentPointAtOriginIsLeftOutEvenAwayFromThePosition) {
  VySmartPtr<VyDbText> t = newText();
  t->setPosition(VyGePoint3d(5, 5, 0));
  t->setAlignmentPoint(VyGePoint3d(0, 0, 0));
  VyArray<uint8_t> bytes = writeDwg(t.get(), 27, kVyDbFileFiler);
  EXPECT_TRUE(compactFlags(bytes) & 0x02);
  VySmartPtr<VyDbText> back = newText();
  ASSERT_EQ(readDwg(back.get(), bytes, 27, kVyDbFileFiler), eOk);
  textTestExpectNear(back->alignmentPoint(), VyGePoint3d(0, 0, 0), 0.0);

  t->setAlignmentPoint(VyGePoint3d(5, 7, 0));
  bytes = writeDwg(t.get(), 27, kVyDbFileFiler);
  back = newText();
  ASSERT_EQ(readDwg(back.get(), bytes, 27, kVyDbFileFiler), eOk);
  EXPECT_EQ(back->alignmentPoint().x, 5.0);
  EXPECT_EQ(back->alignmentPoint().y, 7.0);
}

TEST_F(TextFilingTest, FullFormRoundTripsEveryFieldAndTheStyle) {
  struct Case {
    int32_t version;
    VyDbFilerKind kind;
  };
  const Case cases[] = {{21, kVyDbFileFiler},
                        {19, kVyDbFileFiler},
                        {33, kVyDbCopyFiler},
                        {33, kVyDbUndoFiler},
                        {27, kVyDbDeepCloneFiler}};
  VySmartPtr<VyDbText> t = populated(m_notes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SCOPED_TRACE(int(c.kind));
    const VyArray<uint8_t> bytes = writeDwg(t.get(), c.version, c.kind);
    VySmartPtr<VyDbText> back = newText();
    ASSERT_EQ(readDwg(back.get(), bytes, c.version, c.kind), eOk);
    expectSameFields(t.get(), back.get());
    EXPECT_EQ(back->textImpl()->storedTextStyleId(), m_notes);
  }
}

TEST_F(TextFilingTest, WblockCloneReadForcesTheAlignmentToBeRecomputed) {
  VySmartPtr<VyDbText> t = populated(m_notes);
  const VyArray<uint8_t> bytes = writeDwg(t.get(), 33, kVyDbWblockCloneFiler);
  VySmartPtr<VyDbText> back = newText();
  ASSERT_EQ(readDwg(back.get(), bytes, 33, kVyDbWblockCloneFiler), eOk);
  EXPECT_EQ(back->textImpl()->m_styleRevision, 0xFFFFu);
}

TEST_F(TextFilingTest, NormalsThatAreNoUnitVectorsAreRepairedOnRead) {
  struct Case {
    VyGeVector3d stored;
    VyGeVector3d expected;
    uint32_t reports;
  };
  const Case cases[] = {{VyGeVector3d(0, 0, 2), VyGeVector3d(0, 0, 1), 1u},
                        {VyGeVector3d(0, 3, 4), VyGeVector3d(0, 0.6, 0.8), 1u},
                        {VyGeVector3d(1e-20, 0, 1e-20), VyGeVector3d(0, 0, 1), 1u}};
  for (int32_t version : {27, 19}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(version);
      VySmartPtr<VyDbText> t = newText();
      t->textImpl()->setNormalUnchecked(c.stored);
      const VyArray<uint8_t> bytes = writeDwg(t.get(), version, kVyDbFileFiler);
      DbEntTestStream in(version, kVyDbFileFiler);
      VyDbHostAppServices* host = vyDbFilerHostServices(&in);
      host->clearWarnings();
      in.openReadBytes(bytes);
      VySmartPtr<VyDbText> back = newText();
      ASSERT_EQ(back->readDwgFields(&in), eOk);
      EXPECT_TRUE(back->normal().isEqualTo(c.expected));
      // An axis extrusion is put right by the stream itself; anything else is reported here.
      EXPECT_LE(host->warnings().length(), c.reports);
      if (c.stored.y != 0.0) {
        EXPECT_EQ(host->warnings().length(), 1u);
      }
    }
  }
}

TEST_F(TextFilingTest, TruncatedDataFailsCleanlyAtEveryLength) {
  VySmartPtr<VyDbText> t = populated(m_notes);
  for (int32_t version : {27, 21}) {
    const VyArray<uint8_t> bytes = writeDwg(t.get(), version, kVyDbFileFiler);
    for (uint32_t cut = 0; cut + 1 < bytes.length(); ++cut) {
      VyArray<uint8_t> part;
      for (uint32_t i = 0; i < cut; ++i)
        part.append(bytes[i]);
      VySmartPtr<VyDbText> back = newText();
      const int32_t code =
          dbObjTestErrorCode([&] { readDwg(back.get(), part, version, kVyDbFileFiler); });
      EXPECT_NE(code, -1) << "version " << version << " cut " << cut;
    }
  }
}

TEST_F(TextFilingTest, NoNumberInTheDataReachesTheText) {
  VySmartPtr<VyDbText> t = newText();
  VyDbTextImpl* d = t->textImpl();
  d->m_height = std::nan("");
  d->m_rotation = std::nan("");
  d->m_position.set(std::nan(""), 1.0);
  for (int32_t version : {27, 21}) {
    const VyArray<uint8_t> bytes = writeDwg(t.get(), version, kVyDbFileFiler);
    VySmartPtr<VyDbText> back = newText();
    // The stream may read such a value as 0 or refuse the record; it never stores NaN.
    const int32_t code =
        dbObjTestErrorCode([&] { readDwg(back.get(), bytes, version, kVyDbFileFiler); });
    EXPECT_TRUE(code == -1 || code == 83) << code;
    const VyDbTextImpl* b = back->textImpl();
    for (double v : {b->m_height, b->m_rotation, b->m_position.x, b->m_position.y})
      EXPECT_TRUE(std::isfinite(v));
  }
}

// ---- DXF ----------------------------------------------------------------------------------------

class TextDxfTest : public TextFilingTest {
protected:
  // The codes written after the first "AcDbText" marker (the marker included).
  static std::vector<int32_t> textCodes(const DbDxfRecorder& rec) {
    std::vector<int32_t> codes;
    bool in = false;
    for (const DbDxfRecItem& i : rec.items) {
      if (i.code == 100 && i.text.compare(u"AcDbText") == 0)
        in = true;
      if (in)
        codes.push_back(i.code);
    }
    return codes;
  }
  // The groups as a DXF file carries them: each point group as one group per coordinate.
  static DbDxfRecorder splitPoints(const DbDxfRecorder& rec) {
    DbDxfRecorder out(rec.m_version, rec.m_kind);
    for (const DbDxfRecItem& i : rec.items) {
      if (i.code == 10 || i.code == 11 || i.code == 210) {
        out.add(i.code).real = i.point.x;
        out.add(i.code + 10).real = i.point.y;
        if (vyDwgAfter(rec.m_version, VyDwgRelease::kR9) || i.code == 210)
          out.add(i.code + 20).real = i.point.z;
      } else {
        out.items.push_back(i);
      }
    }
    return out;
  }
  // A resident text open for write, to read into.
  VySmartPtr<VyDbText> residentText() {
    VySmartPtr<VyDbText> t = newText();
    const VyDbObjectId id = addText(t.get());
    t.release();
    return openText(id, kVyDbForWrite);
  }
};

TEST_F(TextDxfTest, DefaultTextWritesOnlyTheRequiredGroups) {
  VySmartPtr<VyDbText> t = newText();
  t->setHeight(1.0);
  DbDxfRecorder rec;
  t->writeDxfFields(&rec);
  EXPECT_EQ(textCodes(rec), (std::vector<int32_t>{100, 10, 40, 1, 100}));
}

TEST_F(TextDxfTest, PopulatedTextWritesItsGroupsInOrderAndReadsBack) {
  VySmartPtr<VyDbText> t = populated(m_notes);
  t->setNormal(VyGeVector3d(0, 1, 1));
  DbDxfRecorder rec;
  t->writeDxfFields(&rec);
  EXPECT_EQ(textCodes(rec),
            (std::vector<int32_t>{100, 39, 10, 40, 1, 50, 41, 51, 7, 71, 72, 11, 210, 100, 73}));
  EXPECT_EQ(rec.find(7)->text.toUtf8(), "Notes");
  EXPECT_EQ(rec.find(71)->integer, 6);
  VySmartPtr<VyDbText> back = residentText();
  ASSERT_EQ(back->readDxfFields(&rec), eOk);
  expectSameFields(t.get(), back.get());
  EXPECT_EQ(back->textStyle(), m_notes);
}

TEST_F(TextDxfTest, MissingHeightTakesTextSizeForFilesOnly) {
  m_db->setTEXTSIZE(0.35);
  VySmartPtr<VyDbText> source = newText();
  source->setTextString(VyString(u"x"));
  source->textImpl()->m_height = 0.0;
  DbDxfRecorder rec;
  source->writeDxfFields(&rec);
  VySmartPtr<VyDbText> fromFile = residentText();
  ASSERT_EQ(fromFile->readDxfFields(&rec), eOk);
  EXPECT_EQ(fromFile->height(), 0.35);

  // The bag filer lists groups; without group 40 nothing sets the height.
  DbDxfRecorder bag(33, kVyDbBagFiler);
  for (const DbDxfRecItem& i : rec.items)
    if (i.code != 40)
      bag.items.push_back(i);
  VySmartPtr<VyDbText> fromBag = residentText();
  ASSERT_EQ(fromBag->readDxfFields(&bag), eOk);
  EXPECT_EQ(fromBag->height(), 0.0);
}

TEST_F(TextDxfTest, BagFilerWritesEveryGroup) {
  VySmartPtr<VyDbText> t = newText();
  t->setHeight(1.0);
  DbDxfRecorder bag(33, kVyDbBagFiler);
  t->writeDxfFields(&bag);
  EXPECT_EQ(textCodes(bag),
            (std::vector<int32_t>{100, 10, 40, 1, 50, 41, 51, 7, 71, 72, 11, 210, 100, 73}));
}

TEST_F(TextDxfTest, BagFilerRoundTripGoesThroughTheCheckedSetters) {
  VySmartPtr<VyDbText> t = populated(m_notes);
  DbDxfRecorder bag(33, kVyDbBagFiler);
  t->writeDxfFields(&bag);
  VySmartPtr<VyDbText> back = residentText();
  ASSERT_EQ(back->readDxfFields(&bag), eOk);
  expectSameFields(t.get(), back.get());

  // Through the bag a height that is not positive is refused like any other setting.
  for (DbDxfRecItem& i : bag.items)
    if (i.code == 40)
      i.real = 0.0;
  bag.readIndex = 0;
  VySmartPtr<VyDbText> refused = residentText();
  EXPECT_EQ(dbObjTestErrorCode([&] { refused->readDxfFields(&bag); }), eInvalidInput);
}

TEST_F(TextDxfTest, VerticalModeAloneWritesTheAlignmentPointWhereReadersKnowIt) {
  VySmartPtr<VyDbText> t = newText();
  t->setHeight(1.0);
  t->setVerticalMode(kVyDbTextVertMid);
  t->setAlignmentPoint(VyGePoint3d(3, 4, 0));
  DbDxfRecorder current;
  t->writeDxfFields(&current);
  EXPECT_NE(current.find(11), nullptr);
  struct Case {
    int32_t version;
    bool alignment;
    bool vertical;
  };
  for (const Case& c : {Case{13, false, false}, Case{14, true, true}, Case{16, true, true}}) {
    DbDxfRecorder r12(c.version);
    t->writeDxfFieldsR12(&r12);
    EXPECT_EQ(r12.find(11) != nullptr, c.alignment) << c.version;
    EXPECT_EQ(r12.find(73) != nullptr, c.vertical) << c.version;
  }
}

TEST_F(TextDxfTest, ReleaseTwelveElevationComesFromTheRightGroup) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, double>> groups;
    double elevation;
  };
  const Case cases[] = {
      {"30 then 38", {{30, 1.0}, {38, 5.0}}, 1.0},
      {"38 alone", {{38, 5.0}}, 5.0},
      {"31 and 38", {{31, 2.0}, {38, 5.0}}, 5.0},
      {"30 then 31", {{30, 1.0}, {31, 2.0}}, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbDxfRecorder rec(16);
    rec.add(1).text = VyString(u"x");
    rec.add(40).real = 1.0;
    for (const auto& g : c.groups)
      rec.add(g.first).real = g.second;
    VySmartPtr<VyDbText> t = residentText();
    ASSERT_EQ(t->readDxfFieldsR12(&rec), eOk);
    EXPECT_EQ(t->textImpl()->m_elevation, c.elevation);
  }
}

TEST_F(TextDxfTest, ReleaseTwelveEntityGroupsReachTheEntityPart) {
  DbDxfRecorder rec(16);
  rec.add(62).integer = 3;
  rec.add(1).text = VyString(u"x");
  rec.add(40).real = 1.0;
  rec.add(10).real = 2.0;
  rec.add(20).real = 3.0;
  VySmartPtr<VyDbText> t = residentText();
  ASSERT_EQ(t->readDxfFieldsR12(&rec), eOk);
  EXPECT_EQ(t->colorIndex(), 3);
  EXPECT_EQ(t->textString().toUtf8(), "x");
  textTestExpectNear(t->position(), VyGePoint3d(2, 3, 0));
}

TEST_F(TextDxfTest, ReleaseTwelveRoundTrip) {
  VySmartPtr<VyDbText> t = populated(m_notes);
  for (int32_t version : {11, 16}) {
    SCOPED_TRACE(version);
    DbDxfRecorder written(version);
    t->writeDxfFieldsR12(&written);
    EXPECT_EQ(written.find(38) != nullptr, vyDwgAtMost(version, VyDwgRelease::kR9));
    DbDxfRecorder rec = splitPoints(written);
    VySmartPtr<VyDbText> back = residentText();
    ASSERT_EQ(back->readDxfFieldsR12(&rec), eOk);
    if (vyDwgAtMost(version, VyDwgRelease::kR10)) {
      // Files of that age know no vertical modes.
      EXPECT_EQ(back->verticalMode(), kVyDbTextBase);
      back->setVerticalMode(t->verticalMode());
    }
    expectSameFields(t.get(), back.get());
    EXPECT_EQ(back->textStyle(), m_notes);
  }
}

TEST_F(TextDxfTest, UnknownStyleNameKeepsThePreviousStyle) {
  DbDxfRecorder rec;
  rec.add(100).text = VyString(u"AcDbText");
  rec.add(40).real = 1.0;
  rec.add(7).text = VyString(u"NoSuchStyle");
  VySmartPtr<VyDbText> t = residentText();
  t->setTextStyle(m_notes);
  ASSERT_EQ(t->readDxfFields(&rec), eOk);
  EXPECT_EQ(t->textStyle(), m_notes);
}

TEST_F(TextDxfTest, DamagedGroupsAreRefusedOrRepaired) {
  // A height that is no number fails the read.
  DbDxfRecorder nan;
  nan.add(100).text = VyString(u"AcDbText");
  nan.add(40).real = std::nan("");
  VySmartPtr<VyDbText> t = residentText();
  EXPECT_EQ(dbObjTestErrorCode([&] { t->readDxfFields(&nan); }), eObjectImproperlyRead);

  // A zero normal is repaired to the Z axis.
  DbDxfRecorder flat;
  flat.add(100).text = VyString(u"AcDbText");
  flat.add(40).real = 1.0;
  flat.add(210).point = VyGePoint3d(0, 0, 0);
  VySmartPtr<VyDbText> u = residentText();
  ASSERT_EQ(u->readDxfFields(&flat), eOk);
  EXPECT_TRUE(u->normal().isEqualTo(VyGeVector3d::kZAxis));
}

} // namespace
