// Text style records: class, defaults and setters, the shared flag byte, the typeface and its
// "ACAD" extended data, file names as drawings hold them and their registration, the DWG and DXF
// forms, the audit, the close and erase hooks, shape-file records and the vectorizer style.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbFileDependencyManager.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbTextStyleTableRecordImpl.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

constexpr double kDbTextStyleDeg = 3.14159265358979323846 / 180.0;

std::string dbTextStyleUtf8(const VyString& s) { return s.toUtf8(); }

class DbTextStyleTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    vyDbRegisterSymbolTableClasses();
    VyDbTextStyleTableRecord::rxInit();
    m_db = newDatabase();
    m_db->getHostServices()->clearWarnings();
    VySmartPtr<VyDbSymbolTable> t(new VyDbTextStyleTable(), kVyRxObjAttach);
    m_table = m_db->registerObject(t.get());
    m_db->setRootObjectId(VyDbDatabase::kTextStyleTable, m_table);
  }
  void TearDown() override {
    m_db.release();
    VyDbTextStyleTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbTextStyleTableRecord> newStyle(const char16_t* name = nullptr) {
    VySmartPtr<VyDbTextStyleTableRecord> s(new VyDbTextStyleTableRecord(), kVyRxObjAttach);
    if (name)
      s->setName(VyString(name));
    return s;
  }
  // Adds the record to the table; it is closed afterwards.
  VyDbObjectId add(VyDbTextStyleTableRecord* record) {
    VySmartPtr<VyDbObject> t = m_table.openOrThrow(kVyDbForWrite);
    return VyDbSymbolTable::cast(t.get())->add(record);
  }
  VyDbObjectId addStyle(const char16_t* name, const char16_t* file = nullptr) {
    VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(name);
    if (file)
      s->setFileName(VyString(file));
    return add(s.get());
  }
  static VySmartPtr<VyDbTextStyleTableRecord> open(const VyDbObjectId& id,
                                                   VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode, true);
    return VySmartPtr<VyDbTextStyleTableRecord>(VyDbTextStyleTableRecord::cast(o.get()));
  }
  uint32_t registered(const char16_t* file) const {
    return m_db->fileDependencyManager()->referenceCountOf(VyString(u"Acad:Text"), VyString(file));
  }

  // The group codes and values of the record's "ACAD" extended data.
  static std::vector<std::pair<int32_t, std::string>> acadXData(const VyDbObject* o) {
    std::vector<std::pair<int32_t, std::string>> out;
    VyUInt8Array items;
    if (!o->xDataGroup(VyString(u"ACAD"), items))
      return out;
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21, items);
    for (; !it->atEnd(); it->next())
      out.emplace_back(it->restype(), it->restype() == 1000 ? dbTextStyleUtf8(it->getString())
                                                            : std::to_string(it->getInt32()));
    return out;
  }
  // Gives the record "ACAD" extended data of a typeface name and a descriptor word.
  static void putAcadXData(VyDbObject* o, const char16_t* typeface, int32_t word) {
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21);
    it->setString(1000, VyString(typeface));
    it->next();
    it->setInt32(1071, word);
    o->setXDataGroup(VyString(u"ACAD"), it->buffer());
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_table;
};

// ---- Class, defaults, setters ----

TEST_F(DbTextStyleTest, ClassRecordAtFixedType53) {
  VyRxClass* cls = VyDbTextStyleTableRecord::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(dbTextStyleUtf8(cls->name()), "AcDbTextStyleTableRecord");
  EXPECT_EQ(dbTextStyleUtf8(cls->dxfName()), "STYLE");
  EXPECT_EQ(cls->myParent(), VyDbSymbolTableRecord::desc());
  EXPECT_EQ(vyDbClassForFixedType(53), cls);
  VySmartPtr<VyRxObject> made = cls->create();
  EXPECT_NE(VyDbTextStyleTableRecord::cast(made.get()), nullptr);
}

TEST_F(DbTextStyleTest, NewStyleDefaults) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"Notes");
  EXPECT_EQ(s->textSize(), 0.2);
  EXPECT_EQ(s->xScale(), 1.0);
  EXPECT_EQ(s->obliquingAngle(), 0.0);
  EXPECT_EQ(s->priorSize(), 0.2);
  EXPECT_EQ(s->flags(), 0);
  EXPECT_FALSE(s->isShapeFile() || s->isVertical() || s->isBackwards() || s->isUpsideDown());
  EXPECT_TRUE(s->fileName().isEmpty());
  EXPECT_TRUE(s->bigFontFileName().isEmpty());
  EXPECT_EQ(s->fontDescriptor(), 0u);
  EXPECT_EQ(s->changeCount(), 0u);
  EXPECT_FALSE(s->isAnnotative());
}

TEST_F(DbTextStyleTest, PriorSizeMustBePositive) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"S");
  for (double bad : {0.0, -1.0, double(NAN)}) {
    EXPECT_EQ(dbObjTestErrorCode([&] { s->setPriorSize(bad); }), eInvalidInput) << bad;
    EXPECT_EQ(s->priorSize(), 0.2);
  }
  s->setPriorSize(0.1);
  EXPECT_EQ(s->priorSize(), 0.1);
}

TEST_F(DbTextStyleTest, SettersCorrectWidthAndSlant) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"S");
  const struct { double in, out; } widths[] = {{0.75, 0.75}, {0.0, 1.0}, {-2.0, 1.0}};
  for (const auto& c : widths) {
    s->setXScale(c.in);
    EXPECT_EQ(s->xScale(), c.out) << c.in;
  }
  const struct { double inDeg, outDeg; } slants[] = {{15, 15}, {-15, 345}, {90, 0}, {375, 15}};
  for (const auto& c : slants) {
    s->setObliquingAngle(c.inDeg * kDbTextStyleDeg);
    EXPECT_NEAR(s->obliquingAngle(), c.outDeg * kDbTextStyleDeg, 1e-12) << c.inDeg;
  }
}

TEST_F(DbTextStyleTest, FlagByteIsSharedWithTheStyle) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"S");
  const struct {
    uint8_t in;
    bool shape, vertical;
    uint8_t out;
  } cases[] = {{0x01, true, false, 0x01},  {0x04, false, true, 0x04}, {0x05, true, true, 0x05},
               {0x30, false, false, 0x30}, {0xFF, true, true, 0xFF},  {0x00, false, false, 0x00}};
  for (const auto& c : cases) {
    s->setFlags(c.in);
    EXPECT_EQ(s->isShapeFile(), c.shape) << int(c.in);
    EXPECT_EQ(s->isVertical(), c.vertical) << int(c.in);
    EXPECT_EQ(s->flags(), c.out) << int(c.in);
  }
  s->setIsVertical(true);
  s->setIsShapeFile(true);
  EXPECT_EQ(s->flags(), 0x05);
}

TEST_F(DbTextStyleTest, MetricAndImperialDefaults) {
  for (bool metric : {false, true}) {
    VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"Standard");
    s->setTextSize(3.0);
    s->setXScale(2.0);
    s->setObliquingAngle(0.2);
    s->setIsBackwards(true);
    s->setIsUpsideDown(true);
    vyDbSetTextStyleDefaults(s.get(), metric);
    EXPECT_EQ(s->textSize(), 0.0);
    EXPECT_EQ(s->xScale(), 1.0);
    EXPECT_EQ(s->obliquingAngle(), 0.0);
    EXPECT_FALSE(s->isBackwards() || s->isUpsideDown());
    EXPECT_EQ(s->priorSize(), metric ? 2.5 : 0.2);
  }
}

// ---- Typeface and file names ----

TEST_F(DbTextStyleTest, SetFontFillsDescriptorAndExtendedData) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"S");
  s->setFont(VyString(u"Arial"), true, false, 0x1A2, 0x122);
  EXPECT_EQ(s->fontDescriptor(), (1u << 25) | 0xA200u | 0x22u);
  VyString face;
  bool bold = false, italic = true;
  int32_t charset = -1, pitch = -1;
  s->font(face, bold, italic, charset, pitch);
  EXPECT_EQ(dbTextStyleUtf8(face), "Arial");
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(charset, 0xA2);
  EXPECT_EQ(pitch, 0x22);
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {1000, "Arial"}, {1071, std::to_string(int32_t((1u << 25) | 0xA222u))}};
  EXPECT_EQ(acadXData(s.get()), expected);

  // Bits 16..23 of an earlier word are cleared, the high bits kept.
  s->textStyleImpl()->m_ttfDescriptor = 0xFCFF0000u;
  s->setFont(VyString(u"Arial"), false, true, 0, 0);
  EXPECT_EQ(s->fontDescriptor(), 0xFD000000u);
}

TEST_F(DbTextStyleTest, SettingTheFileNameDropsTheTypeface) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"S");
  s->setFont(VyString(u"Arial"), false, false, 0, 34);
  ASSERT_FALSE(acadXData(s.get()).empty());
  s->textStyleImpl()->setLoaded(true);
  s->setFileName(VyString(u"romans"));
  EXPECT_TRUE(acadXData(s.get()).empty());
  EXPECT_FALSE(s->hasXData(VyString(u"ACAD")));
  VyString face;
  bool bold, italic;
  int32_t charset, pitch;
  s->font(face, bold, italic, charset, pitch);
  EXPECT_TRUE(face.isEmpty());
  EXPECT_EQ(s->fontDescriptor(), 0u);
  EXPECT_FALSE(s->textStyleImpl()->isLoaded()); // reloaded on next use
  EXPECT_EQ(dbTextStyleUtf8(s->fileName()), "romans");
}

TEST_F(DbTextStyleTest, DependencyNameRule) {
  const struct {
    const char16_t* in;
    const char* out;
  } cases[] = {{u"", ""},
               {u"a", "a.shx"},
               {u"txt", "txt.shx"},
               {u"romans", "romans.shx"},
               {u"ROMANS.SHX", "ROMANS.SHX"},
               {u"arial.ttf", "arial.ttf"},
               {u"font.x", "font.x.shx"},
               {u".shx", ".shx"},
               {u"C:\\Fonts\\romans", "C:\\Fonts\\romans.shx"}};
  for (const auto& c : cases)
    EXPECT_EQ(dbTextStyleUtf8(vyDefaultShxFileName(VyString(c.in))), c.out)
        << dbTextStyleUtf8(VyString(c.in));
}

TEST_F(DbTextStyleTest, ResidentStylesRegisterTheirFiles) {
  const VyDbObjectId standard = addStyle(u"Standard", u"txt");
  const VyDbObjectId id = addStyle(u"Notes", u"txt");
  // Created outside the database, the names are registered when the records close.
  EXPECT_EQ(registered(u"txt.shx"), 2u);
  {
    VySmartPtr<VyDbTextStyleTableRecord> s = open(id);
    s->setFileName(VyString(u"C:\\Fonts\\ARIAL.TTF"));
    s->setBigFontFileName(VyString(u"bigfont"));
    EXPECT_EQ(dbTextStyleUtf8(s->fileName()), "C:\\Fonts\\ARIAL.TTF");
  }
  EXPECT_EQ(registered(u"txt.shx"), 1u);
  EXPECT_EQ(registered(u"C:\\Fonts\\ARIAL.TTF"), 1u);
  EXPECT_EQ(registered(u"bigfont.shx"), 1u);
  // A typeface without a TrueType file from the host registers the font file unchanged.
  open(id)->setFont(VyString(u"Arial"), false, false, 0, 0);
  EXPECT_EQ(registered(u"C:\\Fonts\\ARIAL.TTF"), 1u);

  // Erasing drops the registrations; the first record of the table cannot be erased.
  EXPECT_EQ(open(id)->setErased(true), eOk);
  EXPECT_EQ(registered(u"C:\\Fonts\\ARIAL.TTF"), 0u);
  EXPECT_EQ(registered(u"bigfont.shx"), 0u);
  EXPECT_EQ(open(standard)->setErased(true), eObjectCantBeErased);
  EXPECT_FALSE(open(standard, kVyDbForRead)->isErased());
  EXPECT_EQ(registered(u"txt.shx"), 1u);
}

// ---- Close ----

TEST_F(DbTextStyleTest, CloseSetsLastHeightAndCountsChanges) {
  VySmartPtr<VyDbTextStyleTableRecord> made = newStyle(u"Notes");
  made->setPriorSize(7.0);
  const VyDbObjectId id = add(made.get());
  made = nullptr;
  // A new record takes the drawing's text size (a new drawing's 0.2).
  EXPECT_EQ(open(id, kVyDbForRead)->priorSize(), 0.2);
  EXPECT_EQ(open(id, kVyDbForRead)->changeCount(), 0u);
  {
    VySmartPtr<VyDbTextStyleTableRecord> s = open(id);
    s->setPriorSize(7.0);
    s->textStyleImpl()->setLoaded(true);
  }
  VySmartPtr<VyDbTextStyleTableRecord> s = open(id, kVyDbForRead);
  EXPECT_EQ(s->priorSize(), 7.0);
  EXPECT_EQ(s->changeCount(), 1u);
  EXPECT_FALSE(s->textStyleImpl()->isLoaded());
  s = nullptr;
  // While a file loads, nothing is counted.
  m_db->setRecomputeSuppressed(true);
  open(id)->setTextSize(1.0);
  m_db->setRecomputeSuppressed(false);
  EXPECT_EQ(open(id, kVyDbForRead)->changeCount(), 1u);
}

// ---- Shape files ----

TEST_F(DbTextStyleTest, ShapeFilesHaveNoName) {
  addStyle(u"Standard");
  VySmartPtr<VyDbTextStyleTableRecord> shape = newStyle();
  shape->setIsShapeFile(true);
  shape->setFileName(VyString(u"ltypeshp.shx"));
  const VyDbObjectId first = add(shape.get());
  shape = nullptr;
  VySmartPtr<VyDbTextStyleTableRecord> other = newStyle();
  other->setIsShapeFile(true);
  const VyDbObjectId second = add(other.get());
  other = nullptr;
  EXPECT_NE(first, second);
  VySmartPtr<VyDbTextStyleTableRecord> s = open(first);
  EXPECT_TRUE(s->getName().isEmpty());
  s->setName(VyString(u"Any name"));
  EXPECT_TRUE(s->getName().isEmpty());
  s->setName(VyString());

  // Nothing about the name is audited.
  VyDbAuditInfo audit(true);
  s->audit(&audit);
  EXPECT_EQ(audit.numErrors(), 0);

  VyDbTextStyleTableRecordImpl* d = s->textStyleImpl();
  const struct {
    int32_t context, mode;
    const char* stored;
  } clones[] = {{4, 3, "SHAPE|REF"}, {4, 1, "keep"}, {1, 3, "keep"}, {3, 3, "keep"}};
  for (const auto& c : clones) {
    d->setNameRaw(VyString(u"keep"));
    EXPECT_TRUE(d->composeCloneName(c.context, c.mode, VyString(u"base"), 2, VyString(u"X")));
    EXPECT_EQ(dbTextStyleUtf8(d->VyDbSymbolTableRecordImpl::name()), c.stored)
        << c.context << "/" << c.mode;
  }
}

TEST_F(DbTextStyleTest, ShapeFileWithoutXrefBlockIsMarkedErased) {
  const VyDbObjectId id = [&] {
    VySmartPtr<VyDbTextStyleTableRecord> shape = newStyle();
    shape->setIsShapeFile(true);
    addStyle(u"Standard");
    return add(shape.get());
  }();
  VySmartPtr<VyDbTextStyleTableRecord> s = open(id);
  s->textStyleImpl()->setXrefBlockIdFromName(nullptr);
  EXPECT_TRUE(id.isErased());
  // A text font record keeps its id as it is.
  const VyDbObjectId font = addStyle(u"Notes");
  open(font)->textStyleImpl()->setXrefBlockIdFromName(nullptr);
  EXPECT_FALSE(font.isErased());
}

// ---- Audit ----

TEST_F(DbTextStyleTest, AuditChecksHeightWidthAndSize) {
  const struct {
    double prior, width, size;
    const char* value;
    const char* validation;
    const char* fix;
  } cases[] = {
      {-1.0, 1.0, 0.0, "Last height -1", "Not >0", "Set to 0.2"},
      {0.2, 200.0, 0.0, "Scale factor 200 not in range", "Not 0.01..100", "Set to 1"},
      {0.2, 0.005, 0.0, "Scale factor 0.005 not in range", "Not 0.01..100", "Set to 1"},
      {0.2, 1.0, -5.0, "Text size -5 not in range", "Not >=0", "Set to 0"},
      {0.2, 1.0, 1e-12, "Text size 1e-12 not in range", "Not >=0", "Set to 0"},
  };
  for (const auto& c : cases) {
    for (bool fix : {false, true}) {
      VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"Bad");
      VyDbTextStyleTableRecordImpl* d = s->textStyleImpl();
      // Values only damaged data can give a record.
      d->m_priorSize = c.prior;
      d->setTextSize(c.size);
      if (c.width > 0)
        d->setXScale(c.width);
      VyDbAuditInfo audit(fix);
      s->audit(&audit);
      ASSERT_EQ(audit.messages().length(), 1u) << c.value;
      EXPECT_EQ(dbTextStyleUtf8(audit.messages()[0].value), c.value);
      EXPECT_EQ(dbTextStyleUtf8(audit.messages()[0].validation), c.validation);
      EXPECT_EQ(dbTextStyleUtf8(audit.messages()[0].defaultValue), c.fix);
      EXPECT_EQ(audit.numErrors(), 1);
      EXPECT_EQ(audit.numFixes(), fix ? 1 : 0);
      EXPECT_EQ(s->priorSize(), fix ? (c.prior > 0 ? c.prior : 0.2) : c.prior);
      EXPECT_EQ(s->xScale(), fix ? 1.0 : c.width);
      EXPECT_EQ(s->textSize(), fix ? 0.0 : c.size);
    }
  }
}

TEST_F(DbTextStyleTest, AuditRejectsValuesThatAreNoNumbers) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"Bad");
  VyDbTextStyleTableRecordImpl* d = s->textStyleImpl();
  d->m_priorSize = NAN;
  d->setTextSize(NAN);
  VyDbAuditInfo audit(true);
  s->audit(&audit);
  EXPECT_EQ(audit.numErrors(), 2);
  EXPECT_EQ(s->priorSize(), 0.2);
  EXPECT_EQ(s->textSize(), 0.0);
}

// ---- Vectorizer style ----

TEST_F(DbTextStyleTest, VectorizerStyleIsACopyOfTheStyle) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"S");
  s->setFileName(VyString(u"romans"));
  s->setBigFontFileName(VyString(u"bigfont.shx"));
  s->setTextSize(2.5);
  s->setXScale(0.8);
  s->setIsBackwards(true);
  VyGiTextStyle style;
  // Outside a database no fonts are loaded.
  vyGiFromDbTextStyle(s.get(), style);
  EXPECT_EQ(dbTextStyleUtf8(style.fileName()), "romans");
  EXPECT_EQ(dbTextStyleUtf8(style.bigFontFileName()), "bigfont.shx");
  EXPECT_EQ(style.textSize(), 2.5);
  EXPECT_EQ(style.xScale(), 0.8);
  EXPECT_TRUE(style.isBackward());
  EXPECT_FALSE(style.isLoaded());

  // An id that leads to no text style leaves the target alone.
  VyGiTextStyle untouched;
  vyGiFromDbTextStyle(m_table, untouched);
  EXPECT_EQ(untouched.textSize(), 0.2);
  EXPECT_TRUE(untouched.fileName().isEmpty());
  EXPECT_EQ(vyDbShapeNumberByName(m_table, VyString(u"DOT")), 0);
  EXPECT_TRUE(vyDbShapeNameByNumber(m_table, 1).isEmpty());
}

TEST_F(DbTextStyleTest, TypefaceReachesTheStyleOnlyWithoutFontFile) {
  VySmartPtr<VyDbTextStyleTableRecord> s = newStyle(u"S");
  s->setFont(VyString(u"Arial"), true, false, 0, 34);
  s->setBigFontFileName(VyString(u"big"));
  VyGiTextStyle style;
  vyGiFromDbTextStyle(s.get(), style);
  EXPECT_EQ(dbTextStyleUtf8(style.typeface()), "Arial");
  EXPECT_EQ(dbTextStyleUtf8(style.bigFontFileName()), "big");
  // A named TrueType file wins in the style; the record keeps both.
  s->setFileName(VyString(u"arial.ttf"));
  s->setFont(VyString(u"Arial"), true, false, 0, 34);
  vyGiFromDbTextStyle(s.get(), style);
  EXPECT_EQ(dbTextStyleUtf8(style.fileName()), "arial.ttf");
  EXPECT_EQ(dbTextStyleUtf8(s->fileName()), "arial.ttf");
  EXPECT_EQ(s->fontDescriptor(), (1u << 25) | 34u);
}

// Fonts loaded through font services registered as the font subsystem registers them.
class DbTextStyleFont : public VyFont {
public:
  explicit DbTextStyleFont(bool shx) : m_shx(shx) {}
  bool isShxFont() const override { return m_shx; }

private:
  bool m_shx;
};

class DbTextStyleServices : public VyFontServices {
public:
  void loadStyleRecord(VyGiTextStyle& style, VyDbDatabase* database) override {
    ++loads;
    lastDatabase = database;
    style.setFont(font.get());
  }
  VyString fontFilePath(VyGiTextStyle& style, VyDbDatabase*) override { return style.fileName(); }
  VySmartPtr<VyFont> defaultFont() override { return VySmartPtr<VyFont>(); }
  int loads = 0;
  VyDbDatabase* lastDatabase = nullptr;
  VySmartPtr<DbTextStyleFont> font;
};

class DbTextStyleFontTest : public DbTextStyleTest {
protected:
  void SetUp() override {
    DbTextStyleTest::SetUp();
    borrow(VyFont::g_pDesc, u"VyFont", m_borrowedFont);
    borrow(VyFontServices::g_pDesc, u"VyFontServices", m_borrowedServices);
    ASSERT_NE(VyFontServices::desc(), nullptr);
    m_services = VyRxObjectImpl<DbTextStyleServices>::createObject();
    vyrxSystemRegistry()->putAt(vyrxFontServicesName(), m_services.get());
  }
  void TearDown() override {
    vyrxSystemRegistry()->remove(vyrxFontServicesName());
    m_services = nullptr;
    if (m_borrowedFont)
      VyFont::g_pDesc = nullptr;
    if (m_borrowedServices)
      VyFontServices::g_pDesc = nullptr;
    DbTextStyleTest::TearDown();
  }
  static void borrow(VyRxClass*& slot, const char16_t* name, bool& borrowed) {
    borrowed = false;
    if (slot)
      return;
    slot = VyRxClass::cast(vyrxClassDictionary()->getAt(VyString(name)).get());
    borrowed = slot != nullptr;
  }
  VyDbObjectId addShapeStyle() {
    addStyle(u"Standard");
    VySmartPtr<VyDbTextStyleTableRecord> shape = newStyle();
    shape->setIsShapeFile(true);
    shape->setFileName(VyString(u"ltypeshp.shx"));
    return add(shape.get());
  }

  VySmartPtr<DbTextStyleServices> m_services;
  bool m_borrowedFont = false;
  bool m_borrowedServices = false;
};

TEST_F(DbTextStyleFontTest, ResidentStyleLoadsItsFontsOnce) {
  m_services->font = VyRxObjectImpl<DbTextStyleFont>::createObject(true);
  const VyDbObjectId id = addStyle(u"Notes", u"romans");
  VyGiTextStyle first, second;
  vyGiFromDbTextStyle(id, first);
  vyGiFromDbTextStyle(id, second);
  EXPECT_EQ(m_services->loads, 1);
  EXPECT_EQ(m_services->lastDatabase, m_db.get());
  EXPECT_TRUE(second.isLoaded());
  EXPECT_EQ(second.font(), m_services->font.get());
  EXPECT_NE(second.databaseValue(), 0u); // the drawing's code page
  // A modification reloads on next use.
  open(id)->setTextSize(1.0);
  vyGiFromDbTextStyle(id, second);
  EXPECT_EQ(m_services->loads, 2);
  // Without a record only the target's own fonts are loaded.
  VyGiTextStyle own;
  vyGiFromDbTextStyle(static_cast<const VyDbTextStyleTableRecord*>(nullptr), own);
  EXPECT_EQ(m_services->loads, 3);
  EXPECT_EQ(m_services->lastDatabase, nullptr);
}

TEST_F(DbTextStyleFontTest, ShapeLookupsNeedAnShxShapeFile) {
  const VyDbObjectId textFont = addStyle(u"Notes", u"romans");
  const VyDbObjectId shapes = addShapeStyle();
  // A text font record and a shape file whose font is no SHX font answer nothing.
  m_services->font = VyRxObjectImpl<DbTextStyleFont>::createObject(false);
  EXPECT_EQ(vyDbShapeNumberByName(textFont, VyString(u"TRACK1")), 0);
  EXPECT_EQ(vyDbShapeNumberByName(shapes, VyString(u"TRACK1")), 0);
  EXPECT_TRUE(vyDbShapeNameByNumber(shapes, 1).isEmpty());
  // SHX fonts cannot be asked for their shapes yet.
  open(shapes)->setTextSize(0.0); // reload with the SHX font
  m_services->font = VyRxObjectImpl<DbTextStyleFont>::createObject(true);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbShapeNumberByName(shapes, VyString(u"TRACK1")); }),
            eNotImplementedYet);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbShapeNameByNumber(shapes, 1); }), eNotImplementedYet);
}

} // namespace
