// The text style record's DWG and DXF forms: fields by filer kind, the typeface carried in the
// fields of in-memory copies and in "ACAD" extended data in files, file names kept as drawings
// hold them, the shared flag group, the generation flags, shape files without name, damaged data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbTextStyleTableRecordImpl.h"
#include "kit/database/objects/VyDbXDataItems.h"

namespace {

std::string dbTsFileUtf8(const VyString& s) { return s.toUtf8(); }

class DbTextStyleFilingTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    vyDbRegisterSymbolTableClasses();
    VyDbTextStyleTableRecord::rxInit();
    m_db = newDatabase();
    VySmartPtr<VyDbSymbolTable> t(new VyDbTextStyleTable(), kVyRxObjAttach);
    m_table = m_db->registerObject(t.get());
    m_db->setRootObjectId(VyDbDatabase::kTextStyleTable, m_table);
  }
  void TearDown() override {
    m_db.release();
    VyDbTextStyleTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbTextStyleTableRecord> newStyle(const char16_t* name = nullptr) {
    VySmartPtr<VyDbTextStyleTableRecord> s(new VyDbTextStyleTableRecord(), kVyRxObjAttach);
    if (name)
      s->setName(VyString(name));
    return s;
  }
  VyDbObjectId add(VyDbTextStyleTableRecord* record) {
    VySmartPtr<VyDbObject> t = m_table.openOrThrow(kVyDbForWrite);
    return VyDbSymbolTable::cast(t.get())->add(record);
  }
  static VySmartPtr<VyDbTextStyleTableRecord> open(const VyDbObjectId& id,
                                                   VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode, true);
    return VySmartPtr<VyDbTextStyleTableRecord>(VyDbTextStyleTableRecord::cast(o.get()));
  }
  // A record with every field set, the typeface included.
  static VySmartPtr<VyDbTextStyleTableRecord> fullStyle() {
    VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"Labels");
    s->setFileName(VyString(u"C:\\Fonts\\ARIAL.TTF"));
    s->setBigFontFileName(VyString(u"BigFont"));
    s->setFont(VyString(u"Arial"), true, true, 0xB1, 0x22);
    s->setTextSize(2.5);
    s->setXScale(0.75);
    s->setObliquingAngle(0.25);
    s->setIsVertical(true);
    s->setIsBackwards(true);
    s->setIsUpsideDown(true);
    s->setPriorSize(3.5);
    return s;
  }

  VyArray<uint8_t> writeDwg(const VyDbTextStyleTableRecord* s, VyDbFilerKind kind,
                            uint64_t* bits = nullptr) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.openWrite();
    s->writeDwgFields(&st);
    if (bits)
      *bits = st.bitPosition();
    return st.closeWrite();
  }
  VyResult readDwg(VyDbTextStyleTableRecord* s, const VyArray<uint8_t>& bytes, VyDbFilerKind kind) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.openReadBytes(bytes);
    return s->readDwgFields(&st);
  }
  static std::string typefaceOf(const VyDbTextStyleTableRecord* s) {
    VyString face;
    bool bold, italic;
    int32_t charset, pitch;
    s->font(face, bold, italic, charset, pitch);
    return dbTsFileUtf8(face);
  }
  // The group codes after the text style's subclass marker.
  static std::vector<int32_t> styleCodes(const DbDxfRecorder& f) {
    std::vector<int32_t> out;
    bool in = false;
    for (const DbDxfRecItem& i : f.items) {
      if (in)
        out.push_back(i.code);
      if (i.code == 100 && dbTsFileUtf8(i.text) == "AcDbTextStyleTableRecord")
        in = true;
    }
    return out;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_table;
};

// ---- DWG ----

TEST_F(DbTextStyleFilingTest, DwgRoundTripByFilerKind) {
  VySmartPtr<VyDbTextStyleTableRecord> src = fullStyle();
  const struct {
    VyDbFilerKind kind;
    bool typefaceInFields;
  } cases[] = {{kVyDbFileFiler, false}, {kVyDbCopyFiler, true}, {kVyDbUndoFiler, true}};
  uint64_t fileBits = 0, copyBits = 0;
  writeDwg(src.get(), kVyDbFileFiler, &fileBits);
  writeDwg(src.get(), kVyDbCopyFiler, &copyBits);
  // The copy form adds the descriptor word and the typeface name (and the flag byte of the base).
  EXPECT_GT(copyBits, fileBits);
  for (const auto& c : cases) {
    VySmartPtr<VyDbTextStyleTableRecord> back = newStyle();
    ASSERT_EQ(readDwg(back.get(), writeDwg(src.get(), c.kind), c.kind), eOk);
    EXPECT_EQ(dbTsFileUtf8(back->getName()), "Labels");
    EXPECT_EQ(dbTsFileUtf8(back->fileName()), "C:\\Fonts\\ARIAL.TTF") << c.kind;
    EXPECT_EQ(dbTsFileUtf8(back->bigFontFileName()), "BigFont") << c.kind;
    EXPECT_EQ(back->textSize(), 2.5);
    EXPECT_EQ(back->xScale(), 0.75);
    EXPECT_EQ(back->obliquingAngle(), 0.25);
    EXPECT_EQ(back->priorSize(), 3.5);
    EXPECT_TRUE(back->isVertical() && back->isBackwards() && back->isUpsideDown()) << c.kind;
    EXPECT_FALSE(back->isShapeFile());
    EXPECT_EQ(typefaceOf(back.get()), c.typefaceInFields ? "Arial" : "") << c.kind;
    EXPECT_EQ(back->fontDescriptor(), c.typefaceInFields ? 0x0300B122u : 0u) << c.kind;
  }
}

TEST_F(DbTextStyleFilingTest, DwgFileTakesTheTypefaceFromExtendedData) {
  VySmartPtr<VyDbTextStyleTableRecord> src = newStyle(u"TT");
  src->setFileName(VyString(u"arial.ttf"));
  const VyArray<uint8_t> bytes = writeDwg(src.get(), kVyDbFileFiler);
  // The file's extended data as the loader delivers it: typeface, then bold and 0x22.
  VySmartPtr<VyDbTextStyleTableRecord> back = newStyle();
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21);
  it->setString(1000, VyString(u"Old face"));
  it->next();
  it->setInt16(1070, 7);
  it->next();
  it->setString(1000, VyString(u"Arial"));
  it->next();
  it->setInt32(1071, int32_t((1u << 25) | 0x22u));
  back->setXDataGroup(VyString(u"ACAD"), it->buffer());
  ASSERT_EQ(readDwg(back.get(), bytes, kVyDbFileFiler), eOk);
  VyString face;
  bool bold = false, italic = true;
  int32_t charset = -1, pitch = -1;
  back->font(face, bold, italic, charset, pitch);
  EXPECT_EQ(dbTsFileUtf8(face), "Arial"); // the last one wins
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(charset, 0);
  EXPECT_EQ(pitch, 0x22);
  EXPECT_EQ(dbTsFileUtf8(back->fileName()), "arial.ttf");
}

TEST_F(DbTextStyleFilingTest, AfterLoadTakesTheTypefaceReadAfterTheFields) {
  VySmartPtr<VyDbTextStyleTableRecord> src = fullStyle();
  const VyArray<uint8_t> bytes = writeDwg(src.get(), kVyDbFileFiler);
  const VyDbObjectId id = add(newStyle(u"Target").get());
  VySmartPtr<VyDbTextStyleTableRecord> back = open(id);
  ASSERT_EQ(readDwg(back.get(), bytes, kVyDbFileFiler), eOk);
  EXPECT_EQ(typefaceOf(back.get()), "");
  // The object reader brings the extended data after the fields.
  VyUInt8Array items;
  ASSERT_TRUE(src->xDataGroup(VyString(u"ACAD"), items));
  back->setXDataGroup(VyString(u"ACAD"), items);
  // The step itself: records added outside a load count as restored already.
  VyDbTextStyleTableRecordImpl::getImpl(back.get())->restoreAfterOlderLoad(back.get(), 0, 33);
  EXPECT_EQ(typefaceOf(back.get()), "Arial");
  EXPECT_EQ(back->fontDescriptor(), 0x0300B122u);
  EXPECT_EQ(dbTsFileUtf8(back->fileName()), "C:\\Fonts\\ARIAL.TTF");
}

TEST_F(DbTextStyleFilingTest, TruncatedDwgThrows) {
  VySmartPtr<VyDbTextStyleTableRecord> src = fullStyle();
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbCopyFiler}) {
    VyArray<uint8_t> bytes = writeDwg(src.get(), kind);
    bytes.resize(bytes.length() - 6);
    VySmartPtr<VyDbTextStyleTableRecord> back = newStyle();
    EXPECT_NE(dbObjTestErrorCode([&] { readDwg(back.get(), bytes, kind); }), -1) << kind;
  }
}

TEST_F(DbTextStyleFilingTest, DwgGenerationFlagsIgnoreOtherBits) {
  VySmartPtr<VyDbTextStyleTableRecord> src = newStyle(u"G");
  const struct {
    uint8_t byte;
    bool backwards, upsideDown;
  } cases[] = {{0x00, false, false},
               {0x02, true, false},
               {0x04, false, true},
               {0xFF, true, true},
               {0xF9, false, false}};
  for (const auto& c : cases) {
    DbFilingTestStream st;
    st.m_kind = kVyDbCopyFiler;
    st.openWrite();
    src->VyDbSymbolTableRecord::writeDwgFields(&st);
    st.writeBool(false);
    st.writeBool(false);
    st.writeDouble(0.0);
    st.writeDouble(1.0);
    st.writeDouble(0.0);
    st.writeUInt8(c.byte);
    st.writeDouble(0.2);
    st.writeString(VyString(u"txt"));
    st.writeString(VyString());
    st.writeInt32(0);
    st.writeString(VyString());
    VySmartPtr<VyDbTextStyleTableRecord> back = newStyle();
    ASSERT_EQ(readDwg(back.get(), st.closeWrite(), kVyDbCopyFiler), eOk);
    EXPECT_EQ(back->isBackwards(), c.backwards) << int(c.byte);
    EXPECT_EQ(back->isUpsideDown(), c.upsideDown) << int(c.byte);
  }
}

// ---- DXF ----

TEST_F(DbTextStyleFilingTest, DxfGroups) {
  VySmartPtr<VyDbTextStyleTableRecord> s = fullStyle();
  s->setIsShapeFile(false);
  DbDxfRecorder f(33);
  s->writeDxfFields(&f);
  EXPECT_EQ(styleCodes(f), (std::vector<int32_t>{2, 70, 40, 41, 50, 71, 42, 3, 4}));
  EXPECT_EQ(f.find(70)->integer, 0x04);
  EXPECT_EQ(f.find(71)->integer, 6);
  EXPECT_EQ(f.find(40)->real, 2.5);
  EXPECT_EQ(f.find(41)->real, 0.75);
  EXPECT_EQ(f.find(50)->real, 0.25);
  EXPECT_EQ(f.find(42)->real, 3.5);
  EXPECT_EQ(dbTsFileUtf8(f.find(3)->text), "C:\\Fonts\\ARIAL.TTF");
  EXPECT_EQ(dbTsFileUtf8(f.find(4)->text), "BigFont");
  // The release-12 form writes the same groups after name and flags.
  DbDxfRecorder r12(16);
  s->writeDxfFieldsR12(&r12);
  std::vector<int32_t> codes;
  for (const DbDxfRecItem& i : r12.items)
    codes.push_back(i.code);
  EXPECT_EQ(codes, (std::vector<int32_t>{2, 70, 40, 41, 50, 71, 42, 3, 4}));
}

TEST_F(DbTextStyleFilingTest, DxfReadsEveryGroup) {
  const struct {
    int64_t flags70, gen71;
    bool shape, vertical, backwards, upsideDown;
    uint8_t recordFlags;
  } cases[] = {{0, 0, false, false, false, false, 0x00},
               {1, 2, true, false, true, false, 0x01},
               {4, 4, false, true, false, true, 0x04},
               {0x35, 6, true, true, true, true, 0x35},
               {0x40, 1, false, false, false, false, 0x40}};
  for (const auto& c : cases) {
    DbDxfRecorder f(33);
    f.add(100).text = u"AcDbSymbolTableRecord";
    f.add(100).text = u"AcDbTextStyleTableRecord";
    f.add(2).text = u"Read";
    f.add(70).integer = c.flags70;
    f.add(40).real = 1.5;
    f.add(41).real = -3.0; // corrected to 1
    f.add(50).real = 0.1;
    f.add(71).integer = c.gen71;
    f.add(42).real = 4.0;
    f.add(3).text = u"ROMANS.SHX";
    f.add(4).text = u"c:\\big\\Chinese";
    f.add(999).text = u"skipped";
    f.add(1001).text = u"ACAD";
    VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"Old");
    ASSERT_EQ(s->readDxfFields(&f), eOk);
    EXPECT_EQ(s->isShapeFile(), c.shape) << c.flags70;
    EXPECT_EQ(s->isVertical(), c.vertical) << c.flags70;
    EXPECT_EQ(s->isBackwards(), c.backwards) << c.gen71;
    EXPECT_EQ(s->isUpsideDown(), c.upsideDown) << c.gen71;
    EXPECT_EQ(s->flags(), c.recordFlags) << c.flags70;
    EXPECT_EQ(dbTsFileUtf8(s->textStyleImpl()->VyDbSymbolTableRecordImpl::name()), "Read");
    EXPECT_EQ(s->textSize(), 1.5);
    EXPECT_EQ(s->xScale(), 1.0);
    EXPECT_EQ(s->obliquingAngle(), 0.1);
    EXPECT_EQ(s->priorSize(), 4.0);
    EXPECT_EQ(dbTsFileUtf8(s->fileName()), "ROMANS.SHX");
    EXPECT_EQ(dbTsFileUtf8(s->bigFontFileName()), "c:\\big\\Chinese");
    EXPECT_EQ(f.nextItem(), 1001); // extended data left for the object reader
  }
}

TEST_F(DbTextStyleFilingTest, ShapeFileWithoutNameRoundTrips) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle();
  s->setIsShapeFile(true);
  s->setFileName(VyString(u"ltypeshp.shx"));
  DbDxfRecorder f(33);
  s->writeDxfFields(&f);
  ASSERT_NE(f.find(2), nullptr);
  EXPECT_TRUE(f.find(2)->text.isEmpty());
  EXPECT_EQ(f.find(70)->integer, 1);
  VySmartPtr<VyDbTextStyleTableRecord> back = newStyle(u"Before");
  ASSERT_EQ(back->readDxfFields(&f), eOk);
  EXPECT_TRUE(back->isShapeFile());
  EXPECT_TRUE(back->getName().isEmpty());
  EXPECT_EQ(dbTsFileUtf8(back->fileName()), "ltypeshp.shx");
  // A text font record without name cannot be written.
  VySmartPtr<VyDbTextStyleTableRecord> unnamed = newStyle();
  DbDxfRecorder g(33);
  EXPECT_EQ(dbObjTestErrorCode([&] { unnamed->writeDxfFields(&g); }), eInvalidSymbolTableName);
}

TEST_F(DbTextStyleFilingTest, DxfFileObjectTakesTheTypefaceFromExtendedData) {
  const VyDbObjectId srcId = add(fullStyle().get());
  DbDxfRecorder f(33);
  open(srcId, kVyDbForRead)->dxfOut(&f);
  const struct {
    VyDbFilerKind kind;
    const char* typeface;
  } cases[] = {{kVyDbFileFiler, "Arial"}, {kVyDbBagFiler, ""}};
  for (const auto& c : cases) {
    f.readIndex = 0;
    f.m_kind = c.kind;
    const VyDbObjectId id = add(newStyle(c.kind == kVyDbFileFiler ? u"A" : u"B").get());
    VySmartPtr<VyDbTextStyleTableRecord> back = open(id);
    ASSERT_EQ(back->dxfIn(&f), eOk);
    EXPECT_EQ(typefaceOf(back.get()), c.typeface) << c.kind;
    EXPECT_EQ(dbTsFileUtf8(back->fileName()), "C:\\Fonts\\ARIAL.TTF");
  }
}

TEST_F(DbTextStyleFilingTest, ReleaseTwelveForm) {
  DbDxfRecorder f(16);
  f.add(2).text = u"Old";
  f.add(70).integer = 4;
  f.add(3).text = u"txt";
  f.add(71).integer = 2;
  f.add(1001).text = u"ACAD";
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"New");
  ASSERT_EQ(s->readDxfFieldsR12(&f), eOk);
  EXPECT_EQ(dbTsFileUtf8(s->getName()), "Old");
  EXPECT_TRUE(s->isVertical());
  EXPECT_TRUE(s->isBackwards());
  EXPECT_EQ(dbTsFileUtf8(s->fileName()), "txt");
  EXPECT_EQ(f.nextItem(), 1001);

  DbDxfRecorder atEnd(16);
  EXPECT_EQ(s->readDxfFieldsR12(&atEnd), eOk);
  EXPECT_EQ(dbTsFileUtf8(s->getName()), "Old");
}

} // namespace
