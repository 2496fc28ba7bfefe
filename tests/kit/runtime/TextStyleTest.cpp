// The text style record: defaults, corrected setters, flags, and loading its fonts once through
// font services found in the system registry.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

namespace {

constexpr double kTextStyleTestDeg = 3.14159265358979323846 / 180.0;

class TextStyleTestFont : public VyFont {
public:
  explicit TextStyleTestFont(bool shx) : m_shx(shx) {}
  bool isShxFont() const override { return m_shx; }

private:
  bool m_shx;
};

using TextStyleTestFontPtr = VySmartPtr<TextStyleTestFont>;

TextStyleTestFontPtr textStyleTestNewFont(bool shx) {
  return VyRxObjectImpl<TextStyleTestFont>::createObject(shx);
}

// Font services that record what they were asked.
class TextStyleTestServices : public VyFontServices {
public:
  void loadStyleRecord(VyGiTextStyle& style, VyDbDatabase* database) override {
    ++loads;
    lastDatabase = database;
    if (failLoad)
      throw VyError(eInvalidInput);
    style.setFont(loadedFont.get());
    style.setBigFont(loadedBigFont.get());
    style.setFontFilePath(VyString(u"/fonts/") + style.fileName());
    style.setBigFontFilePath(VyString(u"/fonts/") + style.bigFontFileName());
    style.setFontAssigned(assign);
  }
  VyString fontFilePath(VyGiTextStyle& style, VyDbDatabase* database) override {
    ++pathQueries;
    lastDatabase = database;
    return VyString(u"/found/") + style.fileName();
  }
  VySmartPtr<VyFont> defaultFont() override { return VySmartPtr<VyFont>(defaultFontObject.get()); }

  int loads = 0;
  int pathQueries = 0;
  bool failLoad = false;
  bool assign = false;
  VyDbDatabase* lastDatabase = nullptr;
  TextStyleTestFontPtr defaultFontObject;
  TextStyleTestFontPtr loadedFont;
  TextStyleTestFontPtr loadedBigFont;
};

VyResult textStyleTestCode(void (*op)()) {
  try {
    op();
  } catch (const VyError& e) {
    return e.resultCode();
  }
  return eOk;
}

// Starts the runtime and registers fake font services under the registry key of text styles.
// Until the start creates the font records with their own classes, the bare records the start
// made are borrowed for the classes.
class TextStyleTestRegistry : public ::testing::Test {
protected:
  void SetUp() override {
    m_systemServices = VySmartPtr<VyRxSystemServices>(
        VyRxObjectImpl<RxSystemServicesImpl>::createObject().detach(), kVyRxObjAttach);
    ASSERT_TRUE(vyrxInitialize(m_systemServices.get()));
    borrow(VyFont::g_pDesc, u"VyFont", m_borrowedFont);
    borrow(VyFontServices::g_pDesc, u"VyFontServices", m_borrowedServices);
    ASSERT_NE(VyFontServices::desc(), nullptr);
    m_services = VyRxObjectImpl<TextStyleTestServices>::createObject();
    m_services->defaultFontObject = textStyleTestNewFont(true);
    m_services->loadedFont = textStyleTestNewFont(true);
    m_services->loadedBigFont = textStyleTestNewFont(true);
    vyrxSystemRegistry()->putAt(vyrxFontServicesName(), m_services.get());
  }

  void TearDown() override {
    if (VyRxDictionary* registry = vyrxSystemRegistry())
      registry->remove(VyString(u"VyDbFontServices"));
    if (m_borrowedFont)
      VyFont::g_pDesc = nullptr;
    if (m_borrowedServices)
      VyFontServices::g_pDesc = nullptr;
    vyrxUninitialize();
  }

  static void borrow(VyRxClass*& slot, const char16_t* name, bool& borrowed) {
    borrowed = false;
    if (slot)
      return;
    slot = VyRxClass::cast(vyrxClassDictionary()->getAt(VyString(name)).get());
    borrowed = slot != nullptr;
  }

  VySmartPtr<VyRxSystemServices> m_systemServices;
  VySmartPtr<TextStyleTestServices> m_services;
  bool m_borrowedFont = false;
  bool m_borrowedServices = false;
};

TEST(TextStyleTest, Defaults) {
  VyGiTextStyle style;
  EXPECT_EQ(style.textSize(), 0.2);
  EXPECT_EQ(style.xScale(), 1.0);
  EXPECT_EQ(style.obliquingAngle(), 0.0);
  EXPECT_EQ(style.tracking(), 1.0);
  EXPECT_EQ(style.flags(), 0);
  EXPECT_EQ(style.databaseValue(), 0u);
  EXPECT_TRUE(style.fileName().isEmpty());
  EXPECT_TRUE(style.bigFontFileName().isEmpty());
  EXPECT_TRUE(style.typeface().isEmpty());
  // Without font services there is no default font.
  EXPECT_EQ(style.font(), nullptr);
  EXPECT_EQ(style.bigFont(), nullptr);
}

TEST(TextStyleTest, XScaleAndTrackingCorrections) {
  VyGiTextStyle style;
  const struct {
    double in, out;
  } xScales[] = {{2.5, 2.5}, {1e-300, 1e-300}, {0.0, 1.0}, {-2.0, 1.0}, {NAN, 1.0}};
  for (const auto& c : xScales) {
    style.setXScale(c.in);
    EXPECT_EQ(style.xScale(), c.out) << c.in;
  }
  const struct {
    double in, out;
  } trackings[] = {{0.5, 0.75}, {10.0, 4.0},  {0.75, 0.75},    {4.0, 4.0},
                   {1.5, 1.5},  {-1.0, 0.75}, {INFINITY, 4.0}, {NAN, 1.0}};
  for (const auto& c : trackings) {
    style.setTracking(c.in);
    EXPECT_EQ(style.tracking(), c.out) << c.in;
  }
}

TEST(TextStyleTest, ObliquingAngleCorrections) {
  VyGiTextStyle style;
  const struct {
    double inDegrees, outDegrees;
  } cases[] = {
      {0, 0},     {30, 30},  {85, 85},    {85.01, 0}, {90, 0},    {274.99, 0}, {275, 275},
      {-10, 350}, {400, 40}, {-400, 320}, {720, 0},   {-85, 275}, {-86, 0},
  };
  for (const auto& c : cases) {
    style.setObliquingAngle(c.inDegrees * kTextStyleTestDeg);
    EXPECT_NEAR(style.obliquingAngle(), c.outDegrees * kTextStyleTestDeg, 1e-12) << c.inDegrees;
  }
  style.setObliquingAngle(NAN);
  EXPECT_EQ(style.obliquingAngle(), 0.0);
  style.setObliquingAngle(INFINITY);
  EXPECT_EQ(style.obliquingAngle(), 0.0);
}

TEST(TextStyleTest, EachFlagSetterTouchesOneBit) {
  const struct {
    void (VyGiTextStyle::*set)(bool);
    bool (VyGiTextStyle::*get)() const;
    uint16_t bit;
  } cases[] = {
      {&VyGiTextStyle::setShapeFile, &VyGiTextStyle::isShapeFile, 0x0001},
      {&VyGiTextStyle::setUpsideDown, &VyGiTextStyle::isUpsideDown, 0x0002},
      {&VyGiTextStyle::setVertical, &VyGiTextStyle::isVertical, 0x0004},
      {&VyGiTextStyle::setUnderlined, &VyGiTextStyle::isUnderlined, 0x0008},
      {&VyGiTextStyle::setOverlined, &VyGiTextStyle::isOverlined, 0x0010},
      {&VyGiTextStyle::setShxFont, &VyGiTextStyle::isShxFont, 0x0020},
      {&VyGiTextStyle::setLoaded, &VyGiTextStyle::isLoaded, 0x0040},
      {&VyGiTextStyle::setBackward, &VyGiTextStyle::isBackward, 0x0080},
      {&VyGiTextStyle::setFontAssigned, &VyGiTextStyle::isFontAssigned, 0x0100},
      {&VyGiTextStyle::setStrikethrough, &VyGiTextStyle::isStrikethrough, 0x0200},
  };
  for (const auto& c : cases) {
    VyGiTextStyle style;
    (style.*c.set)(true);
    EXPECT_EQ(style.flags(), c.bit);
    EXPECT_TRUE((style.*c.get)());
    // Clearing one bit leaves all the others set.
    for (const auto& other : cases)
      (style.*other.set)(true);
    (style.*c.set)(false);
    EXPECT_EQ(style.flags(), 0x03FF & ~c.bit);
    EXPECT_FALSE((style.*c.get)());
  }
}

TEST(TextStyleTest, SetAppliesEveryRule) {
  VyGiTextStyle style;
  style.setTtfDescriptor(VyString(u"Arial"), true, true, 0, 34);
  style.setLoaded(true);
  style.setStrikethrough(true);
  style.set(VyString(u"romans.shx"), VyString(u"bigfont.shx"), 2.5, -1.0, 90 * kTextStyleTestDeg,
            0.1, true, false, true, false, true);
  EXPECT_TRUE(style.fileName() == u"romans.shx");
  EXPECT_TRUE(style.bigFontFileName() == u"bigfont.shx");
  EXPECT_TRUE(style.typeface().isEmpty());
  EXPECT_EQ(style.textSize(), 2.5);
  EXPECT_EQ(style.xScale(), 1.0);
  EXPECT_EQ(style.obliquingAngle(), 0.0);
  EXPECT_EQ(style.tracking(), 0.75);
  // SHX, backward, vertical, underlined; the strike-through is kept; no longer loaded.
  EXPECT_EQ(style.flags(), 0x0020 | 0x0080 | 0x0004 | 0x0008 | 0x0200);
  VyString face;
  bool bold = true, italic = true;
  int charset = -1, pitch = -1;
  style.ttfDescriptor(face, bold, italic, charset, pitch);
  EXPECT_FALSE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(charset, 0);
  EXPECT_EQ(pitch, 0);
}

TEST(TextStyleTest, TrueTypeFaceAndFontFileReplaceEachOther) {
  VyGiTextStyle style;
  style.setFileName(VyString(u"txt.shx"));
  style.setBigFontFileName(VyString(u"gbcbig.shx"));
  style.setLoaded(true);
  style.setTtfDescriptor(VyString(u"Arial"), true, false, 0x1A1, 0x122);
  EXPECT_TRUE(style.fileName().isEmpty());
  EXPECT_TRUE(style.bigFontFileName().isEmpty());
  EXPECT_FALSE(style.isShxFont());
  EXPECT_FALSE(style.isLoaded());
  VyString face;
  bool bold = false, italic = true;
  int charset = 0, pitch = 0;
  style.ttfDescriptor(face, bold, italic, charset, pitch);
  EXPECT_TRUE(face == u"Arial");
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(charset, 0xA1); // only 8 bits of each are kept
  EXPECT_EQ(pitch, 0x22);

  style.setLoaded(true);
  style.setFileName(VyString(u"simplex.shx"));
  EXPECT_TRUE(style.typeface().isEmpty());
  EXPECT_TRUE(style.isShxFont());
  EXPECT_FALSE(style.isLoaded());
  style.ttfDescriptor(face, bold, italic, charset, pitch);
  EXPECT_TRUE(face.isEmpty());
  EXPECT_FALSE(bold);
  EXPECT_EQ(charset, 0);
  EXPECT_EQ(pitch, 0);
}

TEST(TextStyleTest, LoadingWithoutFontServicesIsAClearError) {
  EXPECT_EQ(textStyleTestCode([] {
              VyGiTextStyle style;
              style.loadStyleRecord(nullptr);
            }),
            eNotInitializedYet);
  EXPECT_EQ(textStyleTestCode([] {
              VyGiTextStyle style;
              style.fontFilePath(nullptr);
            }),
            eNotInitializedYet);
  // A style that is loaded already answers without the services.
  VyGiTextStyle style;
  style.setFontFilePath(VyString(u"/kept"));
  style.setLoaded(true);
  style.loadStyleRecord(nullptr);
  EXPECT_TRUE(style.fontFilePath(nullptr) == u"/kept");
}

TEST(TextStyleTest, FontRecordsRegisterOnce) {
  ASSERT_EQ(VyFont::desc(), nullptr);
  VyFont::rxInit();
  VyFontServices::rxInit();
  EXPECT_TRUE(VyFont::desc()->name() == u"VyFont");
  EXPECT_EQ(VyFontServices::desc()->myParent(), VyRxObject::desc());
  EXPECT_EQ(textStyleTestCode(VyFont::rxInit), eExtendedError);
  // Only the services' record counts for the services.
  TextStyleTestFontPtr font = textStyleTestNewFont(false);
  EXPECT_TRUE(font->isKindOf(VyFont::desc()));
  EXPECT_FALSE(font->isKindOf(VyFontServices::desc()));
  VyFontServices::rxUninit();
  VyFont::rxUninit();
  EXPECT_EQ(textStyleTestCode(VyFont::rxUninit), eNotInitializedYet);
}

TEST_F(TextStyleTestRegistry, NewStyleHoldsTheDefaultFont) {
  TextStyleTestFont* def = m_services->defaultFontObject.get();
  EXPECT_EQ(def->referenceCount(), 1u);
  {
    VyGiTextStyle style;
    EXPECT_EQ(style.font(), def);
    EXPECT_EQ(def->referenceCount(), 2u);
    VyGiTextStyle copy(style);
    EXPECT_EQ(copy.font(), def);
    EXPECT_EQ(def->referenceCount(), 3u);
    VyGiTextStyle moved(std::move(copy));
    EXPECT_EQ(def->referenceCount(), 3u);
    style = moved;
    EXPECT_EQ(def->referenceCount(), 3u);
  }
  EXPECT_EQ(def->referenceCount(), 1u);
  // Services without a default font leave the font null.
  m_services->defaultFontObject = nullptr;
  VyGiTextStyle style;
  EXPECT_EQ(style.font(), nullptr);
  EXPECT_EQ(m_services->loads, 0);
}

TEST_F(TextStyleTestRegistry, LoadsOnceUntilTheFontChanges) {
  VyGiTextStyle style;
  style.setFileName(VyString(u"txt.shx"));
  style.setBigFontFileName(VyString(u"bigfont.shx"));
  int databaseStandIn = 0;
  VyDbDatabase* database = reinterpret_cast<VyDbDatabase*>(&databaseStandIn);
  m_services->assign = true;
  style.loadStyleRecord(database);
  EXPECT_EQ(m_services->loads, 1);
  EXPECT_EQ(m_services->lastDatabase, database);
  EXPECT_TRUE(style.isLoaded());
  EXPECT_TRUE(style.isShxFont());
  EXPECT_TRUE(style.isFontAssigned());
  EXPECT_EQ(style.font(), m_services->loadedFont.get());
  EXPECT_EQ(style.bigFont(), m_services->loadedBigFont.get());
  EXPECT_TRUE(style.bigFontFilePath() == u"/fonts/bigfont.shx");
  EXPECT_EQ(m_services->defaultFontObject->referenceCount(), 1u); // replaced, released

  // Loaded: neither call reaches the services.
  style.loadStyleRecord(database);
  EXPECT_TRUE(style.fontFilePath(database) == u"/fonts/txt.shx");
  EXPECT_EQ(m_services->loads, 1);
  EXPECT_EQ(m_services->pathQueries, 0);

  // A new font file unloads; the next load asks again and takes the font's kind.
  style.setFileName(VyString(u"arial.ttf"));
  m_services->loadedFont = textStyleTestNewFont(false);
  style.loadStyleRecord(nullptr);
  EXPECT_EQ(m_services->loads, 2);
  EXPECT_EQ(m_services->lastDatabase, nullptr);
  EXPECT_FALSE(style.isShxFont());
  EXPECT_TRUE(style.fontFilePath(nullptr) == u"/fonts/arial.ttf");
}

TEST_F(TextStyleTestRegistry, LoadWithoutAnyFontFound) {
  m_services->loadedFont = nullptr;
  VyGiTextStyle style;
  style.setFileName(VyString(u"missing.shx")); // sets the SHX flag
  style.loadStyleRecord(nullptr);
  EXPECT_EQ(style.font(), nullptr);
  EXPECT_FALSE(style.isShxFont());
  EXPECT_TRUE(style.isLoaded());
}

TEST_F(TextStyleTestRegistry, FailedLoadLeavesTheStyleUnloaded) {
  VyGiTextStyle style;
  m_services->failLoad = true;
  EXPECT_THROW(style.loadStyleRecord(nullptr), VyError);
  EXPECT_FALSE(style.isLoaded());
  m_services->failLoad = false;
  style.loadStyleRecord(nullptr);
  EXPECT_EQ(m_services->loads, 2);
  EXPECT_TRUE(style.isLoaded());
}

TEST_F(TextStyleTestRegistry, FontFilePathAsksWhileUnloaded) {
  VyGiTextStyle style;
  style.setFileName(VyString(u"romans.shx"));
  EXPECT_TRUE(style.fontFilePath(nullptr) == u"/found/romans.shx");
  EXPECT_TRUE(style.fontFilePath(nullptr) == u"/found/romans.shx");
  EXPECT_EQ(m_services->pathQueries, 2);
  EXPECT_FALSE(style.isLoaded());
  // The answer is stored: a style marked loaded afterwards gives it back.
  style.setLoaded(true);
  EXPECT_TRUE(style.fontFilePath(nullptr) == u"/found/romans.shx");
  EXPECT_EQ(m_services->pathQueries, 2);
}

TEST_F(TextStyleTestRegistry, EntryOfAnotherClassIsRefused) {
  // A dictionary is a runtime object but no font services.
  vyrxSystemRegistry()->putAt(vyrxFontServicesName(), vyrxNewCaseInsensitiveDictionary().get());
  EXPECT_EQ(textStyleTestCode([] { VyGiTextStyle style; }), eNotThatKindOfClass);
  VyGiTextStyle* style = nullptr;
  {
    // Build one without services, then put the wrong entry back.
    VySmartPtr<VyRxObject> wrong = vyrxSystemRegistry()->remove(vyrxFontServicesName());
    style = new VyGiTextStyle;
    vyrxSystemRegistry()->putAt(vyrxFontServicesName(), wrong.get());
  }
  EXPECT_THROW(style->loadStyleRecord(nullptr), VyError_NotThatKindOfClass);
  EXPECT_THROW(style->fontFilePath(nullptr), VyError_NotThatKindOfClass);
  delete style;
}

TEST_F(TextStyleTestRegistry, NoEntryMeansNoDefaultFontAndNoLoading) {
  vyrxSystemRegistry()->remove(vyrxFontServicesName());
  VyGiTextStyle style;
  EXPECT_EQ(style.font(), nullptr);
  EXPECT_EQ(textStyleTestCode([] {
              VyGiTextStyle s;
              s.loadStyleRecord(nullptr);
            }),
            eNotInitializedYet);
}

} // namespace
