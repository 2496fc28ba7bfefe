// The by-name value converters of header variables and the colour texts.
#include <gtest/gtest.h>

#include <functional>

#include "tests/kit/database/DbScaleListTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/database/core/VyDbHeaderVarConverters.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/database/dictionaries/VyResBuf.h"

namespace {

class DbHeaderConvertersTest : public DbScaleListTestRuntime {
protected:
  void SetUp() override {
    DbScaleListTestRuntime::SetUp();
    VyResBuf::rxInit();
  }
  void TearDown() override {
    VyResBuf::rxUninit();
    DbScaleListTestRuntime::TearDown();
  }
  static VySmartPtr<VyResBuf> shortBuf(int16_t value) {
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(5003);
    rb->setInt16(value);
    return rb;
  }
  static VySmartPtr<VyResBuf> textBuf(const char16_t* text) {
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(5005);
    rb->setString(VyString(text));
    return rb;
  }
};

} // namespace

TEST_F(DbHeaderConvertersTest, BoolAcceptsOnlyZeroAndOneByName) {
  for (int16_t v : {0, 1}) {
    VySmartPtr<VyResBuf> rb = shortBuf(v);
    vyDbConvertBoolVar(m_db.get(), rb.get(), 1);
    EXPECT_EQ(290, rb->restype());
    EXPECT_EQ(v == 1, rb->getBool());
  }
  for (int16_t v : {2, -1, 256}) {
    VySmartPtr<VyResBuf> rb = shortBuf(v);
    try {
      vyDbConvertBoolVar(m_db.get(), rb.get(), 1);
      ADD_FAILURE() << v << " accepted";
    } catch (const VyError_InvalidSysvarValue& e) {
      EXPECT_EQ(eInvalidInput, e.code());
      EXPECT_TRUE(e.name().isEmpty());
    }
    EXPECT_EQ(5003, rb->restype()) << "a refused value leaves the buffer";
  }
  VySmartPtr<VyResBuf> stored = VyResBuf::createWithType(290);
  stored->setBool(true);
  vyDbConvertBoolVar(m_db.get(), stored.get(), 0);
  EXPECT_EQ(5003, stored->restype());
  EXPECT_EQ(1, stored->getInt16());
}

TEST_F(DbHeaderConvertersTest, Int8KeepsTheLowByteAndReportsItUnsigned) {
  struct Row {
    int16_t byName;
    int8_t stored;
  };
  const Row rows[] = {{3, 3}, {255, -1}, {200, -56}, {0x1FF, -1}, {-1, -1}};
  for (const Row& r : rows) {
    VySmartPtr<VyResBuf> rb = shortBuf(r.byName);
    vyDbConvertInt8Var(m_db.get(), rb.get(), 1);
    EXPECT_EQ(280, rb->restype());
    EXPECT_EQ(r.stored, rb->getInt8()) << r.byName;
    vyDbConvertInt8Var(m_db.get(), rb.get(), 0);
    EXPECT_EQ(5003, rb->restype());
    EXPECT_EQ(int16_t(uint8_t(r.stored)), rb->getInt16()) << r.byName;
  }
}

TEST_F(DbHeaderConvertersTest, CodePageIdReadsAsItsUpperCaseName) {
  VySmartPtr<VyResBuf> rb = shortBuf(30);
  vyDbConvertCodePageVar(m_db.get(), rb.get(), 0);
  EXPECT_EQ(5005, rb->restype());
  VyString expected(vyCodePageName(30));
  expected.makeUpper();
  EXPECT_EQ(0, rb->getString().compare(expected));
  // And back, in any letter case.
  VyString lower(expected);
  lower.makeLower();
  VySmartPtr<VyResBuf> named = textBuf(lower.c_str());
  vyDbConvertCodePageVar(m_db.get(), named.get(), 1);
  EXPECT_EQ(30, named->getInt16());
  for (int16_t bad : {46, -1, 1000})
    EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] {
                vyDbConvertCodePageVar(m_db.get(), shortBuf(bad).get(), 0);
              }))
        << bad;
  EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] {
              vyDbConvertCodePageVar(m_db.get(), textBuf(u"NO_SUCH_PAGE").get(), 1);
            }));
}

TEST_F(DbHeaderConvertersTest, ColourTextsReadAndWrite) {
  struct Row {
    const char16_t* text;
    std::function<bool(const VyCmColor&)> holds;
    const char16_t* written;
  };
  const Row rows[] = {
      {u"RGB:10,20,30",
       [](const VyCmColor& c) {
         return c.isByColor() && c.red() == 10 && c.green() == 20 && c.blue() == 30;
       },
       u"RGB:10,20,30"},
      {u"\"rgb:10,20,30\"", [](const VyCmColor& c) { return c.isByColor() && c.blue() == 30; },
       u"RGB:10,20,30"},
      {u"0,+5,255", [](const VyCmColor& c) { return c.isByColor() && c.green() == 5; },
       u"RGB:0,5,255"},
      {u"ByLayer", [](const VyCmColor& c) { return c.isByLayer(); }, u"BYLAYER"},
      {u"BYBLOCK", [](const VyCmColor& c) { return c.isByBlock(); }, u"BYBLOCK"},
      {u".", [](const VyCmColor& c) { return c.isNone(); }, u"NONE"},
      {u"red", [](const VyCmColor& c) { return c.isByACI() && c.colorIndex() == 1; }, u"1"},
      {u"White", [](const VyCmColor& c) { return c.colorIndex() == 7; }, u"7"},
      {u"42", [](const VyCmColor& c) { return c.isByACI() && c.colorIndex() == 42; }, u"42"},
  };
  for (const Row& r : rows) {
    VySmartPtr<VyResBuf> rb = textBuf(r.text);
    vyDbConvertColorVar(m_db.get(), rb.get(), 1);
    ASSERT_EQ(5011, rb->restype());
    EXPECT_TRUE(r.holds(rb->getColor())) << VyString(r.text).toUtf8();
    vyDbConvertColorVar(m_db.get(), rb.get(), 0);
    EXPECT_EQ(5005, rb->restype());
    EXPECT_EQ(0, rb->getString().compare(r.written)) << VyString(r.text).toUtf8();
  }
  for (const char16_t* bad : {u"1,2", u"1,2,3,4", u"RGB:10,20,256", u"RGB:-1,0,0", u"RGB:1,,3",
                              u"257", u"-1", u"pink", u""})
    EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] { vyDbColorFromText(VyString(bad)); }))
        << VyString(bad).toUtf8();
}

TEST_F(DbHeaderConvertersTest, TransparencyTextByMethod) {
  struct Row {
    uint32_t word;
    const char16_t* text;
  };
  const Row rows[] = {{0x020000FF, u"0"},     {0x02000000, u"100"},  {0x02000080, u"50"},
                      {0x0200007F, u"50"},    {0x00000000, u"ByLayer"}, {0x01000000, u"ByBlock"},
                      {0x03000000, u"."},     {0x07000010, u""}};
  for (const Row& r : rows) {
    VySmartPtr<VyResBuf> rb = shortBuf(0);
    vyDbConvertTransparencyVar(VyCmTransparency(r.word), rb.get());
    EXPECT_EQ(5005, rb->restype());
    EXPECT_EQ(0, rb->getString().compare(r.text)) << std::hex << r.word;
  }
}

TEST_F(DbHeaderConvertersTest, TableStyleNamesWithTheDefaultName) {
  const VyDbObjectId dict = m_db->tableStyleDictionaryId(true);
  VySmartPtr<VyDbDictionary> entryObject(new VyDbDictionary(), kVyRxObjAttach);
  const VyDbObjectId fancy = putInto(dict, u"Fancy", entryObject.get());
  struct Row {
    const char16_t* name;
    VyDbObjectId id;
  };
  const Row rows[] = {{u"Standard", VyDbObjectId()}, {u"", VyDbObjectId()}, {u"Fancy", fancy}};
  for (const Row& r : rows) {
    VySmartPtr<VyResBuf> rb = textBuf(r.name);
    vyDbConvertDictionaryEntryVar(dict, rb.get(), 1, u"Standard");
    EXPECT_EQ(330, rb->restype());
    EXPECT_EQ(r.id, rb->getObjectId(m_db.get())) << VyString(r.name).toUtf8();
  }
  // The default name is compared in its own letter case.
  for (const char16_t* bad : {u"standard", u"Plain"})
    EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] {
                vyDbConvertDictionaryEntryVar(dict, textBuf(bad).get(), 1, u"Standard");
              }))
        << VyString(bad).toUtf8();
  // Stored ids read back as keys; the null id as the default name.
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(330);
  rb->setObjectId(VyDbObjectId());
  vyDbConvertDictionaryEntryVar(dict, rb.get(), 0, u"Standard");
  EXPECT_EQ(0, rb->getString().compare(u"Standard"));
  rb->setRestype(330);
  rb->setObjectId(fancy);
  vyDbConvertDictionaryEntryVar(dict, rb.get(), 0, u"Standard");
  EXPECT_EQ(0, rb->getString().compare(u"Fancy"));
  // Without a default name the null id has no name, and "Standard" is no key.
  rb->setRestype(330);
  rb->setObjectId(VyDbObjectId());
  vyDbConvertDictionaryEntryVar(dict, rb.get(), 0, nullptr);
  EXPECT_TRUE(rb->getString().isEmpty());
  EXPECT_EQ(eInvalidInput, dbObjTestErrorCode([&] {
              vyDbConvertDictionaryEntryVar(dict, textBuf(u"Standard").get(), 1, nullptr);
            }));
}

TEST_F(DbHeaderConvertersTest, DictionaryEntryOfAnObjectThatIsNoDictionaryFails) {
  VySmartPtr<VyDbScale> scale = makeScale(u"1:1", 1.0, 1.0);
  const VyDbObjectId notDict = putInto(m_rootId, u"NOT_A_DICTIONARY", scale.get());
  EXPECT_EQ(eNotThatKindOfClass, dbObjTestErrorCode([&] {
              vyDbConvertDictionaryEntryVar(notDict, textBuf(u"x").get(), 1, nullptr);
            }));
  EXPECT_EQ(eInvalidResBuf,
            dbObjTestErrorCode([&] { vyDbConvertBoolVar(m_db.get(), nullptr, 1); }));
}
