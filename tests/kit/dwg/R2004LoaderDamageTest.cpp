// Damaged paged files: cut short, with broken pages or a broken header block. Each fails with
// 169 ".dwg file needs recovery", or 81 "CRC does not match" for the header block, never with a
// crash or an endless walk.
#include "tests/kit/dwg/R2004LoaderTestSupport.h"
#include "kit/dwg/r2004/VyDwgR18PagedStream.h"

namespace {

struct PagedDamageCase {
  const char* what;
  // Applied to the whole file; returns the damaged copy.
  DwgIoBytes (*damage)(const DwgIoBytes&);
  int32_t code;
};

DwgIoBytes pagedCut(const DwgIoBytes& b, size_t keep) {
  return DwgIoBytes(b.begin(), b.begin() + std::min(keep, b.size()));
}

DwgIoBytes pagedFlip(const DwgIoBytes& b, size_t at) {
  DwgIoBytes d = b;
  d.at(at) ^= 0x5A;
  return d;
}

// The file address of the first page of the handle map, found through the loader's maps.
size_t pagedHandlesPage(const DwgIoBytes& b) {
  VySmartPtr<VyMemoryStream> s = dwgIoStream(b);
  VySmartPtr<VyDwgR18FileLoader> loader(new VyRxObjectImpl<VyDwgR18FileLoader>(), kVyRxObjAttach);
  loader->setStream(s.get());
  loader->readFileHeader();
  VySmartPtr<VyDwgR18FileSection> handles = loader->findSection(u"AcDb:Handles");
  EXPECT_TRUE(handles);
  return handles ? size_t(loader->pageAddress(handles->record(0).id)) : 0;
}

const PagedDamageCase kPagedDamageCases[] = {
    {"cut inside the header block", [](const DwgIoBytes& b) { return pagedCut(b, 0x90); }, 169},
    {"cut after the header block", [](const DwgIoBytes& b) { return pagedCut(b, 0x100); }, 169},
    {"cut in half", [](const DwgIoBytes& b) { return pagedCut(b, b.size() / 2); }, 169},
    {"cut before the page map", [](const DwgIoBytes& b) { return pagedCut(b, b.size() - 2000); },
     169},
    {"header block byte changed", [](const DwgIoBytes& b) { return pagedFlip(b, 0x80 + 0x30); },
     81},
    // The first page of the handle map: a byte of its stored data, then of its header.
    {"stored handle-map byte changed",
     [](const DwgIoBytes& b) { return pagedFlip(b, pagedHandlesPage(b) + 32 + 3); }, 169},
    {"handle-map page header byte changed",
     [](const DwgIoBytes& b) { return pagedFlip(b, pagedHandlesPage(b) + 9); }, 169},
};

class R2004LoaderDamageTest : public PagedLoaderRuntime,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(R2004LoaderDamageTest, DamagedFilesNeedRecovery) {
  const std::filesystem::path path = fixtureDrawing(std::string(GetParam()) + "/Line.dwg");
  ASSERT_FALSE(path.empty());
  const DwgIoBytes whole = pagedReadFile(path);
  for (const PagedDamageCase& c : kPagedDamageCases) {
    SCOPED_TRACE(c.what);
    std::string error;
    m_lastCode = 0;
    EXPECT_FALSE(pagedLoad(c.damage(whole), &error));
    EXPECT_EQ(m_lastCode, c.code) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(PagedReleases, R2004LoaderDamageTest,
                         ::testing::Values("2004", "2010", "2013", "2018"));

} // namespace
