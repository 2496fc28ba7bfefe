// The sections of a release 2007 drawing as the loader finds them: copies of a real drawing whose
// section map is rewritten (a section renamed, so that the loader no longer finds it), the
// security record that only protected drawings have read, the header-only read, the VBA project,
// the file-level text forms, the class record, and files cut short.
#include <algorithm>
#include <cstring>

#include "tests/kit/dwg/R2004LoaderTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/dwg/r2007/VyDwgR21FileController.h"
#include "kit/dwg/r2007/VyDwgR21FileLoader.h"

namespace {

using R2007SecBytes = std::vector<uint8_t>;

R2007SecBytes r2007SecContent(VyStreamBuf* s) {
  R2007SecBytes out(static_cast<size_t>(s->length()));
  s->rewind();
  if (!out.empty())
    s->readBytes(out.data(), static_cast<uint32_t>(out.size()));
  return out;
}

// A copy of the file whose section map the edit changed: the map page is coded again in its own
// place, and the header block, which holds the map's sizes and checks, is rewritten.
template <class Edit> R2007SecBytes r2007SecEditMap(const R2007SecBytes& image, Edit edit) {
  using C = VyDwgR21FileController;
  VySmartPtr<VyMemoryStream> file = dwgIoStream(image);
  C ctl(99);
  ctl.setStream(file.get());
  ctl.readFileHeader();
  ctl.readPageMap();
  std::vector<VyDwgR21FileSectionPtr> sections;
  ctl.readSectionMap(sections);
  edit(sections);
  VySmartPtr<VyMemoryStream> map = VyMemoryStream::createNew();
  for (const VyDwgR21FileSectionPtr& s : sections)
    s->writeDescriptor(map.get());
  const uint64_t id = ctl.headerField(C::kSectionMapId);
  VyDwgR21SystemPageInfo info;
  const VyUInt8Array page =
      ctl.buildSystemPage(map.get(), ctl.pageSize(id), ctl.headerField(C::kSectionMapSeed), info);
  file->seek(int64_t(ctl.pageOffset(id)), kVySeekFromStart);
  file->writeBytes(page.getPtr(), page.length());
  ctl.setHeaderField(C::kSectionMapStoredSize, info.storedSize);
  ctl.setHeaderField(C::kSectionMapSize, info.size);
  ctl.setHeaderField(C::kSectionMapStoredCrc, info.storedCrc);
  ctl.setHeaderField(C::kSectionMapCrc, info.crc);
  ctl.setHeaderField(C::kSectionMapFactor, info.factor);
  ctl.writeFileHeader();
  return r2007SecContent(file.get());
}

VyDwgR21FileSection* r2007SecNamed(std::vector<VyDwgR21FileSectionPtr>& sections,
                                   const char16_t* name) {
  for (VyDwgR21FileSectionPtr& s : sections)
    if (s->name() == VyString(name))
      return s.get();
  ADD_FAILURE() << "no section " << VyString(name).toUtf8();
  static VyDwgR21FileSectionPtr spare = vyCreateDwgR21FileSection();
  return spare.get();
}

// A copy whose section map names section `from` as `to`.
R2007SecBytes r2007SecRename(const R2007SecBytes& image, const char16_t* from, const char16_t* to) {
  return r2007SecEditMap(image, [&](std::vector<VyDwgR21FileSectionPtr>& sections) {
    r2007SecNamed(sections, from)->setName(VyString(to));
  });
}

// The security flags of the file's metadata.
R2007SecBytes r2007SecWithFlags(R2007SecBytes image, uint32_t flags) {
  for (int i = 0; i < 4; ++i)
    image.at(24 + i) = uint8_t(flags >> (8 * i));
  return image;
}

class R2007LoaderSectionsTest : public PagedLoaderRuntime {
protected:
  void SetUp() override {
    PagedLoaderRuntime::SetUp();
    const std::filesystem::path path = fixtureDrawing("2007/Line.dwg");
    ASSERT_FALSE(path.empty());
    m_bytes = pagedReadFile(path);
  }
  VySmartPtr<VyDwgR21FileLoader> newR21Loader(const R2007SecBytes& bytes) {
    VySmartPtr<VyDwgR21FileLoader> loader(new VyRxObjectImpl<VyDwgR21FileLoader>(), kVyRxObjAttach);
    m_stream = dwgIoStream(bytes);
    loader->setStream(m_stream.get());
    return loader;
  }
  // The number of lines in model space; -code when the read fails.
  int32_t r2007SecLines(const R2007SecBytes& bytes, VyDbAuditInfo* audit = nullptr) {
    std::string error;
    VySmartPtr<VyDbDatabase> db = pagedLoad(bytes, &error, audit);
    if (!db)
      return -m_lastCode;
    return int32_t(pagedDrawingFacts(db.get()).modelSpace["AcDbLine"]);
  }
  R2007SecBytes m_bytes;
  VySmartPtr<VyMemoryStream> m_stream;
};

TEST_F(R2007LoaderSectionsTest, RenamingASectionKeepsTheFileReadable) {
  // The rewritten map itself must not be what fails the cases below.
  const R2007SecBytes same = r2007SecRename(m_bytes, u"AcDb:Header", u"AcDb:Header");
  EXPECT_NE(same, m_bytes);
  EXPECT_EQ(r2007SecLines(same), 1);
  // Read with audit information (recovery), the loader finds nothing wrong with the file itself
  // (the audit after it may still report objects whose classes are not built).
  VyDbAuditInfo audit(true);
  EXPECT_EQ(r2007SecLines(same, &audit), 1);
  for (uint32_t i = 0; i < audit.messages().length(); ++i)
    EXPECT_NE(audit.messages()[i].name, VyString(u".dwg file"))
        << audit.messages()[i].value.toUtf8();
}

TEST_F(R2007LoaderSectionsTest, SectionsMissingFromTheMap) {
  struct Case {
    const char16_t* section;
    int32_t linesOrError; // lines of a load, or minus the error code
  };
  const Case cases[] = {
      {u"AcDb:Template", 1},       {u"AcDb:SummaryInfo", 1}, {u"AcDb:Handles", -169},
      {u"AcDb:AcDbObjects", -169}, {u"AcDb:Classes", -169},  {u"AcDb:Header", -169},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.section).toUtf8());
    const R2007SecBytes damaged = r2007SecRename(m_bytes, c.section, u"AcDb:Gone");
    EXPECT_EQ(r2007SecLines(damaged), c.linesOrError);
    if (c.linesOrError < 0) {
      // In recovery the missing section is one reported error, and the recovery fails.
      VyDbAuditInfo audit(true);
      EXPECT_EQ(r2007SecLines(damaged, &audit), -170);
      ASSERT_EQ(audit.messages().length(), 1u);
      EXPECT_EQ(audit.messages()[0].value,
                VyString().format(u"File section \"%ls\" has invalid data", c.section));
    }
  }
}

TEST_F(R2007LoaderSectionsTest, SecurityRecordIsReadOnlyWhenTheFlagsSaySo) {
  // Any section's bytes under the name of the security record: not a record a password opens.
  const R2007SecBytes withRecord = r2007SecRename(m_bytes, u"AcDb:AppInfo", u"AcDb:Security");
  EXPECT_EQ(r2007SecLines(withRecord), 1);
  std::string error;
  ASSERT_FALSE(pagedLoad(r2007SecWithFlags(withRecord, 1), &error));
  // Read with the flags set: those bytes are no security record.
  EXPECT_EQ(m_lastCode, 83) << error;
  // Flags without a security section: nothing to read, the drawing loads.
  EXPECT_EQ(r2007SecLines(r2007SecWithFlags(m_bytes, 1)), 1);
}

TEST_F(R2007LoaderSectionsTest, SectionsAndSeedOfTheOpenedFile) {
  VySmartPtr<VyDwgR21FileLoader> loader = newR21Loader(m_bytes);
  loader->readFileHeader();
  EXPECT_EQ(loader->metadata().version, 27);
  EXPECT_EQ(loader->fileVersion(), 27);
  for (const char16_t* name :
       {u"AcDb:Handles", u"AcDb:AcDbObjects", u"AcDb:Classes", u"AcDb:Header"})
    EXPECT_TRUE(loader->findSection(name)) << VyString(name).toUtf8();
  EXPECT_FALSE(loader->findSection(u"AcDb:Gone"));
  std::vector<uint8_t> objects;
  ASSERT_TRUE(loader->readSectionBytes(u"AcDb:AcDbObjects", objects));
  EXPECT_EQ(objects.size(), loader->findSection(u"AcDb:AcDbObjects")->length());
  // The pad block now follows the file's seed, not the loader's own.
  VyDwgR21FileController own(12345);
  VyR21RandomGenerator fileGenerator;
  const uint64_t seed = loader->fileController().headerField(VyDwgR21FileController::kRandomSeed);
  fileGenerator.seed(uint32_t(seed), uint32_t(seed >> 32));
  EXPECT_EQ(0, std::memcmp(loader->fileController().padBlock(), fileGenerator.padBlock(),
                           VyR21RandomGenerator::kPadBlockBytes));
  EXPECT_NE(0, std::memcmp(loader->fileController().padBlock(), own.padBlock(),
                           VyR21RandomGenerator::kPadBlockBytes));
}

TEST_F(R2007LoaderSectionsTest, DamagedPages) {
  // The file offset of the first page of a section.
  VySmartPtr<VyDwgR21FileLoader> loader = newR21Loader(m_bytes);
  loader->readFileHeader();
  auto firstPage = [&](const char16_t* name) {
    VyDwgR21FileSectionPtr s = loader->findSection(name);
    EXPECT_TRUE(s && !s->pages().empty());
    return s ? size_t(loader->fileController().pageOffset(s->pages()[0].pageId)) : size_t(0);
  };
  struct Case {
    const char16_t* section;
    size_t bytes; // changed from the 10th byte of its first page on
    int32_t linesOrError;
  };
  const Case cases[] = {
      // Reed-Solomon coding corrects a few bytes; beyond that the page check fails the load.
      {u"AcDb:AcDbObjects", 1, 1}, {u"AcDb:Handles", 2, 1},     {u"AcDb:AcDbObjects", 200, -81},
      {u"AcDb:Handles", 200, -81}, {u"AcDb:Classes", 200, -81}, {u"AcDb:Header", 200, -81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.section).toUtf8() + " " + std::to_string(c.bytes));
    R2007SecBytes damaged = m_bytes;
    const size_t at = firstPage(c.section) + 10;
    for (size_t i = 0; i < c.bytes; ++i)
      damaged.at(at + i) ^= 0xA5;
    EXPECT_EQ(r2007SecLines(damaged), c.linesOrError);
  }
}

TEST_F(R2007LoaderSectionsTest, SectionSizesAreBoundedByTheirPages) {
  using Sections = std::vector<VyDwgR21FileSectionPtr>;
  struct Case {
    const char* what;
    void (*edit)(VyDwgR21FileSection& objects);
  };
  const Case cases[] = {
      {"a length of a terabyte", [](VyDwgR21FileSection& s) { s.setLength(uint64_t(1) << 40); }},
      {"one byte more than the pages hold",
       [](VyDwgR21FileSection& s) {
         uint64_t sum = 0;
         for (const VyDwgR21PageRecord& p : s.pages())
           sum += p.dataSize;
         s.setLength(sum + 1);
       }},
      {"a page of a terabyte",
       [](VyDwgR21FileSection& s) {
         s.pages()[0].dataSize = uint64_t(1) << 40;
         s.pages()[0].pageSize = uint64_t(1) << 40;
         s.setLength(uint64_t(1) << 40);
       }},
      {"a page id beyond the page map", [](VyDwgR21FileSection& s) { s.pages()[0].pageId = 9999; }},
      {"a page out of its place", [](VyDwgR21FileSection& s) { s.pages()[0].offset = 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const R2007SecBytes damaged = r2007SecEditMap(m_bytes, [&](Sections& sections) {
      c.edit(*r2007SecNamed(sections, u"AcDb:AcDbObjects"));
    });
    EXPECT_EQ(r2007SecLines(damaged), -169);
  }
}

TEST_F(R2007LoaderSectionsTest, HeaderOnlyReadsTheHeaderVariables) {
  std::string error;
  VySmartPtr<VyDbDatabase> full = pagedLoad(m_bytes, &error);
  ASSERT_TRUE(full) << error;
  VySmartPtr<VyDwgR21FileLoader> loader = newR21Loader(m_bytes);
  VySmartPtr<VyDbDatabase> db = bareDatabase();
  loader->readHeaderOnly(db.get());
  EXPECT_EQ(db->getEXTMAX().x, full->getEXTMAX().x);
  EXPECT_EQ(db->getEXTMIN().y, full->getEXTMIN().y);
  EXPECT_EQ(loader->numMapEntries(), 0u);
  EXPECT_EQ(loader->numObjectsRead(), 0u);

  // Without its header the drawing has nothing to read.
  VySmartPtr<VyDwgR21FileLoader> bare =
      newR21Loader(r2007SecRename(m_bytes, u"AcDb:Header", u"AcDb:Gone"));
  VySmartPtr<VyDbDatabase> other = bareDatabase();
  EXPECT_EQ(dwgIoErrorCode([&] { bare->readHeaderOnly(other.get()); }), eDwgFileNeedsRecovery);
}

TEST_F(R2007LoaderSectionsTest, VbaProjectIsLookedForOnlyWhenWanted) {
  VySmartPtr<VyDwgR21FileLoader> loader = newR21Loader(m_bytes);
  loader->readFileHeader();
  ASSERT_FALSE(loader->findSection(u"AcDb:VBAProject"));
  std::vector<uint8_t> out{1, 2, 3};
  loader->readVbaProject(0, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(dwgIoErrorCode([&] { loader->readVbaProject(8, out); }), eDwgFileNeedsRecovery);
}

TEST_F(R2007LoaderSectionsTest, FileLevelTextForms) {
  struct Case {
    bool wide32;
    std::vector<uint8_t> bytes;
    const char16_t* text; // null: the read fails with 46
  };
  const Case cases[] = {
      {false, {0, 0}, u""},
      {false, {3, 0, 'a', 0, 0xE9, 0, 0, 0}, u"a\u00e9"},
      {false, {1, 0, 0, 0}, u""},
      {false, {9, 0, 'a', 0}, nullptr},
      {true, {0xFB, 0xFF, 0xFF, 0xFF}, u""},
      {true, {1, 0, 0, 0, 'x'}, u""},
      {true, {4, 0, 0, 0, 'a', 0, 'b', 0}, u"ab"},
      {true, {5, 0, 0, 0, 'a', 0, 'b', 0, 'c'}, u"ab"},
      {true, {8, 0, 0, 0, 'a', 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    VySmartPtr<VyDwgR21FileLoader> loader = newR21Loader(c.bytes);
    VyString got;
    const int32_t code =
        dwgIoErrorCode([&] { got = c.wide32 ? loader->readString32() : loader->readString16(); });
    if (!c.text) {
      EXPECT_EQ(code, 46);
      continue;
    }
    EXPECT_EQ(code, -1);
    EXPECT_EQ(got, VyString(c.text));
  }
}

TEST_F(R2007LoaderSectionsTest, ClassRecordIsRegisteredOnce) {
  // The input/output module registered it.
  ASSERT_TRUE(VyDwgR21FileLoader::desc());
  EXPECT_EQ(dwgIoErrorCode([] { vyDwgR21FileLoaderRxInit(); }), eExtendedError);
  vyDwgR21FileLoaderRxUninit();
  EXPECT_FALSE(VyDwgR21FileLoader::desc());
  EXPECT_EQ(dwgIoErrorCode([] { vyDwgR21FileLoaderRxUninit(); }), eNotInitializedYet);
  vyDwgR21FileLoaderRxInit();
  ASSERT_TRUE(VyDwgR21FileLoader::desc());
  EXPECT_TRUE(VyDwgR21FileLoader::desc()->derivesFrom(VyDwgFileLoader::desc()));
}

TEST_F(R2007LoaderSectionsTest, MultiThreadedLoadingIsNotAvailable) {
  VySmartPtr<VyDwgR21FileLoader> loader = newR21Loader(m_bytes);
  EXPECT_EQ(dwgIoErrorCode([&] { loader->createMtContext(1); }), -1);
  EXPECT_EQ(dwgIoErrorCode([&] { loader->createMtContext(4); }), eNotImplementedYet);
}

TEST_F(R2007LoaderSectionsTest, FilesCutShortFail) {
  // The end of the last page the load needs: the two maps and the pages of the required
  // sections. Pages of sections it does not read may lie after it.
  using C = VyDwgR21FileController;
  VySmartPtr<VyDwgR21FileLoader> loader = newR21Loader(m_bytes);
  loader->readFileHeader();
  C& ctl = loader->fileController();
  uint64_t neededEnd = 0;
  uint64_t lastStart = 0; // of the last needed page (its end may be filler)
  auto needPage = [&](uint64_t id) {
    neededEnd = std::max(neededEnd, ctl.pageOffset(id) + ctl.pageSize(id));
    lastStart = std::max(lastStart, ctl.pageOffset(id));
  };
  needPage(ctl.headerField(C::kSectionMapId));
  needPage(ctl.headerField(C::kPageMapId));
  for (const char16_t* name :
       {u"AcDb:Handles", u"AcDb:AcDbObjects", u"AcDb:Classes", u"AcDb:Header"})
    for (const VyDwgR21PageRecord& page : loader->findSection(name)->pages())
      needPage(page.pageId);
  ASSERT_LE(neededEnd, m_bytes.size());
  std::vector<size_t> cuts = {0, 6, 0x7F, 0x80, 0x200, 0x47F, 0x480, 0x500};
  for (size_t step = 1; step < 32; ++step)
    cuts.push_back(size_t(lastStart * step / 32));
  cuts.push_back(size_t(lastStart + 16));
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    const R2007SecBytes part(m_bytes.begin(), m_bytes.begin() + cut);
    std::string error;
    EXPECT_FALSE(pagedLoad(part, &error));
    // A kit error with its code: never a crash, a hang or a partly read drawing.
    EXPECT_GT(m_lastCode, 0);
    m_lastCode = 0;
  }
  // Cut after the needed pages: the load either succeeds with the whole drawing or fails with
  // a kit error.
  for (size_t cut = size_t(neededEnd); cut < m_bytes.size(); cut += 997) {
    SCOPED_TRACE(cut);
    const int32_t lines = r2007SecLines(R2007SecBytes(m_bytes.begin(), m_bytes.begin() + cut));
    EXPECT_TRUE(lines == 1 || lines < 0) << lines;
  }
}

} // namespace
