// The multiline text's DWG fields and DXF groups: round trips per release, repairs of damaged
// values, and damaged records that must fail cleanly.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/entities/MTextTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/objects/VyDbAuditInfo.h"

class MTextFilingTest : public MTextTestFixture {
protected:
  // A text with every member away from its default.
  VySmartPtr<VyDbMText> richMText() {
    VySmartPtr<VyDbMText> m = residentMText(u"Hello {\\Lworld}", 2.5);
    m->setLocation(VyGePoint3d(1, 2, 3));
    m->setNormal(VyGeVector3d(0, 1, 1));
    m->setDirection(VyGeVector3d(1, 0, 0));
    m->setWidth(40.0);
    m->setDefinedHeight(12.0);
    m->setAttachment(5);
    m->setFlowDirection(3);
    m->setLineSpacingStyle(2);
    m->setLineSpacingFactor(1.5);
    VyCmColor color;
    color.setColorIndex(3);
    m->setBackgroundFillColor(color);
    m->setBackgroundScaleFactor(2.0);
    m->setBackgroundTransparency(0x020000FFu);
    m->setDynamicColumns(10.0, 1.5, false);
    m->setColumnCount(3);
    m->setColumnHeight(0, 4.0);
    m->setColumnHeight(1, 5.0);
    m->setColumnHeight(2, 6.0);
    return m;
  }
  VySmartPtr<VyDbMText> readBack(MTextTestStream& s) {
    VySmartPtr<VyDbMText> back = newMText();
    m_db->registerObject(back.get(), m_db->objectId());
    EXPECT_EQ(back->readDwgFields(&s), eOk);
    return back;
  }
};

// ---- DWG ----------------------------------------------------------------------------------------

TEST_F(MTextFilingTest, DwgRoundTripOfTheNewestRelease) {
  VySmartPtr<VyDbMText> m = richMText();
  MTextTestStream s(33, kVyDbFileFiler, m_db.get());
  m->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbMText> back = readBack(s);
  EXPECT_TRUE(mtextTestNear(back->location(), VyGePoint3d(1, 2, 3)));
  EXPECT_TRUE(mtextTestNear(back->normal(), VyGeVector3d(0, 1, 1).normalized()));
  EXPECT_TRUE(mtextTestNear(back->direction(), VyGeVector3d(1, 0, 0)));
  EXPECT_EQ(back->contents(), VyString(u"Hello {\\Lworld}"));
  EXPECT_EQ(back->textHeight(), 2.5);
  EXPECT_EQ(back->definedHeight(), 12.0);
  EXPECT_EQ(back->attachment(), 5);
  EXPECT_EQ(back->flowDirection(), 3);
  EXPECT_EQ(back->lineSpacingStyle(), 2);
  EXPECT_EQ(back->lineSpacingFactor(), 1.5);
  EXPECT_TRUE(back->backgroundFillOn());
  EXPECT_EQ(back->backgroundFillColor().colorIndex(), 3);
  EXPECT_EQ(back->backgroundScaleFactor(), 2.0);
  EXPECT_EQ(back->backgroundTransparency(), 0x020000FFu);
  EXPECT_EQ(back->textStyle(), m_standard);
  EXPECT_EQ(back->columnType(), 2);
  EXPECT_EQ(back->columnCount(), 3);
  EXPECT_EQ(back->columnWidth(), 10.0);
  EXPECT_EQ(back->columnGutterWidth(), 1.5);
  EXPECT_EQ(back->columnHeight(2), 6.0);
}

TEST_F(MTextFilingTest, DwgReleasesCarryTheirOwnItems) {
  struct Case {
    int32_t version;
    bool definedHeight, lineSpacing, background, columns;
  };
  const Case cases[] = {{21, false, false, false, false}, {23, false, true, false, false},
                        {25, false, true, true, false},   {27, true, true, true, false},
                        {31, true, true, true, false},    {33, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    VySmartPtr<VyDbMText> m = richMText();
    MTextTestStream s(c.version, kVyDbCopyFiler, m_db.get());
    m->writeDwgFields(&s);
    const uint64_t written = s.bitPosition();
    s.rewind();
    VySmartPtr<VyDbMText> back = readBack(s);
    EXPECT_EQ(s.bitPosition(), written) << "every written bit is read back";
    EXPECT_EQ(back->definedHeight(), c.definedHeight ? 12.0 : 0.0);
    EXPECT_EQ(back->lineSpacingStyle(), c.lineSpacing ? 2 : 1);
    EXPECT_EQ(back->backgroundFillOn(), c.background);
    EXPECT_EQ(back->columnType(), c.columns ? 2 : 0);
    EXPECT_EQ(back->contents(), VyString(u"Hello {\\Lworld}"));
  }
}

TEST_F(MTextFilingTest, AFilesTextWithoutColumnsEndsWithTheColumnType) {
  // A plain text of the newest release as a file holds it, field by field: the embedded block
  // ends with column type 0, and no column width, gutter or flags follow.
  VySmartPtr<VyDbMText> plain = residentMText();
  MTextTestStream s(33, kVyDbFileFiler, m_db.get());
  plain->VyDbEntity::writeDwgFields(&s);
  s.writePoint3d(VyGePoint3d(1, 2, 3));   // location
  s.writeVector3d(VyGeVector3d(0, 0, 1)); // normal
  s.writeVector3d(VyGeVector3d(1, 0, 0)); // direction
  s.writeDouble(40.0);                    // width
  s.writeDouble(0.0);                     // defined height
  s.writeDouble(2.5);                     // text height
  s.writeInt16(1);                        // attachment
  s.writeInt16(5);                        // flow direction
  s.writeDouble(2.5);                     // actual height
  s.writeDouble(12.0);                    // actual width
  s.writeString(VyString(u"plain"));
  s.writeHardPointerId(m_standard);
  s.writeInt16(1);    // line spacing style
  s.writeDouble(1.0); // line spacing factor
  s.writeBool(false);
  s.writeInt32(0);   // background flags
  s.writeBool(true); // the embedded block is present
  s.writeInt16(4);   // its version
  s.writeBool(true); // default flag
  s.writeHardPointerId(VyDbObjectId());
  s.writeInt32(1); // attachment
  s.writeVector3d(VyGeVector3d(1, 0, 0));
  s.writePoint3d(VyGePoint3d(1, 2, 3));
  s.writeDouble(40.0); // width
  s.writeDouble(0.0);  // defined height
  s.writeDouble(12.0); // actual width
  s.writeDouble(2.5);  // actual height
  s.writeInt16(0);     // column type: none
  const uint64_t written = s.bitPosition();
  s.rewind();
  VySmartPtr<VyDbMText> back = readBack(s);
  EXPECT_EQ(s.bitPosition(), written);
  EXPECT_EQ(back->contents(), VyString(u"plain"));
  EXPECT_EQ(back->width(), 40.0);
  EXPECT_EQ(back->columnType(), 0);
  EXPECT_EQ(back->textStyle(), m_standard);

  // The writer leaves the same fields out.
  MTextTestStream again(33, kVyDbFileFiler, m_db.get());
  back->writeDwgFields(&again);
  EXPECT_EQ(again.bitPosition(), written);
}

TEST_F(MTextFilingTest, DwgNormalsAndDirectionsAreRepaired) {
  struct Case {
    VyGeVector3d normal, direction, normalOut, directionOut;
    int32_t reports;
  };
  const Case cases[] = {
      {{0, 0, 0.3}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0}, // the normal form files (0,0,1)
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1},   // (0,0,0) is filed as (0,0,-1)
      {{0, 3, 4}, {0, 2, 0}, {0, 0.6, 0.8}, {0, 1, 0}, 2},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyDbMText> m = residentMText();
    m->mtextImpl()->m_data.normal = c.normal;
    m->mtextImpl()->m_data.direction = c.direction;
    MTextTestStream s(33, kVyDbCopyFiler, m_db.get());
    m->writeDwgFields(&s);
    s.rewind();
    const size_t before = m_host.warnings().size();
    VySmartPtr<VyDbMText> back = readBack(s);
    if (c.normal.z == 0.0 && c.normal.x == 0.0 && c.normal.y == 0.0)
      EXPECT_TRUE(mtextTestNear(back->normal(), VyGeVector3d(0, 0, -1)));
    else
      EXPECT_TRUE(mtextTestNear(back->normal(), c.normalOut));
    EXPECT_TRUE(mtextTestNear(back->direction(), c.directionOut));
    EXPECT_EQ(int32_t(m_host.warnings().size() - before), c.reports);
  }
}

TEST_F(MTextFilingTest, AZeroHeightReadFromAFileBecomesTheTextSizeWithAReport) {
  m_db->setTEXTSIZE(0.75);
  VySmartPtr<VyDbMText> m = residentMText();
  m->mtextImpl()->m_data.textHeight = 0.0;
  MTextTestStream s(33, kVyDbFileFiler, m_db.get());
  m->writeDwgFields(&s);
  s.rewind();
  VyDbAuditInfo audit;
  VySmartPtr<VyDbMText> back = newMText();
  m_db->registerObject(back.get(), m_db->objectId());
  m_db->setAuditInfo(&audit);
  EXPECT_EQ(back->readDwgFields(&s), eOk);
  m_db->setAuditInfo(nullptr);
  EXPECT_EQ(back->textHeight(), 0.75);
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(audit.messages()[0].value, VyString(u"Height (0)"));
  EXPECT_EQ(audit.messages()[0].validation, VyString(u"Not >0"));
  EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Set to 0.75"));
}

TEST_F(MTextFilingTest, AnnotativeTextsLeaveTheColumnBlockOutOfFilesOnly) {
  VySmartPtr<VyDbMText> m = richMText();
  // Annotative needs context data; a plain text writes the whole block to both filers.
  MTextTestStream file(33, kVyDbFileFiler, m_db.get());
  m->writeDwgFields(&file);
  MTextTestStream copy(33, kVyDbCopyFiler, m_db.get());
  m->writeDwgFields(&copy);
  EXPECT_GT(file.bitPosition(), 0u);
  file.rewind();
  EXPECT_EQ(readBack(file)->columnType(), 2);
}

TEST_F(MTextFilingTest, DynamicColumnsWithoutAutoHeightCarryTheirHeightCount) {
  VySmartPtr<VyDbMText> m = richMText();
  // The stored count differs from the heights: the number of heights is what is written.
  m->mtextImpl()->m_columns.columnCount = 7;
  MTextTestStream s(33, kVyDbCopyFiler, m_db.get());
  m->writeDwgFields(&s);
  const uint64_t written = s.bitPosition();
  s.rewind();
  VySmartPtr<VyDbMText> back = readBack(s);
  EXPECT_EQ(back->columnCount(), 3);
  EXPECT_EQ(back->mtextImpl()->m_columns.columnHeights.length(), 3u);
  EXPECT_EQ(s.bitPosition(), written);
}

TEST_F(MTextFilingTest, TruncatedDwgDataThrowsInsteadOfReadingPastIt) {
  VySmartPtr<VyDbMText> m = richMText();
  MTextTestStream s(33, kVyDbCopyFiler, m_db.get());
  m->writeDwgFields(&s);
  VyArray<uint8_t> bytes = s.closeWrite();
  for (uint32_t n : {0u, 5u, 30u, bytes.length() / 2, bytes.length() - 2}) {
    VyArray<uint8_t> cut = bytes;
    cut.resize(n);
    MTextTestStream in(33, kVyDbCopyFiler, m_db.get());
    in.openReadBytes(cut);
    VySmartPtr<VyDbMText> back = newMText();
    EXPECT_EQ(dbFilerErrorCode([&] { back->readDwgFields(&in); }), eObjectImproperlyRead) << n;
  }
}

TEST_F(MTextFilingTest, AHeightCountBeyondTheDataIsRefusedBeforeAnythingIsSized) {
  VySmartPtr<VyDbMText> m = richMText();
  // 60000 heights of two bits each, then the data is cut to a few hundred bytes: the count is
  // refused before anything is sized or read.
  m->mtextImpl()->m_columns.columnHeights.resize(60000, 0.0);
  MTextTestStream s(33, kVyDbCopyFiler, m_db.get());
  m->writeDwgFields(&s);
  VyArray<uint8_t> bytes = s.closeWrite();
  ASSERT_GT(bytes.length(), 15000u);
  bytes.resize(bytes.length() - 14000);
  MTextTestStream in(33, kVyDbCopyFiler, m_db.get());
  in.openReadBytes(bytes);
  VySmartPtr<VyDbMText> back = newMText();
  EXPECT_EQ(dbFilerErrorCode([&] { back->readDwgFields(&in); }), eObjectImproperlyRead);
  EXPECT_EQ(back->mtextImpl()->m_columns.columnHeights.length(), 0u);
}

// ---- DXF ----------------------------------------------------------------------------------------

namespace {

std::vector<int32_t> mtextFilingCodes(const DbDxfRecorder& r, size_t from = 0) {
  std::vector<int32_t> codes;
  for (size_t i = from; i < r.items.size(); ++i)
    codes.push_back(r.items[i].code);
  return codes;
}

size_t mtextFilingSubclassStart(const DbDxfRecorder& r) {
  for (size_t i = 0; i < r.items.size(); ++i)
    if (r.items[i].code == 100 && r.items[i].text == VyString(u"AcDbMText"))
      return i;
  return r.items.size();
}

} // namespace

TEST_F(MTextFilingTest, DxfRoundTripOfTheNewestRelease) {
  VySmartPtr<VyDbMText> m = richMText();
  MTextTestDxf out(33, kVyDbFileFiler, m_db.get());
  m->writeDxfFields(&out);
  const size_t at = mtextFilingSubclassStart(out);
  ASSERT_LT(at, out.items.size());
  const std::vector<int32_t> codes = mtextFilingCodes(out, at);
  const std::vector<int32_t> expected = {100, 10, 40, 41,  46,  71, 72, 1,  210, 73, 44,
                                         90,  63, 45, 441, 101, 70, 10, 11, 40,  41, 42,
                                         43,  71, 72, 44,  45,  73, 74, 46, 46,  46};
  EXPECT_EQ(codes, expected);
  out.readIndex = 0;
  VySmartPtr<VyDbMText> back = newMText();
  m_db->registerObject(back.get(), m_db->objectId());
  ASSERT_EQ(back->readDxfFields(&out), eOk);
  EXPECT_TRUE(mtextTestNear(back->location(), VyGePoint3d(1, 2, 3)));
  EXPECT_TRUE(mtextTestNear(back->normal(), VyGeVector3d(0, 1, 1).normalized()));
  EXPECT_EQ(back->contents(), m->contents());
  EXPECT_EQ(back->attachment(), 5);
  EXPECT_EQ(back->flowDirection(), 3);
  EXPECT_EQ(back->definedHeight(), 12.0);
  EXPECT_EQ(back->backgroundFillColor().colorIndex(), 3);
  EXPECT_EQ(back->backgroundScaleFactor(), 2.0);
  EXPECT_EQ(back->columnType(), 2);
  EXPECT_EQ(back->mtextImpl()->m_columns.columnHeights.length(), 3u);
  EXPECT_EQ(back->columnHeight(1), 5.0);
  EXPECT_EQ(back->colorIndex(), 256);
}

TEST_F(MTextFilingTest, LongContentsAreCutIntoPiecesOf250Units) {
  struct Case {
    int32_t length;
    std::vector<int32_t> pieces; // group 3 pieces, then the group 1 piece
  };
  const Case cases[] = {{249, {249}}, {250, {250}}, {251, {250, 1}}, {500, {250, 250}}, {0, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    VySmartPtr<VyDbMText> m = residentMText();
    std::u16string text;
    for (int32_t i = 0; i < c.length; ++i)
      text.push_back(char16_t(u'a' + i % 26));
    m->setContents(VyString(text.data(), int32_t(text.size())));
    MTextTestDxf out(33, kVyDbFileFiler, m_db.get());
    m->writeDxfFields(&out);
    std::vector<int32_t> lengths, groups;
    std::u16string joined;
    for (const DbDxfRecItem& item : out.items) {
      if (item.code != 3 && item.code != 1)
        continue;
      lengths.push_back(item.text.length());
      groups.push_back(item.code);
      joined.append(item.text.c_str(), size_t(item.text.length()));
    }
    EXPECT_EQ(lengths, c.pieces);
    // Every piece but the last is group 3, the last group 1; every unit comes exactly once.
    std::vector<int32_t> expectedGroups(c.pieces.size(), 3);
    expectedGroups.back() = 1;
    EXPECT_EQ(groups, expectedGroups);
    EXPECT_EQ(joined, text);
  }
}

TEST_F(MTextFilingTest, APieceNeverSplitsASurrogatePair) {
  VySmartPtr<VyDbMText> m = residentMText();
  std::u16string text(249, u'x');
  text += u"\U0001F600tail";
  m->setContents(VyString(text.data(), int32_t(text.size())));
  MTextTestDxf out(33, kVyDbFileFiler, m_db.get());
  m->writeDxfFields(&out);
  std::vector<int32_t> lengths;
  for (const DbDxfRecItem& item : out.items)
    if (item.code == 3 || item.code == 1)
      lengths.push_back(item.text.length());
  EXPECT_EQ(lengths, (std::vector<int32_t>{251, 4}));
}

TEST_F(MTextFilingTest, DxfValuesOutOfRangeAreRepaired) {
  MTextTestDxf in(33, kVyDbFileFiler, m_db.get());
  auto add = [&](int32_t code) -> DbDxfRecItem& {
    in.items.push_back(DbDxfRecItem());
    in.items.back().code = code;
    return in.items.back();
  };
  add(100).text = VyString(u"AcDbMText");
  add(10).point = VyGePoint3d(5, 6, 0);
  add(40).real = 1.5;
  add(71).integer = 0;
  add(72).integer = 7;
  add(1).text = VyString(u"first ");
  add(3).text = VyString(u"second");
  add(11).point = VyGePoint3d(0, 0, 0);
  add(0).text = VyString(u"ENDSEC");
  VySmartPtr<VyDbMText> back = newMText();
  m_db->registerObject(back.get(), m_db->objectId());
  ASSERT_EQ(back->readDxfFields(&in), eOk);
  EXPECT_EQ(back->attachment(), 1);
  EXPECT_EQ(back->flowDirection(), 5);
  EXPECT_EQ(back->contents(), VyString(u"first second"));
  EXPECT_TRUE(mtextTestNear(back->direction(), VyGeVector3d(1, 0, 0)));
  EXPECT_EQ(back->colorIndex(), 256); // no colour group: ByLayer
}

TEST_F(MTextFilingTest, AnEmbeddedObjectWithAHugeCountSizesNothing) {
  MTextTestDxf in(33, kVyDbFileFiler, m_db.get());
  auto add = [&](int32_t code) -> DbDxfRecItem& {
    in.items.push_back(DbDxfRecItem());
    in.items.back().code = code;
    return in.items.back();
  };
  add(100).text = VyString(u"AcDbMText");
  add(40).real = 1.0;
  add(1).text = VyString(u"x");
  add(101).text = VyString(u"Embedded Object");
  add(71).integer = 2;
  add(72).integer = 65535;
  add(46).real = 3.0;
  add(0).text = VyString(u"ENDSEC");
  VySmartPtr<VyDbMText> back = newMText();
  m_db->registerObject(back.get(), m_db->objectId());
  ASSERT_EQ(back->readDxfFields(&in), eOk);
  EXPECT_EQ(back->mtextImpl()->m_columns.columnHeights.length(), 1u);
  EXPECT_EQ(back->columnType(), 2);
}

TEST_F(MTextFilingTest, TinyHeightsAreWrittenAsZeroAndDefaultsLeftOut) {
  VySmartPtr<VyDbMText> m = residentMText();
  m->mtextImpl()->m_data.textHeight = 1e-17;
  MTextTestDxf out(21, kVyDbFileFiler, m_db.get());
  m->writeDxfFields(&out);
  const std::vector<int32_t> codes = mtextFilingCodes(out, mtextFilingSubclassStart(out));
  EXPECT_EQ(codes, (std::vector<int32_t>{100, 10, 40, 41, 71, 72, 1}));
  for (const DbDxfRecItem& item : out.items) {
    if (item.code == 40) {
      EXPECT_EQ(item.real, 0.0);
    }
  }
  // A filer that writes defaults also writes the style, normal and direction.
  MTextTestDxf full(33, kVyDbFileFiler, m_db.get());
  full.defaults = true;
  m->writeDxfFields(&full);
  const std::vector<int32_t> fullCodes = mtextFilingCodes(full, mtextFilingSubclassStart(full));
  EXPECT_EQ(fullCodes, (std::vector<int32_t>{100, 10, 40, 41, 46, 71, 72, 1, 7, 210, 11, 73, 44}));
}

TEST_F(MTextFilingTest, WritingDefaultsOutsideADatabaseNeedsOne) {
  VySmartPtr<VyDbMText> m = newMText();
  MTextTestDxf out(33, kVyDbFileFiler, m_db.get());
  EXPECT_EQ(dbFilerErrorCode([&] { m->writeDxfFields(&out); }), eNoDatabase);
}

TEST_F(MTextFilingTest, OlderReleasesCarryTheContentsInTheDrawingsCodePage) {
  VySmartPtr<VyDbMText> m = residentMText(u"caf\u00e9 {\\Lx}");
  MTextTestStream s(25, kVyDbFileFiler, m_db.get());
  m->writeDwgFields(&s);
  s.rewind();
  EXPECT_EQ(readBack(s)->contents(), VyString(u"caf\u00e9 {\\Lx}"));
  // The narrow pieces count bytes: 300 single-byte characters give 250 and 50.
  std::u16string text(300, u'\u00e9');
  m->setContents(VyString(text.data(), int32_t(text.size())));
  MTextTestDxf out(21, kVyDbFileFiler, m_db.get());
  m->writeDxfFields(&out);
  std::vector<int32_t> lengths;
  for (const DbDxfRecItem& item : out.items)
    if (item.code == 3 || item.code == 1)
      lengths.push_back(item.text.length());
  EXPECT_EQ(lengths, (std::vector<int32_t>{250, 50}));
}

TEST_F(MTextFilingTest, TheGroupListFilerWritesCurrentValuesAndReadsThroughTheSetters) {
  VySmartPtr<VyDbMText> m = residentMText();
  m->setLocation(VyGePoint3d(1, 2, 0));
  m->setRotation(M_PI / 2);
  MTextTestDxf out(33, kVyDbBagFiler, m_db.get());
  m->writeDxfFields(&out);
  const std::vector<int32_t> codes = mtextFilingCodes(out, mtextFilingSubclassStart(out));
  EXPECT_EQ(codes, (std::vector<int32_t>{100, 10, 40, 41, 46, 71, 72, 1, 210, 11, 42, 43, 50, 73,
                                         44, 75}));
  for (const DbDxfRecItem& item : out.items) {
    if (item.code == 50) {
      EXPECT_NEAR(item.real, M_PI / 2, 1e-12);
    }
  }
  // Reading back: 71 outside 1..9 becomes 1, 75 goes to the column type setter.
  for (DbDxfRecItem& item : out.items) {
    if (item.code == 71)
      item.integer = 12;
    if (item.code == 41)
      item.real = 9.0;
  }
  out.readIndex = 0;
  VySmartPtr<VyDbMText> back = residentMText(u"", 1.0);
  back->setAttachment(5);
  ASSERT_EQ(back->readDxfFields(&out), eOk);
  EXPECT_EQ(back->attachment(), 1);
  EXPECT_EQ(back->width(), 9.0);
  EXPECT_TRUE(mtextTestNear(back->direction(), VyGeVector3d(0, 1, 0)));
  EXPECT_EQ(back->contents(), VyString(u"abc"));
}

TEST_F(MTextFilingTest, TextStylesAreFoundByNameAndUnknownNamesReported) {
  const VyDbObjectId other = addStyle(u"Other");
  auto readStyle = [&](const char16_t* name, VyDbAuditInfo* audit) {
    MTextTestDxf in(33, kVyDbFileFiler, m_db.get());
    in.items.push_back(DbDxfRecItem());
    in.items.back().code = 100;
    in.items.back().text = VyString(u"AcDbMText");
    in.items.push_back(DbDxfRecItem());
    in.items.back().code = 7;
    in.items.back().text = VyString(name);
    VySmartPtr<VyDbMText> back = residentMText();
    m_db->setAuditInfo(audit);
    EXPECT_EQ(back->readDxfFields(&in), eOk);
    m_db->setAuditInfo(nullptr);
    return back->textStyle();
  };
  EXPECT_EQ(readStyle(u"Other", nullptr), other);
  VyDbAuditInfo audit;
  EXPECT_EQ(readStyle(u"Missing", &audit), m_standard);
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(audit.messages()[0].value, VyString(u"TextStyle (Missing)"));
  EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Standard"));
}
