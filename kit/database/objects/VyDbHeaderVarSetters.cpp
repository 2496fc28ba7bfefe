// The typed setters of the header variables, generated from the variable list. Every setter runs
// the same protocol: check (skipped while undo restores a value), return when nothing would
// change, will-change notifications (database reactors by name, then for the variable, then the
// editor reactors), the write check, the undo record, the store, and the changed notifications in
// the same order. What differs per variable (its check, its bounds, its undo opcode) is data in
// the rule list below.
#include <array>
#include <cstdint>
#include <type_traits>

#include "VyCmColor.h"
#include "VyCmTransparency.h"
#include "VyDbDatabase.h"
#include "VyDbDatabaseImpl.h"
#include "VyDbDatabaseReactor.h"
#include "VyDbHeaderVarSetters.h"
#include "VyDbSysVarValidator.h"
#include "VyDbUndoFiler.h"
#include "VyGePoint2d.h"
#include "VyGePoint3d.h"
#include "VyString.h"

namespace {

enum class HvSetCheck : uint8_t {
  kNone,
  kFlag,          // 0 or 1
  kRange,         // lower to upper, signed at the storage width
  kURange,        // lower to upper, the 16 bits read unsigned
  kPointMode,     // PDMODE
  kNonZero,       // anything but 0
  kAboveZero,     // a real above 0
  kNotNegative,   // a real not below 0
  kRealRange,     // a real from lower to upper
  kLineWeight,    // one of the lineweights
  kColor,         // a colour whose method is not "none"
  kAnnotativeDwg, // 0 or 1, and nothing while locked
  kTileMode,      // 0 or 1; a change switches the current layout
  kLayer,
  kLinetype,
  kDimStyle,
  kTextStyle,
  kUcs,
  kMlineStyle,
  kPlotStyleName,
  kTableStyle,
  kMLeaderStyle,
  kMaterial,
  kVisualStyle,
  kDetailViewStyle,
  kSectionViewStyle,
  kMLeaderScale
};

struct HvSetRule {
  HvSetCheck check = HvSetCheck::kNone;
  // The variable's number in the database's undo records; 0: the change is not recorded.
  int16_t opcode = 0;
  double lower = 0.0;
  double upper = 0.0;
};

// X(NAME, CHECK, UNDO OPCODE, LOWER, UPPER) for every variable that has a check or an undo
// opcode; the others are unchecked and unrecorded.
#define HV_SET_RULES(X)                                                                            \
  X(ANGBASE, None, 16, 0, 0)                                                                       \
  X(ANGDIR, Flag, 17, 0, 1)                                                                        \
  X(INSBASE, None, 18, 0, 0)                                                                       \
  X(EXTMIN, None, 19, 0, 0)                                                                        \
  X(EXTMAX, None, 20, 0, 0)                                                                        \
  X(LIMMIN, None, 21, 0, 0)                                                                        \
  X(LIMMAX, None, 22, 0, 0)                                                                        \
  X(ORTHOMODE, Flag, 23, 0, 1)                                                                     \
  X(REGENMODE, Flag, 24, 0, 1)                                                                     \
  X(FILLMODE, Flag, 25, 0, 1)                                                                      \
  X(QTEXTMODE, Flag, 26, 0, 1)                                                                     \
  X(MIRRTEXT, Flag, 27, 0, 1)                                                                      \
  X(LTSCALE, AboveZero, 28, 0, 0)                                                                  \
  X(ATTMODE, Range, 29, 0, 2)                                                                      \
  X(TRACEWID, NotNegative, 30, 0, 0)                                                               \
  X(TEXTSTYLE, TextStyle, 0, 0, 0)                                                                 \
  X(CLAYER, Layer, 31, 0, 0)                                                                       \
  X(CELTYPE, Linetype, 32, 0, 0)                                                                   \
  X(CECOLOR, Color, 33, 0, 0)                                                                      \
  X(CELTSCALE, AboveZero, 34, 0, 0)                                                                \
  X(CHAMFERA, NotNegative, 35, 0, 0)                                                               \
  X(CHAMFERB, NotNegative, 36, 0, 0)                                                               \
  X(CHAMFERC, NotNegative, 37, 0, 0)                                                               \
  X(CHAMFERD, None, 38, 0, 0)                                                                      \
  X(DISPSILH, Flag, 39, 0, 1)                                                                      \
  X(DIMSTYLE, DimStyle, 40, 0, 0)                                                                  \
  X(DIMASO, Flag, 41, 0, 1)                                                                        \
  X(DIMSHO, None, 42, 0, 0)                                                                        \
  X(LUNITS, Range, 43, 1, 5)                                                                       \
  X(LUPREC, Range, 44, 0, 8)                                                                       \
  X(SKETCHINC, None, 45, 0, 0)                                                                     \
  X(FILLETRAD, NotNegative, 46, 0, 0)                                                              \
  X(AUNITS, Range, 47, 0, 4)                                                                       \
  X(AUPREC, Range, 48, 0, 8)                                                                       \
  X(MENUNAME, None, 49, 0, 0)                                                                      \
  X(ELEVATION, None, 50, 0, 0)                                                                     \
  X(PELEVATION, None, 51, 0, 0)                                                                    \
  X(THICKNESS, None, 52, 0, 0)                                                                     \
  X(LIMCHECK, Flag, 53, 0, 1)                                                                      \
  X(SKPOLY, Flag, 54, 0, 1)                                                                        \
  X(USRTIMER, Flag, 55, 0, 1)                                                                      \
  X(PDMODE, PointMode, 56, 0, 0)                                                                   \
  X(PDSIZE, None, 57, 0, 0)                                                                        \
  X(PLINEWID, None, 58, 0, 0)                                                                      \
  X(SPLFRAME, Flag, 59, 0, 1)                                                                      \
  X(SPLINETYPE, Range, 60, 5, 6)                                                                   \
  X(SPLINESEGS, NonZero, 61, 0, 0)                                                                 \
  X(SURFTAB1, None, 62, 0, 0)                                                                      \
  X(SURFTAB2, None, 63, 0, 0)                                                                      \
  X(SURFTYPE, Range, 64, 5, 8)                                                                     \
  X(SURFU, Range, 65, 0, 200)                                                                      \
  X(SURFV, Range, 66, 0, 200)                                                                      \
  X(USERI1, None, 67, 0, 0)                                                                        \
  X(USERI2, None, 68, 0, 0)                                                                        \
  X(USERI3, None, 69, 0, 0)                                                                        \
  X(USERI4, None, 70, 0, 0)                                                                        \
  X(USERI5, None, 71, 0, 0)                                                                        \
  X(USERR1, None, 72, 0, 0)                                                                        \
  X(USERR2, None, 73, 0, 0)                                                                        \
  X(USERR3, None, 74, 0, 0)                                                                        \
  X(USERR4, None, 75, 0, 0)                                                                        \
  X(PDFUNDERLAYSHADEDMODE, Flag, 76, 0, 1)                                                         \
  X(USERR5, None, 77, 0, 0)                                                                        \
  X(WORLDVIEW, Flag, 78, 0, 1)                                                                     \
  X(SHADEDGE, Range, 79, 0, 3)                                                                     \
  X(SHADEDIF, Range, 80, 0, 100)                                                                   \
  X(TILEMODE, TileMode, 0, 0, 1)                                                                   \
  X(MAXACTVP, Range, 81, 2, 64)                                                                    \
  X(PINSBASE, None, 82, 0, 0)                                                                      \
  X(PLIMCHECK, Flag, 83, 0, 1)                                                                     \
  X(PEXTMIN, None, 84, 0, 0)                                                                       \
  X(PEXTMAX, None, 85, 0, 0)                                                                       \
  X(PLIMMIN, None, 86, 0, 0)                                                                       \
  X(PLIMMAX, None, 87, 0, 0)                                                                       \
  X(UCSNAME, Ucs, 88, 0, 0)                                                                        \
  X(PUCSNAME, Ucs, 89, 0, 0)                                                                       \
  X(UNITMODE, Range, 90, 0, 1)                                                                     \
  X(VISRETAIN, Flag, 91, 0, 1)                                                                     \
  X(PLINEGEN, Flag, 92, 0, 1)                                                                      \
  X(PSLTSCALE, Flag, 93, 0, 1)                                                                     \
  X(TREEDEPTH, None, 94, 0, 0)                                                                     \
  X(CMLSTYLE, MlineStyle, 95, 0, 0)                                                                \
  X(CMLJUST, Range, 96, 0, 2)                                                                      \
  X(CMLSCALE, None, 97, 0, 0)                                                                      \
  X(PROXYGRAPHICS, Range, 98, 0, 1)                                                                \
  X(MEASUREMENT, Range, 99, 0, 1)                                                                  \
  X(CELWEIGHT, LineWeight, 100, 0, 0)                                                              \
  X(ENDCAPS, Range, 101, 0, 3)                                                                     \
  X(JOINSTYLE, Range, 102, 0, 3)                                                                   \
  X(LWDISPLAY, Flag, 103, 0, 1)                                                                    \
  X(INSUNITS, Range, 104, 0, 24)                                                                   \
  X(TSTACKALIGN, URange, 105, 0, 2)                                                                \
  X(TSTACKSIZE, URange, 106, 25, 125)                                                              \
  X(HYPERLINKBASE, None, 107, 0, 0)                                                                \
  X(STYLESHEET, None, 108, 0, 0)                                                                   \
  X(XEDIT, Flag, 109, 0, 1)                                                                        \
  X(CEPSNTYPE, None, 110, 0, 0)                                                                    \
  X(CEPSNID, PlotStyleName, 111, 0, 0)                                                             \
  X(FINGERPRINTGUID, None, 112, 0, 0)                                                              \
  X(VERSIONGUID, None, 113, 0, 0)                                                                  \
  X(EXTNAMES, Flag, 114, 0, 1)                                                                     \
  X(PSVPSCALE, NotNegative, 115, 0, 0)                                                             \
  X(OLESTARTUP, Flag, 116, 0, 1)                                                                   \
  X(PELLIPSE, Flag, 117, 0, 1)                                                                     \
  X(ISOLINES, URange, 118, 0, 2047)                                                                \
  X(TEXTQLTY, URange, 119, 0, 100)                                                                 \
  X(FACETRES, RealRange, 120, 0.01, 10.0)                                                          \
  X(PUCSBASE, Ucs, 121, 0, 0)                                                                      \
  X(PUCSORTHOVIEW, Range, 122, 0, 6)                                                               \
  X(PUCSORGTOP, None, 123, 0, 0)                                                                   \
  X(PUCSORGBOTTOM, None, 124, 0, 0)                                                                \
  X(PUCSORGLEFT, None, 125, 0, 0)                                                                  \
  X(PUCSORGRIGHT, None, 126, 0, 0)                                                                 \
  X(PUCSORGFRONT, None, 127, 0, 0)                                                                 \
  X(PUCSORGBACK, None, 128, 0, 0)                                                                  \
  X(UCSBASE, Ucs, 129, 0, 0)                                                                       \
  X(UCSORTHOVIEW, Range, 130, 0, 6)                                                                \
  X(UCSORGTOP, None, 131, 0, 0)                                                                    \
  X(UCSORGBOTTOM, None, 132, 0, 0)                                                                 \
  X(UCSORGLEFT, None, 133, 0, 0)                                                                   \
  X(UCSORGRIGHT, None, 134, 0, 0)                                                                  \
  X(UCSORGFRONT, None, 135, 0, 0)                                                                  \
  X(UCSORGBACK, None, 136, 0, 0)                                                                   \
  X(CTABLESTYLE, TableStyle, 137, 0, 0)                                                            \
  X(CMLEADERSTYLE, MLeaderStyle, 0, 0, 0)                                                          \
  X(ANNOALLVISIBLE, Flag, 140, 0, 1)                                                               \
  X(ANNOTATIVEDWG, AnnotativeDwg, 141, 0, 1)                                                       \
  X(MSLTSCALE, Flag, 142, 0, 1)                                                                    \
  X(LAYEREVAL, Range, 143, 0, 2)                                                                   \
  X(LAYERNOTIFY, Range, 144, -63, 63)                                                              \
  X(LIGHTINGUNITS, Range, 145, 0, 2)                                                               \
  X(LIGHTSINBLOCKS, Range, 146, 0, 1)                                                              \
  X(DBCSTATE, Range, 147, 0, 1)                                                                    \
  X(INTERSECTIONCOLOR, Range, 148, 0, 257)                                                         \
  X(INTERSECTIONDISPLAY, Flag, 149, 0, 1)                                                          \
  X(HALOGAP, None, 150, 0, 0)                                                                      \
  X(OBSCUREDCOLOR, Range, 151, 0, 257)                                                             \
  X(OBSCUREDLTYPE, Range, 152, 0, 11)                                                              \
  X(INDEXCTL, Range, 153, 0, 3)                                                                    \
  X(PROJECTNAME, None, 154, 0, 0)                                                                  \
  X(SORTENTS, Range, 155, 0, 127)                                                                  \
  X(DIMASSOC, Range, 156, 0, 2)                                                                    \
  X(HIDETEXT, Flag, 157, 0, 1)                                                                     \
  X(DRAWORDERCTL, Range, 158, 0, 3)                                                                \
  X(HPINHERIT, Flag, 159, 0, 1)                                                                    \
  X(HPORIGIN, None, 160, 0, 0)                                                                     \
  X(FIELDEVAL, Range, 161, 0, 31)                                                                  \
  X(MSOLESCALE, NotNegative, 162, 0, 0)                                                            \
  X(UPDATETHUMBNAIL, Range, 163, 0, 31)                                                            \
  X(SOLIDHIST, Range, 164, 0, 1)                                                                   \
  X(SHOWHIST, Range, 165, 0, 2)                                                                    \
  X(PSOLWIDTH, RealRange, 166, 2.2250738585072014e-308, 1.7976931348623157e+308)                   \
  X(LOFTPARAM, Range, 167, 0, 15)                                                                  \
  X(LOFTNORMALS, Range, 168, 0, 6)                                                                 \
  X(LOFTANG1, RealRange, 169, 0.0, 6.283185307179586)                                              \
  X(LOFTANG2, RealRange, 170, 0.0, 6.283185307179586)                                              \
  X(LOFTMAG1, RealRange, 171, 0.0, 1e100)                                                          \
  X(LOFTMAG2, RealRange, 172, 0.0, 1e100)                                                          \
  X(TIMEZONE, Range, 0, -12000, 13000)                                                             \
  X(LIGHTGLYPHDISPLAY, Range, 0, 0, 1)                                                             \
  X(TILEMODELIGHTSYNCH, Range, 0, 0, 1)                                                            \
  X(INTERFEREOBJVS, VisualStyle, 0, 0, 0)                                                          \
  X(INTERFEREVPVS, VisualStyle, 0, 0, 0)                                                           \
  X(DRAGVS, VisualStyle, 0, 0, 0)                                                                  \
  X(CSHADOW, Range, 0, 0, 3)                                                                       \
  X(CAMERADISPLAY, Flag, 0, 0, 1)                                                                  \
  X(CMATERIAL, Material, 0, 0, 0)                                                                  \
  X(DWFFRAME, Range, 0, 0, 2)                                                                      \
  X(DGNFRAME, Range, 0, 0, 2)                                                                      \
  X(REALWORLDSCALE, Flag, 0, 0, 1)                                                                 \
  X(DXEVAL, Range, 0, 0, 511)                                                                      \
  X(GEOLATLONGFORMAT, Range, 0, 0, 1)                                                              \
  X(GEOMARKERVISIBILITY, Range, 0, 0, 1)                                                           \
  X(PREVIEWTYPE, Range, 0, 0, 1)                                                                   \
  X(EXPORTMODELSPACE, Range, 0, 0, 2)                                                              \
  X(EXPORTPAPERSPACE, Range, 0, 0, 1)                                                              \
  X(EXPORTPAGESETUP, Range, 0, 0, 1)                                                               \
  X(FRAME, Range, 0, 0, 3)                                                                         \
  X(PDFFRAME, Range, 0, 0, 2)                                                                      \
  X(XCLIPFRAME, Range, 0, 0, 2)                                                                    \
  X(MESHTYPE, Range, 0, 0, 1)                                                                      \
  X(SKYSTATUS, Range, 0, 0, 2)                                                                     \
  X(MIRRHATCH, Range, 0, 0, 1)                                                                     \
  X(CVIEWDETAILSTYLE, DetailViewStyle, 0, 0, 0)                                                    \
  X(CVIEWSECTIONSTYLE, SectionViewStyle, 0, 0, 0)                                                  \
  X(WIPEOUTFRAME, Range, 0, 0, 2)                                                                  \
  X(POINTCLOUDCLIPFRAME, Range, 0, 0, 2)                                                           \
  X(MLEADERSCALE, MLeaderScale, 0, 0, 0)                                                           \
  X(DYNCONSTRAINTDISPLAY, Flag, 0, 0, 1)                                                           \
  X(VIEWUPDATEAUTO, Range, 0, 0, 1)                                                                \
  X(VSACURVATURETYPE, Range, 0, 0, 3)                                                              \
  X(VSADRAFTANGLEHIGH, RealRange, 0, -90.0 - 1e-10, 90.0 + 1e-10)                                  \
  X(VSADRAFTANGLELOW, RealRange, 0, -90.0 - 1e-10, 90.0 + 1e-10)                                   \
  X(VSAZEBRADIRECTION, Range, 0, 0, 90)                                                            \
  X(VSAZEBRATYPE, Range, 0, 0, 1)                                                                  \
  X(POINTCLOUDPOINTSIZE, Range, 0, 1, 10)                                                          \
  X(XREFOVERRIDE, Range, 0, 0, 1)                                                                  \
  X(CENTERMARKEXE, Flag, 0, 0, 1)                                                                  \
  X(DIMADEC, Range, 0, 0, 8)                                                                       \
  X(DIMALTD, Range, 0, 0, 8)                                                                       \
  X(DIMALTTD, Range, 0, 0, 8)                                                                      \
  X(DIMALTTZ, Range, 0, 0, 15)                                                                     \
  X(DIMALTU, Range, 0, 1, 8)                                                                       \
  X(DIMALTZ, Range, 0, 0, 15)                                                                      \
  X(DIMATFIT, Range, 0, 0, 3)                                                                      \
  X(DIMAUNIT, Range, 0, 0, 4)                                                                      \
  X(DIMAZIN, Range, 0, 0, 3)                                                                       \
  X(DIMDEC, Range, 0, 0, 8)                                                                        \
  X(DIMFRAC, Range, 0, 0, 2)                                                                       \
  X(DIMJUST, Range, 0, 0, 4)                                                                       \
  X(DIMLUNIT, Range, 0, 1, 6)                                                                      \
  X(DIMTAD, Range, 0, 0, 4)                                                                        \
  X(DIMTDEC, Range, 0, 0, 8)                                                                       \
  X(DIMTMOVE, Range, 0, 0, 2)                                                                      \
  X(DIMTOLJ, Range, 0, 0, 2)                                                                       \
  X(DIMTZIN, Range, 0, 0, 15)                                                                      \
  X(DIMZIN, Range, 0, 0, 15)                                                                       \
  X(DIMFXLON, Flag, 0, 0, 1)                                                                       \
  X(DIMJOGANG, RealRange, 0, 0.08726646259971647 - 1e-10, 1.5707963267948966 + 1e-10)              \
  X(DIMTFILL, Range, 0, 0, 2)                                                                      \
  X(DIMARCSYM, Range, 0, 0, 2)                                                                     \
  X(DIMTXTDIRECTION, Flag, 0, 0, 1)

// One index per variable of the list, in list order.
enum HvSetIndex : int32_t {
#define HV_SET_INDEX(NAME, TYPE, ACCESS, VALUE) kHvSet_##NAME,
  VY_DB_HEADER_VARS(HV_SET_INDEX)
#undef HV_SET_INDEX
      kHvSetCount
};

constexpr std::array<HvSetRule, kHvSetCount> hvSetMakeRules() {
  std::array<HvSetRule, kHvSetCount> rules{};
#define HV_SET_RULE(NAME, CHECK, OPCODE, LOWER, UPPER)                                             \
  rules[kHvSet_##NAME] =                                                                           \
      HvSetRule{HvSetCheck::k##CHECK, int16_t(OPCODE), double(LOWER), double(UPPER)};
  HV_SET_RULES(HV_SET_RULE)
#undef HV_SET_RULE
  return rules;
}

constexpr std::array<HvSetRule, kHvSetCount> kHvSetRules = hvSetMakeRules();

// ---- Checks ----------------------------------------------------------------------------------

// Integers, flags and the enumerated kinds, at their storage width.
template <class T>
requires(std::is_integral_v<T> ||
         std::is_enum_v<T>) void hvSetCheckValue(const HvSetRule& rule,
                                                 const VyDbSysVarValidator& v, const T& value) {
  const int64_t wide = int64_t(value);
  const int32_t lower = int32_t(rule.lower);
  const int32_t upper = int32_t(rule.upper);
  switch (rule.check) {
  case HvSetCheck::kFlag:
  case HvSetCheck::kTileMode:
  case HvSetCheck::kRange:
    v.checkIntRange(wide, lower, upper);
    break;
  case HvSetCheck::kURange:
    v.checkIntRange(int64_t(uint16_t(wide)), lower, upper);
    break;
  case HvSetCheck::kPointMode:
    v.checkPointMode(int16_t(wide));
    break;
  case HvSetCheck::kNonZero:
    v.checkNonZero(int32_t(wide));
    break;
  case HvSetCheck::kLineWeight:
    v.checkLineWeight(int32_t(wide));
    break;
  case HvSetCheck::kAnnotativeDwg: {
    // The annotative objects of the drawing lock the variable while there are any.
    const uint32_t locks = v.database()->dbImpl()->m_nAnnotativeObjects;
    v.checkAnnotativeDwg(int32_t(wide), locks > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(locks));
    break;
  }
  default:
    break;
  }
}

void hvSetCheckValue(const HvSetRule& rule, const VyDbSysVarValidator& v, double value) {
  switch (rule.check) {
  case HvSetCheck::kAboveZero:
    v.checkAboveZero(value);
    break;
  case HvSetCheck::kNotNegative:
    v.checkNotNegative(value);
    break;
  case HvSetCheck::kRealRange:
    v.checkRealRange(value, rule.lower, rule.upper);
    break;
  case HvSetCheck::kMLeaderScale:
    v.checkMLeaderScale(value);
    break;
  default:
    break;
  }
}

void hvSetCheckValue(const HvSetRule& rule, const VyDbSysVarValidator& v, const VyDbObjectId&) {
  switch (rule.check) {
  case HvSetCheck::kLayer:
    v.checkLayerRecord();
    break;
  case HvSetCheck::kLinetype:
    v.checkLinetypeRecord();
    break;
  case HvSetCheck::kDimStyle:
    v.checkDimStyleRecord();
    break;
  case HvSetCheck::kTextStyle:
    v.checkTextStyleRecord();
    break;
  case HvSetCheck::kUcs:
    v.checkUcsRecord();
    break;
  case HvSetCheck::kMlineStyle:
    v.checkMultilineStyle();
    break;
  case HvSetCheck::kPlotStyleName:
    v.checkPlotStyleName();
    break;
  case HvSetCheck::kTableStyle:
    v.checkTableStyle();
    break;
  case HvSetCheck::kMLeaderStyle:
    v.checkMLeaderStyle();
    break;
  case HvSetCheck::kMaterial:
    v.checkMaterial();
    break;
  case HvSetCheck::kVisualStyle:
    v.checkVisualStyle();
    break;
  case HvSetCheck::kDetailViewStyle:
    v.checkDetailViewStyle();
    break;
  case HvSetCheck::kSectionViewStyle:
    v.checkSectionViewStyle();
    break;
  default:
    break;
  }
}

void hvSetCheckValue(const HvSetRule& rule, const VyDbSysVarValidator& v, const VyCmColor& value) {
  if (rule.check == HvSetCheck::kColor)
    v.checkColor(value);
}

// Points, texts and transparencies have no check.
template <class T> void hvSetCheckValue(const HvSetRule&, const VyDbSysVarValidator&, const T&) {}

template <class T>
void hvSetCheck(const HvSetRule& rule, const char16_t* name, VyDbDatabase* db, const T& value) {
  if (rule.check == HvSetCheck::kNone)
    return;
  if constexpr (std::is_same_v<T, VyDbObjectId>) {
    hvSetCheckValue(rule, VyDbSysVarValidator(name, db, value), value);
  } else {
    hvSetCheckValue(rule, VyDbSysVarValidator(name, db), value);
  }
}

// ---- Comparison ------------------------------------------------------------------------------
// Doubles exactly (a NaN never equals), points within the global tolerance, ids as the same
// object, texts and colour names case-sensitively.

bool hvSetSame(double a, double b) { return a == b; }
bool hvSetSame(const VyDbObjectId& a, const VyDbObjectId& b) { return a.isSameObject(b); }
bool hvSetSame(const VyString& a, const VyString& b) { return a.compare(b) == 0; }
bool hvSetSame(const VyGePoint3d& a, const VyGePoint3d& b) { return a.isEqualTo(b); }
bool hvSetSame(const VyGePoint2d& a, const VyGePoint2d& b) { return a.isEqualTo(b); }
template <class T> bool hvSetSame(const T& a, const T& b) { return a == b; }

// ---- Undo ------------------------------------------------------------------------------------
// The value being replaced, in the form the restore reads back.

void hvSetWriteOld(VyDbUndoFiler* f, bool v) { f->writeBool(v); }
void hvSetWriteOld(VyDbUndoFiler* f, int8_t v) { f->writeInt8(v); }
void hvSetWriteOld(VyDbUndoFiler* f, int16_t v) { f->writeInt16(v); }
// The 32-bit variables travel in their low byte, except the loft normals (16 bits).
void hvSetWriteOld(VyDbUndoFiler* f, int32_t v) { f->writeInt8(int8_t(v)); }
void hvSetWriteOld(VyDbUndoFiler* f, VyDb::MeasurementValue v) { f->writeInt8(int8_t(v)); }
void hvSetWriteOld(VyDbUndoFiler* f, VyDb::LineWeight v) { f->writeInt8(int8_t(v)); }
void hvSetWriteOld(VyDbUndoFiler* f, VyDb::EndCaps v) { f->writeInt8(int8_t(v)); }
void hvSetWriteOld(VyDbUndoFiler* f, VyDb::JoinStyle v) { f->writeInt8(int8_t(v)); }
void hvSetWriteOld(VyDbUndoFiler* f, VyDb::UnitsValue v) { f->writeInt8(int8_t(v)); }
void hvSetWriteOld(VyDbUndoFiler* f, VyDb::LoftNormalsType v) { f->writeInt16(int16_t(v)); }
void hvSetWriteOld(VyDbUndoFiler* f, double v) { f->writeDouble(v); }
void hvSetWriteOld(VyDbUndoFiler* f, const VyString& v) { f->writeString(v); }
void hvSetWriteOld(VyDbUndoFiler* f, const VyDbObjectId& v) { f->writeHardPointerId(v); }
void hvSetWriteOld(VyDbUndoFiler* f, const VyGePoint2d& v) { f->writePoint2d(v); }
void hvSetWriteOld(VyDbUndoFiler* f, const VyGePoint3d& v) { f->writePoint3d(v); }
// The full colour, whatever its method: word, colour name, book name.
void hvSetWriteOld(VyDbUndoFiler* f, const VyCmColor& v) {
  f->writeInt32(int32_t(v.color()));
  f->writeString(v.colorName());
  f->writeString(v.bookName());
}
void hvSetWriteOld(VyDbUndoFiler* f, const VyCmTransparency& v) {
  f->writeInt32(int32_t(v.serializeOut()));
}

template <class T> void hvSetWriteUndo(VyDbDatabase* db, int16_t opcode, const T& old) {
  if (opcode == 0)
    return;
  // Nothing is recorded while undo is suppressed or the database has no controller yet.
  if (db->undoSuppressionCount() != 0 || db->undoController(false) == nullptr)
    return;
  VyDbUndoFiler* filer = db->beginDatabaseUndoRecord();
  if (!filer)
    return;
  filer->writeClassTag(VyDbDatabase::desc());
  filer->writeInt16(opcode);
  hvSetWriteOld(filer, old);
}

// ---- Notification ----------------------------------------------------------------------------

using HvSetImplOp = void (VyDbDatabaseImpl::*)(VyDbDatabase*);
using HvSetReactorOp = void (VyDbDatabaseReactor::*)(const VyDbDatabase*);

// The per-variable notifications: the implementation's members, or (for a variable that walks
// the reactors itself) the reactor operations.
struct HvSetNotifiers {
  HvSetImplOp implWill = nullptr;
  HvSetImplOp implChanged = nullptr;
  HvSetReactorOp reactorWill = nullptr;
  HvSetReactorOp reactorChanged = nullptr;
};

void hvSetNotifyVariable(VyDbDatabaseImpl* impl, VyDbDatabase* db, HvSetImplOp implOp,
                         HvSetReactorOp reactorOp) {
  if (implOp)
    (impl->*implOp)(db);
  else if (reactorOp)
    impl->notifyReactors(db, reactorOp);
}

// ---- The protocol ----------------------------------------------------------------------------

template <class T, class Store>
void hvSetRun(VyDbDatabase* db, const char16_t* name, const HvSetRule& rule, const T& current,
              const T& value, const HvSetNotifiers& notifiers, const Store& store) {
  if (!db->isUndoing())
    hvSetCheck(rule, name, db, value);
  if (hvSetSame(current, value))
    return;
  if constexpr (std::is_same_v<T, bool>) {
    if (rule.check == HvSetCheck::kTileMode && vyDbSwitchLayoutForTileMode(db, value))
      return;
  }
  VyDbDatabaseImpl* impl = db->dbImpl();
  const VyString varName(name);
  impl->notifyHeaderVariableWillChange(db, varName);
  hvSetNotifyVariable(impl, db, notifiers.implWill, notifiers.reactorWill);
  vyDbFireSysVarWillChange(db, varName);
  db->checkWritable(false, true);
  hvSetWriteUndo(db, rule.opcode, current);
  store();
  impl->notifyHeaderVariableChanged(db, varName);
  hvSetNotifyVariable(impl, db, notifiers.implChanged, notifiers.reactorChanged);
  vyDbFireSysVarChanged(db, varName);
}

} // namespace

#define HV_SET_NOTIFIERS_Set(NAME)                                                                 \
  HvSetNotifiers {                                                                                 \
    &VyDbDatabaseImpl::notify_##NAME##_WillChange, &VyDbDatabaseImpl::notify_##NAME##_Changed,     \
        nullptr, nullptr                                                                           \
  }
#define HV_SET_NOTIFIERS_OwnWalks(NAME)                                                            \
  HvSetNotifiers {                                                                                 \
    nullptr, nullptr, &VyDbDatabaseReactor::headerVar_##NAME##_WillChange,                         \
        &VyDbDatabaseReactor::headerVar_##NAME##_Changed                                           \
  }

#define HV_SET_DEFINE_MAIN(NAME, TYPE, ACCESS, VALUE)                                              \
  VY_DB_HV_IF_STORED_##TYPE(                                                                       \
      VY_DB_HV_IF_SETTABLE_##ACCESS(void VyDbDatabase::set##NAME(VY_DB_HV_PARAM_##TYPE value) {    \
        VY_DB_HV_CTYPE_##TYPE& field = dbImpl()->m_hv##NAME;                                       \
        const VY_DB_HV_CTYPE_##TYPE& proposed = value;                                             \
        hvSetRun(this, u## #NAME, kHvSetRules[kHvSet_##NAME], field, proposed,                     \
                 HV_SET_NOTIFIERS_##ACCESS(NAME), [&field, &proposed] { field = proposed; });      \
      }))
VY_DB_HEADER_VARS_MAIN(HV_SET_DEFINE_MAIN)
#undef HV_SET_DEFINE_MAIN

#define HV_SET_DEFINE_DIM(NAME, TYPE, ACCESS, VALUE)                                               \
  void VyDbDatabase::set##NAME(VY_DB_HV_PARAM_##TYPE value) {                                      \
    VyDbDimVarData& dims = dbImpl()->m_dimVars;                                                    \
    const VY_DB_HV_CTYPE_##TYPE current = VY_DB_HV_CTYPE_##TYPE(dims.m_##VALUE);                   \
    const VY_DB_HV_CTYPE_##TYPE& proposed = value;                                                 \
    hvSetRun(this, u## #NAME, kHvSetRules[kHvSet_##NAME], current, proposed,                       \
             HV_SET_NOTIFIERS_##ACCESS(NAME), [&dims, &proposed] { dims.m_##VALUE = proposed; });  \
  }
VY_DB_HEADER_VARS_DIM(HV_SET_DEFINE_DIM)
#undef HV_SET_DEFINE_DIM

#undef HV_SET_NOTIFIERS_Set
#undef HV_SET_NOTIFIERS_OwnWalks
#undef HV_SET_RULES
