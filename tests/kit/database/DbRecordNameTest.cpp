// Record names for release-14 files: shortened, cleaned, upper-cased and unique names, the marks of
// long external-reference names, the steps after loading older files and the round-trip chain.
#include <string>

#include "tests/kit/database/DbSymbolTableTestSupport.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/tables/VyDbSymbolTableOlderFormats.h"
#include "kit/database/dictionaries/VyDbXrecord.h"

namespace {

class DbRecordNameTest : public DbSymTabFixture {
protected:
  void SetUp() override {
    DbSymTabFixture::SetUp();
    m_table = residentTable<VyDbAbstractViewTable>();
  }
  // Runs the record's save step and answers its name afterwards.
  VyString saveAs(const VyDbObjectId& id, int32_t saveType, int32_t version) {
    VySmartPtr<VyDbSymbolTableRecord> r = openRecord(id, kVyDbForWrite);
    r->recordImpl()->prepareForOlderSave(r.get(), saveType, version);
    return r->getName();
  }
  VyDbObjectId m_table;
};

struct DbRecordNameCleanCase {
  const char16_t* in;
  const char16_t* out;
};

TEST_F(DbRecordNameTest, CleaningKeepsLettersDigitsAndFourMarks) {
  const DbRecordNameCleanCase cases[] = {
      {u"Door Frame", u"DOOR_FRAME"},
      {u"a.b", u"A_B"},
      {u"*U12", u"*U12"},
      {u"x*y", u"X_Y"},
      {u"x|y$z-w_v", u"X|Y$Z-W_V"},
      {u"\u00E4\u00DF-\u00E9", u"\u00C4\u00DF-\u00C9"},
      {u"\u65E5\u672C", u"__"}, // not in Windows-1252
      {u"\u00A7\u00BD", u"__"}, // symbols of Windows-1252
      {u"", u""},
  };
  for (const DbRecordNameCleanCase& c : cases)
    EXPECT_EQ(vyDbCleanOlderRecordName(VyString(c.in), kVyCodePageAnsi1252), VyString(c.out))
        << VyString(c.in).toUtf8();
}

TEST_F(DbRecordNameTest, SavesToRelease14ShortenAndUpperCase) {
  const std::u16string forty(40, u'q');
  const VyDbObjectId id = addRecord(m_table, forty.c_str());
  // 2000 and later leave names alone.
  EXPECT_EQ(saveAs(id, 1, 23), VyString(forty.c_str()));
  EXPECT_EQ(saveAs(id, 1, 21), VyString(std::u16string(26, u'Q').c_str()));
  EXPECT_EQ(open(m_table, kVyDbForRead)->getIdByName(VyString(std::u16string(26, u'q').c_str())),
            id);
}

TEST_F(DbRecordNameTest, RoundTripDataKeepsTheLongNameForTheLoad) {
  VyDbDictionary::rxInit();
  VyDbXrecord::rxInit();
  VyDbXrecordIterator::rxInit();
  m_host.setSaveRoundTrip(true);
  const struct {
    const char16_t* name;
    int32_t saveType;
    int32_t version;
    bool roundTrip;
    const char16_t* saved;
  } cases[] = {{u"Door Frame", 0, 21, true, u"DOOR_FRAME"},
               // DXF files and release 12 keep no round-trip data.
               {u"Window Frame", 1, 21, false, u"WINDOW_FRAME"},
               {u"r12 name", 0, 16, false, u"R12_NAME"}};
  for (const auto& c : cases) {
    const VyDbObjectId id = addRecord(m_table, c.name);
    EXPECT_EQ(saveAs(id, c.saveType, c.version), VyString(c.saved));
    VySmartPtr<VyDbSymbolTableRecord> r = openRecord(id, kVyDbForWrite);
    const VyDbRoundTripItems items = vyDbRtReadXrecord(r.get(), VyString(kVyDbRoundTripKey));
    if (!c.roundTrip) {
      EXPECT_TRUE(r->getExtensionDictionaryId().isNull()) << VyString(c.name).toUtf8();
      continue;
    }
    ASSERT_EQ(items.length(), 3u);
    EXPECT_EQ(items[0]->getString(), VyString(u"EXTNAMES"));
    EXPECT_EQ(items[1]->getString(), VyString(c.saved));
    EXPECT_EQ(items[2]->getString(), VyString(c.name));
    // Loading the older file gives the long name back and clears the data away.
    r->recordImpl()->restoreAfterOlderLoad(r.get(), 0, c.version);
    EXPECT_EQ(r->getName(), VyString(c.name));
    const VyDbObjectId dict = r->getExtensionDictionaryId();
    EXPECT_TRUE(dict.isNull() || dict.isErased());
    r.release();
    EXPECT_EQ(open(m_table, kVyDbForRead)->getIdByName(VyString(c.name)), id);
  }
  m_host.setSaveRoundTrip(false);
  VyDbXrecordIterator::rxUninit();
  VyDbXrecord::rxUninit();
  VyDbDictionary::rxUninit();
}

TEST_F(DbRecordNameTest, RenamedSinceTheSaveKeepsItsNameAndOtherDataStays) {
  VyDbDictionary::rxInit();
  VyDbXrecord::rxInit();
  VyDbXrecordIterator::rxInit();
  const VyDbObjectId id = addRecord(m_table, u"NOW");
  {
    VySmartPtr<VyDbSymbolTableRecord> r = openRecord(id, kVyDbForWrite);
    VyDbRoundTripItems items;
    items.append(vyDbRtText(102, VyString(u"EXTNAMES")));
    items.append(vyDbRtText(1, VyString(u"THEN")));
    items.append(vyDbRtText(2, VyString(u"Long then")));
    items.append(vyDbRtText(102, VyString(u"OTHER")));
    items.append(vyDbRtText(1, VyString(u"v")));
    vyDbRtWriteXrecord(r.get(), VyString(kVyDbRoundTripKey), items);
    r->recordImpl()->restoreAfterOlderLoad(r.get(), 0, 21);
    EXPECT_EQ(r->getName(), VyString(u"NOW"));
    const VyDbRoundTripItems left = vyDbRtReadXrecord(r.get(), VyString(kVyDbRoundTripKey));
    ASSERT_EQ(left.length(), 2u);
    EXPECT_EQ(left[0]->getString(), VyString(u"OTHER"));
  }
  VyDbXrecordIterator::rxUninit();
  VyDbXrecord::rxUninit();
  VyDbDictionary::rxUninit();
}

TEST_F(DbRecordNameTest, TakenNamesGetACounterSuffix) {
  addRecord(m_table, u"DOOR_FRAME");
  const VyDbObjectId second = addRecord(m_table, u"Door Frame");
  const VyDbObjectId third = addRecord(m_table, u"Door.Frame");
  EXPECT_EQ(saveAs(second, 1, 21), VyString(u"DOOR_FRAME0"));
  EXPECT_EQ(saveAs(third, 1, 21), VyString(u"DOOR_FRAME1"));
  // 25 characters: the suffix replaces the last ones.
  addRecord(m_table, u"ABCDEFGHIJKLMNOPQRSTUVWX_");
  const VyDbObjectId longer = addRecord(m_table, u"abcdefghijklmnopqrstuvwx.");
  EXPECT_EQ(saveAs(longer, 1, 21), VyString(u"ABCDEFGHIJKLMNOPQRSTUVWX0"));
}

TEST_F(DbRecordNameTest, CounterRunsThroughDigitsAndLettersThenCarries) {
  // N, N0 .. N9, NA .. NZ are taken: the next candidate is N00.
  addRecord(m_table, u"N");
  const char16_t digits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < 36; ++i) {
    const char16_t name[] = {u'N', digits[i], 0};
    addRecord(m_table, name);
  }
  const VyDbObjectId probe = addRecord(m_table, u"probe");
  VySmartPtr<VyDbSymbolTableRecord> r = openRecord(probe);
  VyString name(u"N");
  vyDbMakeUniqueRecordName(r.get(), name, kVyCodePageAnsi1252);
  EXPECT_EQ(name, VyString(u"N00"));
  // A name that is not taken stays as it is.
  VyString free(u"FREE");
  vyDbMakeUniqueRecordName(r.get(), free, kVyCodePageAnsi1252);
  EXPECT_EQ(free, VyString(u"FREE"));
}

TEST_F(DbRecordNameTest, LongXrefNamesShortenEveryDependentNameOfThatReference) {
  const VyDbObjectId blocks = installTable<VyDbBlockTable>(VyDbDatabase::kBlockTable);
  const VyDbObjectId xref = addRecord<DbSymTabBlockRecord>(blocks, u"FLOORPLAN");
  auto addDependent = [&](const char16_t* name) {
    VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(name, true);
    r->setFlags(0x10);
    r->recordImpl()->m_xrefBlockId = xref;
    return open(m_table)->add(r.get());
  };
  const VyDbObjectId longOne = addDependent(u"FLOORPLAN|ANNOTATION-TEXT-LAYER-1");
  const VyDbObjectId shortOne = addDependent(u"FLOORPLAN|WALL");
  VyArray<VyDbObjectId> marked;
  vyDbCollectLongXrefNames(open(m_table, kVyDbForRead).get(), marked);
  ASSERT_EQ(marked.length(), 1u);
  EXPECT_EQ(marked[0], xref);
  // A second walk finds the block marked already.
  vyDbCollectLongXrefNames(open(m_table, kVyDbForRead).get(), marked);
  EXPECT_EQ(marked.length(), 1u);
  EXPECT_EQ(saveAs(shortOne, 1, 21), VyString(u"FLOO|WALL"));
  EXPECT_EQ(saveAs(longOne, 1, 21), VyString(u"FLOO|ANNOTATION-TEXT-LAYER-1"));
  // The marked block record itself keeps 4 characters.
  VySmartPtr<VyDbSymbolTableRecord> block = openRecord(xref, kVyDbForWrite);
  block->recordImpl()->prepareForOlderSave(block.get(), 1, 21);
  EXPECT_EQ(block->getName(), VyString(u"FLOO"));
}

TEST_F(DbRecordNameTest, AfterLoadDependentRecordsLoseResolvedOrDependence) {
  struct Case {
    const char16_t* name;
    bool withBlock;
    uint8_t flagsAfter;
  } cases[] = {
      {u"X|WALL", false, 0x10}, // a bar: stays dependent (VISRETAIN on)
      {u"WALL", true, 0x10},    // a block: stays dependent
      {u"WALL", false, 0x00},   // neither: not dependent
  };
  const VyDbObjectId block = addRecord(m_table, u"BLOCK");
  for (const Case& c : cases) {
    VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"");
    r->recordImpl()->setNameRaw(VyString(c.name));
    r->setFlags(0x30);
    if (c.withBlock)
      r->recordImpl()->m_xrefBlockId = block;
    r->recordImpl()->restoreAfterOlderLoad(r.get(), 0, 21);
    EXPECT_EQ(r->flags(), c.flagsAfter) << VyString(c.name).toUtf8();
    EXPECT_FALSE(r->isErased());
  }
}

TEST_F(DbRecordNameTest, TableStepsRunForItsLiveRecords) {
  const VyDbObjectId a = addRecord(m_table, u"door frame");
  const VyDbObjectId b = addRecord(m_table, u"Window");
  const VyDbObjectId gone = addRecord(m_table, u"erased one");
  EXPECT_EQ(openRecord(gone, kVyDbForWrite)->erase(true), eOk);
  {
    VySmartPtr<VyDbSymbolTable> t = open(m_table);
    t->tableImpl()->prepareForOlderSave(t.get(), 1, 21);
  }
  EXPECT_EQ(nameOf(a), VyString(u"DOOR_FRAME"));
  EXPECT_EQ(nameOf(b), VyString(u"WINDOW"));
  EXPECT_EQ(nameOf(gone), VyString(u"erased one"));
  // The index follows the renames.
  VySmartPtr<VyDbSymbolTable> t = open(m_table, kVyDbForRead);
  EXPECT_EQ(t->getIdByName(VyString(u"door_frame")), a);
  EXPECT_TRUE(t->getIdByName(VyString(u"door frame")).isNull());
}

// The chain's items as "code:text" for comparisons.
std::string dbRecordNameChain(VyResBuf* chain) {
  std::string out;
  for (VySmartPtr<VyResBuf> b(chain); b; b = b->next())
    out += std::to_string(b->restype()) + ":" + b->getString().toUtf8() + " ";
  return out;
}

VySmartPtr<VyResBuf> dbRecordNameItem(int32_t code, const char16_t* text,
                                      VyResBuf* next = nullptr) {
  VySmartPtr<VyResBuf> b = VyResBuf::createWithType(code);
  b->setString(VyString(text));
  b->setNext(next);
  return b;
}

TEST_F(DbRecordNameTest, ExtNamesTripleIsPrependedAndTakenBack) {
  VySmartPtr<VyResBuf> other = dbRecordNameItem(102, u"OTHER", dbRecordNameItem(1, u"v").get());
  VySmartPtr<VyResBuf> chain =
      vyDbPrependExtNames(other.get(), VyString(u"SHORT"), VyString(u"Long name"));
  EXPECT_EQ(dbRecordNameChain(chain.get()), "102:EXTNAMES 1:SHORT 2:Long name 102:OTHER 1:v ");
  VyString saved, full;
  bool found = false;
  VySmartPtr<VyResBuf> rest = vyDbTakeExtNames(chain.get(), saved, full, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(saved, VyString(u"SHORT"));
  EXPECT_EQ(full, VyString(u"Long name"));
  EXPECT_EQ(dbRecordNameChain(rest.get()), "102:OTHER 1:v ");
  // Alone in its chain: nothing is left.
  VySmartPtr<VyResBuf> alone = vyDbPrependExtNames(nullptr, VyString(u"A"), VyString(u"B"));
  EXPECT_FALSE(vyDbTakeExtNames(alone.get(), saved, full, found));
  EXPECT_TRUE(found);
}

TEST_F(DbRecordNameTest, MalformedExtNamesCutsTheChainAndKeepsTheNames) {
  struct Case {
    VySmartPtr<VyResBuf> chain;
    std::string left;
  };
  Case cases[] = {
      // The long name is missing.
      {dbRecordNameItem(1, u"x",
                        dbRecordNameItem(102, u"EXTNAMES", dbRecordNameItem(1, u"S").get()).get()),
       "1:x "},
      // Wrong order of the two names.
      {dbRecordNameItem(102, u"EXTNAMES",
                        dbRecordNameItem(2, u"L", dbRecordNameItem(1, u"S").get()).get()),
       ""},
      // No triple at all: unchanged.
      {dbRecordNameItem(102, u"OTHER"), "102:OTHER "},
  };
  for (Case& c : cases) {
    VyString saved(u"keep"), full(u"keep");
    bool found = true;
    VySmartPtr<VyResBuf> rest = vyDbTakeExtNames(c.chain.get(), saved, full, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(dbRecordNameChain(rest.get()), c.left);
    EXPECT_EQ(saved, VyString(u"keep"));
  }
}

} // namespace
