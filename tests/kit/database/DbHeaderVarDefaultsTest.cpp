// A newly constructed database answers the constructed default of every kind of header variable.
#include <gtest/gtest.h>

#include <functional>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbDate.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyString.h"

namespace {

class DbHeaderVarDefaultsTest : public DbObjTestRuntime {};

struct DbHeaderVarDefaultsCase {
  const char* name;
  std::function<bool(const VyDbDatabase&)> holds;
};

} // namespace

TEST_F(DbHeaderVarDefaultsTest, FreshDatabaseAnswersTheTableDefaults) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  const DbHeaderVarDefaultsCase cases[] = {
      {"TEXTSIZE 0.2", [](const VyDbDatabase& d) { return d.getTEXTSIZE() == 0.2; }},
      {"LIMMAX (12,9)",
       [](const VyDbDatabase& d) { return d.getLIMMAX() == VyGePoint2d(12.0, 9.0); }},
      {"LTSCALE 1", [](const VyDbDatabase& d) { return d.getLTSCALE() == 1.0; }},
      {"INSUNITS 1", [](const VyDbDatabase& d) { return int(d.getINSUNITS()) == 1; }},
      {"CENTERLTYPEFILE acad.lin",
       [](const VyDbDatabase& d) { return d.getCENTERLTYPEFILE().compare(u"acad.lin") == 0; }},
      {"HPTRANSPARENCY method 3",
       [](const VyDbDatabase& d) {
         return d.getHPTRANSPARENCY().method() == VyCmTransparency::kErrorValue &&
                d.getHPTRANSPARENCY().serializeOut() == 0x03000000u;
       }},
      {"CETRANSPARENCY by layer",
       [](const VyDbDatabase& d) { return d.getCETRANSPARENCY().serializeOut() == 0u; }},
      {"DIMDSEP 46", [](const VyDbDatabase& d) { return d.getDIMDSEP() == 46; }},
      {"EXTMIN 1e20",
       [](const VyDbDatabase& d) { return d.getEXTMIN() == VyGePoint3d(1e20, 1e20, 1e20); }},
      {"EXTMAX -1e20",
       [](const VyDbDatabase& d) { return d.getEXTMAX() == VyGePoint3d(-1e20, -1e20, -1e20); }},
      {"UCSXDIR x axis",
       [](const VyDbDatabase& d) { return d.getUCSXDIR() == VyGeVector3d(1.0, 0.0, 0.0); }},
      {"PUCSYDIR y axis",
       [](const VyDbDatabase& d) { return d.getPUCSYDIR() == VyGeVector3d(0.0, 1.0, 0.0); }},
      {"CECOLOR by layer", [](const VyDbDatabase& d) { return d.getCECOLOR().isByLayer(); }},
      {"HPCOLOR none", [](const VyDbDatabase& d) { return d.getHPCOLOR().isNone(); }},
      {"DIMCLRD by block", [](const VyDbDatabase& d) { return d.getDIMCLRD().isByBlock(); }},
      {"CELWEIGHT -1", [](const VyDbDatabase& d) { return int(d.getCELWEIGHT()) == -1; }},
      {"DIMLWD -2", [](const VyDbDatabase& d) { return int(d.getDIMLWD()) == -2; }},
      {"DRAWORDERCTL 3", [](const VyDbDatabase& d) { return d.getDRAWORDERCTL() == 3; }},
      {"TREEDEPTH 3020", [](const VyDbDatabase& d) { return d.getTREEDEPTH() == 3020; }},
      {"TIMEZONE -8000", [](const VyDbDatabase& d) { return d.getTIMEZONE() == -8000; }},
      {"LOFTANG1 pi/2",
       [](const VyDbDatabase& d) { return d.getLOFTANG1() == 1.5707963267948966; }},
      {"LONGITUDE", [](const VyDbDatabase& d) { return d.getLONGITUDE() == -122.394; }},
      {"MENUNAME .", [](const VyDbDatabase& d) { return d.getMENUNAME().compare(u".") == 0; }},
      {"VERSIONGUID",
       [](const VyDbDatabase& d) {
         return d.getVERSIONGUID().compare(u"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}") == 0;
       }},
      {"VSAZEBRACOLOR1",
       [](const VyDbDatabase& d) {
         return d.getVSAZEBRACOLOR1().compare(u"RGB:255,255,255") == 0;
       }},
      {"HYPERLINKBASE empty", [](const VyDbDatabase& d) { return d.getHYPERLINKBASE().isEmpty(); }},
      {"TILEMODE on", [](const VyDbDatabase& d) { return d.getTILEMODE(); }},
      {"PSTYLEMODE on", [](const VyDbDatabase& d) { return d.getPSTYLEMODE(); }},
      {"ORTHOMODE off", [](const VyDbDatabase& d) { return !d.getORTHOMODE(); }},
      {"REQUIREDVERSIONS 0", [](const VyDbDatabase& d) { return d.getREQUIREDVERSIONS() == 0; }},
      {"CLAYER null", [](const VyDbDatabase& d) { return d.getCLAYER().isNull(); }},
      {"DIMALTF 25.4", [](const VyDbDatabase& d) { return d.getDIMALTF() == 25.4; }},
      {"DIMTOLJ 1", [](const VyDbDatabase& d) { return d.getDIMTOLJ() == 1; }},
      {"DIMTIH on", [](const VyDbDatabase& d) { return d.getDIMTIH(); }},
      {"DIMJOGANG pi/4",
       [](const VyDbDatabase& d) { return d.getDIMJOGANG() == 0.7853981633974483; }},
      {"DIMMZF 100", [](const VyDbDatabase& d) { return d.getDIMMZF() == 100.0; }},
      {"DIMATFIT 3", [](const VyDbDatabase& d) { return d.getDIMATFIT() == 3; }},
      {"DIMTFILLCLR by block",
       [](const VyDbDatabase& d) { return d.getDIMTFILLCLR().isByBlock(); }},
  };
  for (const DbHeaderVarDefaultsCase& c : cases)
    EXPECT_TRUE(c.holds(*db)) << c.name;
}

TEST_F(DbHeaderVarDefaultsTest, DefaultsAreThoseOfTheImperialSystem) {
  // Metric values apply only to repairs: a new database holds the first set.
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_EQ(0, int(db->getMEASUREMENT()));
  EXPECT_EQ(0.5, db->getFILLETRAD());
  EXPECT_EQ(0.05, db->getTRACEWID());
  EXPECT_EQ(0.25, db->getPSOLWIDTH());
  EXPECT_EQ(0.18, db->getDIMTXT());
  EXPECT_EQ(4, db->getDIMDEC());
}
