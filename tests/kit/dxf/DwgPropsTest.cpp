// The drawing-properties record "DWGPROPS": building it before a save of versions 17 to 23 and
// moving it back into the drawing properties after a read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/kit/dxf/RoundTripHooksTestSupport.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/dxf/roundtrip/VyDbDwgProps.h"

namespace {

class DwgPropsTest : public RtHooksDbTest {
protected:
  VySmartPtr<VyDbDatabaseSummaryInfo> newInfo() {
    VySmartPtr<VyDbDatabaseSummaryInfo> info = VyDbDatabaseSummaryInfo::createNew();
    vyDbPutSummaryInfo(m_db.get(), info.get());
    return info;
  }
  // The record's items as (code, text); numbers in their plain decimal form.
  std::vector<std::pair<int32_t, std::string>> recordItems() {
    std::vector<std::pair<int32_t, std::string>> items;
    VySmartPtr<VyDbXrecord> record(idOfKey(m_nodId, u"DWGPROPS").openOrThrow(kVyDbForRead));
    for (VySmartPtr<VyResBuf> rb = record->getDataChain(); rb; rb = rb->next()) {
      const int32_t code = rb->restype();
      std::string text;
      if (code >= 40 && code <= 42)
        text = std::to_string(rb->getDouble());
      else if (code == 90)
        text = std::to_string(rb->getInt32());
      else
        text = rb->getString().toUtf8();
      items.emplace_back(code, text);
    }
    return items;
  }
  std::vector<std::pair<std::string, std::string>> customOf(const VyDbDatabaseSummaryInfo* info) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int32_t i = 0; i < info->numCustomInfo(); ++i) {
      VyString key, value;
      info->getCustomSummaryInfo(i, key, value);
      pairs.emplace_back(key.toUtf8(), value.toUtf8());
    }
    return pairs;
  }
  void putRecord(const std::vector<std::pair<int32_t, const char16_t*>>& items) {
    VySmartPtr<VyResBuf> chain = rtHooksTextChain(items);
    putXrecord(m_nodId, u"DWGPROPS", chain.get());
  }
};

TEST_F(DwgPropsTest, WriteLaysOutTheTwentyThreeItemsInTheirOrder) {
  VySmartPtr<VyDbDatabaseSummaryInfo> info = newInfo();
  info->setTitle(VyString(u"T"));
  info->setSubject(VyString(u"S"));
  info->setAuthor(VyString(u"A"));
  info->setKeywords(VyString(u"K"));
  info->setComments(VyString(u"C"));
  info->setLastSavedBy(VyString(u"L"));
  info->setRevisionNumber(VyString(u"R"));
  info->setHyperlinkBase(VyString(u"H"));
  info->addCustomSummaryInfo(VyString(u"Client"), VyString(u"Acme"));
  info->addCustomSummaryInfo(VyString(u"Phase"), VyString(u"2"));
  VyDbDatabaseLoading(m_db.get()).setRawTDUCREATE(VyDbDate(2451545u, 43200000u));

  vyDbWriteDwgProps(m_db.get(), 0);

  const std::vector<std::pair<int32_t, std::string>> items = recordItems();
  ASSERT_EQ(items.size(), 23u);
  const std::vector<std::pair<int32_t, std::string>> head = {{1, "DWGPROPS COOKIE"},
                                                             {2, "T"},
                                                             {3, "S"},
                                                             {4, "A"},
                                                             {6, "C"},
                                                             {7, "K"},
                                                             {8, "L"},
                                                             {9, "R"},
                                                             {300, "Client=Acme"},
                                                             {301, "Phase=2"}};
  for (size_t i = 0; i < head.size(); ++i)
    EXPECT_EQ(items[i], head[i]) << i;
  for (int32_t slot = 302; slot <= 309; ++slot)
    EXPECT_EQ(items[size_t(slot - 300 + 8)], std::make_pair(slot, std::string("=")));
  EXPECT_EQ(items[18], std::make_pair(40, std::to_string(0.0)));
  EXPECT_EQ(items[19], std::make_pair(41, std::to_string(2451545.5)));
  EXPECT_EQ(items[20].first, 42);
  EXPECT_EQ(items[21], std::make_pair(1, std::string("H")));
  EXPECT_EQ(items[22], std::make_pair(90, std::string("2")));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(DwgPropsTest, PropertiesBeyondTenAreReportedAndKeptInTheDrawing) {
  VySmartPtr<VyDbDatabaseSummaryInfo> info = newInfo();
  for (int i = 0; i < 12; ++i) {
    VyString key;
    key.format(u"K%d", i);
    info->addCustomSummaryInfo(key, VyString(u"v"));
  }
  vyDbWriteDwgProps(m_db.get(), 1);
  const std::vector<std::pair<int32_t, std::string>> items = recordItems();
  ASSERT_EQ(items.size(), 23u);
  EXPECT_EQ(items[17], std::make_pair(309, std::string("K9=v")));
  EXPECT_EQ(items[22], std::make_pair(90, std::string("10")));
  EXPECT_EQ(info->numCustomInfo(), 12);
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("2 custom drawing properties"), std::string::npos);
}

TEST_F(DwgPropsTest, KeyHoldingEqualsSignIsReported) {
  newInfo()->addCustomSummaryInfo(VyString(u"a=b"), VyString(u"c"));
  vyDbWriteDwgProps(m_db.get(), 0);
  EXPECT_EQ(recordItems()[8], std::make_pair(300, std::string("a=b=c")));
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("a=b"), std::string::npos);
}

TEST_F(DwgPropsTest, WriteWithoutDrawingPropertiesCreatesNothing) {
  vyDbWriteDwgProps(m_db.get(), 0);
  EXPECT_FALSE(hasKey(m_nodId, u"DWGPROPS"));
  EXPECT_EQ(rtHooksErrorCode([] { vyDbWriteDwgProps(nullptr, 0); }), eNullObjectPointer);
}

TEST_F(DwgPropsTest, WriteReusesTheExistingRecord) {
  newInfo()->setTitle(VyString(u"first"));
  vyDbWriteDwgProps(m_db.get(), 0);
  const VyDbObjectId first = idOfKey(m_nodId, u"DWGPROPS");
  vyDbSummaryInfo(m_db.get())->setTitle(VyString(u"second"));
  vyDbWriteDwgProps(m_db.get(), 0);
  EXPECT_EQ(idOfKey(m_nodId, u"DWGPROPS"), first);
  EXPECT_EQ(openDict(m_nodId, kVyDbForRead)->entryCount(), 1u);
  EXPECT_EQ(recordItems()[1].second, "second");
}

TEST_F(DwgPropsTest, EntryOfAnotherClassStopsTheWriteAndStaysOnRead) {
  const VyDbObjectId other = subDict(u"DWGPROPS");
  newInfo();
  EXPECT_EQ(rtHooksErrorCode([this] { vyDbWriteDwgProps(m_db.get(), 0); }), eNotThatKindOfClass);

  vyDbPutSummaryInfo(m_db.get(), nullptr);
  vyDbReadDwgProps(m_db.get(), 0);
  // Someone else's object under the key is kept, reported, and creates no drawing properties.
  EXPECT_EQ(idOfKey(m_nodId, u"DWGPROPS"), other);
  EXPECT_FALSE(other.isErased());
  EXPECT_FALSE(vyDbSummaryInfo(m_db.get()));
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("DWGPROPS"), std::string::npos);
}

TEST_F(DwgPropsTest, ReadBackGivesWhatWasWrittenAndConsumesTheRecord) {
  VySmartPtr<VyDbDatabaseSummaryInfo> info = newInfo();
  info->setTitle(VyString(u"Title"));
  info->setSubject(VyString(u"Subject"));
  info->setAuthor(VyString(u"Author"));
  info->setKeywords(VyString(u"Keys"));
  info->setComments(VyString(u"Comments"));
  info->setLastSavedBy(VyString(u"Saver"));
  info->setRevisionNumber(VyString(u"7"));
  info->setHyperlinkBase(VyString(u"http://x/"));
  info->addCustomSummaryInfo(VyString(u"Client"), VyString(u"Acme"));
  info->addCustomSummaryInfo(VyString(u"Phase"), VyString(u"2"));
  vyDbWriteDwgProps(m_db.get(), 0);
  const VyDbObjectId recordId = idOfKey(m_nodId, u"DWGPROPS");

  vyDbPutSummaryInfo(m_db.get(), nullptr);
  vyDbReadDwgProps(m_db.get(), 0);
  VySmartPtr<VyDbDatabaseSummaryInfo> back = vyDbSummaryInfo(m_db.get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->database(), m_db.get());
  EXPECT_EQ(back->title().toUtf8(), "Title");
  EXPECT_EQ(back->subject().toUtf8(), "Subject");
  EXPECT_EQ(back->author().toUtf8(), "Author");
  EXPECT_EQ(back->keywords().toUtf8(), "Keys");
  EXPECT_EQ(back->comments().toUtf8(), "Comments");
  EXPECT_EQ(back->lastSavedBy().toUtf8(), "Saver");
  EXPECT_EQ(back->revisionNumber().toUtf8(), "7");
  EXPECT_EQ(back->hyperlinkBase().toUtf8(), "http://x/");
  const std::vector<std::pair<std::string, std::string>> expected = {{"Client", "Acme"},
                                                                     {"Phase", "2"}};
  EXPECT_EQ(customOf(back.get()), expected);
  EXPECT_FALSE(hasKey(m_nodId, u"DWGPROPS"));
  EXPECT_TRUE(recordId.isErased());
}

TEST_F(DwgPropsTest, CustomItemsSplitAtTheFirstEqualsSign) {
  struct Case {
    const char16_t* text;
    std::vector<std::pair<std::string, std::string>> added;
  };
  const Case cases[] = {
      {u"Project=Alpha=2", {{"Project", "Alpha=2"}}},
      {u"=x", {{"", "x"}}},
      {u"abc", {}},
      {u"=", {}},
      {u"k=", {{"k", ""}}},
  };
  for (const Case& c : cases) {
    fresh();
    putRecord({{1, u"any marker"}, {305, c.text}});
    vyDbReadDwgProps(m_db.get(), 0);
    VySmartPtr<VyDbDatabaseSummaryInfo> info = vyDbSummaryInfo(m_db.get());
    ASSERT_TRUE(info);
    EXPECT_EQ(customOf(info.get()), c.added) << VyString(c.text).toUtf8();
    // The leading marker never reaches the hyperlink base.
    EXPECT_TRUE(info->hyperlinkBase().isEmpty());
  }
}

TEST_F(DwgPropsTest, ReadAppendsAfterExistingPairsAndKeepsUnlistedTexts) {
  VySmartPtr<VyDbDatabaseSummaryInfo> info = newInfo();
  info->addCustomSummaryInfo(VyString(u"Client"), VyString(u"Old"));
  info->setAuthor(VyString(u"Kept"));
  putRecord({{2, u"first"}, {2, u"second"}, {300, u"Client=Acme"}});
  vyDbReadDwgProps(m_db.get(), 0);
  const std::vector<std::pair<std::string, std::string>> expected = {{"Client", "Old"},
                                                                     {"Client", "Acme"}};
  EXPECT_EQ(customOf(info.get()), expected);
  EXPECT_EQ(info->author().toUtf8(), "Kept");
  // No leading marker: the first item is read; a repeated code keeps the last value.
  EXPECT_EQ(info->title().toUtf8(), "second");
}

TEST_F(DwgPropsTest, ReadWithoutRecordChangesNothing) {
  vyDbReadDwgProps(m_db.get(), 0);
  EXPECT_FALSE(vyDbSummaryInfo(m_db.get()));
  EXPECT_EQ(rtHooksErrorCode([] { vyDbReadDwgProps(nullptr, 0); }), eNullObjectPointer);
}

TEST_F(DwgPropsTest, DrawingPropertiesGoWithTheirDatabase) {
  newInfo()->setTitle(VyString(u"gone"));
  VyDbDatabase* old = m_db.get();
  m_db = nullptr;
  VySmartPtr<VyDbDatabase> other(new VyDbDatabase(), kVyRxObjAttach);
  // A database made after the first one went (perhaps at its address) starts without any.
  EXPECT_FALSE(vyDbSummaryInfo(other.get()));
  EXPECT_FALSE(vyDbSummaryInfo(old));
}

} // namespace
