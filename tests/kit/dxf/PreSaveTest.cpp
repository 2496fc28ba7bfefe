// The pre-save conversion: dictionaries the target cannot hold, the dictionary variables it
// writes itself, the drawing-properties record, the recompose record and the undo suppression.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "tests/kit/dxf/RoundTripHooksTestSupport.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/dxf/roundtrip/VyDbDwgProps.h"
#include "kit/layouts/VyDbLayoutDataPEImpl.h"
#include "kit/database/services/VyDbLayoutPE.h"
#include "kit/dxf/roundtrip/VyDbPreSaveConversion.h"
#include "kit/dxf/roundtrip/VyDbRoundTripHooks.h"
#include "kit/database/objects/VyDbStub.h"

namespace {

const char16_t* const kPreSaveNamedDicts[] = {
    u"ACAD_VISUALSTYLE",  u"ACAD_COLOR",  u"ACAD_MATERIAL",     u"ACAD_TABLESTYLE",
    u"ACAD_MLEADERSTYLE", u"ACAD_LAYOUT", u"ACAD_PLOTSETTINGS", u"ACAD_PLOTSTYLENAME",
};

class PreSaveTest : public RtHooksDbTest {
protected:
  // The named dictionaries of kPreSaveNamedDicts that are still live after the conversion.
  std::vector<std::string> liveNamedDicts(const std::vector<VyDbObjectId>& ids) {
    std::vector<std::string> live;
    for (size_t i = 0; i < ids.size(); ++i)
      if (!ids[i].isErased())
        live.push_back(VyString(kPreSaveNamedDicts[i]).toUtf8());
    return live;
  }
  std::vector<VyDbObjectId> makeNamedDicts() {
    std::vector<VyDbObjectId> ids;
    for (const char16_t* key : kPreSaveNamedDicts)
      ids.push_back(subDict(key));
    return ids;
  }
  // The texts of the variable dictionary's entries by key ("" when there is no dictionary).
  std::map<std::string, std::string> varEntries() {
    std::map<std::string, std::string> entries;
    const VyDbObjectId dictId = idOfKey(m_nodId, u"AcDbVariableDictionary");
    if (dictId.isNull())
      return entries;
    VySmartPtr<VyDbDictionary> dict = openDict(dictId, kVyDbForRead);
    for (VySmartPtr<VyDbDictionaryIterator> it = dict->createIterator(); !it->done(); it->next()) {
      VySmartPtr<VyDbDictionaryVar> var(it->objectId().openOrThrow(kVyDbForRead));
      entries[it->name().toUtf8()] = var->value().toUtf8();
    }
    return entries;
  }
};

TEST_F(PreSaveTest, DictionariesTheTargetCannotHold) {
  struct Case {
    int32_t version;
    int32_t fileType;
    bool roundTrip;
    std::vector<std::string> kept;
  };
  const std::vector<std::string> all = {"ACAD_VISUALSTYLE",  "ACAD_COLOR",        "ACAD_MATERIAL",
                                        "ACAD_TABLESTYLE",   "ACAD_MLEADERSTYLE", "ACAD_LAYOUT",
                                        "ACAD_PLOTSETTINGS", "ACAD_PLOTSTYLENAME"};
  const std::vector<std::string> afterTwentyFive(all.begin() + 1, all.end());
  const std::vector<std::string> afterTwentyThree = {"ACAD_LAYOUT", "ACAD_PLOTSETTINGS",
                                                     "ACAD_PLOTSTYLENAME"};
  const Case cases[] = {
      {33, 1, false, all},
      {27, 1, false, all},
      {25, 1, true, all},
      {25, 1, false, afterTwentyFive},
      {23, 1, false, afterTwentyThree},
      {21, 1, false, {}},
      {21, 2, false, {}},
      {16, 1, false, afterTwentyThree},
  };
  for (const Case& c : cases) {
    fresh();
    m_host.setSaveRoundTrip(c.roundTrip);
    const std::vector<VyDbObjectId> ids = makeNamedDicts();
    vyDbConvertBeforeSave(m_db.get(), c.version, c.fileType);
    EXPECT_EQ(liveNamedDicts(ids), c.kept) << c.version << " " << c.fileType << " " << c.roundTrip;
  }
}

TEST_F(PreSaveTest, DictionaryVariablesWrittenBeforeTheSave) {
  struct Case {
    int32_t version;
    bool roundTrip;
    bool msltscale;
    int16_t xclipframe;
    std::map<std::string, std::string> entries;
  };
  const Case cases[] = {
      // Readers of releases before 2007 take a missing MSLTSCALE entry as false, so only true is
      // written; from 2007 on the header holds it.
      {25, true, false, 1, {}},
      {25, true, true, 1, {{"MSLTSCALE", "1"}}},
      {25, true, true, 2, {{"MSLTSCALE", "1"}, {"XCLIPFRAME", "2"}}},
      {25, false, true, 1, {}},
      {27, true, true, 1, {}},
      {25, false, false, 2, {}},
      {27, true, false, 2, {{"XCLIPFRAME", "2"}}},
      {28, true, false, 2, {{"XCLIPFRAME", "2"}}},
      {29, true, false, 2, {}},
      {33, true, false, 0, {}},
  };
  for (const Case& c : cases) {
    fresh();
    m_host.setSaveRoundTrip(c.roundTrip);
    m_db->setMSLTSCALE(c.msltscale);
    m_db->setXCLIPFRAME(c.xclipframe);
    vyDbConvertBeforeSave(m_db.get(), c.version, 0);
    EXPECT_EQ(varEntries(), c.entries)
        << c.version << " " << c.roundTrip << " " << c.msltscale << " " << c.xclipframe;
  }
}

TEST_F(PreSaveTest, EntryHoldingTheValueIsLeftAndAChangedOneRewritten) {
  m_db->setMSLTSCALE(true);
  vyDbConvertBeforeSave(m_db.get(), 25, 0);
  ASSERT_EQ(varEntries()["MSLTSCALE"], "1");
  m_db->setMSLTSCALE(false);
  vyDbConvertBeforeSave(m_db.get(), 25, 0);
  // An existing entry is overwritten even with the default: it is not removed.
  EXPECT_EQ(varEntries()["MSLTSCALE"], "0");
}

// What the save leaves for a release before 2007 reads back as it was: the reader switches
// MSLTSCALE off and takes the entry, when there is one.
TEST_F(PreSaveTest, MsltscaleSurvivesASaveAndReadOfRelease2004) {
  for (const bool value : {true, false}) {
    fresh();
    m_db->setMSLTSCALE(value);
    vyDbConvertBeforeSave(m_db.get(), 25, 0);
    m_db->setMSLTSCALE(!value);
    vyDbAfterDwgLoad(m_db.get(), 25, 0, false, false);
    EXPECT_EQ(m_db->getMSLTSCALE(), value) << value;
  }
}

TEST_F(PreSaveTest, UndoSuppressionIsLoweredWhenAVariableEntryIsWrong) {
  const VyDbObjectId varDict = subDict(u"AcDbVariableDictionary");
  putXrecord(varDict, u"MSLTSCALE", nullptr);
  m_db->setMSLTSCALE(false);
  const int32_t suppression = m_db->undoSuppressionCount();
  EXPECT_EQ(rtHooksErrorCode([this] { vyDbConvertBeforeSave(m_db.get(), 25, 0); }),
            eNotThatKindOfClass);
  EXPECT_EQ(m_db->undoSuppressionCount(), suppression);
}

TEST_F(PreSaveTest, DrawingPropertiesRecordForVersionsSeventeenToTwentyThree) {
  const std::pair<int32_t, bool> cases[] = {
      {16, false}, {19, true}, {21, true}, {23, true}, {25, false}};
  for (const auto& c : cases) {
    fresh();
    m_host.setSaveRoundTrip(false);
    VySmartPtr<VyDbDatabaseSummaryInfo> info = VyDbDatabaseSummaryInfo::createNew();
    info->setTitle(VyString(u"T"));
    vyDbPutSummaryInfo(m_db.get(), info.get());
    vyDbConvertBeforeSave(m_db.get(), c.first, 1);
    EXPECT_EQ(hasKey(m_nodId, u"DWGPROPS"), c.second) << c.first;
  }
}

TEST_F(PreSaveTest, ReleaseFourteenHeaderVariablesByFileType) {
  struct Case {
    int32_t version;
    int32_t fileType;
    bool written;
  };
  const Case cases[] = {{21, 1, true}, {21, 2, false}, {19, 1, false}};
  for (const Case& c : cases) {
    fresh();
    m_host.setSaveRoundTrip(true);
    // The round-trip variables of step 6 are not built yet and end the conversion there; what
    // the earlier steps did stays.
    EXPECT_EQ(rtHooksErrorCode([&] { vyDbConvertBeforeSave(m_db.get(), c.version, c.fileType); }),
              eNotImplementedYet);
    EXPECT_EQ(hasKey(m_nodId, u"ACDBHEADERROUNDTRIPXREC"), c.written)
        << c.version << " " << c.fileType;
  }
}

TEST_F(PreSaveTest, RecomposeListStartsEmptySoAStaleRecordGoes) {
  const VyDbObjectId stale = putXrecord(m_nodId, u"ACDB_RECOMPOSE_DATA", nullptr);
  VyDbDatabaseLoading(m_db.get()).addRecomposeObject(m_nodId.stub());
  vyDbConvertBeforeSave(m_db.get(), 33, 0);
  EXPECT_FALSE(hasKey(m_nodId, u"ACDB_RECOMPOSE_DATA"));
  EXPECT_TRUE(stale.isErased());
}

// A drawing with its default content, layouts included.
class PreSaveLayoutsTest : public DxfLoaderTestRuntime {
protected:
  void SetUp() override {
    DxfLoaderTestRuntime::SetUp();
    // The core reads layouts through the extension the layouts library attaches.
    vyDbRegisterLayoutDataPEClasses();
    vyDbLayoutsAttachPEs();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
    m_db->initialize(0);
  }
  void TearDown() override {
    m_db = nullptr;
    vyDbLayoutsDetachPEs();
    vyDbUnregisterLayoutDataPEClasses();
    DxfLoaderTestRuntime::TearDown();
  }
  // The layout entries as (layout id, block id).
  std::vector<std::pair<VyDbObjectId, VyDbObjectId>> layouts() {
    std::vector<std::pair<VyDbObjectId, VyDbObjectId>> out;
    VySmartPtr<VyDbDictionary> dict(m_db->layoutDictionaryId(false).openOrThrow(kVyDbForRead));
    for (VySmartPtr<VyDbDictionaryIterator> it = dict->createIterator(); !it->done(); it->next()) {
      VySmartPtr<VyDbObject> layout = it->objectId().openOrThrow(kVyDbForRead);
      VyDbLayoutData data;
      vyDbReadLayoutData(layout.get(), data);
      out.emplace_back(it->objectId(), data.blockTableRecordId);
    }
    return out;
  }
};

TEST_F(PreSaveLayoutsTest, ReleaseFourteenDxfDropsEveryLayoutEntry) {
  m_db->createLayout(VyString(u"Extra"));
  const std::vector<std::pair<VyDbObjectId, VyDbObjectId>> before = layouts();
  ASSERT_GE(before.size(), 3u);
  const VyDbObjectId modelId = m_db->modelSpaceId();
  const VyDbObjectId paperId = m_db->paperSpaceVportId();
  const VyDbObjectId plotStyles = m_db->plotStyleNameDictionaryId(false);
  const VyDbObjectId tableStyles = m_db->tableStyleDictionaryId(false);
  m_host.setSaveRoundTrip(true);
  // The round-trip variables after these steps are not built yet and end the conversion; what
  // the earlier steps did stays.
  try {
    vyDbConvertBeforeSave(m_db.get(), 21, 1);
    ADD_FAILURE() << "the round-trip variables are expected to be missing";
  } catch (const VyError& e) {
    EXPECT_EQ(int(e.code()), eNotImplementedYet);
  }
  EXPECT_TRUE(layouts().empty());
  for (const auto& entry : before) {
    // The layouts stay; only the blocks of layouts other than model and paper space go.
    EXPECT_FALSE(entry.first.isErased());
    const bool kept = entry.second == modelId || entry.second == paperId;
    EXPECT_EQ(entry.second.isErased(), !kept);
  }
  if (!plotStyles.isNull()) {
    EXPECT_TRUE(plotStyles.isErased());
  }
  if (!tableStyles.isNull()) {
    EXPECT_TRUE(tableStyles.isErased());
  }
  VySmartPtr<VyDbDictionary> named(m_db->namedObjectsDictionaryId().openOrThrow(kVyDbForRead));
  EXPECT_TRUE(named->hasKey(VyString(u"ACDBHEADERROUNDTRIPXREC")));
}

} // namespace
