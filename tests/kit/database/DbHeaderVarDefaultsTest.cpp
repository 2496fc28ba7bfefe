// What a newly constructed database holds, as facts that follow from what the variables mean: an
// empty drawing's extents, the world coordinate system, the imperial units, properties that
// follow the layer or block, angles, the version id. Every failure names the variable and shows
// the values.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHeaderValueTypes.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyString.h"

namespace {

class DbHeaderVarDefaultsTest : public DbObjTestRuntime {};

std::string hvDefaultsText(const VyGePoint3d& p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
}
std::string hvDefaultsText(const VyGeVector3d& v) {
  return "(" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + ")";
}
std::string hvDefaultsText(const VyGePoint2d& p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// An empty box: its lower corner above its upper one on every axis, so that the first point
// added sets both; far outside any drawing.
void hvDefaultsExpectEmptyExtents(const char* name, const VyGePoint3d& min,
                                  const VyGePoint3d& max) {
  SCOPED_TRACE(std::string(name) + " min " + hvDefaultsText(min) + " max " + hvDefaultsText(max));
  EXPECT_GT(min.x, max.x);
  EXPECT_GT(min.y, max.y);
  EXPECT_GT(min.z, max.z);
  EXPECT_GE(min.x, 1e20);
  EXPECT_LE(max.x, -1e20);
}

// The axes of the world coordinate system: unit length, at right angles, x by y giving +z.
void hvDefaultsExpectWorldAxes(const char* name, const VyGeVector3d& x, const VyGeVector3d& y) {
  SCOPED_TRACE(std::string(name) + " x " + hvDefaultsText(x) + " y " + hvDefaultsText(y));
  EXPECT_DOUBLE_EQ(x.length(), 1.0);
  EXPECT_DOUBLE_EQ(y.length(), 1.0);
  EXPECT_DOUBLE_EQ(x.dotProduct(y), 0.0);
  const VyGeVector3d z = x.crossProduct(y);
  EXPECT_DOUBLE_EQ(z.x, 0.0) << hvDefaultsText(z);
  EXPECT_DOUBLE_EQ(z.y, 0.0) << hvDefaultsText(z);
  EXPECT_DOUBLE_EQ(z.z, 1.0) << hvDefaultsText(z);
  EXPECT_DOUBLE_EQ(x.x, 1.0) << "the x axis is the world's";
}

} // namespace

TEST_F(DbHeaderVarDefaultsTest, EmptyDrawingHasInvertedExtentsAndAPositiveSheet) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  hvDefaultsExpectEmptyExtents("EXTMIN/EXTMAX", db->getEXTMIN(), db->getEXTMAX());
  hvDefaultsExpectEmptyExtents("PEXTMIN/PEXTMAX", db->getPEXTMIN(), db->getPEXTMAX());
  // The limits are a real sheet: its lower corner at the origin, positive width and height.
  for (const auto& [name, min, max] :
       {std::tuple{"LIMMIN/LIMMAX", db->getLIMMIN(), db->getLIMMAX()},
        std::tuple{"PLIMMIN/PLIMMAX", db->getPLIMMIN(), db->getPLIMMAX()}}) {
    SCOPED_TRACE(std::string(name) + " " + hvDefaultsText(min) + " " + hvDefaultsText(max));
    EXPECT_EQ(min.x, 0.0);
    EXPECT_EQ(min.y, 0.0);
    EXPECT_GT(max.x, max.y) << "a landscape sheet";
    EXPECT_GT(max.y, 0.0);
  }
}

TEST_F(DbHeaderVarDefaultsTest, CoordinateSystemsAreTheWorlds) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  hvDefaultsExpectWorldAxes("UCSXDIR/UCSYDIR", db->getUCSXDIR(), db->getUCSYDIR());
  hvDefaultsExpectWorldAxes("PUCSXDIR/PUCSYDIR", db->getPUCSXDIR(), db->getPUCSYDIR());
  for (const auto& [name, origin] :
       {std::pair{"UCSORG", db->getUCSORG()}, std::pair{"PUCSORG", db->getPUCSORG()},
        std::pair{"INSBASE", db->getINSBASE()}}) {
    EXPECT_EQ(origin.x, 0.0) << name << " " << hvDefaultsText(origin);
    EXPECT_EQ(origin.y, 0.0) << name << " " << hvDefaultsText(origin);
    EXPECT_EQ(origin.z, 0.0) << name << " " << hvDefaultsText(origin);
  }
}

TEST_F(DbHeaderVarDefaultsTest, UnitsAreInchesWithMillimetresAsTheAlternate) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_EQ(int(db->getINSUNITS()), int(VyDb::kUnitsInches)) << "INSUNITS";
  // The alternate dimension units of an inch drawing are millimetres: 25.4 to the inch.
  EXPECT_DOUBLE_EQ(db->getDIMALTF(), 25.4) << "DIMALTF";
  EXPECT_EQ(db->getDIMDSEP(), int16_t('.')) << "DIMDSEP";
}

TEST_F(DbHeaderVarDefaultsTest, NewObjectsFollowTheirLayerAndDimensionPartsTheirBlock) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_TRUE(db->getCECOLOR().isByLayer())
      << "CECOLOR method " << int(db->getCECOLOR().colorMethod());
  EXPECT_EQ(int(db->getCELWEIGHT()), int(VyDb::kLnWtByLayer)) << "CELWEIGHT";
  EXPECT_TRUE(db->getCETRANSPARENCY().isByLayer())
      << "CETRANSPARENCY method " << int(db->getCETRANSPARENCY().method());
  // No current layer before the layer table exists.
  EXPECT_TRUE(db->getCLAYER().isNull()) << "CLAYER";

  EXPECT_TRUE(db->getDIMCLRD().isByBlock())
      << "DIMCLRD method " << int(db->getDIMCLRD().colorMethod());
  EXPECT_TRUE(db->getDIMTFILLCLR().isByBlock())
      << "DIMTFILLCLR method " << int(db->getDIMTFILLCLR().colorMethod());
  EXPECT_EQ(int(db->getDIMLWD()), int(VyDb::kLnWtByBlock)) << "DIMLWD";

  // The hatch colour and transparency say "none given": a new hatch takes the current ones.
  EXPECT_TRUE(db->getHPCOLOR().isNone())
      << "HPCOLOR method " << int(db->getHPCOLOR().colorMethod());
  EXPECT_TRUE(db->getHPTRANSPARENCY().isInvalid())
      << "HPTRANSPARENCY word " << std::hex << db->getHPTRANSPARENCY().serializeOut();
}

TEST_F(DbHeaderVarDefaultsTest, AnglesAreRightAndHalfRightAngles) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_EQ(db->getLOFTANG1(), std::numbers::pi / 2) << "LOFTANG1";
  EXPECT_EQ(db->getLOFTANG2(), std::numbers::pi / 2) << "LOFTANG2";
  EXPECT_EQ(db->getDIMJOGANG(), std::numbers::pi / 4) << "DIMJOGANG";
  EXPECT_EQ(db->getANGBASE(), 0.0) << "ANGBASE";
  EXPECT_FALSE(db->getANGDIR()) << "ANGDIR: angles grow counter-clockwise";
}

TEST_F(DbHeaderVarDefaultsTest, LocationAndTimeZoneAgree) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  const double latitude = db->getLATITUDE();
  const double longitude = db->getLONGITUDE();
  EXPECT_GE(latitude, -90.0) << "LATITUDE";
  EXPECT_LE(latitude, 90.0) << "LATITUDE";
  // The zone is kept in thousandths of an hour; the sun's zone of the longitude is 15 degrees wide.
  EXPECT_EQ(db->getTIMEZONE(), int32_t(std::lround(longitude / 15.0)) * 1000)
      << "TIMEZONE for LONGITUDE " << longitude;
}

namespace {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits.
void hvDefaultsExpectBracedGuid(const char* name, const std::string& guid) {
  SCOPED_TRACE(std::string(name) + " " + guid);
  ASSERT_EQ(guid.size(), 38u);
  EXPECT_EQ(guid.front(), '{');
  EXPECT_EQ(guid.back(), '}');
  for (size_t i = 1; i + 1 < guid.size(); ++i) {
    if (i == 9 || i == 14 || i == 19 || i == 24)
      EXPECT_EQ(guid[i], '-') << i;
    else
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(guid[i]))) << i;
  }
}

} // namespace

TEST_F(DbHeaderVarDefaultsTest, VersionAndFingerprintAreGuidsAndEachDrawingHasItsOwnFingerprint) {
  VySmartPtr<VyDbDatabase> first = newDatabase();
  VySmartPtr<VyDbDatabase> second = newDatabase();
  hvDefaultsExpectBracedGuid("VERSIONGUID", first->getVERSIONGUID().toUtf8());
  hvDefaultsExpectBracedGuid("FINGERPRINTGUID", first->getFINGERPRINTGUID().toUtf8());
  EXPECT_NE(first->getFINGERPRINTGUID().toUtf8(), second->getFINGERPRINTGUID().toUtf8())
      << "FINGERPRINTGUID";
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
