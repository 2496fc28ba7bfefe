// Dictionary variables: the text forms of the typed values, the refusal of reals out of range,
// the open-state guards, the class record and the DWG and DXF forms.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "tests/support/CommaLocale.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DbDictionaryVarTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionaryVar::rxInit();
    if (!VyDbDictionary::desc()) {
      VyDbDictionary::rxInit();
      m_ownDictionary = true;
    }
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db = nullptr;
    if (m_ownDictionary)
      VyDbDictionary::rxUninit();
    VyDbDictionaryVar::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbDictionaryVar> newVar(const char16_t* text = u"") {
    VySmartPtr<VyDbDictionaryVar> v(new VyDbDictionaryVar(), kVyRxObjAttach);
    v->setValue(VyString(text));
    return v;
  }
  // A variable stored under the key in the variable dictionary of the named-object dictionary.
  VySmartPtr<VyDbDictionaryVar> residentVar(const char16_t* key) {
    VySmartPtr<VyDbDictionary> root = VyDbDictionary::createObject();
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(root.get()));
    VySmartPtr<VyDbDictionary> vars = VyDbDictionary::createObject();
    root->putEntry(VyString(u"AcDbVariableDictionary"), vars.get());
    VySmartPtr<VyDbDictionaryVar> v = newVar(u"keep");
    vars->putEntry(VyString(key), v.get());
    return v;
  }

  VySmartPtr<VyDbDatabase> m_db;
  bool m_ownDictionary = false;
};

std::string dbDictVarUtf8(const VyString& s) { return s.toUtf8().c_str(); }

// ---- Class record ----

TEST_F(DbDictionaryVarTest, ClassRecordNamesTheFileForms) {
  VyRxClass* c = VyDbDictionaryVar::desc();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(dbDictVarUtf8(c->name()), "AcDbDictionaryVar");
  EXPECT_EQ(dbDictVarUtf8(c->dxfName()), "DICTIONARYVAR");
  EXPECT_EQ(dbDictVarUtf8(c->appName()), "ObjectDBX Classes");
  EXPECT_EQ(c->classVersion(), 20);
  EXPECT_EQ(c->customFlags(), 384u);
  EXPECT_EQ(c->proxyFlags(), 0u);
  EXPECT_EQ(c->myParent(), VyDbObject::desc());
  VySmartPtr<VyDbDictionaryVar> made = VyDbDictionaryVar::createObject();
  ASSERT_NE(made.get(), nullptr);
  EXPECT_EQ(made->schema(), 0);
  EXPECT_TRUE(made->value().isEmpty());
}

// ---- Text forms ----

TEST_F(DbDictionaryVarTest, SettersStoreTheTextForms) {
  struct Case {
    const char* label;
    void (*set)(VyDbDictionaryVar*);
    const char* text;
  } cases[] = {
      {"int", [](VyDbDictionaryVar* v) { v->setIntValue(-42); }, "-42"},
      {"int max", [](VyDbDictionaryVar* v) { v->setIntValue(INT32_MAX); }, "2147483647"},
      {"true", [](VyDbDictionaryVar* v) { v->setBoolValue(true); }, "1"},
      {"false", [](VyDbDictionaryVar* v) { v->setBoolValue(false); }, "0"},
      {"half", [](VyDbDictionaryVar* v) { v->setDoubleValue(0.5); }, "0.5"},
      {"small real keeps its digits", [](VyDbDictionaryVar* v) { v->setDoubleValue(1e-7); },
       "1e-07"},
      {"point", [](VyDbDictionaryVar* v) { v->setPoint2dValue(VyGePoint2d(1, 2)); }, "1;2"},
      // The shorter of the plain and the exponent form.
      {"negative point", [](VyDbDictionaryVar* v) { v->setPoint2dValue(VyGePoint2d(-0.25, 3e5)); },
       "-0.25;3e+05"},
      {"plain form", [](VyDbDictionaryVar* v) { v->setDoubleValue(123.5); }, "123.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VySmartPtr<VyDbDictionaryVar> v = newVar(u"old");
    c.set(v.get());
    EXPECT_EQ(dbDictVarUtf8(v->value()), c.text);
  }
}

TEST_F(DbDictionaryVarTest, RealsReadBackExactly) {
  for (double d : {0.1, 1.0 / 3.0, -2.5e99, 1e-300, 4.9e-324, 123456789.125, 0.0}) {
    SCOPED_TRACE(d);
    VySmartPtr<VyDbDictionaryVar> v = newVar();
    v->setDoubleValue(d);
    double back = 7.0;
    ASSERT_TRUE(v->doubleValue(back));
    EXPECT_EQ(back, d);
    v->setPoint2dValue(VyGePoint2d(d, -d));
    VyGePoint2d p;
    ASSERT_TRUE(v->point2dValue(p));
    EXPECT_EQ(p.x, d);
    EXPECT_EQ(p.y, -d);
  }
}

TEST_F(DbDictionaryVarTest, TextFormsIgnoreTheProcessLocale) {
  CommaLocale comma(LC_NUMERIC);
  if (!comma.active())
    GTEST_SKIP() << kCommaLocaleMissing;
  SCOPED_TRACE(comma.name());
  VySmartPtr<VyDbDictionaryVar> v = newVar();
  v->setPoint2dValue(VyGePoint2d(0.5, 1.25));
  const std::string written = dbDictVarUtf8(v->value());
  v->setValue(VyString(u"2.75"));
  double back = 0.0;
  const bool read = v->doubleValue(back);
  comma.restore();
  EXPECT_EQ(written, "0.5;1.25");
  EXPECT_TRUE(read);
  EXPECT_EQ(back, 2.75);
}

TEST_F(DbDictionaryVarTest, IntegerAndBooleanGettersReadTheLeadingNumber) {
  struct Case {
    const char16_t* text;
    bool has;
    int32_t value; // when has
    bool flag;     // the boolean getter's value
  } cases[] = {
      {u"12abc", true, 12, true},
      {u"", false, 0, false},
      {u"  -7", true, -7, true},
      {u"+3", true, 3, true},
      {u"abc", true, 0, false},
      {u"0", true, 0, false},
      {u"2", true, 2, true},
      {u"99999999999999999999", true, INT32_MAX, true},
      {u"-99999999999999999999", true, INT32_MIN, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.text).toUtf8().c_str());
    VySmartPtr<VyDbDictionaryVar> v = newVar(c.text);
    int32_t n = 555;
    EXPECT_EQ(v->intValue(n), c.has);
    EXPECT_EQ(n, c.has ? c.value : 555);
    bool b = true;
    EXPECT_EQ(v->boolValue(b), c.has);
    EXPECT_EQ(b, c.flag);
  }
}

TEST_F(DbDictionaryVarTest, RealAndPointGettersAcceptAnyDecimalText) {
  struct Case {
    const char16_t* text;
    bool realOk;
    double real;
    bool pointOk;
    double x, y;
    bool xSet; // the point getter has set x even though it failed
  } cases[] = {
      {u"0.500000", true, 0.5, false, 0.5, 0, true},
      {u"1.000000;2.000000", true, 1.0, true, 1.0, 2.0, true},
      {u"1e-7", true, 1e-7, false, 1e-7, 0, true},
      {u"3,4", true, 3.0, true, 3.0, 4.0, true}, // any one character separates
      {u"", false, 0, false, 0, 0, false},
      {u"x;2", true, 0.0, false, 0, 0, false},
      {u"1e400", false, 0, false, 0, 0, false}, // no finite number: no value
      {u"5;1e400", true, 5.0, false, 5.0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.text).toUtf8().c_str());
    VySmartPtr<VyDbDictionaryVar> v = newVar(c.text);
    double d = -1.0;
    EXPECT_EQ(v->doubleValue(d), c.realOk);
    EXPECT_EQ(d, c.realOk ? c.real : -1.0);
    VyGePoint2d p(-1.0, -1.0);
    EXPECT_EQ(v->point2dValue(p), c.pointOk);
    EXPECT_EQ(p.x, c.xSet ? c.x : -1.0);
    if (c.pointOk) {
      EXPECT_EQ(p.y, c.y);
    }
  }
}

TEST(DbDictionaryVarParse, LeadingDoubleTakesTheNumberAndOneSeparator) {
  VyString text(u"1.5;;2");
  double d = 0.0;
  ASSERT_TRUE(vyParseLeadingDouble(text, d));
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(dbDictVarUtf8(text), ";2");
  EXPECT_FALSE(vyParseLeadingDouble(text, d));
  EXPECT_EQ(dbDictVarUtf8(text), ";2"); // unchanged when nothing was read
  VyString last(u"-8");
  ASSERT_TRUE(vyParseLeadingDouble(last, d));
  EXPECT_EQ(d, -8.0);
  EXPECT_TRUE(last.isEmpty());
}

// ---- Refused values and guards ----

TEST_F(DbDictionaryVarTest, RealsOutOfRangeAreRefusedNamingTheVariable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  VySmartPtr<VyDbDictionaryVar> v = residentVar(u"MYVAR");
  struct Case {
    const char* label;
    void (*set)(VyDbDictionaryVar*, double);
    double value;
  } cases[] = {
      {"real 1e100", [](VyDbDictionaryVar* x, double d) { x->setDoubleValue(d); }, 1e100},
      {"real -1e101", [](VyDbDictionaryVar* x, double d) { x->setDoubleValue(d); }, -1e101},
      {"real NaN", [](VyDbDictionaryVar* x, double d) { x->setDoubleValue(d); }, nan},
      {"point x", [](VyDbDictionaryVar* x, double d) { x->setPoint2dValue(VyGePoint2d(d, 0)); },
       1e100},
      {"point y", [](VyDbDictionaryVar* x, double d) { x->setPoint2dValue(VyGePoint2d(0, d)); },
       -std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.set(v.get(), c.value);
      ADD_FAILURE() << "no error";
    } catch (const VyError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
      const auto* ctx = dynamic_cast<const VyDbDictionaryVarValueErrCtx*>(e.context().get());
      ASSERT_NE(ctx, nullptr);
      EXPECT_EQ(dbDictVarUtf8(ctx->variableName()), "MYVAR");
    }
    EXPECT_EQ(dbDictVarUtf8(v->value()), "keep");
  }
  // Just below the limit is kept.
  v->setDoubleValue(9.99e99);
  EXPECT_EQ(dbDictVarUtf8(v->value()), "9.99e+99");
}

TEST_F(DbDictionaryVarTest, OutOfRangeOutsideADatabaseIsInvalidInput) {
  VySmartPtr<VyDbDictionaryVar> v = newVar(u"keep");
  EXPECT_EQ(dbObjTestErrorCode([&] { v->setDoubleValue(1e100); }), int32_t(eInvalidInput));
  EXPECT_EQ(dbDictVarUtf8(v->value()), "keep");
  // In a database without a variable dictionary the name cannot be found: still code 5.
  m_db->registerObject(v.get());
  EXPECT_EQ(dbObjTestErrorCode([&] { v->setPoint2dValue(VyGePoint2d(1e100, 0)); }),
            int32_t(eInvalidInput));
  EXPECT_EQ(dbDictVarUtf8(v->value()), "keep");
}

TEST_F(DbDictionaryVarTest, SettersNeedWriteAndGettersRead) {
  VySmartPtr<VyDbDictionaryVar> v = newVar(u"5");
  const VyDbObjectId id = m_db->registerObject(v.get());
  v.release();
  {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead);
    VyDbDictionaryVar* r = VyDbDictionaryVar::cast(o.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setIntValue(1); }), eNotOpenedForWrite);
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setDoubleValue(1e200); }), eNotOpenedForWrite);
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setValue(VyString(u"x")); }), eNotOpenedForWrite);
  }
  VyDbDictionaryVar* closed = VyDbDictionaryVar::cast(id.stub()->loadedObject());
  ASSERT_NE(closed, nullptr);
  int32_t n = 0;
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->intValue(n); }), eNotOpenedForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { closed->value(); }), eNotOpenedForRead);
}

// ---- File forms ----

TEST_F(DbDictionaryVarTest, DwgRoundTripAndTruncatedData) {
  VySmartPtr<VyDbDictionaryVar> src = newVar(u"1.25;2");
  src->setSchema(3);
  DbFilingTestStream w;
  w.m_db = m_db.get();
  w.openWrite();
  src->writeDwgFields(&w);
  const VyArray<uint8_t> bytes = w.closeWrite();

  VySmartPtr<VyDbDictionaryVar> dst = newVar();
  DbFilingTestStream r;
  r.m_db = m_db.get();
  r.openReadBytes(bytes);
  ASSERT_EQ(dst->readDwgFields(&r), eOk);
  EXPECT_EQ(dst->schema(), 3);
  EXPECT_EQ(dbDictVarUtf8(dst->value()), "1.25;2");

  // Cut inside the text: the read fails with an error, never past the data.
  VyArray<uint8_t> cut = bytes;
  cut.resize(bytes.length() - 2);
  VySmartPtr<VyDbDictionaryVar> damaged = newVar();
  DbFilingTestStream t;
  t.m_db = m_db.get();
  t.openReadBytes(cut);
  EXPECT_NE(dbObjTestErrorCode([&] { damaged->readDwgFields(&t); }), -1);
}

TEST_F(DbDictionaryVarTest, DxfWritesSubclassSchemaAndValue) {
  VySmartPtr<VyDbDictionaryVar> v = newVar(u"0");
  v->setBoolValue(true);
  DbDxfRecorder rec;
  v->writeDxfFields(&rec);
  size_t at = 0;
  while (at < rec.items.size() && rec.items[at].code != 100)
    ++at;
  ASSERT_EQ(rec.items.size(), at + 3);
  EXPECT_EQ(dbDictVarUtf8(rec.items[at].text), "DictionaryVariables");
  EXPECT_EQ(rec.items[at + 1].code, 280);
  EXPECT_EQ(rec.items[at + 1].integer, 0);
  EXPECT_EQ(rec.items[at + 2].code, 1);
  EXPECT_EQ(dbDictVarUtf8(rec.items[at + 2].text), "1");
}

TEST_F(DbDictionaryVarTest, DxfReadTakesItsGroupsAndLeavesOthers) {
  DbDxfRecorder rec;
  rec.add(100).text = VyString(u"DictionaryVariables");
  rec.add(280).integer = 2;
  rec.add(999).text = VyString(u"comment");
  rec.add(1).text = VyString(u"3.5");
  rec.add(1001).text = VyString(u"APP");
  VySmartPtr<VyDbDictionaryVar> v = newVar();
  ASSERT_EQ(v->readDxfFields(&rec), eOk);
  EXPECT_EQ(v->schema(), 2);
  double d = 0.0;
  ASSERT_TRUE(v->doubleValue(d));
  EXPECT_EQ(d, 3.5);
  EXPECT_EQ(rec.nextItem(), 1001); // the extended data is left for the caller

  DbDxfRecorder other;
  other.add(100).text = VyString(u"AcDbOther");
  other.add(1).text = VyString(u"no");
  VySmartPtr<VyDbDictionaryVar> kept = newVar(u"keep");
  ASSERT_EQ(kept->readDxfFields(&other), eOk);
  EXPECT_EQ(dbDictVarUtf8(kept->value()), "keep");
}

} // namespace
