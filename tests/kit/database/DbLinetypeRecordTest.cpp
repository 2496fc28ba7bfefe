// Linetype records: class, accessors and the pattern length rule, the DWG forms with their text
// area, the DXF forms, damaged input, the audit, erasing and renaming the special linetypes, the
// drawing flags and the steps of older versions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/database/DbLinetypeTestSupport.h"

namespace {

class DbLinetypeRecTest : public DbLinetypeTestBase {
protected:
  // A pattern of a dash, a gap with a shape, and a gap with a text.
  static void fillPattern(VyDbLinetypeTableRecord* lt, const char16_t* text = u"GAS") {
    lt->setNumDashes(3);
    lt->setDashLengthAt(0, 0.5);
    lt->setDashLengthAt(1, -0.25);
    lt->setShapeNumberAt(1, 131);
    lt->setShapeScaleAt(1, 0.1);
    lt->setShapeRotationAt(1, 0.5);
    lt->setShapeOffsetAt(1, VyGeVector2d(0.1, -0.05));
    lt->setDashLengthAt(2, -0.2);
    lt->setTextAt(2, VyString(text));
    lt->setShapeScaleAt(2, 0.2);
  }
  VyArray<uint8_t> writeDwg(const VyDbLinetypeTableRecord* lt, int32_t version,
                            VyDbFilerKind kind = kVyDbFileFiler,
                            DbLinetypeTestStream* out = nullptr) {
    DbLinetypeTestStream local;
    DbLinetypeTestStream& st = out ? *out : local;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openWrite();
    lt->writeDwgFields(&st);
    return st.closeWrite();
  }
  VySmartPtr<VyDbLinetypeTableRecord> readDwg(const VyArray<uint8_t>& bytes, int32_t version,
                                              VyDbFilerKind kind = kVyDbFileFiler) {
    DbLinetypeTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openReadBytes(bytes);
    VySmartPtr<VyDbLinetypeTableRecord> back = newLinetype();
    EXPECT_EQ(back->readDwgFields(&st), eOk);
    return back;
  }
  // The record base's DWG part, then the linetype fields up to the dash count.
  void startDwg(DbLinetypeTestStream& st, int32_t version, uint8_t count) {
    st.m_db = m_db.get();
    st.m_version = version;
    st.openWrite();
    newLinetype(u"Hand")->VyDbSymbolTableRecord::writeDwgFields(&st);
    st.writeString(VyString(u"made by hand"));
    st.writeDouble(1.0);
    st.writeUInt8('A');
    st.writeUInt8(count);
  }
  void writeFileDash(DbLinetypeTestStream& st, double length, int16_t position, int16_t flags) {
    st.writeDouble(length);
    st.writeInt16(position);
    st.writeVector2d(VyGeVector2d());
    st.writeDouble(1.0);
    st.writeDouble(0.0);
    st.writeInt16(flags);
    st.writeHardPointerId(VyDbObjectId());
  }
};

// ---- Class and accessors ----

TEST_F(DbLinetypeRecTest, ClassRecordAndDefaults) {
  VyRxClass* cls = VyDbLinetypeTableRecord::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(vyDbClassForFixedType(57), cls);
  EXPECT_EQ(dbLinetypeUtf8(cls->name()), "AcDbLinetypeTableRecord");
  EXPECT_EQ(dbLinetypeUtf8(cls->dxfName()), "LTYPE");
  EXPECT_TRUE(cls->derivesFrom(VyDbSymbolTableRecord::desc()));
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype();
  EXPECT_TRUE(lt->comments().isEmpty());
  EXPECT_FALSE(lt->isScaledToFit());
  EXPECT_EQ(lt->numDashes(), 0);
  EXPECT_EQ(lt->patternLength(), 0.0);
  lt->setIsScaledToFit(true);
  EXPECT_TRUE(lt->isScaledToFit());
  EXPECT_EQ(lt->linetypeImpl()->m_alignment, 'S');
}

TEST_F(DbLinetypeRecTest, DgnProtocolClassCreatedOnce) {
  VyDbDgnLSPE::rxInit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbDgnLSPE::rxInit(); }), eExtendedError);
  VyDbDgnLSPE::rxUninit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbDgnLSPE::rxUninit(); }), eNotInitializedYet);
}

TEST_F(DbLinetypeRecTest, DashCountLimitsAndReset) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype();
  for (int32_t bad : {128, 1000, -1})
    EXPECT_EQ(dbObjTestErrorCode([&] { lt->setNumDashes(bad); }), eInvalidInput) << bad;
  lt->setNumDashes(127);
  EXPECT_EQ(lt->numDashes(), 127);
  lt->setNumDashes(5);
  for (int32_t i = 0; i < 5; ++i) {
    lt->setDashLengthAt(i, 1.0 + i);
    lt->setTextAt(i, VyString(u"T"));
  }
  lt->setNumDashes(3);
  ASSERT_EQ(lt->numDashes(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lt->dashLengthAt(i), 0.0);
    EXPECT_EQ(lt->dashFlagsAt(i), 0);
    EXPECT_TRUE(lt->textAt(i).isEmpty());
  }
}

TEST_F(DbLinetypeRecTest, IndexOutsideDashesIsInvalid) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype();
  lt->setNumDashes(2);
  for (int32_t index : {-1, 2, 127}) {
    EXPECT_EQ(dbObjTestErrorCode([&] { lt->dashLengthAt(index); }), eInvalidIndex) << index;
    EXPECT_EQ(dbObjTestErrorCode([&] { lt->setDashLengthAt(index, 1.0); }), eInvalidIndex) << index;
    EXPECT_EQ(dbObjTestErrorCode([&] { lt->textAt(index); }), eInvalidIndex) << index;
    EXPECT_EQ(dbObjTestErrorCode([&] { lt->setShapeNumberAt(index, 1); }), eInvalidIndex) << index;
    EXPECT_EQ(dbObjTestErrorCode([&] { lt->shapeStyleAt(index); }), eInvalidIndex) << index;
  }
}

TEST_F(DbLinetypeRecTest, OpenModesGuardAccessors) {
  const VyDbObjectId id = addLinetype(u"Dashed");
  VySmartPtr<VyDbLinetypeTableRecord> lt = open(id, kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { lt->setComments(VyString(u"x")); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { lt->setNumDashes(1); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { lt->setPatternLength(1.0); }), eNotOpenedForWrite);
  EXPECT_EQ(lt->numDashes(), 0);
}

TEST_F(DbLinetypeRecTest, PatternLengthRule) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype();
  lt->setNumDashes(3);
  lt->setDashLengthAt(0, 0.5);
  lt->setDashLengthAt(1, -0.25);
  lt->setDashLengthAt(2, 0.25);
  const struct {
    double set;
    double expected;
  } cases[] = {{0.0, 1.0}, {1e-11, 1.0}, {-1e-11, 1.0}, {2.0, 2.0}, {-3.0, -3.0}};
  for (const auto& c : cases) {
    lt->setPatternLength(c.set);
    EXPECT_DOUBLE_EQ(lt->patternLength(), c.expected) << c.set;
  }
  // Once computed, the length is stored: later dash changes do not alter it.
  lt->setPatternLength(0.0);
  EXPECT_DOUBLE_EQ(lt->patternLength(), 1.0);
  lt->setDashLengthAt(0, 5.0);
  EXPECT_DOUBLE_EQ(lt->patternLength(), 1.0);
}

TEST_F(DbLinetypeRecTest, ShapeAndTextFlags) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype();
  lt->setNumDashes(1);
  lt->setTextAt(0, VyString(u"T"));
  EXPECT_EQ(lt->dashFlagsAt(0), VyDbLinetypeTableRecord::kDashText);
  lt->setShapeNumberAt(0, 7);
  EXPECT_EQ(lt->dashFlagsAt(0), VyDbLinetypeTableRecord::kDashShape);
  EXPECT_EQ(lt->shapeNumberAt(0), 7);
  lt->setTextAt(0, VyString(u"U"));
  EXPECT_EQ(lt->dashFlagsAt(0), VyDbLinetypeTableRecord::kDashText);
  // The number stays stored but reads as 0 while the dash holds text.
  EXPECT_EQ(lt->shapeNumberAt(0), 0);
  lt->setTextAt(0, VyString());
  EXPECT_EQ(lt->dashFlagsAt(0), 0);
  lt->setShapeIsUcsOrientedAt(0, true);
  lt->setShapeFlag8At(0, true);
  EXPECT_TRUE(lt->shapeIsUcsOrientedAt(0));
  EXPECT_EQ(lt->dashFlagsAt(0), 0x9);
  lt->setShapeIsUcsOrientedAt(0, false);
  lt->setShapeFlag8At(0, false);
  EXPECT_EQ(lt->dashFlagsAt(0), 0);
}

// ---- DWG ----

TEST_F(DbLinetypeRecTest, DwgRoundTripByVersionAndKind) {
  const VyDbObjectId style = addLinetype(u"StandInStyle");
  VySmartPtr<VyDbLinetypeTableRecord> src = newLinetype(u"Gas");
  src->setComments(VyString(u"Gas line"));
  src->setIsScaledToFit(true);
  fillPattern(src.get());
  src->setShapeStyleAt(1, style);
  src->setShapeFlag8At(0, true);
  src->setPatternLength(2.5);
  const struct {
    int32_t version;
    VyDbFilerKind kind;
  } cases[] = {{21, kVyDbFileFiler}, {25, kVyDbFileFiler}, {27, kVyDbFileFiler},
               {33, kVyDbFileFiler}, {33, kVyDbCopyFiler}, {33, kVyDbUndoFiler}};
  for (const auto& c : cases) {
    VySmartPtr<VyDbLinetypeTableRecord> back =
        readDwg(writeDwg(src.get(), c.version, c.kind), c.version, c.kind);
    ASSERT_EQ(back->numDashes(), 3) << c.version << c.kind;
    EXPECT_EQ(dbLinetypeUtf8(back->getName()), "Gas");
    EXPECT_EQ(dbLinetypeUtf8(back->comments()), "Gas line");
    EXPECT_TRUE(back->isScaledToFit());
    EXPECT_DOUBLE_EQ(back->patternLength(), 2.5);
    EXPECT_DOUBLE_EQ(back->dashLengthAt(1), -0.25);
    EXPECT_EQ(back->shapeNumberAt(1), 131);
    EXPECT_DOUBLE_EQ(back->shapeScaleAt(1), 0.1);
    EXPECT_DOUBLE_EQ(back->shapeRotationAt(1), 0.5);
    EXPECT_DOUBLE_EQ(back->shapeOffsetAt(1).y, -0.05);
    EXPECT_EQ(back->shapeStyleAt(1), style);
    EXPECT_EQ(dbLinetypeUtf8(back->textAt(2)), "GAS");
    EXPECT_EQ(back->dashFlagsAt(2), VyDbLinetypeTableRecord::kDashText);
    EXPECT_EQ(back->dashFlagsAt(0), VyDbLinetypeTableRecord::kDashFlag8);
  }
}

TEST_F(DbLinetypeRecTest, TextAreaPositionsAndSize) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(u"Two");
  lt->setNumDashes(3);
  lt->setTextAt(0, VyString(u"abc"));
  lt->setShapeNumberAt(1, 42);
  lt->setTextAt(2, VyString(u"de"));
  const struct {
    int32_t version;
    size_t size;
    int16_t second; // position of the second text
    std::vector<uint8_t> start;
  } cases[] = {{25, 256, 4, {'a', 'b', 'c', 0, 'd', 'e', 0}},
               {27, 512, 4, {'a', 0, 'b', 0, 'c', 0, 0, 0, 'd', 0, 'e', 0, 0, 0}}};
  for (const auto& c : cases) {
    DbLinetypeTestStream st;
    writeDwg(lt.get(), c.version, kVyDbFileFiler, &st);
    ASSERT_EQ(st.blockWrites, 1) << c.version;
    ASSERT_EQ(st.block.size(), c.size);
    EXPECT_TRUE(std::equal(c.start.begin(), c.start.end(), st.block.begin())) << c.version;
    EXPECT_EQ(st.block[c.start.size()], 0);
    // The last six 16-bit values are the position and flags of each dash.
    ASSERT_GE(st.int16s.size(), 6u);
    const int16_t* tail = st.int16s.data() + st.int16s.size() - 6;
    EXPECT_EQ(tail[0], 0) << c.version;
    EXPECT_EQ(tail[2], 42) << c.version;
    EXPECT_EQ(tail[4], c.second) << c.version;
  }
}

TEST_F(DbLinetypeRecTest, WideAreaOnlyWithTextDashes) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(u"Plain");
  lt->setNumDashes(2);
  lt->setDashLengthAt(0, 1.0);
  lt->setShapeNumberAt(1, 3);
  for (int32_t version : {27, 33}) {
    DbLinetypeTestStream st;
    writeDwg(lt.get(), version, kVyDbFileFiler, &st);
    EXPECT_EQ(st.blockWrites, 0) << version;
  }
  DbLinetypeTestStream st25;
  writeDwg(lt.get(), 25, kVyDbFileFiler, &st25);
  EXPECT_EQ(st25.blockWrites, 1);
}

TEST_F(DbLinetypeRecTest, TextsThatDoNotFitReadBackEmpty) {
  std::u16string longText(300, u'x');
  const struct {
    int32_t version;
    int16_t lastUnit;
  } cases[] = {{25, 255}, {27, 255}};
  for (const auto& c : cases) {
    VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(u"Long");
    lt->setNumDashes(2);
    lt->setTextAt(0, VyString(longText.c_str()));
    lt->setTextAt(1, VyString(u"ok"));
    DbLinetypeTestStream st;
    const VyArray<uint8_t> bytes = writeDwg(lt.get(), c.version, kVyDbFileFiler, &st);
    const int16_t* tail = st.int16s.data() + st.int16s.size() - 4;
    EXPECT_EQ(tail[0], c.lastUnit) << c.version;
    EXPECT_EQ(tail[2], 0) << c.version;
    VySmartPtr<VyDbLinetypeTableRecord> back = readDwg(bytes, c.version);
    EXPECT_TRUE(back->textAt(0).isEmpty()) << c.version;
    EXPECT_EQ(dbLinetypeUtf8(back->textAt(1)), "ok") << c.version;
    EXPECT_EQ(back->dashFlagsAt(0), VyDbLinetypeTableRecord::kDashText);
  }
}

TEST_F(DbLinetypeRecTest, DamagedTextPositionsStayInsideTheArea) {
  const struct {
    int32_t version;
    int16_t position;
    bool terminated; // whether the area holds a zero after the position
  } cases[] = {{25, 300, true}, {25, -5, true}, {25, 10, false},
               {27, 256, true}, {27, -1, true}, {27, 10, false}};
  for (const auto& c : cases) {
    DbLinetypeTestStream st;
    startDwg(st, c.version, 1);
    writeFileDash(st, -0.5, c.position, VyDbLinetypeTableRecord::kDashText);
    std::vector<uint8_t> area(vyDwgAfter(c.version, VyDwgRelease::k2004) ? 512 : 256,
                              c.terminated ? 0 : 'x');
    st.writeBytes(area.data(), static_cast<uint32_t>(area.size()));
    const VyArray<uint8_t> bytes = st.closeWrite();
    VySmartPtr<VyDbLinetypeTableRecord> back = readDwg(bytes, c.version);
    ASSERT_EQ(back->numDashes(), 1);
    EXPECT_TRUE(back->textAt(0).isEmpty()) << c.version << " " << c.position;
  }
}

TEST_F(DbLinetypeRecTest, DamagedDwgCountsAndTruncation) {
  // A count above the limit is refused before any dash is read.
  DbLinetypeTestStream st;
  startDwg(st, 33, 200);
  const VyArray<uint8_t> tooMany = st.closeWrite();
  DbLinetypeTestStream rd;
  rd.m_db = m_db.get();
  rd.openReadBytes(tooMany);
  VySmartPtr<VyDbLinetypeTableRecord> back = newLinetype();
  EXPECT_EQ(dbObjTestErrorCode([&] { back->readDwgFields(&rd); }), eInvalidInput);

  // Data that ends inside the dashes or the text area gives an error, never a read beyond it.
  VySmartPtr<VyDbLinetypeTableRecord> src = newLinetype(u"Cut");
  fillPattern(src.get());
  for (int32_t version : {25, 27}) {
    const VyArray<uint8_t> full = writeDwg(src.get(), version);
    for (uint32_t keep : {full.length() / 2, full.length() - 40}) {
      VyArray<uint8_t> cut;
      for (uint32_t i = 0; i < keep; ++i)
        cut.append(full[i]);
      DbLinetypeTestStream r;
      r.m_db = m_db.get();
      r.m_version = version;
      r.openReadBytes(cut);
      VySmartPtr<VyDbLinetypeTableRecord> into = newLinetype();
      EXPECT_NE(dbObjTestErrorCode([&] { into->readDwgFields(&r); }), -1) << version << keep;
    }
  }
}

// ---- DXF ----

TEST_F(DbLinetypeRecTest, DxfWritesEveryDash) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(u"Fourteen");
  lt->setNumDashes(14);
  for (int32_t i = 0; i < 14; ++i)
    lt->setDashLengthAt(i, i % 2 ? -0.1 : 0.2);
  DbLinetypeTestDxf f(33);
  lt->writeDxfFields(&f);
  const DbDxfRecItem* count = nullptr;
  for (const DbDxfRecItem& item : f.items)
    if (item.code == 73)
      count = &item;
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->integer, 14);
  EXPECT_EQ(f.count(49), 14);
  DbLinetypeTestDxf r12(16);
  lt->writeDxfFieldsR12(&r12);
  EXPECT_EQ(r12.count(49), 14);

  // Read back, all fourteen dashes are there.
  f.readIndex = 0;
  VySmartPtr<VyDbLinetypeTableRecord> back = newLinetype();
  ASSERT_EQ(back->readDxfFields(&f), eOk);
  ASSERT_EQ(back->numDashes(), 14);
  EXPECT_DOUBLE_EQ(back->dashLengthAt(13), -0.1);
}

TEST_F(DbLinetypeRecTest, DxfGroupsOfShapeAndTextDashes) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(u"Gas");
  lt->setComments(VyString(u"Gas line"));
  fillPattern(lt.get());
  DbLinetypeTestDxf f(33);
  lt->writeDxfFields(&f);
  std::vector<int32_t> codes = f.codes();
  // From the description on.
  auto from = std::find(codes.begin(), codes.end(), 3);
  ASSERT_NE(from, codes.end());
  EXPECT_EQ(std::vector<int32_t>(from, codes.end()),
            (std::vector<int32_t>{3,  72, 73, 40, 49, 74,  49, 74, 75, 340, 46, 50,
                                  44, 45, 49, 74, 75, 340, 46, 50, 44, 45,  9}));
  f.readIndex = 0;
  VySmartPtr<VyDbLinetypeTableRecord> back = newLinetype();
  ASSERT_EQ(back->readDxfFields(&f), eOk);
  EXPECT_EQ(dbLinetypeUtf8(back->getName()), "Gas");
  EXPECT_EQ(dbLinetypeUtf8(back->comments()), "Gas line");
  ASSERT_EQ(back->numDashes(), 3);
  EXPECT_EQ(back->shapeNumberAt(1), 131);
  EXPECT_DOUBLE_EQ(back->shapeOffsetAt(1).x, 0.1);
  EXPECT_EQ(dbLinetypeUtf8(back->textAt(2)), "GAS");
  EXPECT_DOUBLE_EQ(back->patternLength(), 0.95);

  DbLinetypeTestDxf r12(16);
  lt->writeDxfFieldsR12(&r12);
  EXPECT_EQ(r12.codes(), (std::vector<int32_t>{2, 70, 3, 72, 73, 40, 49, 49, 49}));
}

TEST_F(DbLinetypeRecTest, DxfCountsAndIndexesFromFilesAreChecked) {
  const struct {
    int64_t count;
    int dashes; // 49 groups that follow
    int32_t error;
  } cases[] = {{-1, 0, 5}, {128, 0, 5}, {32767, 0, 5}, {2, 3, 28}, {0, 1, 28}, {2, 2, -1}};
  for (const auto& c : cases) {
    DbLinetypeTestDxf f(33, kVyDbFileFiler, m_db.get());
    f.s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbLinetypeTableRecord").s(2, u"Read");
    f.i(73, c.count);
    for (int i = 0; i < c.dashes; ++i)
      f.r(49, 0.5);
    VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype();
    EXPECT_EQ(dbObjTestErrorCode([&] { lt->readDxfFields(&f); }), c.error) << c.count;

    DbLinetypeTestDxf r12(16, kVyDbFileFiler, m_db.get());
    r12.s(2, u"Read").i(73, c.count);
    for (int i = 0; i < c.dashes; ++i)
      r12.r(49, 0.5);
    VySmartPtr<VyDbLinetypeTableRecord> old = newLinetype();
    EXPECT_EQ(dbObjTestErrorCode([&] { old->readDxfFieldsR12(&r12); }), c.error) << c.count;
  }
}

TEST_F(DbLinetypeRecTest, R12DashesMakeThePatternLengthComputed) {
  DbLinetypeTestDxf f(16, kVyDbFileFiler, m_db.get());
  f.s(2, u"Old").s(3, u"__ __").i(72, 65).i(73, 2).r(40, 9.0).r(49, 0.5).r(49, -0.25);
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype();
  ASSERT_EQ(lt->readDxfFieldsR12(&f), eOk);
  EXPECT_EQ(dbLinetypeUtf8(lt->getName()), "Old");
  EXPECT_DOUBLE_EQ(lt->patternLength(), 0.75);
}

TEST_F(DbLinetypeRecTest, NonFiniteValuesFromDxfAreRepaired) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  DbLinetypeTestDxf f(33, kVyDbFileFiler, m_db.get());
  f.s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbLinetypeTableRecord").s(2, u"Bad");
  f.i(73, 2).r(40, nan).r(49, inf).r(49, 0.5).i(74, 4).r(46, nan);
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype();
  ASSERT_EQ(lt->readDxfFields(&f), eOk);
  EXPECT_EQ(lt->dashLengthAt(0), 0.0);
  EXPECT_EQ(lt->shapeScaleAt(1), 0.0);
  // The repaired pattern length is computed from the dashes.
  EXPECT_DOUBLE_EQ(lt->patternLength(), 0.5);
  EXPECT_EQ(warnings().length(), 3u);
}

// ---- Audit ----

TEST_F(DbLinetypeRecTest, AuditChecks) {
  const struct {
    const char* what;
    void (*prepare)(VyDbLinetypeTableRecord*);
    const char* value;
    const char* validation;
    const char* fix;
    void (*check)(VyDbLinetypeTableRecord*);
  } cases[] = {
      {"one dash",
       [](VyDbLinetypeTableRecord* lt) {
         lt->setNumDashes(1);
         lt->setDashLengthAt(0, 0.5);
         lt->setPatternLength(0.5);
       },
       "Dash count less than 2", "Invalid", "Continuous",
       [](VyDbLinetypeTableRecord* lt) {
         EXPECT_EQ(lt->numDashes(), 0);
         EXPECT_EQ(lt->patternLength(), 0.0);
       }},
      {"element flags",
       [](VyDbLinetypeTableRecord* lt) {
         lt->setNumDashes(2);
         lt->setDashLengthAt(1, 0.5);
         lt->linetypeImpl()->m_dashes[1].flags = 16;
       },
       "Bad complex LineType element type", "Not <= 15", "Set to 0",
       [](VyDbLinetypeTableRecord* lt) {
         EXPECT_EQ(lt->dashFlagsAt(1), 0);
         EXPECT_EQ(lt->dashLengthAt(1), 0.0);
       }},
      {"continuous length", [](VyDbLinetypeTableRecord* lt) { lt->setPatternLength(2.0); },
       "Continuous pattern length is not zero", "Not 0", "Set to 0",
       [](VyDbLinetypeTableRecord* lt) { EXPECT_EQ(lt->patternLength(), 0.0); }},
      {"description", [](VyDbLinetypeTableRecord* lt) { lt->setComments(VyString(u"a\tb\x1F")); },
       "Description unprintable", "ab", "",
       [](VyDbLinetypeTableRecord* lt) { EXPECT_EQ(dbLinetypeUtf8(lt->comments()), "ab"); }}};
  for (const auto& c : cases) {
    for (bool fix : {false, true}) {
      VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(u"Audited");
      c.prepare(lt.get());
      VyDbAuditInfo audit(fix);
      lt->audit(&audit);
      ASSERT_EQ(audit.messages().length(), 1u) << c.what;
      EXPECT_EQ(dbLinetypeUtf8(audit.messages()[0].value), c.value) << c.what;
      // The description check shows the description, cleaned when fixing.
      if (fix || std::string(c.what) != "description") {
        EXPECT_EQ(dbLinetypeUtf8(audit.messages()[0].validation), c.validation) << c.what;
      }
      EXPECT_EQ(dbLinetypeUtf8(audit.messages()[0].defaultValue), c.fix) << c.what;
      EXPECT_EQ(audit.numErrors(), 1) << c.what;
      EXPECT_EQ(audit.numFixes(), fix ? 1 : 0) << c.what;
      if (fix)
        c.check(lt.get());
    }
  }
}

TEST_F(DbLinetypeRecTest, AuditCountsEachBadDash) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(u"Audited");
  lt->setNumDashes(4);
  for (int32_t i : {0, 2, 3})
    lt->linetypeImpl()->m_dashes[static_cast<size_t>(i)].flags = int16_t(0x100 << i);
  VyDbAuditInfo audit(true);
  lt->audit(&audit);
  EXPECT_EQ(audit.numErrors(), 3);
  EXPECT_EQ(audit.numFixes(), 3);
  EXPECT_EQ(lt->dashFlagsAt(3), 0);
}

// ---- Special linetypes ----

TEST_F(DbLinetypeRecTest, SpecialLinetypesRefuseErasing) {
  addStandardLinetypes();
  const VyDbObjectId dashed = addLinetype(u"Dashed");
  for (const VyDbObjectId& id : {m_continuous, m_byBlock, m_byLayer}) {
    VySmartPtr<VyDbLinetypeTableRecord> lt = open(id);
    EXPECT_EQ(lt->setErased(true), eObjectCantBeErased);
    EXPECT_FALSE(lt->isErased());
  }
  EXPECT_EQ(open(dashed)->setErased(true), eOk);
}

TEST_F(DbLinetypeRecTest, SpecialLinetypesKeepTheirNames) {
  addStandardLinetypes();
  const struct {
    VyDbObjectId* id;
    const char16_t* newName;
    int32_t error;
  } cases[] = {{&m_continuous, u"Solid", 5},
               {&m_continuous, u"CONTINUOUS", -1},
               {&m_byLayer, u"Layered", 5},
               {&m_byBlock, u"Blocked", 5},
               {&m_byBlock, u"BYBLOCK", -1}};
  for (const auto& c : cases) {
    VySmartPtr<VyDbLinetypeTableRecord> lt = open(*c.id);
    EXPECT_EQ(dbObjTestErrorCode([&] { lt->setName(VyString(c.newName)); }), c.error)
        << dbLinetypeUtf8(VyString(c.newName));
  }
  VySmartPtr<VyDbLinetypeTableRecord> other = open(addLinetype(u"Dashed"));
  other->setName(VyString(u"Dotted"));
  EXPECT_EQ(dbLinetypeUtf8(other->getName()), "Dotted");
}

TEST_F(DbLinetypeRecTest, DrawingFlags) {
  addStandardLinetypes();
  VyStaticRxObject<VyGiLinetypeTraits> traits;
  EXPECT_EQ(open(m_continuous, kVyDbForRead)->setAttributes(&traits) & 0x1E0000u, 0x80000u);
  EXPECT_EQ(open(m_byBlock, kVyDbForRead)->setAttributes(&traits) & 0x1E0000u, 0x20000u);
  EXPECT_EQ(open(m_byLayer, kVyDbForRead)->setAttributes(&traits) & 0x1E0000u, 0x40000u);
  VySmartPtr<VyDbLinetypeTableRecord> fit = open(addLinetype(u"Fit"));
  EXPECT_EQ(fit->setAttributes(&traits) & 0x1E0000u, 0u);
  fit->setIsScaledToFit(true);
  EXPECT_EQ(fit->setAttributes(&traits) & 0x1E0000u, 0x100000u);
  EXPECT_EQ(fit->setAttributes(nullptr) & 0x1E0000u, 0u);
}

// ---- Older versions ----

TEST_F(DbLinetypeRecTest, FlagsBlockRoundTrip) {
  VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(u"Eight");
  lt->setNumDashes(2);
  lt->setShapeNumberAt(0, 1);
  lt->setShapeFlag8At(0, true);
  lt->setTextAt(1, VyString(u"T"));
  const VyArray<uint8_t> block = vyDbLinetypeFlagsBlock(lt.get());
  const std::vector<uint8_t> expected{3, 0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0};
  ASSERT_EQ(block.length(), expected.size());
  for (uint32_t i = 0; i < block.length(); ++i)
    EXPECT_EQ(block[i], expected[i]) << i;
  lt->setShapeFlag8At(0, false);
  EXPECT_EQ(vyDbLinetypeApplyFlagsBlock(lt.get(), block), 2);
  EXPECT_EQ(lt->dashFlagsAt(0), 12);
}

TEST_F(DbLinetypeRecTest, DamagedFlagsBlocksAreBounded) {
  auto bytes = [](std::initializer_list<uint8_t> b) {
    VyArray<uint8_t> a;
    for (uint8_t v : b)
      a.append(v);
    return a;
  };
  const struct {
    VyArray<uint8_t> block;
    int32_t applied;
  } cases[] = {{bytes({}), 0},
               {bytes({0xFF, 0xFF, 0xFF, 0x7F, 5, 0, 0, 0}), 1}, // huge count, one value
               {bytes({0, 0, 0, 0x80, 5, 0, 0, 0}), 0},          // negative count
               {bytes({9, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0}), 2}, // more than the dashes
               {bytes({3, 0, 0, 0, 5, 0}), 0}};                              // cut inside a value
  for (const auto& c : cases) {
    VySmartPtr<VyDbLinetypeTableRecord> lt = newLinetype(u"Two");
    lt->setNumDashes(2);
    EXPECT_EQ(vyDbLinetypeApplyFlagsBlock(lt.get(), c.block), c.applied) << c.block.length();
  }
}

TEST_F(DbLinetypeRecTest, FlagEightTravelsInTheRoundTripRecord) {
  VyDbDictionary::rxInit();
  VyDbXrecord::rxInit();
  VyDbXrecordIterator::rxInit();
  const struct {
    int32_t saveType;
    int32_t version;
    bool kept; // the flag goes to the round-trip record
  } cases[] = {{1, 29, true}, {2, 27, true}, {0, 29, false}, {1, 31, false}, {1, 33, false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::u16string name = u"Eight" + std::u16string(1, char16_t(u'A' + n++));
    const VyDbObjectId id = addLinetype(name.c_str());
    VySmartPtr<VyDbLinetypeTableRecord> lt = open(id);
    lt->setNumDashes(2);
    lt->setShapeNumberAt(0, 1);
    lt->setShapeFlag8At(1, true);
    // Data already there stays in front.
    VyDbRoundTripItems before;
    before.append(vyDbRtText(1, VyString(u"before")));
    vyDbRtWriteXrecord(lt.get(), VyString(kVyDbRoundTripKey), before);
    lt->linetypeImpl()->prepareForOlderSave(lt.get(), c.saveType, c.version);
    const VyDbRoundTripItems items = vyDbRtReadXrecord(lt.get(), VyString(kVyDbRoundTripKey));
    EXPECT_EQ(items.length(), c.kept ? 3u : 1u) << c.saveType << " " << c.version;
    // What the older file holds: the flags without flag 8.
    EXPECT_EQ((lt->dashFlagsAt(1) & VyDbLinetypeTableRecord::kDashFlag8) != 0, !c.kept);
    lt->linetypeImpl()->restoreAfterOlderLoad(lt.get(), c.saveType, c.version);
    EXPECT_EQ(lt->dashFlagsAt(1) & VyDbLinetypeTableRecord::kDashFlag8,
              VyDbLinetypeTableRecord::kDashFlag8);
    EXPECT_EQ(lt->dashFlagsAt(0), 4);
    // The flag items are taken out; the earlier data stays.
    const VyDbRoundTripItems left = vyDbRtReadXrecord(lt.get(), VyString(kVyDbRoundTripKey));
    ASSERT_EQ(left.length(), 1u);
    EXPECT_EQ(left[0]->getString(), VyString(u"before"));
  }
  VyDbXrecordIterator::rxUninit();
  VyDbXrecord::rxUninit();
  VyDbDictionary::rxUninit();
}

} // namespace
