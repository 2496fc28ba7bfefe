// The named-object dictionaries of a DXF drawing: the database takes the file's own dictionaries
// and their entries, also those whose objects come later in the file than the dictionary.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "tests/support/FixtureDrawings.h"
#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyError.h"

namespace {

// The entries of the dictionary: key -> handle of the entry's id.
std::map<std::string, uint64_t> dxfDictEntries(const VyDbObjectId& id) {
  std::map<std::string, uint64_t> entries;
  VySmartPtr<VyDbObject> object = id.openOrThrow(kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(object.get());
  EXPECT_NE(dict, nullptr);
  if (!dict)
    return entries;
  for (VySmartPtr<VyDbDictionaryIterator> it = dict->newIterator(); !it->done(); it->next())
    entries[it->name().toUtf8()] = uint64_t(it->objectId().handle());
  return entries;
}

uint64_t dxfDictHandle(const VyDbObjectId& id) { return uint64_t(id.handle()); }

struct DxfDictCase {
  const char* drawing;
  std::map<std::string, uint64_t> rootEntries; // a part of the root dictionary's entries
  std::map<std::string, std::map<std::string, uint64_t>> dictionaries; // key -> its entries
};

void PrintTo(const DxfDictCase& c, std::ostream* os) { *os << c.drawing; }

class DxfDictionaryLoadTest : public ::testing::TestWithParam<DxfDictCase> {};

TEST_P(DxfDictionaryLoadTest, FileDictionariesAndCurrentMlineStyleAreKept) {
  const DxfDictCase& c = GetParam();
  const std::filesystem::path path = fixtureDrawing(c.drawing);
  ASSERT_FALSE(path.empty());
  DrawingDumpKit kit;
  VySmartPtr<VyDbDatabase> db = drawingDumpLoad(path.string());
  ASSERT_EQ(dxfDictHandle(db->namedObjectsDictionaryId()), 0xCu);
  const std::map<std::string, uint64_t> root = dxfDictEntries(db->namedObjectsDictionaryId());
  for (const auto& [key, handle] : c.rootEntries) {
    ASSERT_EQ(root.count(key), 1u) << key;
    EXPECT_EQ(root.at(key), handle) << key;
  }
  for (const auto& [key, entries] : c.dictionaries) {
    VyDbObjectId id = db->idForHandle(VyDbHandle(root.count(key) ? root.at(key) : 0));
    EXPECT_EQ(dxfDictEntries(id), entries) << key;
  }
  // The database's own view of the multiline styles is the file's.
  EXPECT_EQ(dxfDictHandle(db->mlStyleDictionaryId(false)), 0x17u);
  EXPECT_EQ(dxfDictHandle(db->mlStyleDictionaryId(true)), 0x17u);
  EXPECT_EQ(dxfDictHandle(db->getCMLSTYLE()), 0x18u);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DxfDictionaryLoadTest,
    ::testing::Values(
        DxfDictCase{"2000/entities-2d.dxf",
                    {{"ACAD_GROUP", 0xD},
                     {"ACAD_LAYOUT", 0x1A},
                     {"ACAD_MLINESTYLE", 0x17},
                     {"ACAD_PLOTSETTINGS", 0x19},
                     {"ACAD_PLOTSTYLENAME", 0xE}},
                    {{"ACAD_MLINESTYLE", {{"Standard", 0x18}}},
                     {"ACAD_LAYOUT", {{"Layout1", 0x1E}, {"Layout2", 0x26}, {"Model", 0x22}}},
                     {"ACAD_PLOTSTYLENAME", {{"Normal", 0xF}}}}},
        DxfDictCase{"2007/Line.dxf",
                    {{"ACAD_GROUP", 0xD},
                     {"ACAD_LAYOUT", 0x1A},
                     {"ACAD_MLINESTYLE", 0x17},
                     {"ACAD_MATERIAL", 0x72},
                     {"ACAD_TABLESTYLE", 0x86},
                     {"ACAD_VISUALSTYLE", 0x99}},
                    {{"ACAD_MLINESTYLE", {{"Standard", 0x18}}}}}));

// A dictionary whose entries name objects further down the file keeps them, and the current
// multiline style named in the header is the file's style, not a new "Standard".
TEST(DxfDictionaryLoadBytesTest, ForwardEntriesAndHeaderMlineStyle) {
  const std::string text = "0\nSECTION\n2\nHEADER\n"
                           "9\n$ACADVER\n1\nAC1015\n"
                           "9\n$HANDSEED\n5\n40\n"
                           "9\n$CMLSTYLE\n2\nThin\n"
                           "0\nENDSEC\n"
                           "0\nSECTION\n2\nOBJECTS\n"
                           "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n"
                           "3\nACAD_MLINESTYLE\n350\n17\n"
                           "0\nDICTIONARY\n5\n17\n330\nC\n100\nAcDbDictionary\n281\n1\n"
                           "3\nThin\n350\n18\n"
                           "0\nMLINESTYLE\n5\n18\n330\n17\n100\nAcDbMlineStyle\n2\nTHIN\n70\n0\n"
                           "3\n\n62\n256\n51\n90.0\n52\n90.0\n71\n1\n49\n0.0\n62\n256\n6\nBYLAYER\n"
                           "0\nENDSEC\n0\nEOF\n";
  DrawingDumpKit kit;
  VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(text);
  const std::map<std::string, uint64_t> root = dxfDictEntries(db->namedObjectsDictionaryId());
  ASSERT_EQ(root.count("ACAD_MLINESTYLE"), 1u);
  EXPECT_EQ(root.at("ACAD_MLINESTYLE"), 0x17u);
  EXPECT_EQ(dxfDictHandle(db->mlStyleDictionaryId(true)), 0x17u);
  const std::map<std::string, uint64_t> styles = dxfDictEntries(db->mlStyleDictionaryId(false));
  ASSERT_EQ(styles.count("Thin"), 1u);
  EXPECT_EQ(styles.at("Thin"), 0x18u);
  EXPECT_EQ(dxfDictHandle(db->getCMLSTYLE()), 0x18u);
}

} // namespace
