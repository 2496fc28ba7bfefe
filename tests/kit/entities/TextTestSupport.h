#pragma once
// Shared helpers of the single-line text tests: a runtime with the text and text style classes,
// a database with a style table holding "Standard" and "Notes", font services that hand out a
// font of a chosen kind, and a text measurer with fixed character cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/entities/text/VyDbTextExtentsService.h"
#include "kit/entities/text/VyDbTextImpl.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

constexpr double kTextTestPi = 3.14159265358979323846;
constexpr double kTextTestDeg = kTextTestPi / 180.0;

class TextTestFont : public VyFont {
public:
  bool shx = false;
  bool isShxFont() const override { return shx; }
};

class TextTestFontServices : public VyFontServices {
public:
  void loadStyleRecord(VyGiTextStyle& style, VyDbDatabase*) override { style.setFont(font.get()); }
  VyString fontFilePath(VyGiTextStyle& style, VyDbDatabase*) override { return style.fileName(); }
  VySmartPtr<VyFont> defaultFont() override { return VySmartPtr<VyFont>(); }
  VySmartPtr<TextTestFont> font;
};

// Every character is a cell of cellWidth × size × X scale; ink covers the cells of all characters
// but trailing spaces, from the baseline up to the text size. The font reaches 1 above and
// 0.25 below the baseline.
class TextTestMeasurer : public VyDbTextExtentsService {
public:
  double cellWidth = 0.5;
  bool shx = false;
  int calls = 0;
  void measure(VyDbDatabase*, const VyGiTextStyle& style, const VyString& text,
               VyDbTextMeasurement& out) const override {
    ++const_cast<TextTestMeasurer*>(this)->calls;
    const double cell = cellWidth * style.textSize() * style.xScale();
    const int32_t n = text.length();
    int32_t inked = n;
    while (inked > 0 && text.getAt(inked - 1) == u' ')
      --inked;
    out.minimum = VyGePoint3d(0.0, 0.0, 0.0);
    out.maximum = VyGePoint3d(inked * cell, inked > 0 ? style.textSize() : 0.0, 0.0);
    out.endPosition = VyGePoint3d(n * cell, 0.0, 0.0);
    out.shxFont = shx;
    out.hasFont = true;
    out.fontAbove = 1.0;
    out.fontBelow = -0.25;
  }
};

class TextTestBase : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbEntity::rxInit();
    vyDbRegisterSymbolTableClasses();
    VyDbTextStyleTableRecord::rxInit();
    if (!VyDbText::desc())
      VyDbText::rxInit();
    borrow(VyFont::g_pDesc, u"VyFont", m_borrowedFont);
    borrow(VyFontServices::g_pDesc, u"VyFontServices", m_borrowedServices);
    m_fonts = VyRxObjectImpl<TextTestFontServices>::createObject();
    m_fonts->font = VyRxObjectImpl<TextTestFont>::createObject();
    vyrxSystemRegistry()->putAt(vyrxFontServicesName(), m_fonts.get());
    m_measurer = VyRxObjectImpl<TextTestMeasurer>::createObject();
    installMeasurer(true);

    m_db = newDatabase();
    m_db->getHostServices()->clearWarnings();
    VySmartPtr<VyDbSymbolTable> t(new VyDbTextStyleTable(), kVyRxObjAttach);
    m_table = m_db->registerObject(t.get());
    m_db->setRootObjectId(VyDbDatabase::kTextStyleTable, m_table);
    m_standard = addStyle(u"Standard");
    m_notes = addStyle(u"Notes");
  }
  void TearDown() override {
    m_db.release();
    installMeasurer(false);
    m_measurer = nullptr;
    vyrxSystemRegistry()->remove(vyrxFontServicesName());
    m_fonts = nullptr;
    if (m_borrowedFont)
      VyFont::g_pDesc = nullptr;
    if (m_borrowedServices)
      VyFontServices::g_pDesc = nullptr;
    VyDbText::rxUninit();
    VyDbTextStyleTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    VyDbEntity::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  static void borrow(VyRxClass*& slot, const char16_t* name, bool& borrowed) {
    borrowed = false;
    if (slot)
      return;
    slot = VyRxClass::cast(vyrxClassDictionary()->getAt(VyString(name)).get());
    borrowed = slot != nullptr;
  }
  void installMeasurer(bool on) {
    if (on)
      vyrxServiceDictionary()->putAt(vyDbTextExtentsServiceName(), m_measurer.get());
    else
      vyrxServiceDictionary()->remove(vyDbTextExtentsServiceName());
  }

  VyDbObjectId addStyle(const char16_t* name) {
    VySmartPtr<VyDbTextStyleTableRecord> s(new VyDbTextStyleTableRecord(), kVyRxObjAttach);
    s->setName(VyString(name));
    VySmartPtr<VyDbObject> t = m_table.openOrThrow(kVyDbForWrite);
    return VyDbSymbolTable::cast(t.get())->add(s.get());
  }

  // A text outside any database, open for write.
  static VySmartPtr<VyDbText> newText() {
    return VySmartPtr<VyDbText>(new VyDbText(), kVyRxObjAttach);
  }
  // A text registered in the database and closed.
  VyDbObjectId addText(VyDbText* text) { return m_db->registerObject(text); }
  static VySmartPtr<VyDbText> openText(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbText>(VyDbText::cast(o.get()));
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_table, m_standard, m_notes;
  VySmartPtr<TextTestFontServices> m_fonts;
  VySmartPtr<TextTestMeasurer> m_measurer;
  bool m_borrowedFont = false;
  bool m_borrowedServices = false;
};

inline void textTestExpectNear(const VyGePoint3d& a, const VyGePoint3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
