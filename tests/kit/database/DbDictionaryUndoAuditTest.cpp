// Dictionaries around their edits and files: replay of their undo records, their audit, and the
// steps before saving in and after loading from older versions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryImpl.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DbDictUndoAuditTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    m_db = newDatabase();
    m_dict = VySmartPtr<VyDbDictionary>(new VyDbDictionary(), kVyRxObjAttach);
    m_db->registerObject(m_dict.get());
  }
  void TearDown() override {
    m_dict.release();
    m_db.release();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  VyDbObjectId put(const char16_t* key) {
    VySmartPtr<DbFilingPlainObject> o(new DbFilingPlainObject(), kVyRxObjAttach);
    return m_dict->putEntry(VyString(key), o.get());
  }
  std::vector<std::u16string> keys(int32_t order) const {
    std::vector<std::u16string> out;
    for (VySmartPtr<VyDbDictionaryIterator> it = m_dict->createIterator(order); !it->done();
         it->next())
      out.emplace_back(it->name().c_str());
    return out;
  }
  // Replays one record that write() puts into a stream.
  template <class W> VyResult replay(W write, const VyRxClass* tag = nullptr) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kVyDbCopyFiler;
    st.openWrite();
    write(st);
    const VyArray<uint8_t> bytes = st.closeWrite();
    DbFilingTestStream in;
    in.m_db = m_db.get();
    in.m_kind = kVyDbCopyFiler;
    in.openReadBytes(bytes);
    return m_dict->applyPartialUndo(&in, tag ? tag : VyDbDictionary::desc());
  }
  // The "ACAD" extended data items of the dictionary as (code, text or number) pairs.
  std::vector<std::pair<int32_t, std::u16string>> acadXData() const {
    std::vector<std::pair<int32_t, std::u16string>> out;
    VyUInt8Array items;
    if (!m_dict->xDataGroup(VyString(u"ACAD"), items))
      return out;
    const VyDbXDataBuffer* buf = m_dict->impl()->m_pXData;
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(buf->layout(), items);
    for (; !it->atEnd(); it->next()) {
      const int32_t code = it->restype();
      out.emplace_back(code, code == 1070 ? std::u16string(1, char16_t(u'0' + it->getInt16()))
                                          : std::u16string(it->getString().c_str()));
    }
    return out;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VySmartPtr<VyDbDictionary> m_dict;
};

using DbDictU16s = std::vector<std::u16string>;

} // namespace

TEST_F(DbDictUndoAuditTest, ChangesWithoutUndoRecordingAreFlagged) {
  EXPECT_EQ(m_dict->dictImpl()->m_dictFlags & VyDbDictionaryImpl::kDictChangedWithoutUndo, 0);
  put(u"a");
  EXPECT_NE(m_dict->dictImpl()->m_dictFlags & VyDbDictionaryImpl::kDictChangedWithoutUndo, 0);
}

TEST_F(DbDictUndoAuditTest, ReplayOfAddReplaceAndRename) {
  put(u"a");
  EXPECT_EQ(replay([](VyDwgStream& s) {
              s.writeInt16(0);
              s.writeString(VyString(u"A"));
            }),
            eOk);
  EXPECT_EQ(m_dict->entryCount(), 0u);

  const VyDbObjectId current = put(u"k");
  const VyDbObjectId previous = dbFilingAddPlain(m_db.get());
  EXPECT_EQ(replay([&](VyDwgStream& s) {
              s.writeInt16(1);
              s.writeString(VyString(u"k"));
              s.writeHardPointerId(previous);
            }),
            eOk);
  EXPECT_EQ(m_dict->getIdByKey(VyString(u"k")), previous);
  EXPECT_TRUE(current.isErased());

  ASSERT_TRUE(m_dict->renameEntry(VyString(u"k"), VyString(u"*X")));
  EXPECT_EQ(keys(VyDbDictionary::kKeyOrder), (DbDictU16s{u"*A1"}));
  // The rename comes back under the old key exactly, anonymous keys included.
  EXPECT_EQ(replay([](VyDwgStream& s) {
              s.writeInt16(3);
              s.writeString(VyString(u"*A9"));
              s.writeString(VyString(u"*A1"));
            }),
            eOk);
  EXPECT_EQ(keys(VyDbDictionary::kKeyOrder), (DbDictU16s{u"*A9"}));
}

TEST_F(DbDictUndoAuditTest, ReplayOfARemovalPutsTheEntryBackInPlace) {
  for (bool changedWithoutUndo : {true, false}) {
    SCOPED_TRACE(changedWithoutUndo);
    m_dict->dictImpl()->clearEntries();
    m_dict->dictImpl()->m_anonymousCounter = 0;
    put(u"a");
    const VyDbObjectId b = put(u"*U");
    put(u"c");
    ASSERT_EQ(m_dict->removeByKey(VyString(u"*A1")), b);
    if (!changedWithoutUndo)
      m_dict->dictImpl()->m_dictFlags = 0;
    const uint32_t anonymousBefore = uint32_t(m_dict->dictImpl()->m_anonymousCounter);
    EXPECT_EQ(replay([&](VyDwgStream& s) {
                s.writeInt16(2);
                s.writeString(VyString(u"*A1"));
                s.writeHardPointerId(b);
                s.writeInt32(1); // item number
                s.writeInt32(0); // index position ("*A1" sorts first)
                s.writeInt32(3); // item count
              }),
              eOk);
    EXPECT_EQ(keys(VyDbDictionary::kInsertionOrder), (DbDictU16s{u"a", u"*A1", u"c"}));
    EXPECT_EQ(keys(VyDbDictionary::kKeyOrder), (DbDictU16s{u"*A1", u"a", u"c"}));
    EXPECT_EQ(m_dict->dictImpl()->m_items.length(), 3u);
    EXPECT_EQ(uint32_t(m_dict->dictImpl()->m_anonymousCounter), anonymousBefore);
  }
}

TEST_F(DbDictUndoAuditTest, DamagedRemovalRecordsAndForeignRecords) {
  put(u"a");
  const VyDbObjectId b = put(u"b");
  m_dict->removeByKey(VyString(u"b"));
  struct Case {
    int32_t item, pos, count;
  };
  const Case cases[] = {{-1, 0, 2}, {2, 0, 2}, {1, -1, 2}, {1, 0, 0x7FFFFFFF}};
  for (const Case& c : cases) {
    EXPECT_EQ(dbObjTestErrorCode([&] {
                replay([&](VyDwgStream& s) {
                  s.writeInt16(2);
                  s.writeString(VyString(u"b"));
                  s.writeHardPointerId(b);
                  s.writeInt32(c.item);
                  s.writeInt32(c.pos);
                  s.writeInt32(c.count);
                });
              }),
              eInvalidInput)
        << c.item << " " << c.count;
    EXPECT_EQ(m_dict->dictImpl()->m_items.length(), 2u);
    EXPECT_EQ(m_dict->entryCount(), 1u);
  }
  EXPECT_EQ(replay([](VyDwgStream& s) { s.writeInt16(7); }), eAmbiguousInput);
  EXPECT_EQ(replay([](VyDwgStream& s) { s.writeInt16(0); }, VyDbObject::desc()),
            eNotImplementedYet);
}

TEST_F(DbDictUndoAuditTest, AuditFindsAndFixesBadMergeStylesRepeatedIdsAndDeadEntries) {
  const VyDbObjectId a = put(u"a");
  put(u"b");
  m_dict->setMergeStyle(9);
  VyDbDictionaryImpl* d = m_dict->dictImpl();
  // A second entry of the same object, and an entry whose object is nowhere.
  d->appendUnsorted(VyString(u"again"), a);
  d->appendUnsorted(VyString(u"ghost"), m_db->idForHandle(VyDbHandle(0x7777), true));

  VyDbAuditInfo look(false);
  m_dict->audit(&look);
  EXPECT_EQ(look.numErrors(), 3);
  EXPECT_EQ(look.numFixes(), 0);
  EXPECT_EQ(m_dict->mergeStyle(), 9);
  EXPECT_EQ(m_dict->entryCount(), 4u);
  ASSERT_EQ(look.messages().length(), 3u);
  EXPECT_EQ(look.messages()[0].value, VyString(u"Duplicate record cloning (merge) flag (9)"));
  EXPECT_EQ(look.messages()[0].validation, VyString(u"Not 0..5"));

  VyDbAuditInfo fix(true);
  m_dict->audit(&fix);
  EXPECT_EQ(fix.numErrors(), 3);
  EXPECT_EQ(fix.numFixes(), 3);
  EXPECT_EQ(m_dict->mergeStyle(), 1);
  // The later of the two entries of one object is the one that goes.
  EXPECT_EQ(keys(VyDbDictionary::kInsertionOrder), (DbDictU16s{u"a", u"b"}));

  VyDbAuditInfo clean(true);
  m_dict->audit(&clean);
  EXPECT_EQ(clean.numErrors(), 0);
}

TEST_F(DbDictUndoAuditTest, OlderVersionsGetShortUpperCaseKeys) {
  put(u"Layout 1");
  put(u"abcdefghijklmnopqrstuvwxyz0123456789ABCD");  // 40 characters
  put(u"abcdefghijklmnopqrstuvwxyz-second-of-two!"); // same first 26
  put(u"FINE");
  m_dict->dictImpl()->prepareForOlderSave(m_dict.get(), 0, 21);
  EXPECT_EQ(keys(VyDbDictionary::kInsertionOrder),
            (DbDictU16s{u"LAYOUT_1", u"ABCDEFGHIJKLMNOPQRSTUVWXY0", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                        u"FINE"})); // "-" sorts before "0": the key with "0" comes second
}

TEST_F(DbDictUndoAuditTest, NewerVersionsKeepTheKeys) {
  put(u"Layout 1");
  m_dict->dictImpl()->prepareForOlderSave(m_dict.get(), 0, 22);
  m_dict->dictImpl()->prepareForOlderSave(m_dict.get(), 0, 16);
  EXPECT_EQ(keys(VyDbDictionary::kInsertionOrder), (DbDictU16s{u"Layout 1"}));
  EXPECT_TRUE(acadXData().empty());
}

TEST_F(DbDictUndoAuditTest, TheHardOwnerFlagTravelsInExtendedDataForVersion19) {
  m_dict->setTreatElementsAsHard(true);
  m_dict->dictImpl()->prepareForOlderSave(m_dict.get(), 0, 19);
  using Items = std::vector<std::pair<int32_t, std::u16string>>;
  EXPECT_EQ(acadXData(), (Items{{1000, u"TREAT_AS_HARD"}, {1070, u"1"}}));
  // A second save leaves the data as it is.
  m_dict->dictImpl()->prepareForOlderSave(m_dict.get(), 0, 19);
  EXPECT_EQ(acadXData().size(), 2u);

  m_dict->setTreatElementsAsHard(false);
  m_dict->dictImpl()->restoreAfterOlderLoad(m_dict.get(), 0, 19);
  EXPECT_TRUE(m_dict->isTreatElementsAsHard());
  EXPECT_TRUE(acadXData().empty());
}

TEST_F(DbDictUndoAuditTest, AFlagMarkerWithoutItsValueIsRefused) {
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyDbXDataBuffer().layout());
  it->setString(1000, VyString(u"TREAT_AS_HARD"));
  it->next();
  it->setString(1000, VyString(u"something else"));
  m_dict->setXDataGroup(VyString(u"ACAD"), it->buffer());
  EXPECT_EQ(
      dbObjTestErrorCode([&] { m_dict->dictImpl()->restoreAfterOlderLoad(m_dict.get(), 0, 19); }),
      eInvalidResBuf);
}

TEST_F(DbDictUndoAuditTest, AnExtensionDictionaryBecomesAHardOwnerOnLoad) {
  VySmartPtr<DbFilingPlainObject> owner(new DbFilingPlainObject(), kVyRxObjAttach);
  const VyDbObjectId ownerId = m_db->registerObject(owner.get());
  owner->impl()->m_extDictId = m_dict->objectId();
  owner.release();
  m_dict->setOwnerId(ownerId);
  m_dict->dictImpl()->restoreAfterOlderLoad(m_dict.get(), 0, 33);
  EXPECT_TRUE(m_dict->isTreatElementsAsHard());
}
