// The typed setters of the header variables: what each check accepts and refuses (with the text
// of the refusal), that a refused or unchanged value changes and announces nothing, the order of
// the notifications to database and editor reactors, the write check, the undo-restore path that
// skips the checks, and the id checks against the database's tables.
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
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyString.h"
#include "tests/kit/database/DbObjectTestSupport.h"

namespace {

using DbHsLog = std::vector<std::string>;

// Hears every header-variable notification: "will:NAME" and "changed:NAME" by name,
// "var-will:NAME" and "var-changed:NAME" from the variable's own operations. An action can run
// inside the first notification that matches.
class DbHsReactor : public VyStaticRxObject<VyDbDatabaseReactor> {
public:
  explicit DbHsReactor(DbHsLog& log) : m_log(log) {}

  void actOn(const std::string& event, std::function<void()> action) {
    m_actEvent = event;
    m_action = std::move(action);
  }

  void headerVariableWillChange(const VyDbDatabase*, const VyString& name) override {
    hear("will:" + name.toUtf8());
  }
  void headerVariableChanged(const VyDbDatabase*, const VyString& name) override {
    hear("changed:" + name.toUtf8());
  }
#define DB_HS_REACTOR_WILL(NAME, TYPE, ACCESS, VALUE)                                              \
  VY_DB_HV_IF_SETTABLE_##ACCESS(void headerVar_##NAME##_WillChange(const VyDbDatabase*) override { \
    hear("var-will:" #NAME);                                                                       \
  })
#define DB_HS_REACTOR_CHANGED(NAME, TYPE, ACCESS, VALUE)                                           \
  void headerVar_##NAME##_Changed(const VyDbDatabase*) override { hear("var-changed:" #NAME); }
  VY_DB_HEADER_VARS(DB_HS_REACTOR_WILL)
  VY_DB_HEADER_VARS(DB_HS_REACTOR_CHANGED)
#undef DB_HS_REACTOR_WILL
#undef DB_HS_REACTOR_CHANGED

private:
  void hear(const std::string& event) {
    m_log.push_back(event);
    if (m_action && event == m_actEvent) {
      std::function<void()> action = std::move(m_action);
      m_action = nullptr;
      action();
    }
  }

  DbHsLog& m_log;
  std::string m_actEvent;
  std::function<void()> m_action;
};

class DbHsEditorReactor : public VyStaticRxObject<VyEditorReactor> {
public:
  explicit DbHsEditorReactor(DbHsLog& log) : m_log(log) {}
  void sysVarWillChange(VyDbDatabase*, const VyString& name) override {
    m_log.push_back("ed-will:" + name.toUtf8());
  }
  void sysVarChanged(VyDbDatabase*, const VyString& name) override {
    m_log.push_back("ed-changed:" + name.toUtf8());
  }

private:
  DbHsLog& m_log;
};

// The six notifications of one change, in protocol order.
DbHsLog dbHsChangeLog(const std::string& name) {
  return {"will:" + name,    "var-will:" + name,    "ed-will:" + name,
          "changed:" + name, "var-changed:" + name, "ed-changed:" + name};
}

struct DbHsRefusal {
  int32_t code = -1;
  std::string text;
  std::string name;
};

template <class F> DbHsRefusal dbHsRefusal(F f) {
  DbHsRefusal r;
  try {
    f();
  } catch (const VyError_InvalidSysvarValue& e) {
    r.code = e.code();
    r.text = e.description().toUtf8();
    r.name = e.name().toUtf8();
  }
  return r;
}

class DbHeaderSetterTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDatabaseReactor::rxInit();
    VyResBuf::rxInit();
    VyRxEventReactor::rxInit();
    VyEditorReactor::rxInit();
    VyRxEvent::rxInit();
    VyEditor::rxInit();
    VyRxEventImpl::rxInit();
    vyrxSystemRegistry()->putByKey(VyString(u"VyRxEvent"), &m_events);
    m_events.addReactor(&m_editor);
    m_db = newDatabase();
    m_db->addReactor(&m_reactor);
  }
  void TearDown() override {
    if (m_db)
      m_db->removeReactor(&m_reactor);
    m_db = nullptr;
    m_events.removeReactor(&m_editor);
    vyrxSystemRegistry()->removeByKey(VyString(u"VyRxEvent"));
    VyRxEventImpl::rxUninit();
    VyEditor::rxUninit();
    VyRxEvent::rxUninit();
    VyEditorReactor::rxUninit();
    VyRxEventReactor::rxUninit();
    VyResBuf::rxUninit();
    VyDbDatabaseReactor::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  VyDbDatabaseImpl* impl() const { return m_db->dbImpl(); }
  // The state a partial undo restore runs in: every check is skipped.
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

  DbHsLog m_log;
  DbHsReactor m_reactor{m_log};
  DbHsEditorReactor m_editor{m_log};
  VyStaticRxObject<VyRxEventImpl> m_events;
  VySmartPtr<VyDbDatabase> m_db;
};

// One row of the check table: a value the check accepts and one it refuses, with the text of the
// refusal.
struct DbHsCheckCase {
  std::string title;
  std::function<void(VyDbDatabase&)> accept;
  // Offers the refused value; true when the stored value stayed as it was.
  std::function<bool(VyDbDatabase&, DbHsRefusal&)> refuse;
  std::string text;
};

template <class Set, class Get, class T>
DbHsCheckCase dbHsCase(const std::string& title, Set set, Get get, T good, T bad,
                       const std::string& text) {
  DbHsCheckCase c;
  c.title = title;
  c.accept = [=](VyDbDatabase& db) {
    (db.*set)(good);
    EXPECT_TRUE((db.*get)() == good) << title;
  };
  c.refuse = [=](VyDbDatabase& db, DbHsRefusal& refusal) {
    const auto before = (db.*get)();
    refusal = dbHsRefusal([&] { (db.*set)(bad); });
    return (db.*get)() == before;
  };
  c.text = text;
  return c;
}

constexpr double kDbHsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDbHsInf = std::numeric_limits<double>::infinity();

} // namespace

TEST_F(DbHeaderSetterTest, ChecksAcceptTheirBoundsAndRefuseWhatLiesOutside) {
  using D = VyDbDatabase;
  const std::string twoOnly01 = "Requires 0 or 1 only.";
  const std::vector<DbHsCheckCase> cases = {
      dbHsCase("LUNITS low", &D::setLUNITS, &D::getLUNITS, int16_t(1), int16_t(0),
               "Requires an integer between 1 and 5."),
      dbHsCase("LUNITS high", &D::setLUNITS, &D::getLUNITS, int16_t(5), int16_t(6),
               "Requires an integer between 1 and 5."),
      dbHsCase("SPLINETYPE", &D::setSPLINETYPE, &D::getSPLINETYPE, int16_t(5), int16_t(4),
               "Requires 5 or 6 only."),
      dbHsCase("UNITMODE", &D::setUNITMODE, &D::getUNITMODE, int16_t(1), int16_t(2), twoOnly01),
      dbHsCase("SURFU high", &D::setSURFU, &D::getSURFU, int16_t(200), int16_t(201),
               "Requires an integer between 0 and 200."),
      dbHsCase("SURFV low", &D::setSURFV, &D::getSURFV, int16_t(0), int16_t(-1),
               "Requires an integer between 0 and 200."),
      dbHsCase("MAXACTVP", &D::setMAXACTVP, &D::getMAXACTVP, int16_t(2), int16_t(65),
               "Requires an integer between 2 and 64."),
      dbHsCase("PDMODE 5", &D::setPDMODE, &D::getPDMODE, int16_t(100), int16_t(5),
               "Cannot set PDMODE to that value."),
      dbHsCase("PDMODE 31", &D::setPDMODE, &D::getPDMODE, int16_t(36), int16_t(31),
               "Cannot set PDMODE to that value."),
      dbHsCase("PDMODE 128", &D::setPDMODE, &D::getPDMODE, int16_t(64), int16_t(128),
               "Cannot set PDMODE to that value."),
      dbHsCase("PDMODE -1", &D::setPDMODE, &D::getPDMODE, int16_t(4), int16_t(-1),
               "Cannot set PDMODE to that value."),
      dbHsCase("SPLINESEGS", &D::setSPLINESEGS, &D::getSPLINESEGS, int16_t(-8), int16_t(0),
               "Cannot set SPLINESEGS to that value."),
      // The unsigned variables read their 16 bits unsigned: -1 is 65535.
      dbHsCase("TSTACKALIGN", &D::setTSTACKALIGN, &D::getTSTACKALIGN, int16_t(2), int16_t(-1),
               "Requires an integer between 0 and 2."),
      dbHsCase("TSTACKSIZE", &D::setTSTACKSIZE, &D::getTSTACKSIZE, int16_t(125), int16_t(126),
               "Requires an integer between 25 and 125."),
      dbHsCase("ISOLINES", &D::setISOLINES, &D::getISOLINES, int16_t(2047), int16_t(2048),
               "Requires an integer between 0 and 2047."),
      dbHsCase("LAYERNOTIFY", &D::setLAYERNOTIFY, &D::getLAYERNOTIFY, int16_t(-63), int16_t(-64),
               "Requires an integer between -63 and 63."),
      dbHsCase("INTERSECTIONCOLOR", &D::setINTERSECTIONCOLOR, &D::getINTERSECTIONCOLOR,
               int16_t(256), int16_t(258), "Requires an integer between 0 and 257."),
      dbHsCase("PROXYGRAPHICS", &D::setPROXYGRAPHICS, &D::getPROXYGRAPHICS, int16_t(0),
               int16_t(2), twoOnly01),
      dbHsCase("ANNOTATIVEDWG", &D::setANNOTATIVEDWG, &D::getANNOTATIVEDWG, int8_t(1), int8_t(2),
               twoOnly01),
      dbHsCase("DRAWORDERCTL", &D::setDRAWORDERCTL, &D::getDRAWORDERCTL, int8_t(0), int8_t(4),
               "Requires an integer between 0 and 3."),
      dbHsCase("CELWEIGHT 1", &D::setCELWEIGHT, &D::getCELWEIGHT, VyDb::kLnWt211, VyDb::LineWeight(1),
               "Cannot set CELWEIGHT to that value."),
      dbHsCase("CELWEIGHT -4", &D::setCELWEIGHT, &D::getCELWEIGHT, VyDb::kLnWtByLwDefault,
               VyDb::LineWeight(-4), "Cannot set CELWEIGHT to that value."),
      dbHsCase("CELWEIGHT 212", &D::setCELWEIGHT, &D::getCELWEIGHT, VyDb::kLnWt000,
               VyDb::LineWeight(212), "Cannot set CELWEIGHT to that value."),
      dbHsCase("INSUNITS", &D::setINSUNITS, &D::getINSUNITS, VyDb::UnitsValue(24),
               VyDb::UnitsValue(25), "Requires an integer between 0 and 24."),
      dbHsCase("LOFTNORMALS", &D::setLOFTNORMALS, &D::getLOFTNORMALS, VyDb::LoftNormalsType(6),
               VyDb::LoftNormalsType(7), "Requires an integer between 0 and 6."),
      dbHsCase("MEASUREMENT", &D::setMEASUREMENT, &D::getMEASUREMENT, VyDb::MeasurementValue(1),
               VyDb::MeasurementValue(-1), twoOnly01),
      dbHsCase("TIMEZONE", &D::setTIMEZONE, &D::getTIMEZONE, int32_t(13000), int32_t(13001),
               "Requires an integer between -12000 and 13000."),
      dbHsCase("UCSORTHOVIEW", &D::setUCSORTHOVIEW, &D::getUCSORTHOVIEW, int16_t(6), int16_t(7),
               "Requires an integer between 0 and 6."),
      // Reals: signs and ranges, and NaN and infinities wherever a limit is kept.
      dbHsCase("LTSCALE 0", &D::setLTSCALE, &D::getLTSCALE, 0.5, 0.0,
               "Cannot set LTSCALE to that value."),
      dbHsCase("LTSCALE NaN", &D::setLTSCALE, &D::getLTSCALE, 2.0, kDbHsNaN,
               "Cannot set LTSCALE to that value."),
      dbHsCase("CELTSCALE inf", &D::setCELTSCALE, &D::getCELTSCALE, 3.0, kDbHsInf,
               "Cannot set CELTSCALE to that value."),
      dbHsCase("TRACEWID", &D::setTRACEWID, &D::getTRACEWID, 0.0, -0.5,
               "Cannot set TRACEWID to that value."),
      dbHsCase("FILLETRAD NaN", &D::setFILLETRAD, &D::getFILLETRAD, 0.0, kDbHsNaN,
               "Cannot set FILLETRAD to that value."),
      dbHsCase("CHAMFERA inf", &D::setCHAMFERA, &D::getCHAMFERA, 1.0, kDbHsInf,
               "Cannot set CHAMFERA to that value."),
      dbHsCase("PSVPSCALE", &D::setPSVPSCALE, &D::getPSVPSCALE, 0.0, -0.5,
               "Cannot set PSVPSCALE to that value."),
      dbHsCase("MSOLESCALE NaN", &D::setMSOLESCALE, &D::getMSOLESCALE, 0.0, kDbHsNaN,
               "Cannot set MSOLESCALE to that value."),
      dbHsCase("FACETRES low", &D::setFACETRES, &D::getFACETRES, 0.01, 0.0099,
               "Requires a real between 0.01 and 10."),
      dbHsCase("FACETRES high", &D::setFACETRES, &D::getFACETRES, 10.0, 10.0001,
               "Requires a real between 0.01 and 10."),
      dbHsCase("FACETRES NaN", &D::setFACETRES, &D::getFACETRES, 1.0, kDbHsNaN,
               "Requires a real between 0.01 and 10."),
      dbHsCase("PSOLWIDTH 0", &D::setPSOLWIDTH, &D::getPSOLWIDTH, DBL_MIN, 0.0,
               "Requires a real between 2.22507e-308 and 1.79769e+308."),
      dbHsCase("PSOLWIDTH inf", &D::setPSOLWIDTH, &D::getPSOLWIDTH, DBL_MAX, kDbHsInf,
               "Requires a real between 2.22507e-308 and 1.79769e+308."),
      dbHsCase("LOFTANG1", &D::setLOFTANG1, &D::getLOFTANG1, 6.283185307179586, -0.0001,
               "Requires a real between 0 and 6.28319."),
      dbHsCase("LOFTMAG2", &D::setLOFTMAG2, &D::getLOFTMAG2, 1e100, 1.1e100,
               "Requires a real between 0 and 1e+100."),
      dbHsCase("DIMJOGANG", &D::setDIMJOGANG, &D::getDIMJOGANG, 1.5707963267948966, 0.0,
               "Requires a real between 0.0872665 and 1.5708."),
      dbHsCase("DIMLUNIT", &D::setDIMLUNIT, &D::getDIMLUNIT, int16_t(6), int16_t(7),
               "Requires an integer between 1 and 6."),
      dbHsCase("CECOLOR", &D::setCECOLOR, &D::getCECOLOR, VyCmColor(VyCmEntityColor::kByBlock),
               VyCmColor(VyCmEntityColor::kNone), "Cannot set CECOLOR to that value."),
  };
  for (const DbHsCheckCase& c : cases) {
    SCOPED_TRACE(c.title);
    m_log.clear();
    c.accept(*m_db);
    m_log.clear();
    DbHsRefusal refusal;
    // Refused before anything else: the value stays and nobody hears of it.
    EXPECT_TRUE(c.refuse(*m_db, refusal));
    EXPECT_EQ(refusal.code, eInvalidInput);
    EXPECT_EQ(refusal.text, c.text);
    EXPECT_TRUE(m_log.empty());
  }
}

TEST_F(DbHeaderSetterTest, UncheckedVariablesTakeAnyValue) {
  m_db->setCHAMFERD(-3.0);
  m_db->setCMLSCALE(-2.0);
  m_db->setHALOGAP(-5);
  m_db->setTREEDEPTH(-1);
  m_db->setUSERI1(-32768);
  m_db->setCEPSNTYPE(-7);
  m_db->setFINGERPRINTGUID(VyString(u"not a guid"));
  m_db->setFINGERPRINTGUID(VyString());
  EXPECT_EQ(m_db->getCHAMFERD(), -3.0);
  EXPECT_EQ(m_db->getCMLSCALE(), -2.0);
  EXPECT_EQ(m_db->getHALOGAP(), -5);
  EXPECT_EQ(m_db->getTREEDEPTH(), -1);
  EXPECT_EQ(m_db->getUSERI1(), -32768);
  EXPECT_EQ(m_db->getCEPSNTYPE(), -7);
  EXPECT_TRUE(m_db->getFINGERPRINTGUID().isEmpty());
}

TEST_F(DbHeaderSetterTest, ChangesNotifyInProtocolOrderWithOldThenNewValue) {
  // Each row changes one variable of another kind; every change is heard six times in order.
  struct Row {
    const char* name;
    std::function<void()> change;
  };
  VyCmColor red;
  red.setColorIndex(1);
  const Row rows[] = {
      {"ANGBASE", [&] { m_db->setANGBASE(0.25); }},
      {"ORTHOMODE", [&] { m_db->setORTHOMODE(true); }},
      {"INSBASE", [&] { m_db->setINSBASE(VyGePoint3d(1.0, 2.0, 3.0)); }},
      {"LIMMAX", [&] { m_db->setLIMMAX(VyGePoint2d(20.0, 10.0)); }},
      {"MENUNAME", [&] { m_db->setMENUNAME(VyString(u"acad")); }},
      {"CECOLOR", [&] { m_db->setCECOLOR(red); }},
      {"ANNOTATIVEDWG", [&] { m_db->setANNOTATIVEDWG(1); }},
      {"MEASUREMENT", [&] { m_db->setMEASUREMENT(VyDb::kMetric); }},
      {"HPTRANSPARENCY", [&] { m_db->setHPTRANSPARENCY(VyCmTransparency(uint32_t(0x02000080))); }},
      {"3DDWFPREC", [&] { m_db->set3DDWFPREC(4.0); }},
      {"DIMSCALE", [&] { m_db->setDIMSCALE(2.0); }},
      {"DIMAPOST", [&] { m_db->setDIMAPOST(VyString(u"mm")); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m_log.clear();
    row.change();
    EXPECT_EQ(m_log, dbHsChangeLog(row.name));
    // The same value again: nothing at all.
    m_log.clear();
    row.change();
    EXPECT_TRUE(m_log.empty());
  }

  // Reactors read the old value while the change is announced and the new one afterwards.
  double atWill = 0.0;
  double atChanged = 0.0;
  m_reactor.actOn("var-will:LTSCALE", [&] { atWill = m_db->getLTSCALE(); });
  m_db->setLTSCALE(4.0);
  m_reactor.actOn("changed:LTSCALE", [&] { atChanged = m_db->getLTSCALE(); });
  m_db->setLTSCALE(5.0);
  EXPECT_EQ(atWill, 1.0);
  EXPECT_EQ(atChanged, 5.0);
}

TEST_F(DbHeaderSetterTest, ComparisonUsesExactRealsTolerantPointsAndCaseSensitiveTexts) {
  // The next representable double is a change.
  m_db->setANGBASE(std::nextafter(0.0, 1.0));
  EXPECT_EQ(m_log, dbHsChangeLog("ANGBASE"));

  // A point within the global tolerance is no change and keeps the stored coordinates.
  m_log.clear();
  m_db->setINSBASE(VyGePoint3d(1e-11, 0.0, 0.0));
  EXPECT_TRUE(m_log.empty());
  EXPECT_EQ(m_db->getINSBASE().x, 0.0);
  m_db->setUCSORGTOP(VyGePoint3d(5e-11, 0.0, 0.0));
  m_db->setHPORIGIN(VyGePoint2d(0.0, 5e-11));
  EXPECT_TRUE(m_log.empty());
  m_db->setINSBASE(VyGePoint3d(1e-9, 0.0, 0.0));
  EXPECT_EQ(m_log, dbHsChangeLog("INSBASE"));
  EXPECT_EQ(m_db->getINSBASE().x, 1e-9);

  // Texts and colour names compare with letter case.
  m_db->setPROJECTNAME(VyString(u"Plant"));
  m_log.clear();
  m_db->setPROJECTNAME(VyString(u"Plant"));
  EXPECT_TRUE(m_log.empty());
  m_db->setPROJECTNAME(VyString(u"PLANT"));
  EXPECT_EQ(m_log, dbHsChangeLog("PROJECTNAME"));
  m_log.clear();
  m_db->setMENUNAME(VyString(u"."));
  EXPECT_TRUE(m_log.empty());
}

TEST_F(DbHeaderSetterTest, UnchangedValueNeedsNoWriteAccessButAChangeDoes) {
  const bool modifiedBefore = m_db->isModified();
  setWritable(false);
  m_db->setANGBASE(0.0);
  m_db->setLUNITS(2);
  EXPECT_TRUE(m_log.empty());
  EXPECT_EQ(m_db->isModified(), modifiedBefore);

  // A change announces itself, then the write check stops it: nothing stored, no changed.
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->setLUNITS(3); }), eNotOpenedForWrite);
  EXPECT_EQ(m_log, (DbHsLog{"will:LUNITS", "var-will:LUNITS", "ed-will:LUNITS"}));
  EXPECT_EQ(m_db->getLUNITS(), 2);

  setWritable(true);
  m_log.clear();
  m_db->setLUNITS(3);
  EXPECT_EQ(m_log, dbHsChangeLog("LUNITS"));
  EXPECT_TRUE(m_db->isModified());
}

TEST_F(DbHeaderSetterTest, OnlyARealChangeLeavesAnUndoRecord) {
  // A new database records no undo until it is allowed to.
  m_db->setLTSCALE(2.0);
  EXPECT_FALSE(m_db->hasUndoSteps());
  m_db->suppressUndoRecording(false);
  ASSERT_NE(m_db->undoController(true), nullptr);
  EXPECT_FALSE(m_db->hasUndoSteps());
  m_db->setLTSCALE(2.0);
  EXPECT_EQ(dbHsRefusal([&] { m_db->setLTSCALE(-1.0); }).code, eInvalidInput);
  EXPECT_FALSE(m_db->hasUndoSteps());
  m_db->setLTSCALE(3.0);
  EXPECT_TRUE(m_db->hasUndoSteps());
}

TEST_F(DbHeaderSetterTest, ReactorErrorsLeaveTheSetterWhereTheyHappen) {
  struct DbHsThrown {};
  // Thrown while the change is announced: nothing is stored.
  m_reactor.actOn("var-will:SURFU", [] { throw DbHsThrown(); });
  EXPECT_THROW(m_db->setSURFU(10), DbHsThrown);
  EXPECT_EQ(m_db->getSURFU(), 6);
  EXPECT_EQ(m_log, (DbHsLog{"will:SURFU", "var-will:SURFU"}));
  // Thrown after the store: the value stays, the later notifications are not sent.
  m_log.clear();
  m_reactor.actOn("changed:SURFU", [] { throw DbHsThrown(); });
  EXPECT_THROW(m_db->setSURFU(10), DbHsThrown);
  EXPECT_EQ(m_db->getSURFU(), 10);
  EXPECT_EQ(m_log, (DbHsLog{"will:SURFU", "var-will:SURFU", "ed-will:SURFU", "changed:SURFU"}));
}

TEST_F(DbHeaderSetterTest, UndoRestoreSkipsTheCheckButRunsTheRestOfTheProtocol) {
  setUndoing(true);
  m_db->setLUNITS(0);
  m_db->setLTSCALE(-1.0);
  m_db->setCELWEIGHT(VyDb::LineWeight(1));
  setUndoing(false);
  EXPECT_EQ(m_db->getLUNITS(), 0);
  EXPECT_EQ(m_db->getLTSCALE(), -1.0);
  EXPECT_EQ(m_db->getCELWEIGHT(), VyDb::LineWeight(1));
  DbHsLog expected = dbHsChangeLog("LUNITS");
  for (const char* name : {"LTSCALE", "CELWEIGHT"})
    for (const std::string& e : dbHsChangeLog(name))
      expected.push_back(e);
  EXPECT_EQ(m_log, expected);
  // Outside the restore the same value is refused again.
  EXPECT_EQ(dbHsRefusal([&] { m_db->setLUNITS(7); }).code, eInvalidInput);
}

TEST_F(DbHeaderSetterTest, AnnotativeObjectsLockAnnotativeDwgAgainstEveryValue) {
  impl()->annotativeObjectAdded();
  // Even the stored value: the lock is checked before the comparison.
  for (int8_t value : {int8_t(0), int8_t(1)}) {
    const DbHsRefusal refusal = dbHsRefusal([&] { m_db->setANNOTATIVEDWG(value); });
    EXPECT_EQ(refusal.code, eInvalidInput);
    EXPECT_EQ(refusal.text, "Cannot set ANNOTATIVEDWG to that value.");
  }
  EXPECT_TRUE(m_log.empty());
  // The restore path is not locked.
  setUndoing(true);
  m_db->setANNOTATIVEDWG(1);
  setUndoing(false);
  EXPECT_EQ(m_db->getANNOTATIVEDWG(), 1);
  // The last removal resets the variable itself; then it can be set again.
  impl()->annotativeObjectRemoved();
  EXPECT_EQ(m_db->getANNOTATIVEDWG(), 0);
  m_db->setANNOTATIVEDWG(1);
  EXPECT_EQ(m_db->getANNOTATIVEDWG(), 1);
}

TEST_F(DbHeaderSetterTest, VariableThatWalksTheReactorsItselfNotifiesTheSame) {
  // The style check is not what this is about: the restore path skips it.
  VySmartPtr<DbObjTestObject> style = DbObjTestObject::make();
  const VyDbObjectId styleId = m_db->registerObject(style.get());
  setUndoing(true);
  m_db->setCMLEADERSTYLE(styleId);
  setUndoing(false);
  EXPECT_EQ(m_log, dbHsChangeLog("CMLEADERSTYLE"));
  EXPECT_EQ(m_db->getCMLEADERSTYLE(), styleId);
}

TEST_F(DbHeaderSetterTest, TileModeWithoutLayoutsIsStoredWithItsNotifications) {
  m_db->setTILEMODE(false);
  EXPECT_FALSE(m_db->getTILEMODE());
  EXPECT_EQ(m_log, dbHsChangeLog("TILEMODE"));
  m_log.clear();
  m_db->setTILEMODE(false);
  EXPECT_TRUE(m_log.empty());
}

namespace {

// A database with a layer table holding "0" and a linetype table holding "Continuous", and an
// empty UCS table.
class DbHeaderSetterIdTest : public DbHeaderSetterTest {
protected:
  void SetUp() override {
    DbHeaderSetterTest::SetUp();
    vyDbRegisterSymbolTableClasses();
    VyDbLayerTableRecord::rxInit();
    VyDbLinetypeTableRecord::rxInit();
    m_layer = populate(m_db.get(), &m_other);
  }
  void TearDown() override {
    // The records and tables of both databases go with them, before their classes.
    m_other = nullptr;
    m_db->removeReactor(&m_reactor);
    m_db = nullptr;
    VyDbLinetypeTableRecord::rxUninit();
    VyDbLayerTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    DbHeaderSetterTest::TearDown();
  }

  template <class Table> static VyDbObjectId addTable(VyDbDatabase* db,
                                                      VyDbDatabase::RootObject which) {
    VySmartPtr<Table> table(new Table(), kVyRxObjAttach);
    const VyDbObjectId id = db->registerObject(table.get());
    db->setRootObjectId(which, id);
    return id;
  }
  static VyDbObjectId addRecord(const VyDbObjectId& tableId, VyDbSymbolTableRecord* record,
                                const char16_t* name) {
    record->setName(VyString(name));
    VySmartPtr<VyDbObject> object = tableId.openOrThrow(kVyDbForWrite);
    return static_cast<VyDbSymbolTable*>(object.get())->add(record);
  }
  // Fills this database's tables; a second database with its own layer "0" goes to other.
  VyDbObjectId populate(VyDbDatabase* db, VySmartPtr<VyDbDatabase>* other) {
    const VyDbObjectId layers = addTable<VyDbLayerTable>(db, VyDbDatabase::kLayerTable);
    const VyDbObjectId linetypes = addTable<VyDbLinetypeTable>(db, VyDbDatabase::kLinetypeTable);
    addTable<VyDbUCSTable>(db, VyDbDatabase::kUcsTable);
    VySmartPtr<VyDbLayerTableRecord> layer(new VyDbLayerTableRecord(), kVyRxObjAttach);
    const VyDbObjectId layerId = addRecord(layers, layer.get(), u"0");
    VySmartPtr<VyDbLinetypeTableRecord> lt(new VyDbLinetypeTableRecord(), kVyRxObjAttach);
    m_linetype = addRecord(linetypes, lt.get(), u"Continuous");
    if (other) {
      *other = newDatabase();
      const VyDbObjectId otherLayers =
          addTable<VyDbLayerTable>(other->get(), VyDbDatabase::kLayerTable);
      VySmartPtr<VyDbLayerTableRecord> l2(new VyDbLayerTableRecord(), kVyRxObjAttach);
      m_otherLayer = addRecord(otherLayers, l2.get(), u"0");
    }
    return layerId;
  }

  VyDbObjectId m_layer, m_linetype, m_otherLayer;
  VySmartPtr<VyDbDatabase> m_other;
};

} // namespace

TEST_F(DbHeaderSetterIdTest, IdSettersTakeRecordsOfTheirOwnTableOnly) {
  m_db->setCLAYER(m_layer);
  EXPECT_EQ(m_db->getCLAYER(), m_layer);
  EXPECT_EQ(m_log, dbHsChangeLog("CLAYER"));
  m_db->setCELTYPE(m_linetype);
  EXPECT_EQ(m_db->getCELTYPE(), m_linetype);

  struct Row {
    const char* title;
    std::function<void()> set;
    const char* text;
  };
  const Row rows[] = {
      {"CLAYER null", [&] { m_db->setCLAYER(VyDbObjectId()); }, "Cannot set CLAYER to that value."},
      {"CLAYER linetype", [&] { m_db->setCLAYER(m_linetype); }, "Cannot set CLAYER to that value."},
      {"CLAYER other database", [&] { m_db->setCLAYER(m_otherLayer); },
       "Cannot set CLAYER to that value."},
      {"CELTYPE layer", [&] { m_db->setCELTYPE(m_layer); }, "Cannot set CELTYPE to that value."},
      {"UCSNAME layer", [&] { m_db->setUCSNAME(m_layer); }, "Cannot set UCSNAME to that value."},
      {"PUCSBASE layer", [&] { m_db->setPUCSBASE(m_layer); },
       "Cannot set PUCSBASE to that value."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    m_log.clear();
    const DbHsRefusal refusal = dbHsRefusal(row.set);
    EXPECT_EQ(refusal.code, eInvalidInput);
    EXPECT_EQ(refusal.text, row.text);
    EXPECT_TRUE(m_log.empty());
  }
  EXPECT_EQ(m_db->getCLAYER(), m_layer);
  EXPECT_EQ(m_db->getCELTYPE(), m_linetype);
  EXPECT_TRUE(m_db->getUCSNAME().isNull());

  // A null UCS passes: put a value in through the restore path, then clear it.
  setUndoing(true);
  m_db->setUCSNAME(m_layer);
  setUndoing(false);
  m_log.clear();
  m_db->setUCSNAME(VyDbObjectId());
  EXPECT_TRUE(m_db->getUCSNAME().isNull());
  EXPECT_EQ(m_log, dbHsChangeLog("UCSNAME"));
}
