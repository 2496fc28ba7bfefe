// Context-data records of real drawings: every text, attribute and multiline-text record found in
// the objects of the shared ASCII DXF drawings is read through its class's own DXF reader.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/entities/text/VyDbMTextObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/entities/text/VyDbTextObjectContextData.h"
#include "kit/runtime/VyRxClass.h"

namespace {

std::filesystem::path ctxDrawingsRoot() {
  return std::filesystem::path(PLOTMELD_SOURCE_DIR) / ".." / "shared" / "data" / "drawings";
}

std::string ctxDrawingsTrim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t'))
    ++b;
  while (e > b && (s[e - 1] == '\r' || s[e - 1] == ' ' || s[e - 1] == '\t'))
    --e;
  return s.substr(b, e - b);
}

// One record of an ASCII DXF file: its name and its groups after group 0, points joined.
struct CtxDrawingsRecord {
  std::string name;
  DbDxfRecorder groups;
};

double ctxDrawingsReal(const std::string& v) {
  double d = 0.0;
  std::from_chars(v.data(), v.data() + v.size(), d);
  return d;
}
int64_t ctxDrawingsInt(const std::string& v, int base = 10) {
  int64_t i = 0;
  std::from_chars(v.data(), v.data() + v.size(), i, base);
  return i;
}

// The records of the objects section whose names are asked for; files are read as text, values
// through from_chars (never the C locale).
std::vector<CtxDrawingsRecord> ctxDrawingsRecords(const std::filesystem::path& path,
                                                  const std::vector<std::string>& names) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::pair<int32_t, std::string>> pairs;
  std::string codeLine, valueLine;
  while (std::getline(in, codeLine) && std::getline(in, valueLine))
    pairs.emplace_back(int32_t(ctxDrawingsInt(ctxDrawingsTrim(codeLine))),
                       ctxDrawingsTrim(valueLine));
  std::vector<CtxDrawingsRecord> out;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].first != 0)
      continue;
    bool wanted = false;
    for (const std::string& n : names)
      wanted = wanted || pairs[i].second == n;
    if (!wanted)
      continue;
    CtxDrawingsRecord rec;
    rec.name = pairs[i].second;
    size_t j = i + 1;
    for (; j < pairs.size() && pairs[j].first != 0; ++j) {
      const int32_t code = pairs[j].first;
      const std::string& v = pairs[j].second;
      // 20..38 are the y and z of the point group before them.
      if (((code >= 20 && code <= 28) || (code >= 30 && code <= 38)) && !rec.groups.items.empty()) {
        DbDxfRecItem& last = rec.groups.items.back();
        if (last.code == code % 10 + 10) {
          (code < 30 ? last.point.y : last.point.z) = ctxDrawingsReal(v);
          continue;
        }
      }
      DbDxfRecItem& item = rec.groups.add(code);
      switch (vyDxfGroupCodeKind(code)) {
      case kVyDxfKindPoint:
        item.point.x = ctxDrawingsReal(v);
        break;
      case kVyDxfKindDouble:
      case kVyDxfKindAngle:
        item.real = ctxDrawingsReal(v);
        break;
      case kVyDxfKindBool:
      case kVyDxfKindInt8:
      case kVyDxfKindInt16:
      case kVyDxfKindInt32:
      case kVyDxfKindInt64:
        item.integer = ctxDrawingsInt(v);
        break;
      case kVyDxfKindHandle:
      case kVyDxfKindObjectId:
      case kVyDxfKindSoftPointerId:
      case kVyDxfKindHardPointerId:
      case kVyDxfKindSoftOwnershipId:
      case kVyDxfKindHardOwnershipId:
        // Without the rest of the drawing a handle stands for nothing; its number is kept.
        item.integer = ctxDrawingsInt(v, 16);
        break;
      default:
        item.text = VyString::fromUtf8(v.c_str());
        break;
      }
    }
    out.push_back(std::move(rec));
    i = j - 1;
  }
  return out;
}

class CtxDrawingsTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    // Each record once: what another fixture left registered stays as it is.
    m_up[0] = ctxDrawingsInit(VyDbObjectContextData::desc(), VyDbObjectContextData::rxInit);
    m_up[1] = ctxDrawingsInit(VyDbAnnotScaleObjectContextData::desc(),
                              VyDbAnnotScaleObjectContextData::rxInit);
    m_up[2] =
        ctxDrawingsInit(VyDbMTextObjectContextData::desc(), VyDbMTextObjectContextData::rxInit);
    m_up[3] = ctxDrawingsInit(VyDbTextObjectContextData::desc(), VyDbTextObjectContextData::rxInit);
  }
  void TearDown() override {
    if (m_up[3])
      VyDbTextObjectContextData::rxUninit();
    if (m_up[2])
      VyDbMTextObjectContextData::rxUninit();
    if (m_up[1])
      VyDbAnnotScaleObjectContextData::rxUninit();
    if (m_up[0])
      VyDbObjectContextData::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  static bool ctxDrawingsInit(VyRxClass* existing, void (*init)()) {
    if (existing)
      return false;
    init();
    return true;
  }
  bool m_up[4] = {};
};

TEST_F(CtxDrawingsTest, TextContextDataOfSharedDrawingsRead) {
  std::error_code ec;
  if (!std::filesystem::is_directory(ctxDrawingsRoot(), ec))
    GTEST_SKIP() << "no shared test drawings at " << ctxDrawingsRoot().string();
  const std::vector<std::string> names = {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS",
                                          "ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS",
                                          "ACDB_MTEXTOBJECTCONTEXTDATA_CLASS"};
  uint32_t seen = 0;
  for (const auto& folder : std::filesystem::directory_iterator(ctxDrawingsRoot(), ec)) {
    if (!folder.is_directory())
      continue;
    for (const auto& file : std::filesystem::directory_iterator(folder.path(), ec)) {
      std::string ext = file.path().extension().string();
      for (char& ch : ext)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
      if (ext != ".dxf")
        continue;
      // Binary DXF files start with their sentinel; they are left to the DXF loader's tests.
      std::ifstream probe(file.path(), std::ios::binary);
      char head[22] = {};
      probe.read(head, sizeof(head));
      if (std::string(head, 18) == "AutoCAD Binary DXF")
        continue;
      for (CtxDrawingsRecord& r : ctxDrawingsRecords(file.path(), names)) {
        SCOPED_TRACE(file.path().string() + ": " + r.name);
        ++seen;
        VyRxClass* cls = r.name == names[0]   ? VyDbTextObjectContextData::desc()
                         : r.name == names[1] ? VyDbMTextAttributeObjectContextData::desc()
                                              : VyDbMTextObjectContextData::desc();
        VySmartPtr<VyRxObject> made = cls->create();
        VyDbObjectContextData* data = VyDbObjectContextData::cast(made.get());
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->readDxfFields(&r.groups), eOk);
        // The reader ends at the end of the record or at its extended data.
        const int32_t next = r.groups.nextItem();
        EXPECT_TRUE(next == 0 || next == 1001) << next;
        if (const VyDbTextObjectContextData* t = VyDbTextObjectContextData::cast(data)) {
          EXPECT_TRUE(std::isfinite(t->rotation()) && std::isfinite(t->position().x));
        } else if (const VyDbMTextObjectContextData* m = VyDbMTextObjectContextData::cast(data)) {
          EXPECT_TRUE(std::isfinite(m->location().x) && std::isfinite(m->width()));
          if (m->columnType() != 0 && !m->columnAutoHeight()) {
            EXPECT_EQ(m->columnHeightCount(), uint32_t(m->columnCount()));
          }
        }
      }
    }
  }
  if (seen == 0)
    GTEST_SKIP() << "none of the shared ASCII DXF drawings holds text context data";
}

} // namespace
