// System variables by name: the registry, reading and writing by name, the error texts, the
// record-name converters, the database's own variables and the annotative object count.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/kit/database/DbSymbolTableTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/services/VyDbSysVarAccessors.h"
#include "kit/database/services/VyDbSysVarByName.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/database/services/VySysVarRegistry.h"

namespace {

VySmartPtr<VyResBuf> sysVarTestBuf(int32_t code) { return VyResBuf::createWithType(code); }
VySmartPtr<VyResBuf> sysVarTestShort(int16_t v, int32_t code = 5003) {
  VySmartPtr<VyResBuf> rb = sysVarTestBuf(code);
  rb->setInt16(v);
  return rb;
}
VySmartPtr<VyResBuf> sysVarTestReal(double v, int32_t code = 5001) {
  VySmartPtr<VyResBuf> rb = sysVarTestBuf(code);
  rb->setDouble(v);
  return rb;
}
VySmartPtr<VyResBuf> sysVarTestText(const char16_t* v) {
  VySmartPtr<VyResBuf> rb = sysVarTestBuf(5005);
  rb->setString(VyString(v));
  return rb;
}

// The description of the VyError that f throws (empty when none).
template <class F> VyString sysVarTestErrorText(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.description();
  }
  return VyString();
}

} // namespace

class DbSysVarFixture : public DbSymTabFixture {
protected:
  void SetUp() override {
    DbSymTabFixture::SetUp();
    VyDbDictionary::rxInit();
    vyDbRegisterSysVars();
  }
  void TearDown() override {
    vyDbUnregisterSysVars();
    VyDbDictionary::rxUninit();
    DbSymTabFixture::TearDown();
  }

  VySmartPtr<VyResBuf> get(const char16_t* name) { return m_db->getSysVar(VyString(name)); }
  void set(const char16_t* name, const VySmartPtr<VyResBuf>& rb) {
    m_db->setSysVar(VyString(name), rb.get());
  }
  int32_t setCode(const char16_t* name, const VySmartPtr<VyResBuf>& rb) {
    return dbObjTestErrorCode([&] { set(name, rb); });
  }
  // A resident dictionary owned by the database.
  VyDbObjectId residentDictionary() {
    VySmartPtr<VyDbDictionary> dict = VyDbDictionary::createObject();
    return m_db->registerObject(dict.get(), m_db->objectId());
  }
  VyDbObjectId addToDictionary(const VyDbObjectId& dictId, const char16_t* key) {
    VySmartPtr<VyDbDictionary> entry = VyDbDictionary::createObject();
    VySmartPtr<VyDbObject> obj = dictId.openOrThrow(kVyDbForWrite);
    return VyDbDictionary::cast(obj.get())->setAt(VyString(key), entry.get());
  }
};

// ---- The registry ----

TEST_F(DbSysVarFixture, RegistryPublishesBothDictionariesAndRemovesThem) {
  VyRxDictionary* registry = vyrxSystemRegistry();
  ASSERT_TRUE(registry->hasKey(VyString(u"VYDB_SYSVARDICT")));
  ASSERT_TRUE(registry->hasKey(VyString(u"VYDB_SETVARDICT")));
  EXPECT_EQ(registry->getByKey(VyString(u"VYDB_SYSVARDICT")).get(),
            static_cast<VyRxObject*>(vyDbSysVarDictionary()));
  // Nothing fills the formatter dictionary.
  VySmartPtr<VyRxObject> formatters = registry->getByKey(VyString(u"VYDB_SETVARDICT"));
  EXPECT_EQ(static_cast<VyRxDictionary*>(formatters.get())->entryCount(), 0u);

  vyDbUnregisterSysVars();
  EXPECT_FALSE(registry->hasKey(VyString(u"VYDB_SYSVARDICT")));
  EXPECT_FALSE(registry->hasKey(VyString(u"VYDB_SETVARDICT")));
  EXPECT_EQ(vyDbSysVarDictionary(), nullptr);
  EXPECT_FALSE(vyDbSysVarRecordByName(VyString(u"LTSCALE")));
  EXPECT_EQ(dbObjTestErrorCode([&] { get(u"LTSCALE"); }), eInvalidInput);
  // A second removal finds nothing to do; the fixture's own removal runs a third time.
  vyDbUnregisterSysVars();
  vyDbRegisterSysVars();
}

TEST_F(DbSysVarFixture, NamesAreFoundInAnyCaseAndStoredInUpperCase) {
  VySmartPtr<VySysVarInfo> upper = vyDbSysVarRecordByName(VyString(u"CLAYER"));
  ASSERT_TRUE(upper);
  EXPECT_EQ(vyDbSysVarRecordByName(VyString(u"clayer")).get(), upper.get());
  EXPECT_EQ(vyDbSysVarRecordByName(VyString(u"Clayer")).get(), upper.get());

  // A mixed-case registration is listed under its upper-case form and found in any case.
  vyDbRegisterSysVar(VyString(u"TableIndicatorTest"), upper->m_getter, nullptr);
  VySmartPtr<VyRxDictionaryIterator> it = vyDbSysVarDictionary()->newIterator();
  bool seenUpper = false;
  for (; !it->done(); it->next()) {
    const VyString key = it->currentKey();
    EXPECT_NE(key, VyString(u"TableIndicatorTest"));
    EXPECT_NE(key, VyString(u"dimadec"));
    seenUpper = seenUpper || key == VyString(u"TABLEINDICATORTEST");
  }
  EXPECT_TRUE(seenUpper);
  EXPECT_TRUE(vyDbSysVarRecordByName(VyString(u"tableindicatortest")));
}

TEST_F(DbSysVarFixture, ALaterRegistrationReplacesTheRecord) {
  VySmartPtr<VySysVarInfo> before = vyDbSysVarRecordByName(VyString(u"TEXTSIZE"));
  VySmartPtr<VySysVarInfo> later = vyDbRegisterSysVar(
      VyString(u"textsize"), [](const VyDbDatabase*) { return sysVarTestShort(42); }, nullptr);
  EXPECT_EQ(vyDbSysVarRecordByName(VyString(u"TEXTSIZE")).get(), later.get());
  EXPECT_NE(before.get(), later.get());
  EXPECT_EQ(get(u"TextSize")->getInt16(), 42);
  EXPECT_EQ(setCode(u"TEXTSIZE", sysVarTestReal(1.0)), eNotApplicable);
}

TEST_F(DbSysVarFixture, EveryHeaderAndDimensionVariableIsRegisteredWithItsAccess) {
  size_t count = 0;
#define SYSVAR_TEST_CHECK(NAME, TYPE, ACCESS, VALUE)                                               \
  {                                                                                                \
    VySmartPtr<VySysVarInfo> info = vyDbSysVarRecordByName(VyString(u"" #NAME));                  \
    ASSERT_TRUE(info) << #NAME;                                                                    \
    EXPECT_NE(info->m_getter, nullptr) << #NAME;                                                   \
    EXPECT_EQ(info->m_setter != nullptr, VY_DB_SYSVAR_TEST_SETTABLE_##ACCESS) << #NAME;             \
    ++count;                                                                                       \
  }
#define VY_DB_SYSVAR_TEST_SETTABLE_Set true
#define VY_DB_SYSVAR_TEST_SETTABLE_OwnWalks true
#define VY_DB_SYSVAR_TEST_SETTABLE_ReadOnly false
  VY_DB_HEADER_VARS(SYSVAR_TEST_CHECK)
#undef SYSVAR_TEST_CHECK
  // The list itself is the reference: every entry was checked.
  EXPECT_GT(count, 0u);
  for (const char16_t* name : {u"TDCREATE", u"TDUPDATE", u"UNDOMARKS", u"DIMANNO"}) {
    VySmartPtr<VySysVarInfo> info = vyDbSysVarRecordByName(VyString(name));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->m_setter, nullptr);
  }
}

// ---- Reading and writing by name, a table over every value type ----

struct DbSysVarTypeCase {
  const char16_t* name;           // in the letter case the caller uses
  std::function<VySmartPtr<VyResBuf>()> value;
  int32_t code;                   // the code the getter answers
  std::function<void(const VyResBuf*)> check;
};

TEST_F(DbSysVarFixture, GetAndSetByNameForEveryValueType) {
  VyCmColor red;
  red.setColorIndex(1);
  const std::vector<DbSysVarTypeCase> cases = {
      {u"lunits", [] { return sysVarTestShort(4); }, 5003,
       [](const VyResBuf* rb) { EXPECT_EQ(rb->getInt16(), 4); }},
      // On/off variable of the drawing: 0 or 1 as a 16-bit value; any non-zero value is on.
      {u"OrthoMode", [] { return sysVarTestShort(2); }, 5003,
       [](const VyResBuf* rb) { EXPECT_EQ(rb->getInt16(), 1); }},
      // On/off dimension variable: the boolean byte.
      {u"dimtol", [] { return sysVarTestShort(1); }, 290,
       [](const VyResBuf* rb) { EXPECT_TRUE(rb->getBool()); }},
      {u"LWDISPLAY",
       [] {
         VySmartPtr<VyResBuf> rb = sysVarTestBuf(290);
         rb->setBool(true);
         return rb;
       },
       290, [](const VyResBuf* rb) { EXPECT_TRUE(rb->getBool()); }},
      // 8-bit: a 16-bit value gives its low byte.
      {u"DimZin", [] { return sysVarTestShort(268); }, 280,
       [](const VyResBuf* rb) { EXPECT_EQ(rb->getInt16(), 12); }},
      // 16-bit from a 32-bit buffer: the low 16 bits.
      {u"PDMODE",
       [] {
         VySmartPtr<VyResBuf> rb = sysVarTestBuf(5010);
         rb->setInt32(65536 + 3);
         return rb;
       },
       5003, [](const VyResBuf* rb) { EXPECT_EQ(rb->getInt16(), 3); }},
      // Enumerations read as 16-bit values.
      {u"insunits", [] { return sysVarTestShort(4); }, 5003,
       [](const VyResBuf* rb) { EXPECT_EQ(rb->getInt16(), 4); }},
      {u"CELWEIGHT", [] { return sysVarTestShort(-3); }, 5003,
       [](const VyResBuf* rb) { EXPECT_EQ(rb->getInt16(), -3); }},
      {u"ltscale", [] { return sysVarTestReal(2.5); }, 5001,
       [](const VyResBuf* rb) { EXPECT_DOUBLE_EQ(rb->getDouble(), 2.5); }},
      // Angles answer the orientation code and take real or angle buffers.
      {u"ANGBASE", [] { return sysVarTestReal(0.75, 5004); }, 5008,
       [](const VyResBuf* rb) { EXPECT_DOUBLE_EQ(rb->getDouble(), 0.75); }},
      {u"projectname", [] { return sysVarTestText(u"Bridge"); }, 5005,
       [](const VyResBuf* rb) { EXPECT_EQ(rb->getString(), VyString(u"Bridge")); }},
      {u"CECOLOR",
       [red] {
         VySmartPtr<VyResBuf> rb = sysVarTestBuf(5011);
         rb->setColor(red);
         return rb;
       },
       5011, [](const VyResBuf* rb) { EXPECT_EQ(rb->getColor().colorIndex(), 1); }},
      {u"HPORIGIN",
       [] {
         VySmartPtr<VyResBuf> rb = sysVarTestBuf(5009);
         rb->setPoint3d(VyGePoint3d(3.0, 4.0, 9.0));
         return rb;
       },
       5002,
       [](const VyResBuf* rb) {
         const VyGePoint3d p = rb->getPoint3d();
         EXPECT_DOUBLE_EQ(p.x, 3.0);
         EXPECT_DOUBLE_EQ(p.y, 4.0);
         EXPECT_DOUBLE_EQ(p.z, 0.0);
       }},
      {u"insbase",
       [] {
         VySmartPtr<VyResBuf> rb = sysVarTestBuf(5009);
         rb->setPoint3d(VyGePoint3d(1.0, 2.0, 3.0));
         return rb;
       },
       5009,
       [](const VyResBuf* rb) {
         const VyGePoint3d p = rb->getPoint3d();
         EXPECT_DOUBLE_EQ(p.z, 3.0);
       }},
      {u"CETRANSPARENCY", [] { return sysVarTestText(u"  50 "); }, 5005,
       [](const VyResBuf* rb) { EXPECT_EQ(rb->getString(), VyString(u"50")); }},
      {u"USERS3", [] { return sysVarTestText(u"note"); }, 5005,
       [](const VyResBuf* rb) { EXPECT_EQ(rb->getString(), VyString(u"note")); }},
      {u"bindtype", [] { return sysVarTestShort(1); }, 5003,
       [](const VyResBuf* rb) { EXPECT_EQ(rb->getInt16(), 1); }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const DbSysVarTypeCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    ASSERT_NO_THROW(set(c.name, c.value())) << "setting";
    VySmartPtr<VyResBuf> rb = get(c.name);
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->restype(), c.code);
    EXPECT_FALSE(rb->next());
    c.check(rb.get());
  }
}

TEST_F(DbSysVarFixture, ReadOnlyValuesKeepTheirFullForm) {
  VyDbDatabaseImpl* d = m_db->dbImpl();
  d->m_hvREQUIREDVERSIONS = int64_t(0x123456789ABCLL);
  d->m_hvTDUCREATE = VyDbDate(2451545, 43200000);
  d->m_hvTDINDWG = VyDbDate(1, 21600000);

  VySmartPtr<VyResBuf> versions = get(u"REQUIREDVERSIONS");
  EXPECT_EQ(versions->restype(), 160);
  EXPECT_EQ(versions->getInt64(), int64_t(0x123456789ABCLL));
  VySmartPtr<VyResBuf> created = get(u"tducreate");
  EXPECT_EQ(created->restype(), 5001);
  EXPECT_DOUBLE_EQ(created->getDouble(), 2451545.5);
  EXPECT_DOUBLE_EQ(get(u"TDINDWG")->getDouble(), 1.25);
  // A null id reads as handle 0.
  VySmartPtr<VyResBuf> layer = get(u"CLAYER");
  EXPECT_EQ(layer->restype(), 330);
  EXPECT_TRUE(layer->getHandle().isNull());
  // No current annotation scale: the empty text.
  VySmartPtr<VyResBuf> scale = get(u"CANNOSCALE");
  EXPECT_EQ(scale->restype(), 5005);
  EXPECT_TRUE(scale->getString().isEmpty());
  EXPECT_EQ(get(u"UNDOMARKS")->getInt32(), 0);
}

TEST_F(DbSysVarFixture, UnknownNamesReadOnlyVariablesAndWrongBuffers) {
  EXPECT_EQ(dbObjTestErrorCode([&] { get(u"NOSUCHVAR"); }), eInvalidInput);
  try {
    get(u"NoSuchVar");
    ADD_FAILURE() << "an unknown name must be refused";
  } catch (const VyError& e) {
    EXPECT_EQ(e.description(), VyString(u"Unknown System Variable NoSuchVar"));
  }
  EXPECT_EQ(setCode(u"NOSUCHVAR", sysVarTestShort(1)), eInvalidInput);
  for (const char16_t* name : {u"TDUCREATE", u"tdcreate", u"TDUPDATE", u"REQUIREDVERSIONS",
                               u"DWGCODEPAGE", u"UNDOMARKS", u"DIMANNO"})
    EXPECT_EQ(setCode(name, sysVarTestShort(1)), eNotApplicable) << VyString(name).length();

  struct WrongKind {
    const char16_t* name;
    VySmartPtr<VyResBuf> value;
    int32_t code;
  };
  const std::vector<WrongKind> wrong = {
      {u"LTSCALE", sysVarTestShort(2), eInvalidResBuf},
      {u"PROJECTNAME", sysVarTestReal(1.0), eInvalidResBuf},
      {u"CECOLOR", sysVarTestReal(1.0), eInvalidResBuf},
      {u"CETRANSPARENCY", sysVarTestShort(50), eInvalidResBuf},
      {u"ORTHOMODE", sysVarTestText(u"1"), eInvalidResBuf},
      {u"CLAYER", sysVarTestShort(1), eInvalidResBuf},
      {u"HPORIGIN", sysVarTestShort(1), 67},
  };
  const double ltscale = m_db->getLTSCALE();
  for (const WrongKind& w : wrong)
    EXPECT_EQ(setCode(w.name, w.value), w.code) << VyString(w.name).length();
  EXPECT_EQ(m_db->getLTSCALE(), ltscale);
  // A missing buffer is a wrong buffer too.
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->setSysVar(VyString(u"LTSCALE"), nullptr); }),
            eInvalidResBuf);
}

TEST_F(DbSysVarFixture, WithoutADatabaseGettersAnswerNullAndSettersStillCheckTheBuffer) {
  for (const char16_t* name : {u"LTSCALE", u"DIMTOL", u"TDCREATE", u"USERS1", u"BINDTYPE",
                               u"UNDOMARKS", u"DIMANNO", u"CLAYER"}) {
    VySmartPtr<VySysVarInfo> info = vyDbSysVarRecordByName(VyString(name));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->m_getter(nullptr)) << VyString(name).length();
  }
  struct NullDbCase {
    const char16_t* name;
    VySmartPtr<VyResBuf> good;
    VySmartPtr<VyResBuf> bad;
  };
  const std::vector<NullDbCase> cases = {
      {u"LTSCALE", sysVarTestReal(2.0), sysVarTestText(u"2")},
      {u"DIMADEC", sysVarTestShort(2), sysVarTestText(u"2")},
      {u"CLAYER", sysVarTestBuf(330), sysVarTestReal(1.0)},
      {u"USERS2", sysVarTestText(u"x"), sysVarTestShort(1)},
      {u"CETRANSPARENCY", sysVarTestText(u"ByLayer"), sysVarTestShort(0)},
  };
  for (const NullDbCase& c : cases) {
    VySysVarSetter setter = vyDbSysVarRecordByName(VyString(c.name))->m_setter;
    EXPECT_NO_THROW(setter(nullptr, c.good.get()));
    EXPECT_EQ(dbObjTestErrorCode([&] { setter(nullptr, c.bad.get()); }), eInvalidResBuf)
        << VyString(c.name).length();
  }
}

// ---- Value forms ----

TEST_F(DbSysVarFixture, ColourIndexesFromAShortBuffer) {
  struct ColorCase {
    int16_t index;
    int16_t expected;
  };
  for (const ColorCase& c : {ColorCase{1, 1}, ColorCase{256, 256}, ColorCase{0, 0},
                             ColorCase{-5, 0}, ColorCase{300, 0}, ColorCase{257, 257}}) {
    VySmartPtr<VyResBuf> rb = sysVarTestShort(c.index);
    EXPECT_EQ(vyDbSysVarColorFromResBuf(rb.get()).colorIndex(), c.expected) << c.index;
  }
}

TEST_F(DbSysVarFixture, TransparencyTextsBothWays) {
  struct FromText {
    const char16_t* text;
    int32_t error; // -1: accepted
    uint32_t word;
  };
  const FromText fromText[] = {
      {u" bylayer ", -1, 0u},
      {u"ByBlock", -1, 0x01000000u},
      {u".", -1, 0x03000000u},
      {u"50", -1, 0x02000000u | 127u},
      {u"0", -1, 0x02000000u | 255u},
      {u"90", -1, 0x02000000u | 25u},
      {u"91", 145, 0u},
      {u"5%", 145, 0u},
      {u"-5", 145, 0u},
      {u"99999999999999999999", 145, 0u},
      {u"", eInvalidInput, 0u},
      {u"   ", eInvalidInput, 0u},
  };
  for (const FromText& c : fromText) {
    VySmartPtr<VyResBuf> rb = sysVarTestText(c.text);
    if (c.error < 0)
      EXPECT_EQ(vyDbSysVarTransparencyFromResBuf(rb.get()).serializeOut(), c.word);
    else
      EXPECT_EQ(dbObjTestErrorCode([&] { vyDbSysVarTransparencyFromResBuf(rb.get()); }),
                c.error);
  }
  // Read by name, a transparency is text.
  struct ToText {
    uint32_t word;
    const char16_t* text;
  };
  const ToText toText[] = {
      {0u, u"ByLayer"},           {0x01000000u, u"ByBlock"},     {0x03000000u, u"."},
      {0x02000000u | 255u, u"0"}, {0x02000000u | 254u, u"0"},    {0x02000000u | 128u, u"50"},
      {0x02000000u | 127u, u"50"}, {0x02000000u | 191u, u"25"},  {0x02000000u | 1u, u"100"},
      {0x02000000u | 0u, u"100"},
  };
  for (const ToText& c : toText) {
    m_db->dbImpl()->m_hvCETRANSPARENCY = VyCmTransparency(c.word);
    VySmartPtr<VyResBuf> rb = get(u"CETRANSPARENCY");
    EXPECT_EQ(rb->restype(), 5005);
    EXPECT_EQ(rb->getString(), VyString(c.text)) << c.word;
  }
}

// ---- Errors of refused values ----

TEST_F(DbSysVarFixture, RangeErrorTexts) {
  struct TextCase {
    std::function<void()> raise;
    const char16_t* text;
  };
  VySmartPtr<VyResBuf> lo8 = sysVarTestBuf(280);
  lo8->setInt8(1);
  VySmartPtr<VyResBuf> hi8 = sysVarTestBuf(280);
  hi8->setInt8(2);
  VySmartPtr<VyResBuf> loText = sysVarTestText(u"a");
  const std::vector<TextCase> cases = {
      {[] { throw VyError_InvalidSysvarValue(VyString(u"ATTREQ"), 0, 1); },
       u"Requires 0 or 1 only."},
      {[] { throw VyError_InvalidSysvarValue(VyString(u"SPLINETYPE"), 5, 6); },
       u"Requires 5 or 6 only."},
      {[] { throw VyError_InvalidSysvarValue(VyString(u"COORDS"), 0, 3); },
       u"Requires an integer between 0 and 3."},
      {[] { throw VyError_InvalidSysvarValue(VyString(u"X"), 1, 255); },
       u"Requires an integer between 1 and 255."},
      {[] { throw VyError_InvalidSysvarValue(VyString(u"X"), 0.5, 2.25); },
       u"Requires a real between 0.5 and 2.25."},
      {[] { throw VyError_InvalidSysvarValue(VyString(u"CANNOSCALE")); },
       u"Cannot set CANNOSCALE to that value."},
      {[&] { throw VyError_InvalidSysvarValue(VyString(u"X"), lo8.get(), hi8.get()); },
       u"Requires 1 or 2 only."},
      {[&] { throw VyError_InvalidSysvarValue(VyString(u"X"), nullptr, hi8.get()); },
       u"Invalid input"},
      {[&] { throw VyError_InvalidSysvarValue(VyString(u"X"), loText.get(), hi8.get()); },
       u"Invalid input"},
      {[] { throw VyError_UnknownSysvar(VyString(u"FOO")); }, u"Unknown System Variable FOO"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(sysVarTestErrorText(c.raise), VyString(c.text));
    EXPECT_EQ(dbObjTestErrorCode(c.raise), eInvalidInput);
  }
  // The name and the limits stay with the error.
  try {
    throw VyError_InvalidSysvarValue(VyString(u"dimadec"), -1, 8);
  } catch (const VyError_InvalidSysvarValue& e) {
    EXPECT_EQ(e.name(), VyString(u"dimadec"));
    const auto* ctx = static_cast<const VyInvalidSysvarValueErrCtx*>(e.context().get());
    EXPECT_EQ(ctx->lowerLimit()->restype(), 5010);
    EXPECT_EQ(ctx->lowerLimit()->getInt32(), -1);
    EXPECT_EQ(ctx->upperLimit()->getInt32(), 8);
  }
}

TEST_F(DbSysVarFixture, DimadecTakesMinusOneAsTheCurrentDimdec) {
  set(u"DIMDEC", sysVarTestShort(4));
  set(u"dimadec", sysVarTestShort(8));
  EXPECT_EQ(m_db->getDIMADEC(), 8);
  set(u"dimadec", sysVarTestShort(-1));
  EXPECT_EQ(m_db->getDIMADEC(), 4);
  for (int16_t bad : {int16_t(9), int16_t(-2)}) {
    EXPECT_EQ(sysVarTestErrorText([&] { set(u"DIMADEC", sysVarTestShort(bad)); }),
              VyString(u"Requires an integer between -1 and 8."));
  }
  EXPECT_EQ(m_db->getDIMADEC(), 4);
  EXPECT_EQ(sysVarTestErrorText([&] { set(u"BINDTYPE", sysVarTestShort(2)); }),
            VyString(u"Requires 0 or 1 only."));
}

// ---- The database's own variables and dates ----

TEST_F(DbSysVarFixture, UserStringsAndBindType) {
  for (int32_t i = 1; i <= 5; ++i) {
    VyString name;
    name.format(u"USERS%d", i);
    VySmartPtr<VyResBuf> rb = sysVarTestText(VyString(u"value").c_str());
    m_db->setSysVar(name, rb.get());
    EXPECT_EQ(m_db->userString(i), VyString(u"value"));
  }
  set(u"USERS1", sysVarTestText(u"one"));
  EXPECT_EQ(get(u"users1")->getString(), VyString(u"one"));
  EXPECT_EQ(get(u"USERS2")->getString(), VyString(u"value"));
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->userString(0); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->setUserString(6, VyString()); }), eInvalidIndex);
}

TEST_F(DbSysVarFixture, NewDrawingDates) {
  m_db->initDateVariables();
  VyDbDatabaseImpl* d = m_db->dbImpl();
  const VyDbDate created = d->m_hvTDUCREATE;
  const VyDbDate updated = d->m_hvTDUUPDATE;
  const int64_t createdMs = int64_t(created.julianDay()) * VyDbDate::kMsPerDay +
                            created.msecsPastMidnight();
  const int64_t updatedMs = int64_t(updated.julianDay()) * VyDbDate::kMsPerDay +
                            updated.msecsPastMidnight();
  EXPECT_GT(created.julianDay(), 2451545u);
  EXPECT_EQ(updatedMs - createdMs, 1);
  EXPECT_LT(updated.msecsPastMidnight(), VyDbDate::kMsPerDay);
  EXPECT_EQ(d->m_hvTDINDWG, VyDbDate(0, 1));
  EXPECT_EQ(d->m_hvTDUSRTIMER, VyDbDate(0, 1));
  // The local dates differ from the universal ones by whole minutes of the zone offset at most.
  const double localCreated = get(u"TDCREATE")->getDouble();
  EXPECT_NEAR(localCreated, created.julianFraction(), 1.0);
  EXPECT_TRUE(std::isfinite(get(u"TDUPDATE")->getDouble()));
}

TEST_F(DbSysVarFixture, LocalDateOfAClearedDateStaysCleared) {
  EXPECT_EQ(m_db->getTDCREATE(), VyDbDate());
  EXPECT_EQ(m_db->getTDUPDATE(), VyDbDate());
  EXPECT_DOUBLE_EQ(get(u"TDCREATE")->getDouble(), 0.0);
}

// ---- Annotative objects ----

TEST_F(DbSysVarFixture, AnnotativeCountLocksOnlyItsOwnDatabase) {
  VySmartPtr<VyDbDatabase> other = newDatabase();
  VyDbDatabaseImpl* d = m_db->dbImpl();
  d->annotativeObjectAdded();
  d->annotativeObjectAdded();
  EXPECT_EQ(m_db->annotativeObjectCount(), 2u);
  EXPECT_EQ(setCode(u"ANNOTATIVEDWG", sysVarTestShort(1)), eNotApplicable);
  // The other drawing has no annotative objects: its variable stays settable.
  VySmartPtr<VyResBuf> one = sysVarTestShort(1);
  EXPECT_NO_THROW(other->setSysVar(VyString(u"annotativedwg"), one.get()));
  EXPECT_EQ(other->getANNOTATIVEDWG(), 1);

  d->annotativeObjectRemoved();
  EXPECT_EQ(setCode(u"ANNOTATIVEDWG", sysVarTestShort(1)), eNotApplicable);
  d->m_hvANNOTATIVEDWG = 1;
  d->annotativeObjectRemoved();
  // The last one gone: cleared directly and settable again.
  EXPECT_EQ(m_db->getANNOTATIVEDWG(), 0);
  EXPECT_EQ(m_db->annotativeObjectCount(), 0u);
  EXPECT_NO_THROW(set(u"ANNOTATIVEDWG", sysVarTestShort(1)));
  EXPECT_EQ(get(u"ANNOTATIVEDWG")->restype(), 280);
  EXPECT_EQ(get(u"ANNOTATIVEDWG")->getInt16(), 1);
  // A removal without objects does not wrap around.
  d->annotativeObjectRemoved();
  EXPECT_EQ(m_db->annotativeObjectCount(), 0u);
}

TEST_F(DbSysVarFixture, DimannoWithoutTheAnnotativeExtensionIsOff) {
  VySmartPtr<VyResBuf> rb = get(u"dimanno");
  EXPECT_EQ(rb->restype(), 5003);
  EXPECT_EQ(rb->getInt16(), 0);
}

// ---- Record-name converters ----

class DbSysVarConvertFixture : public DbSysVarFixture {
protected:
  void SetUp() override {
    DbSysVarFixture::SetUp();
    m_layers = installTable<VyDbLayerTable>(VyDbDatabase::kLayerTable);
    m_layerA = addRecord<DbSymTabLayerRecord>(m_layers, u"Walls");
    // A symbol table of plain records stands in for the block table.
    m_blocks = installTable<VyDbAbstractViewTable>(VyDbDatabase::kBlockTable);
    m_closed = addRecord(m_blocks, u"_ClosedBlank");
    m_double = addRecord(m_blocks, u"__Twice");
    m_ucs = installTable<VyDbUCSTable>(VyDbDatabase::kUcsTable);
  }
  VySmartPtr<VyResBuf> idBuf(const VyDbObjectId& id) {
    VySmartPtr<VyResBuf> rb = sysVarTestBuf(330);
    rb->setObjectId(id);
    return rb;
  }
  // Runs the converter of the variable on the buffer.
  void convert(const char16_t* name, VyResBuf* rb, int32_t direction) {
    VySmartPtr<VySysVarInfo> info = vyDbSysVarRecordByName(VyString(name));
    ASSERT_TRUE(info);
    ASSERT_NE(info->m_converter, nullptr);
    info->m_converter(m_db.get(), rb, direction);
  }

  VyDbObjectId m_layers, m_layerA, m_blocks, m_closed, m_double, m_ucs;
};

TEST_F(DbSysVarConvertFixture, LayerNamesToIdsAndBack) {
  VySmartPtr<VyResBuf> rb = sysVarTestText(u"Walls");
  convert(u"CLAYER", rb.get(), 1);
  EXPECT_EQ(rb->restype(), 330);
  EXPECT_EQ(rb->getObjectId(m_db.get()), m_layerA);
  // The stored form is what the setter takes.
  set(u"CLAYER", rb);
  EXPECT_EQ(m_db->getCLAYER(), m_layerA);

  VySmartPtr<VyResBuf> back = get(u"CLAYER");
  convert(u"CLAYER", back.get(), 0);
  EXPECT_EQ(back->restype(), 5005);
  EXPECT_EQ(back->getString(), VyString(u"Walls"));

  VySmartPtr<VyResBuf> missing = sysVarTestText(u"Doors");
  EXPECT_EQ(dbObjTestErrorCode([&] { convert(u"CLAYER", missing.get(), 1); }), eInvalidInput);
  EXPECT_EQ(missing->restype(), 5005);
  VySmartPtr<VyResBuf> number = sysVarTestShort(1);
  EXPECT_EQ(dbObjTestErrorCode([&] { convert(u"CLAYER", number.get(), 1); }), eInvalidResBuf);

  // A handle the database does not know reads as the empty text.
  VySmartPtr<VyResBuf> unknown = sysVarTestBuf(330);
  unknown->setHandle(VyDbHandle(0xFFFF0));
  convert(u"CLAYER", unknown.get(), 0);
  EXPECT_EQ(unknown->restype(), 5005);
  EXPECT_TRUE(unknown->getString().isEmpty());
}

TEST_F(DbSysVarConvertFixture, ArrowheadBlocksAndDefaultNames) {
  struct ToName {
    VyDbObjectId id;
    const char16_t* text;
  };
  for (const ToName& c : {ToName{m_closed, u"ClosedBlank"}, ToName{m_double, u"__Twice"},
                          ToName{VyDbObjectId(), u"."}}) {
    VySmartPtr<VyResBuf> rb = idBuf(c.id);
    convert(u"dimblk", rb.get(), 0);
    EXPECT_EQ(rb->getString(), VyString(c.text));
  }
  VySmartPtr<VyResBuf> dot = sysVarTestText(u".");
  convert(u"DIMLDRBLK", dot.get(), 1);
  EXPECT_TRUE(dot->getObjectId(m_db.get()).isNull());
  // Typed without its underscore the block is not found.
  VySmartPtr<VyResBuf> bare = sysVarTestText(u"ClosedBlank");
  EXPECT_EQ(dbObjTestErrorCode([&] { convert(u"DIMBLK1", bare.get(), 1); }), eInvalidInput);
  VySmartPtr<VyResBuf> full = sysVarTestText(u"_ClosedBlank");
  convert(u"DIMBLK2", full.get(), 1);
  EXPECT_EQ(full->getObjectId(m_db.get()), m_closed);

  VySmartPtr<VyResBuf> ucs = idBuf(VyDbObjectId());
  convert(u"UCSBASE", ucs.get(), 0);
  EXPECT_EQ(ucs->getString(), VyString(u"."));
}

TEST_F(DbSysVarConvertFixture, ErasedRecordsAreNotFoundByName) {
  {
    VySmartPtr<VyDbSymbolTableRecord> r = openRecord(m_layerA, kVyDbForWrite);
    r->erase(true);
  }
  VySmartPtr<VyResBuf> rb = sysVarTestText(u"Walls");
  EXPECT_EQ(dbObjTestErrorCode([&] { convert(u"CLAYER", rb.get(), 1); }), eInvalidInput);
  // Back from the id, the erased record still gives its name.
  VySmartPtr<VyResBuf> back = idBuf(m_layerA);
  convert(u"CLAYER", back.get(), 0);
  EXPECT_EQ(back->getString(), VyString(u"Walls"));
}

TEST_F(DbSysVarConvertFixture, StyleDictionaryEntriesAndTheEntryCheck) {
  const VyDbObjectId named = residentDictionary();
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, named);

  // The default name stands for the null id; the converter makes the dictionary when missing.
  VySmartPtr<VyResBuf> standard = sysVarTestText(u"Standard");
  convert(u"ctablestyle", standard.get(), 1);
  EXPECT_EQ(standard->restype(), 330);
  EXPECT_TRUE(standard->getObjectId(m_db.get()).isNull());
  const VyDbObjectId dict = m_db->tableStyleDictionaryId(false);
  ASSERT_FALSE(dict.isNull());
  const VyDbObjectId entry = addToDictionary(dict, u"Fancy");

  VySmartPtr<VyResBuf> rb = sysVarTestText(u"Fancy");
  convert(u"CTABLESTYLE", rb.get(), 1);
  EXPECT_EQ(rb->getObjectId(m_db.get()), entry);
  convert(u"CTABLESTYLE", rb.get(), 0);
  EXPECT_EQ(rb->getString(), VyString(u"Fancy"));
  VySmartPtr<VyResBuf> missing = sysVarTestText(u"Plain");
  EXPECT_EQ(dbObjTestErrorCode([&] { convert(u"CTABLESTYLE", missing.get(), 1); }),
            eInvalidInput);

  // The view styles' null name follows MEASUREMENT at the time of the conversion.
  struct ViewDefault {
    VyDb::MeasurementValue measurement;
    const char16_t* text;
  };
  for (const ViewDefault& c :
       {ViewDefault{VyDb::kMetric, u"Metric50"}, ViewDefault{VyDb::kEnglish, u"Imperial24"}}) {
    m_db->dbImpl()->m_hvMEASUREMENT = c.measurement;
    VySmartPtr<VyResBuf> nullId = idBuf(VyDbObjectId());
    convert(u"CVIEWDETAILSTYLE", nullId.get(), 0);
    EXPECT_EQ(nullId->getString(), VyString(c.text));
  }

  EXPECT_NO_THROW(vySysVarCheckIdInDictionary(u"CMATERIAL", entry, dict));
  EXPECT_EQ(sysVarTestErrorText([&] { vySysVarCheckIdInDictionary(u"CMATERIAL", m_layerA, dict); }),
            VyString(u"Cannot set CMATERIAL to that value."));
  // A table is no dictionary.
  EXPECT_EQ(dbObjTestErrorCode([&] { vySysVarCheckIdInDictionary(u"X", entry, m_layers); }),
            eNotThatKindOfClass);
}

TEST_F(DbSysVarConvertFixture, RegisteredConvertersByValueType) {
  // Flags kept as a byte, 8-bit numbers and colours have their by-name forms; plain numbers none.
  struct ConverterCase {
    const char16_t* name;
    bool hasConverter;
  };
  for (const ConverterCase& c :
       {ConverterCase{u"DIMTOL", true}, ConverterCase{u"LWDISPLAY", true},
        ConverterCase{u"ORTHOMODE", false}, ConverterCase{u"DIMZIN", true},
        ConverterCase{u"DWFFRAME", false}, ConverterCase{u"CECOLOR", true},
        ConverterCase{u"DWGCODEPAGE", true}, ConverterCase{u"LTSCALE", false},
        ConverterCase{u"CLAYER", true}, ConverterCase{u"CMLSTYLE", true}}) {
    EXPECT_EQ(vyDbSysVarRecordByName(VyString(c.name))->m_converter != nullptr, c.hasConverter)
        << VyString(c.name).length();
  }
  // A flag typed as 1 becomes the stored boolean, which the setter takes.
  VySmartPtr<VyResBuf> on = sysVarTestShort(1);
  convert(u"DIMTOL", on.get(), 1);
  EXPECT_EQ(on->restype(), 290);
  set(u"DIMTOL", on);
  EXPECT_TRUE(m_db->getDIMTOL());
}

TEST_F(DbSysVarConvertFixture, CachedStandardIdsAreLookedUpAgainWhenStale) {
  // None yet: null, and looked up again at the next read.
  EXPECT_TRUE(m_db->acadRegAppId().isNull());
  const VyDbObjectId acad = addApp(u"ACAD");
  EXPECT_EQ(m_db->acadRegAppId(), acad);
  // A cached id whose object is erased is stale: the table is asked again.
  VyDbDatabaseImpl* d = m_db->dbImpl();
  ASSERT_EQ(openRecord(m_layerA, kVyDbForWrite)->erase(true), eOk);
  d->m_acadRegAppId = m_layerA;
  EXPECT_EQ(m_db->acadRegAppId(), acad);
  // A live cached id is answered as it is.
  d->m_acadRegAppId = m_layers;
  EXPECT_EQ(m_db->acadRegAppId(), m_layers);
  // The registered-application slot holding another kind of table.
  d->m_acadRegAppId = VyDbObjectId();
  m_db->setRootObjectId(VyDbDatabase::kRegAppTable, m_layers);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->acadRegAppId(); }), eNotThatKindOfClass);
}

TEST_F(DbSysVarConvertFixture, DataLinkDictionaryIsOnlyLookedUp) {
  const VyDbObjectId named = residentDictionary();
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, named);
  EXPECT_TRUE(m_db->dataLinkDictionaryId().isNull());
  {
    VySmartPtr<VyDbObject> obj = named.openOrThrow(kVyDbForRead);
    EXPECT_EQ(VyDbDictionary::cast(obj.get())->numEntries(), 0u);
  }
  const VyDbObjectId link = addToDictionary(named, u"ACAD_DATALINK");
  EXPECT_EQ(m_db->dataLinkDictionaryId(), link);
}
