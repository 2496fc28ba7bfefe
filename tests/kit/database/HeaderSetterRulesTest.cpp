// The header-variable setters from LATITUDE on, the dimension-variable setters, the current text
// style and size, the multileader style and the annotation scale: their checks and refusal texts,
// the step order that sets the dimension variables apart, their undo records, and the couplings
// (a style's last used height, MLEADERSCALE, the annotation-scale reactors).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kit/database/core/VyDbCoreModuleEvents.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbAnnotationScaleReactor.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxDictionary.h"
#include "tests/kit/database/DbScaleListTestSupport.h"
#include "tests/kit/database/DbSymbolUtilTestSupport.h"

namespace {

using HsRulesLog = std::vector<std::string>;

// Hears the notifications of every variable: "will:NAME"/"changed:NAME" by name, and the
// variable's own "var-will:NAME"/"var-changed:NAME". An action can run at one chosen event.
class HsRulesReactor : public VyStaticRxObject<VyDbDatabaseReactor> {
public:
  explicit HsRulesReactor(HsRulesLog& log) : m_log(log) {}
  void actOn(const std::string& event, std::function<void()> action) {
    m_event = event;
    m_action = std::move(action);
  }
  void headerVariableWillChange(const VyDbDatabase*, const VyString& name) override {
    hear("will:" + name.toUtf8());
  }
  void headerVariableChanged(const VyDbDatabase*, const VyString& name) override {
    hear("changed:" + name.toUtf8());
  }
#define HS_RULES_WILL(NAME, TYPE, ACCESS, VALUE)                                                   \
  VY_DB_HV_IF_SETTABLE_##ACCESS(void headerVar_##NAME##_WillChange(const VyDbDatabase*)            \
                                    override { hear("var-will:" #NAME); })
#define HS_RULES_CHANGED(NAME, TYPE, ACCESS, VALUE)                                                \
  void headerVar_##NAME##_Changed(const VyDbDatabase*) override { hear("var-changed:" #NAME); }
  VY_DB_HEADER_VARS(HS_RULES_WILL)
  VY_DB_HEADER_VARS(HS_RULES_CHANGED)
#undef HS_RULES_WILL
#undef HS_RULES_CHANGED

private:
  void hear(const std::string& event) {
    m_log.push_back(event);
    if (m_action && event == m_event) {
      std::function<void()> action = std::move(m_action);
      m_action = nullptr;
      action();
    }
  }
  HsRulesLog& m_log;
  std::string m_event;
  std::function<void()> m_action;
};

class HsRulesEditorReactor : public VyStaticRxObject<VyEditorReactor> {
public:
  explicit HsRulesEditorReactor(HsRulesLog& log) : m_log(log) {}
  void sysVarWillChange(VyDbDatabase*, const VyString& name) override {
    m_log.push_back("ed-will:" + name.toUtf8());
  }
  void sysVarChanged(VyDbDatabase*, const VyString& name) override {
    m_log.push_back("ed-changed:" + name.toUtf8());
  }

private:
  HsRulesLog& m_log;
};

class HsRulesScaleReactor : public VyDbAnnotationScaleReactor {
public:
  void annotationScaleChanged(const VyDbDatabase*, const VyDbObject* viewport,
                              const VyDbAnnotationScale* scale, bool flag) override {
    calls.push_back({viewport, scale, flag});
  }
  struct Call {
    const VyDbObject* viewport;
    const VyDbAnnotationScale* scale;
    bool flag;
  };
  std::vector<Call> calls;
};

HsRulesLog hsRulesChangeLog(const std::string& name) {
  return {"will:" + name,    "var-will:" + name,    "ed-will:" + name,
          "changed:" + name, "var-changed:" + name, "ed-changed:" + name};
}

struct HsRulesRefusal {
  int32_t code = -1;
  std::string text;
  std::string name;
};

template <class F> HsRulesRefusal hsRulesRefusal(F f) {
  HsRulesRefusal r;
  try {
    f();
  } catch (const VyError_InvalidSysvarValue& e) {
    r.code = e.code();
    r.text = e.description().toUtf8();
    r.name = e.name().toUtf8();
  } catch (const VyError& e) {
    r.code = e.code();
  }
  return r;
}

class HeaderSetterRulesTest : public DbSvcFixture {
protected:
  void SetUp() override {
    DbSvcFixture::SetUp();
    VyDbDatabaseReactor::rxInit();
    VyRxEventReactor::rxInit();
    VyEditorReactor::rxInit();
    VyRxEvent::rxInit();
    VyEditor::rxInit();
    VyRxEventImpl::rxInit();
    vyrxSystemRegistry()->putByKey(VyString(u"VyRxEvent"), &m_events);
    m_events.addReactor(&m_editor);
    m_db->addReactor(&m_reactor);
  }
  void TearDown() override {
    if (m_db)
      m_db->removeReactor(&m_reactor);
    m_events.removeReactor(&m_editor);
    vyrxSystemRegistry()->removeByKey(VyString(u"VyRxEvent"));
    VyRxEventImpl::rxUninit();
    VyEditor::rxUninit();
    VyRxEvent::rxUninit();
    VyEditorReactor::rxUninit();
    VyRxEventReactor::rxUninit();
    VyDbDatabaseReactor::rxUninit();
    DbSvcFixture::TearDown();
  }

  VyDbDatabaseImpl* impl() const { return m_db->dbImpl(); }
  void setUndoing(bool on) {
    if (on)
      impl()->m_flags |= VyDbObjectImpl::kUndoing;
    else
      impl()->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kUndoing);
  }
  void setWritable(bool on) {
    if (on)
      impl()->m_flags |= VyDbObjectImpl::kWriteEnabled;
    else
      impl()->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kWriteEnabled);
  }
  void recordUndo() {
    m_db->suppressUndoRecording(false);
    ASSERT_NE(m_db->undoController(true), nullptr);
  }
  // The code and the old value at the end of the last undo record (a 16-bit code followed by
  // a value of `size` bytes); the recorder is left where it was.
  template <class Read> int16_t undoTail(int64_t size, Read read) {
    VyDbUndoFiler* f = m_db->currentUndoRecorder();
    EXPECT_NE(f, nullptr);
    if (!f)
      return -1;
    const int64_t end = f->tell();
    f->seek(end - 2 - size, kVyDbSeekFromStart);
    const int16_t code = f->readInt16();
    read(f);
    f->seek(end, kVyDbSeekFromStart);
    return code;
  }
  VyDbObjectId addLayer(const char16_t* name) {
    return addRecord(m_layers, new VyDbLayerTableRecord(), name);
  }
  void setPriorSize(const VyDbObjectId& style, double height) {
    VySmartPtr<VyDbObject> o = style.openOrThrow(kVyDbForWrite);
    static_cast<VyDbTextStyleTableRecord*>(o.get())->setPriorSize(height);
  }
  double priorSize(const VyDbObjectId& style) {
    VySmartPtr<VyDbObject> o = style.openOrThrow(kVyDbForRead);
    return static_cast<VyDbTextStyleTableRecord*>(o.get())->priorSize();
  }

  HsRulesLog m_log;
  HsRulesReactor m_reactor{m_log};
  HsRulesEditorReactor m_editor{m_log};
  VyStaticRxObject<VyRxEventImpl> m_events;
};

// One accepted and one refused value of a variable, with the refusal's text and name.
struct HsRulesCase {
  std::string title;
  std::function<void(VyDbDatabase&)> accept;
  std::function<bool(VyDbDatabase&, HsRulesRefusal&)> refuse;
  std::string text;
  std::string name;
};

template <class T> bool hsRulesSameValue(const T& a, const T& b) { return a == b; }
bool hsRulesSameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

template <class Set, class Get, class T>
HsRulesCase hsRulesCase(const std::string& title, Set set, Get get, T good, T bad,
                        const std::string& text, const std::string& name) {
  HsRulesCase c;
  c.title = title;
  c.accept = [=](VyDbDatabase& db) {
    (db.*set)(good);
    EXPECT_TRUE((db.*get)() == good) << title;
  };
  c.refuse = [=](VyDbDatabase& db, HsRulesRefusal& refusal) {
    const auto before = (db.*get)();
    refusal = hsRulesRefusal([&] { (db.*set)(bad); });
    return hsRulesSameValue((db.*get)(), before);
  };
  c.text = text;
  c.name = name;
  return c;
}

constexpr double kHsRulesNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHsRulesInf = std::numeric_limits<double>::infinity();
constexpr double kHsRulesPi = 3.14159265358979323846;

void hsRulesRunCases(VyDbDatabase& db, HsRulesLog& log, const std::vector<HsRulesCase>& cases) {
  for (const HsRulesCase& c : cases) {
    SCOPED_TRACE(c.title);
    c.accept(db);
    log.clear();
    HsRulesRefusal refusal;
    EXPECT_TRUE(c.refuse(db, refusal));
    EXPECT_EQ(refusal.code, eInvalidInput);
    EXPECT_EQ(refusal.text, c.text);
    EXPECT_EQ(refusal.name, c.name);
    EXPECT_TRUE(log.empty());
  }
}

} // namespace

TEST_F(HeaderSetterRulesTest, LaterVariablesAcceptTheirLimitsAndRefuseWhatLiesOutside) {
  using D = VyDbDatabase;
  const std::string realLat = "Requires a real between -90 and 90.";
  const std::vector<HsRulesCase> cases = {
      hsRulesCase("LATITUDE", &D::setLATITUDE, &D::getLATITUDE, 90.0, 90.5, realLat, "LATITUDE"),
      hsRulesCase("LATITUDE NaN", &D::setLATITUDE, &D::getLATITUDE, -90.0, kHsRulesNaN, realLat,
                  "LATITUDE"),
      hsRulesCase("LONGITUDE", &D::setLONGITUDE, &D::getLONGITUDE, -180.0, -180.5,
                  "Requires a real between -180 and 180.", "LONGITUDE"),
      hsRulesCase("TIMEZONE high", &D::setTIMEZONE, &D::getTIMEZONE, int32_t(13000), int32_t(13001),
                  "Requires an integer between -12000 and 13000.", "TIMEZONE"),
      hsRulesCase("TIMEZONE low", &D::setTIMEZONE, &D::getTIMEZONE, int32_t(-12000),
                  int32_t(-12001), "Requires an integer between -12000 and 13000.", "TIMEZONE"),
      hsRulesCase("LIGHTGLYPHDISPLAY 2", &D::setLIGHTGLYPHDISPLAY, &D::getLIGHTGLYPHDISPLAY,
                  int8_t(0), int8_t(2), "Requires 0 or 1 only.", "LIGHTGLYPHDISPLAY"),
      hsRulesCase("LIGHTGLYPHDISPLAY -1", &D::setLIGHTGLYPHDISPLAY, &D::getLIGHTGLYPHDISPLAY,
                  int8_t(1), int8_t(-1), "Requires 0 or 1 only.", "LIGHTGLYPHDISPLAY"),
      hsRulesCase("CSHADOW", &D::setCSHADOW, &D::getCSHADOW, int32_t(3), int32_t(4),
                  "Requires an integer between 0 and 3.", "CSHADOW"),
      hsRulesCase("STEPSPERSEC", &D::setSTEPSPERSEC, &D::getSTEPSPERSEC, 30.0, 30.5,
                  "Requires a real between 1 and 30.", "STEPSPERSEC"),
      hsRulesCase("STEPSIZE", &D::setSTEPSIZE, &D::getSTEPSIZE, 1e-6, 0.0,
                  "Requires a real between 1e-06 and 1e+06.", "STEPSIZE"),
      hsRulesCase("STEPSIZE inf", &D::setSTEPSIZE, &D::getSTEPSIZE, 1e6, kHsRulesInf,
                  "Requires a real between 1e-06 and 1e+06.", "STEPSIZE"),
      hsRulesCase("3DDWFPREC", &D::set3DDWFPREC, &D::get3DDWFPREC, 6.0, 0.5,
                  "Requires a real between 1 and 6.", "3DDWFPREC"),
      hsRulesCase("DXEVAL", &D::setDXEVAL, &D::getDXEVAL, int16_t(511), int16_t(512),
                  "Requires an integer between 0 and 511.", "DXEVAL"),
      hsRulesCase("POINTCLOUDPOINTSIZE", &D::setPOINTCLOUDPOINTSIZE, &D::getPOINTCLOUDPOINTSIZE,
                  int16_t(1), int16_t(0), "Requires an integer between 1 and 10.",
                  "POINTCLOUDPOINTSIZE"),
      hsRulesCase("VSAZEBRADIRECTION", &D::setVSAZEBRADIRECTION, &D::getVSAZEBRADIRECTION,
                  int16_t(90), int16_t(91), "Requires an integer between 0 and 90.",
                  "VSAZEBRADIRECTION"),
      // Compared with limits widened by 1e-10, refused with the bare ones.
      hsRulesCase("VSADRAFTANGLEHIGH", &D::setVSADRAFTANGLEHIGH, &D::getVSADRAFTANGLEHIGH,
                  90.0000000001, 90.001, realLat, "VSADRAFTANGLEHIGH"),
      hsRulesCase("VSADRAFTANGLELOW", &D::setVSADRAFTANGLELOW, &D::getVSADRAFTANGLELOW,
                  -90.0000000001, -90.001, realLat, "VSADRAFTANGLELOW"),
      hsRulesCase("GEOMARKPOSITIONSIZE", &D::setGEOMARKPOSITIONSIZE, &D::getGEOMARKPOSITIONSIZE,
                  0.0, -0.5, "Cannot set GEOMARKPOSITIONSIZE to that value.",
                  "GEOMARKPOSITIONSIZE"),
      hsRulesCase("GEOMARKPOSITIONSIZE NaN", &D::setGEOMARKPOSITIONSIZE, &D::getGEOMARKPOSITIONSIZE,
                  2.0, kHsRulesNaN, "Cannot set GEOMARKPOSITIONSIZE to that value.",
                  "GEOMARKPOSITIONSIZE"),
      hsRulesCase("CENTERLTSCALE", &D::setCENTERLTSCALE, &D::getCENTERLTSCALE, 0.5, 0.0,
                  "Cannot set CENTERLTSCALE to that value.", "CENTERLTSCALE"),
      hsRulesCase("MLEADERSCALE", &D::setMLEADERSCALE, &D::getMLEADERSCALE, 0.0, -1.0,
                  "Cannot set MLEADERSCALE to that value.", "MLEADERSCALE"),
      hsRulesCase("CETRANSPARENCY", &D::setCETRANSPARENCY, &D::getCETRANSPARENCY,
                  VyCmTransparency(uint32_t(0x02000080)), VyCmTransparency(uint32_t(0x03000000)),
                  "Cannot set CETRANSPARENCY to that value.", "CETRANSPARENCY"),
  };
  hsRulesRunCases(*m_db, m_log, cases);

  // Every 16-bit value of VSAZEBRASIZE, the method-3 word for HPTRANSPARENCY, and any real for
  // the unchecked ones.
  for (int16_t v : {int16_t(-32768), int16_t(32767), int16_t(0)}) {
    m_db->setVSAZEBRASIZE(v);
    EXPECT_EQ(m_db->getVSAZEBRASIZE(), v);
  }
  m_db->setHPTRANSPARENCY(VyCmTransparency(uint32_t(0x03000000)));
  EXPECT_EQ(m_db->getHPTRANSPARENCY().serializeOut(), 0x03000000u);
  m_db->setNORTHDIRECTION(-1e300);
  EXPECT_EQ(m_db->getNORTHDIRECTION(), -1e300);
}

TEST_F(HeaderSetterRulesTest, DimensionVariablesAcceptTheirLimitsAndNameThemselvesInLowerCase) {
  using D = VyDbDatabase;
  const std::string adec = "Requires an integer between 0 and 8.";
  const std::string altf = "Requires a real between 2.22507e-308 and 1.79769e+308.";
  const std::string asz = "Requires a real between 0 and 1.79769e+308.";
  const std::string jog = "Requires a real between 0.0872665 and 1.5708.";
  const double jogLow = kHsRulesPi / 36.0 - 1e-10;
  const double jogHigh = kHsRulesPi / 2.0 + 1e-10;
  std::vector<HsRulesCase> cases = {
      hsRulesCase("DIMADEC 9", &D::setDIMADEC, &D::getDIMADEC, int16_t(8), int16_t(9), adec,
                  "dimadec"),
      hsRulesCase("DIMADEC -1", &D::setDIMADEC, &D::getDIMADEC, int16_t(0), int16_t(-1), adec,
                  "dimadec"),
      // The unsigned ones read their bits unsigned: -1 is far above the upper limit.
      hsRulesCase("DIMALTD", &D::setDIMALTD, &D::getDIMALTD, int16_t(8), int16_t(-1), adec,
                  "dimaltd"),
      hsRulesCase("DIMJUST", &D::setDIMJUST, &D::getDIMJUST, int16_t(4), int16_t(5),
                  "Requires an integer between 0 and 4.", "dimjust"),
      hsRulesCase("DIMTZIN", &D::setDIMTZIN, &D::getDIMTZIN, int8_t(15), int8_t(16),
                  "Requires an integer between 0 and 15.", "dimtzin"),
      hsRulesCase("DIMALTU", &D::setDIMALTU, &D::getDIMALTU, int16_t(1), int16_t(0),
                  "Requires an integer between 1 and 8.", "dimaltu"),
      hsRulesCase("DIMALTF 0", &D::setDIMALTF, &D::getDIMALTF, DBL_MIN, 0.0, altf, "dimaltf"),
      hsRulesCase("DIMALTF inf", &D::setDIMALTF, &D::getDIMALTF, DBL_MAX, kHsRulesInf, altf,
                  "dimaltf"),
      hsRulesCase("DIMASZ inf", &D::setDIMASZ, &D::getDIMASZ, 0.0, kHsRulesInf, asz, "dimasz"),
      hsRulesCase("DIMDLE", &D::setDIMDLE, &D::getDIMDLE, DBL_MAX, -0.5, asz, "dimdle"),
      hsRulesCase("DIMALTRND NaN", &D::setDIMALTRND, &D::getDIMALTRND, 0.0, kHsRulesNaN,
                  "Requires a real between 0 and 1.79769e+308.", "dimaltrnd"),
      hsRulesCase("DIMJOGANG low", &D::setDIMJOGANG, &D::getDIMJOGANG, jogLow, 0.05, jog,
                  "dimjogang"),
      hsRulesCase("DIMJOGANG high", &D::setDIMJOGANG, &D::getDIMJOGANG, jogHigh, 1.6, jog,
                  "dimjogang"),
      hsRulesCase("DIMTXT", &D::setDIMTXT, &D::getDIMTXT, 0.1, 0.0,
                  "Cannot set dimtxt to that value.", "dimtxt"),
      hsRulesCase("DIMTFAC", &D::setDIMTFAC, &D::getDIMTFAC, 0.5, 0.0,
                  "Cannot set dimtfac to that value.", "dimtfac"),
      hsRulesCase("DIMLWD 14", &D::setDIMLWD, &D::getDIMLWD, VyDb::LineWeight(13),
                  VyDb::LineWeight(14), "Cannot set dimlwd to that value.", "dimlwd"),
      hsRulesCase("DIMLWD 212", &D::setDIMLWD, &D::getDIMLWD, VyDb::LineWeight(211),
                  VyDb::LineWeight(212), "Cannot set dimlwd to that value.", "dimlwd"),
      hsRulesCase("DIMLWE -4", &D::setDIMLWE, &D::getDIMLWE, VyDb::LineWeight(-3),
                  VyDb::LineWeight(-4), "Cannot set dimlwe to that value.", "dimlwe"),
      // Not finite: refused everywhere a sign or a range is kept.
      hsRulesCase("DIMDLI inf", &D::setDIMDLI, &D::getDIMDLI, 0.0, kHsRulesInf,
                  "Cannot set dimdli to that value.", "dimdli"),
  };
  // The six that accept 0 and refuse a negative value.
  const std::vector<std::pair<const char*, std::pair<void (D::*)(double), double (D::*)() const>>>
      notNegative = {{"dimscale", {&D::setDIMSCALE, &D::getDIMSCALE}},
                     {"dimdli", {&D::setDIMDLI, &D::getDIMDLI}},
                     {"dimexe", {&D::setDIMEXE, &D::getDIMEXE}},
                     {"dimexo", {&D::setDIMEXO, &D::getDIMEXO}},
                     {"dimrnd", {&D::setDIMRND, &D::getDIMRND}},
                     {"dimtsz", {&D::setDIMTSZ, &D::getDIMTSZ}}};
  for (const auto& [name, access] : notNegative)
    cases.push_back(hsRulesCase(name, access.first, access.second, 0.0, -0.5,
                                std::string("Cannot set ") + name + " to that value.", name));
  hsRulesRunCases(*m_db, m_log, cases);
}

TEST_F(HeaderSetterRulesTest, DimensionVariablesCheckEvenWhileUndoRestores) {
  setUndoing(true);
  // An ordinary variable takes what the restore puts back ...
  m_db->setTIMEZONE(20000);
  m_db->setLATITUDE(100.0);
  EXPECT_EQ(m_db->getTIMEZONE(), 20000);
  EXPECT_EQ(m_db->getLATITUDE(), 100.0);
  // ... a dimension variable does not.
  EXPECT_EQ(hsRulesRefusal([&] { m_db->setDIMADEC(9); }).text,
            "Requires an integer between 0 and 8.");
  EXPECT_EQ(hsRulesRefusal([&] { m_db->setDIMTXT(-1.0); }).name, "dimtxt");
  setUndoing(false);
}

TEST_F(HeaderSetterRulesTest, DimensionVariablesCheckWriteAccessAndRecordBeforeAnnouncing) {
  // Not writable: an ordinary variable announces first and then fails; a dimension variable
  // fails before anyone hears of it.
  setWritable(false);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->setLATITUDE(20.0); }), eNotOpenedForWrite);
  EXPECT_EQ(m_log, (HsRulesLog{"will:LATITUDE", "var-will:LATITUDE", "ed-will:LATITUDE"}));
  m_log.clear();
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->setDIMASZ(0.25); }), eNotOpenedForWrite);
  EXPECT_TRUE(m_log.empty());
  EXPECT_EQ(m_db->getDIMASZ(), 0.18);
  setWritable(true);

  // With undo recorded: the dimension variable's record exists when the first notification
  // arrives, the ordinary variable's only after its will-change notifications.
  recordUndo();
  bool recordedAtWill = true;
  double seenAtWill = 0.0, seenAtChanged = 0.0;
  m_reactor.actOn("will:LATITUDE", [&] { recordedAtWill = m_db->hasUndoSteps(); });
  m_log.clear();
  m_db->setLATITUDE(20.0);
  EXPECT_FALSE(recordedAtWill);
  EXPECT_EQ(m_log, hsRulesChangeLog("LATITUDE"));
  double old = 0.0;
  EXPECT_EQ(undoTail(8, [&](VyDbUndoFiler* f) { old = f->readDouble(); }), 173);
  EXPECT_EQ(old, 37.795);

  VySmartPtr<VyDbDatabase> fresh = newDatabase();
  m_db->removeReactor(&m_reactor);
  m_db = fresh;
  m_db->addReactor(&m_reactor);
  recordUndo();
  recordedAtWill = false;
  m_reactor.actOn("will:DIMASZ", [&] {
    recordedAtWill = m_db->hasUndoSteps();
    seenAtWill = m_db->getDIMASZ();
  });
  m_log.clear();
  m_db->setDIMASZ(0.25);
  EXPECT_TRUE(recordedAtWill);
  EXPECT_EQ(seenAtWill, 0.18);
  EXPECT_EQ(m_log, hsRulesChangeLog("DIMASZ"));
  EXPECT_EQ(undoTail(8, [&](VyDbUndoFiler* f) { old = f->readDouble(); }), 351);
  EXPECT_EQ(old, 0.18);
  m_reactor.actOn("changed:DIMASZ", [&] { seenAtChanged = m_db->getDIMASZ(); });
  m_db->setDIMASZ(0.5);
  EXPECT_EQ(seenAtChanged, 0.5);
  // The same value again: nothing recorded, nothing sent.
  m_log.clear();
  m_db->setDIMASZ(0.5);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(HeaderSetterRulesTest, UndoCodesFollowTheVariableOrder) {
  recordUndo();
  struct Row {
    const char* name;
    std::function<void()> change;
    int64_t size;
    int16_t code;
  };
  const Row rows[] = {
      {"CENTERMARKEXE", [&] { m_db->setCENTERMARKEXE(false); }, 1, 244},
      {"CETRANSPARENCY", [&] { m_db->setCETRANSPARENCY(VyCmTransparency(uint32_t(0x02000010))); },
       4, 213},
      {"SECTIONTHICKNESSINC", [&] { m_db->setSECTIONTHICKNESSINC(2.0); }, 8, 235},
      {"DIMADEC", [&] { m_db->setDIMADEC(3); }, 2, 341},
      {"DIMALTMZF", [&] { m_db->setDIMALTMZF(7.0); }, 8, 417},
      {"DIMFXLON", [&] { m_db->setDIMFXLON(true); }, 1, 406},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change();
    EXPECT_EQ(undoTail(row.size, [](VyDbUndoFiler*) {}), row.code);
  }
  // Values that a byte would not bring back: TIMEZONE and the lineweights take 16 bits.
  int16_t old = 0;
  m_db->setTIMEZONE(0);
  EXPECT_EQ(undoTail(2, [&](VyDbUndoFiler* f) { old = f->readInt16(); }), 176);
  EXPECT_EQ(old, -8000);
  m_db->setDIMLWD(VyDb::LineWeight(211));
  m_db->setDIMLWD(VyDb::LineWeight(50));
  EXPECT_EQ(undoTail(2, [&](VyDbUndoFiler* f) { old = f->readInt16(); }), 375);
  EXPECT_EQ(old, 211);
}

TEST_F(HeaderSetterRulesTest, DimensionIdsMustBeRecordsOfTheirTable) {
  const VyDbObjectId block = addBlock(u"_Dot");
  const VyDbObjectId style = addStyle(u"Notes");
  const VyDbObjectId linetype = addLinetype(u"Dashed");
  const VyDbObjectId layer = addLayer(u"0");
  m_db->setDIMBLK(block);
  m_db->setDIMLDRBLK(block);
  m_db->setDIMTXSTY(style);
  m_db->setDIMLTYPE(linetype);
  m_db->setDIMLTEX2(linetype);
  EXPECT_EQ(m_db->getDIMBLK(), block);
  EXPECT_EQ(m_db->getDIMTXSTY(), style);
  EXPECT_EQ(m_db->getDIMLTEX2(), linetype);
  m_db->setDIMBLK(VyDbObjectId());
  m_db->setDIMTXSTY(VyDbObjectId());
  m_db->setDIMLTYPE(VyDbObjectId());
  EXPECT_TRUE(m_db->getDIMBLK().isNull());

  struct Row {
    const char* name;
    std::function<void()> set;
  };
  const Row rows[] = {
      {"dimblk", [&] { m_db->setDIMBLK(layer); }},
      {"dimblk1", [&] { m_db->setDIMBLK1(style); }},
      {"dimtxsty", [&] { m_db->setDIMTXSTY(block); }},
      {"dimltex1", [&] { m_db->setDIMLTEX1(layer); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m_log.clear();
    const HsRulesRefusal r = hsRulesRefusal(row.set);
    EXPECT_EQ(r.code, eInvalidInput);
    EXPECT_EQ(r.name, row.name);
    EXPECT_EQ(r.text, std::string("Cannot set ") + row.name + " to that value.");
    EXPECT_TRUE(m_log.empty());
  }
}

TEST_F(HeaderSetterRulesTest, ChoosingATextStyleTakesItsLastUsedHeightQuietly) {
  const VyDbObjectId standard = addStyle(u"Standard");
  const VyDbObjectId notes = addStyle(u"Notes");
  setPriorSize(notes, 3.5);
  m_db->setTEXTSTYLE(standard);
  m_log.clear();
  m_db->setTEXTSTYLE(notes);
  EXPECT_EQ(m_db->getTEXTSTYLE(), notes);
  EXPECT_EQ(m_db->getTEXTSIZE(), 3.5);
  EXPECT_EQ(m_log, hsRulesChangeLog("TEXTSTYLE"));

  // The current style again: nothing, and TEXTSIZE keeps a value set since.
  m_db->setTEXTSIZE(1.25);
  m_log.clear();
  m_db->setTEXTSTYLE(notes);
  EXPECT_TRUE(m_log.empty());
  EXPECT_EQ(m_db->getTEXTSIZE(), 1.25);

  // Only records of the text style table.
  const VyDbObjectId layer = addLayer(u"0");
  for (const VyDbObjectId& id : {VyDbObjectId(), layer, strayStyle(u"Loose")}) {
    const HsRulesRefusal r = hsRulesRefusal([&] { m_db->setTEXTSTYLE(id); });
    EXPECT_EQ(r.text, "Cannot set TEXTSTYLE to that value.");
    EXPECT_EQ(m_db->getTEXTSTYLE(), notes);
  }
  EXPECT_TRUE(m_log.empty());
}

TEST_F(HeaderSetterRulesTest, TextSizeIsTheCurrentStylesLastUsedHeight) {
  const VyDbObjectId notes = addStyle(u"Notes");
  m_db->setTEXTSTYLE(notes);
  m_log.clear();
  m_db->setTEXTSIZE(2.5);
  EXPECT_EQ(m_db->getTEXTSIZE(), 2.5);
  EXPECT_EQ(priorSize(notes), 2.5);
  EXPECT_EQ(m_log, hsRulesChangeLog("TEXTSIZE"));

  // Within 1e-10 of the stored height is no change.
  m_log.clear();
  m_db->setTEXTSIZE(2.5 + 5e-11);
  EXPECT_TRUE(m_log.empty());
  EXPECT_EQ(m_db->getTEXTSIZE(), 2.5);
  m_db->setTEXTSIZE(2.5 + 2e-10);
  EXPECT_EQ(m_log, hsRulesChangeLog("TEXTSIZE"));
  EXPECT_EQ(priorSize(notes), 2.5 + 2e-10);

  for (double bad : {0.0, -1.0, kHsRulesNaN, kHsRulesInf}) {
    SCOPED_TRACE(bad);
    m_log.clear();
    const HsRulesRefusal r = hsRulesRefusal([&] { m_db->setTEXTSIZE(bad); });
    EXPECT_EQ(r.text, "Cannot set TEXTSIZE to that value.");
    EXPECT_EQ(m_db->getTEXTSIZE(), 2.5 + 2e-10);
    EXPECT_TRUE(m_log.empty());
  }
}

TEST_F(HeaderSetterRulesTest, UndoRestoreOfTextSizeIsRefusedBeforeItChangesAnything) {
  // Without a current style the restore puts back any height.
  setUndoing(true);
  m_db->setTEXTSIZE(-1.0);
  EXPECT_EQ(m_db->getTEXTSIZE(), -1.0);
  setUndoing(false);

  // With one, the style would refuse the height after the store: refused before it instead.
  const VyDbObjectId notes = addStyle(u"Notes");
  m_db->setTEXTSTYLE(notes);
  m_db->setTEXTSIZE(4.0);
  m_log.clear();
  setUndoing(true);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->setTEXTSIZE(0.0); }), eInvalidInput);
  setUndoing(false);
  EXPECT_EQ(m_db->getTEXTSIZE(), 4.0);
  EXPECT_EQ(priorSize(notes), 4.0);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(HeaderSetterRulesTest, TextStyleAndSizeRecordTheirOldValues) {
  const VyDbObjectId notes = addStyle(u"Notes");
  recordUndo();
  m_db->setTEXTSIZE(0.75);
  double oldSize = 0.0;
  EXPECT_EQ(undoTail(8, [&](VyDbUndoFiler* f) { oldSize = f->readDouble(); }), 10);
  EXPECT_EQ(oldSize, 0.2);
  m_db->setTEXTSTYLE(notes);
  EXPECT_EQ(undoTail(8, [](VyDbUndoFiler*) {}), 9);
}

namespace {

// Adds the multileader-style dictionary's entry (any object will do for the check).
VyDbObjectId hsRulesAddMLeaderStyle(VyDbDatabase* db, const char16_t* key) {
  VySmartPtr<VyDbObject> o = db->mleaderStyleDictionaryId(true).openOrThrow(kVyDbForWrite);
  VySmartPtr<VyDbDictionary> entry(new VyDbDictionary(), kVyRxObjAttach);
  return VyDbDictionary::cast(o.get())->setAt(VyString(key), entry.get());
}

} // namespace

TEST_F(HeaderSetterRulesTest, MultileaderStyleIsAnnouncedEvenWhenItIsAlreadyCurrent) {
  const VyDbObjectId style = hsRulesAddMLeaderStyle(m_db.get(), u"Plain");
  const VyDbObjectId layer = addLayer(u"0");
  for (const VyDbObjectId& id : {VyDbObjectId(), layer}) {
    m_log.clear();
    const HsRulesRefusal r = hsRulesRefusal([&] { m_db->setCMLEADERSTYLE(id); });
    EXPECT_EQ(r.text, "Cannot set CMLEADERSTYLE to that value.");
    EXPECT_TRUE(m_log.empty());
  }
  recordUndo();
  m_db->setCMLEADERSTYLE(style);
  m_log.clear();
  m_db->setCMLEADERSTYLE(style);
  EXPECT_EQ(m_log, hsRulesChangeLog("CMLEADERSTYLE"));
  EXPECT_EQ(undoTail(8, [](VyDbUndoFiler*) {}), 138);
  // An entry that is no multileader style leaves MLEADERSCALE alone.
  EXPECT_EQ(m_db->getMLEADERSCALE(), 1.0);
}

namespace {

// The annotative protocol of the test's multileader styles.
class HsRulesAnnotativePE : public VyDbAnnotativeObjectPE {
public:
  bool annotative(const VyDbObject*) const override { return s_annotative; }
  VyResult setAnnotative(VyDbObject*, bool) const override { return eOk; }
  bool forceAnnoAllVisible(const VyDbObject*) const override { return false; }
  static inline bool s_annotative = false;
};

// An object of the class registered under "AcDbMLeaderStyle", which answers the annotative
// protocol (the multileader style class itself is not part of this library).
class HsRulesMLeaderStyle : public DbObjTestObject {
public:
  static inline VyRxClass* s_class = nullptr;
  static inline VyStaticRxObject<HsRulesAnnotativePE>* s_pe = nullptr;
  // Once the record is gone the object is a plain test object again.
  VyRxClass* runtimeClass() const override {
    return s_class ? s_class : DbObjTestObject::runtimeClass();
  }
  VyRxObject* queryProtocol(const VyRxClass* protocol) const override {
    if (protocol && protocol == s_class) {
      const_cast<HsRulesMLeaderStyle*>(this)->addReference();
      return const_cast<HsRulesMLeaderStyle*>(this);
    }
    if (protocol && protocol == VyDbAnnotativeObjectPE::desc())
      return s_pe;
    return DbObjTestObject::queryProtocol(protocol);
  }
};

} // namespace

// A multileader style brings its MLEADERSCALE along once it is stored: 0.0 for an annotative
// style; a style whose own scale cannot be read here leaves MLEADERSCALE as it is.
TEST_F(HeaderSetterRulesTest, MultileaderStyleSetsTheScaleItCanTell) {
  const bool ownProtocol = !VyDbAnnotativeObjectPE::desc();
  if (ownProtocol)
    VyDbAnnotativeObjectPE::rxInit();
  VyStaticRxObject<HsRulesAnnotativePE> pe;
  HsRulesMLeaderStyle::s_pe = &pe;
  HsRulesMLeaderStyle::s_class =
      vyrxCreateClass(VyString(u"AcDbMLeaderStyle"), VyDbObject::desc(), nullptr, 0, 0, 0,
                      VyString(), VyString(), nullptr, 0, nullptr, nullptr);
  VyDbObjectId styles[2];
  {
    VySmartPtr<VyDbObject> o = m_db->mleaderStyleDictionaryId(true).openOrThrow(kVyDbForWrite);
    for (int i = 0; i < 2; ++i) {
      VySmartPtr<HsRulesMLeaderStyle> style(new HsRulesMLeaderStyle(), kVyRxObjAttach);
      styles[i] =
          VyDbDictionary::cast(o.get())->setAt(VyString(i ? u"Notes" : u"Plain"), style.get());
    }
  }
  m_db->setMLEADERSCALE(2.0);
  HsRulesAnnotativePE::s_annotative = false;
  m_db->setCMLEADERSTYLE(styles[0]);
  EXPECT_EQ(m_db->getCMLEADERSTYLE(), styles[0]);
  EXPECT_EQ(m_db->getMLEADERSCALE(), 2.0);

  HsRulesAnnotativePE::s_annotative = true;
  m_log.clear();
  m_db->setCMLEADERSTYLE(styles[1]);
  EXPECT_EQ(m_db->getCMLEADERSTYLE(), styles[1]);
  EXPECT_EQ(m_db->getMLEADERSCALE(), 0.0);
  // The style is announced before the scale it brings.
  HsRulesLog expected = hsRulesChangeLog("CMLEADERSTYLE");
  const HsRulesLog scale = hsRulesChangeLog("MLEADERSCALE");
  expected.insert(expected.end(), scale.begin(), scale.end());
  EXPECT_EQ(m_log, expected);

  m_db->setCMLEADERSTYLE(styles[0]);
  HsRulesAnnotativePE::s_annotative = false;
  vyrxDeleteClass(HsRulesMLeaderStyle::s_class);
  HsRulesMLeaderStyle::s_class = nullptr;
  HsRulesMLeaderStyle::s_pe = nullptr;
  if (ownProtocol)
    VyDbAnnotativeObjectPE::rxUninit();
}

namespace {

class HeaderSetterScaleTest : public HeaderSetterRulesTest {
protected:
  void SetUp() override {
    HeaderSetterRulesTest::SetUp();
    dbScaleTestInitScaleClasses();
    vyDbRegisterAnnotationScaleReactorMgr();
    vyDbAnnotationScaleReactorMgr()->addReactor(&m_scales);
  }
  void TearDown() override {
    vyDbAnnotationScaleReactorMgr()->removeReactor(&m_scales);
    vyDbUnregisterAnnotationScaleReactorMgr();
    m_db->removeReactor(&m_reactor);
    m_db = nullptr;
    dbScaleTestUninitScaleClasses();
    HeaderSetterRulesTest::TearDown();
  }
  static VySmartPtr<VyDbAnnotationScale> scale(const char16_t* name) {
    VySmartPtr<VyDbAnnotationScale> s = VyDbAnnotationScale::createObject();
    s->setName(VyString(name));
    return s;
  }
  VyDbAnnotationScale* current() const {
    return VyDbAnnotationScale::cast(impl()->m_currentAnnoScale.get());
  }
  HsRulesScaleReactor m_scales;
};

} // namespace

TEST_F(HeaderSetterScaleTest, AScaleOfTheSameNameIsTakenQuietly) {
  // The drawing's scale list is made on first use; its first scale becomes the current one.
  VySmartPtr<VyDbAnnotationScale> first = scale(u"1:1");
  recordUndo();
  m_log.clear();
  m_scales.calls.clear();
  m_db->setCANNOSCALE(first.get());
  EXPECT_EQ(current(), first.get());

  VySmartPtr<VyDbAnnotationScale> twin = scale(u"1:1");
  m_log.clear();
  m_scales.calls.clear();
  m_db->setCANNOSCALE(twin.get());
  EXPECT_EQ(current(), twin.get());
  EXPECT_TRUE(m_log.empty());
  EXPECT_TRUE(m_scales.calls.empty());

  // Cleared: a full change, recorded with the old name, and the reactors hear a null scale.
  m_db->setCANNOSCALE(nullptr);
  EXPECT_EQ(current(), nullptr);
  EXPECT_EQ(m_log, hsRulesChangeLog("CANNOSCALE"));
  ASSERT_EQ(m_scales.calls.size(), 1u);
  EXPECT_EQ(m_scales.calls[0].scale, nullptr);
  EXPECT_EQ(m_scales.calls[0].viewport, nullptr);
  EXPECT_FALSE(m_scales.calls[0].flag);
  VyString oldName;
  EXPECT_EQ(undoTail(2 + 2 * 3, [&](VyDbUndoFiler* f) { oldName = f->readString(); }), 139);
  EXPECT_EQ(oldName, VyString(u"1:1"));

  // From no scale at all: the reactors hear the flag.
  m_scales.calls.clear();
  VySmartPtr<VyDbAnnotationScale> other = scale(u"1:2");
  m_db->setCANNOSCALE(other.get());
  ASSERT_EQ(m_scales.calls.size(), 1u);
  EXPECT_TRUE(m_scales.calls[0].flag);
  EXPECT_EQ(m_scales.calls[0].scale, other.get());
}
