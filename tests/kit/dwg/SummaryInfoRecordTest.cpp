// The summary-information and file-dependency records: a written record reads back field by
// field, damaged counts are refused before anything is sized, and a drawing without dependencies
// writes the fallback of its release.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/dwg/R13LoaderTestSupport.h"
#include "kit/dwg/controller/VyDwgStreamIo.h"
#include "kit/dwg/r13/VyDwgSummaryInfo.h"

namespace {

class SummaryInfoRecordTest : public R13LoaderRuntime {
protected:
  void SetUp() override {
    R13LoaderRuntime::SetUp();
    m_out = dwgIoStream(DwgIoBytes());
    m_controller.setStream(m_out.get());
  }
  void TearDown() override {
    m_controller.setStream(nullptr);
    m_out = nullptr;
    R13LoaderRuntime::TearDown();
  }
  // Reads the record back from the bytes written so far.
  VyDwgSummaryInfo readBack(const DwgIoBytes& bytes) {
    VySmartPtr<VyMemoryStream> in = dwgIoStream(bytes);
    VyStaticRxObject<VyDwgFileController> reader;
    reader.setStream(in.get());
    VyDwgSummaryInfo info;
    vyDwgReadSummaryInfo(&reader, info);
    reader.setStream(nullptr);
    return info;
  }

  VySmartPtr<VyMemoryStream> m_out;
  VyStaticRxObject<VyDwgFileController> m_controller;
};

TEST_F(SummaryInfoRecordTest, RecordReadsBackWithPropertiesInFileOrder) {
  VyDwgSummaryInfo info;
  info.title = u"Plan";
  info.subject = u"Ground floor";
  info.author = u"R. Muller";
  info.keywords = u"doors; windows";
  info.comments = u"";
  info.lastSavedBy = u"plotmeld";
  info.revisionNumber = u"7";
  info.hyperlinkBase = u"https://example.invalid/base/";
  for (int i = 0; i < 5; ++i)
    info.customProperties.emplace_back(VyString().format(u"key%d", i),
                                       VyString().format(u"value %d", 10 * i));
  vyDwgWriteSummaryInfo(&m_controller, info, {2459000, 1000}, {2459001, 2000});
  const VyDwgSummaryInfo back = readBack(dwgIoContent(m_out.get()));
  EXPECT_EQ(back.title, info.title);
  EXPECT_EQ(back.subject, info.subject);
  EXPECT_EQ(back.author, info.author);
  EXPECT_EQ(back.keywords, info.keywords);
  EXPECT_TRUE(back.comments.isEmpty());
  EXPECT_EQ(back.lastSavedBy, info.lastSavedBy);
  EXPECT_EQ(back.revisionNumber, info.revisionNumber);
  EXPECT_EQ(back.hyperlinkBase, info.hyperlinkBase);
  ASSERT_EQ(back.customProperties.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(back.customProperties[i].first, info.customProperties[i].first);
    EXPECT_EQ(back.customProperties[i].second, info.customProperties[i].second);
  }
}

TEST_F(SummaryInfoRecordTest, NoPropertiesWritesCountZeroAndNoTexts) {
  VyDwgSummaryInfo info;
  vyDwgWriteSummaryInfo(&m_controller, info, {}, {});
  const DwgIoBytes bytes = dwgIoContent(m_out.get());
  // Eight empty texts (a count of 1 and the zero), six 32-bit values, the 16-bit count, two
  // reserved 32-bit values.
  ASSERT_EQ(bytes.size(), 8u * 3 + 24 + 2 + 8);
  EXPECT_EQ(bytes[48], 0);
  EXPECT_EQ(bytes[49], 0);
  EXPECT_TRUE(readBack(bytes).customProperties.empty());
}

TEST_F(SummaryInfoRecordTest, PropertyCountBeyondTheDataIsRefused) {
  VyDwgSummaryInfo info;
  vyDwgWriteSummaryInfo(&m_controller, info, {}, {});
  DwgIoBytes bytes = dwgIoContent(m_out.get());
  bytes[48] = 0xFF; // 65535 properties in a few bytes
  bytes[49] = 0xFF;
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { readBack(bytes); }, &message), eDwgFileNeedsRecovery);
  EXPECT_NE(message.find("65535"), std::string::npos) << message;
}

TEST_F(SummaryInfoRecordTest, DrawingWithoutDependenciesWritesItsReleaseFallback) {
  VySmartPtr<VyDbDatabase> db = bareDatabase();
  vyDwgWriteFileDependencies(&m_controller, db.get(), 33);
  EXPECT_EQ(dwgIoContent(m_out.get()), DwgIoBytes(8, 0));

  m_out = dwgIoStream(DwgIoBytes());
  m_controller.setStream(m_out.get());
  vyDwgWriteFileDependencies(&m_controller, db.get(), 25);
  const DwgIoBytes bytes = dwgIoContent(m_out.get());
  VySmartPtr<VyMemoryStream> in = dwgIoStream(bytes);
  VyStaticRxObject<VyDwgFileController> reader;
  reader.setStream(in.get());
  EXPECT_EQ(vyDwgReadUInt32(in.get()), 1u);
  EXPECT_EQ(reader.readString32().toUtf8(), "Acad:Text");
  EXPECT_EQ(vyDwgReadUInt32(in.get()), 1u);
  EXPECT_EQ(reader.readString32().toUtf8(), "txt.shx");
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(reader.readString32().isEmpty());
  EXPECT_EQ(vyDwgReadUInt32(in.get()), 0u);
  EXPECT_EQ(vyDwgReadUInt32(in.get()), 0xFFFFFFFFu);
  EXPECT_EQ(vyDwgReadUInt32(in.get()), 0u);
  EXPECT_EQ(vyDwgReadUInt16(in.get()), 0u);
  EXPECT_EQ(vyDwgReadUInt32(in.get()), 1u);
  EXPECT_TRUE(in->isEof());
  reader.setStream(nullptr);
}

} // namespace
