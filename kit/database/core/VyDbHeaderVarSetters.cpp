// The typed setters of the header variables, generated from the variable list. Every setter runs
// the same protocol: check (skipped while undo restores a value), return when nothing would
// change, will-change notifications (database reactors by name, then for the variable, then the
// editor reactors), the write check, the undo record, the store, and the changed notifications in
// the same order. The dimension variables differ in three points: they check in every state, name
// themselves in lower case in their errors, and take the write check and the undo record before
// the will-change notifications. What differs per variable (its check, its bounds, its undo
// opcode) is data in the rule list below. TEXTSTYLE, TEXTSIZE and CMLEADERSTYLE do more and are
// written out in VyDbHeaderVarSettersText.cpp and VyDbHeaderVarSettersAnnotation.cpp.
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/core/VyDbHeaderVarSetters.h"
#include "kit/database/core/VyDbHeaderVarSettersSteps.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/core/VyDbSysVarValidator.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyString.h"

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
  kRealRangeWide, // a real from lower to upper, both widened by 1e-10 (the error names them bare)
  kU8Range,       // lower to upper, the 8 bits read unsigned
  kTransparency,  // any word whose method byte is not 3
  kBlockRecord,   // null, or a record of the block table
  kTextStyleOrNull,
  kLinetypeOrNull,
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
  X(TEXTSIZE, AboveZero, 10, 0, 0)                                                                 \
  X(TRACEWID, NotNegative, 30, 0, 0)                                                               \
  X(TEXTSTYLE, TextStyle, 9, 0, 0)                                                                 \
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
  X(CMLEADERSTYLE, MLeaderStyle, 138, 0, 0)                                                        \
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
  X(LATITUDE, RealRange, 173, -90, 90)                                                             \
  X(LONGITUDE, RealRange, 174, -180, 180)                                                          \
  X(NORTHDIRECTION, None, 175, 0, 0)                                                               \
  X(TIMEZONE, Range, 176, -12000, 13000)                                                           \
  X(LIGHTGLYPHDISPLAY, Range, 177, 0, 1)                                                           \
  X(TILEMODELIGHTSYNCH, Range, 178, 0, 1)                                                          \
  X(INTERFERECOLOR, None, 179, 0, 0)                                                               \
  X(INTERFEREOBJVS, VisualStyle, 180, 0, 0)                                                        \
  X(INTERFEREVPVS, VisualStyle, 181, 0, 0)                                                         \
  X(DRAGVS, VisualStyle, 182, 0, 0)                                                                \
  X(CSHADOW, Range, 183, 0, 3)                                                                     \
  X(SHADOWPLANELOCATION, None, 184, 0, 0)                                                          \
  X(CAMERADISPLAY, Flag, 185, 0, 1)                                                                \
  X(LENSLENGTH, None, 186, 0, 0)                                                                   \
  X(CAMERAHEIGHT, None, 187, 0, 0)                                                                 \
  X(STEPSPERSEC, RealRange, 188, 1, 30)                                                            \
  X(STEPSIZE, RealRange, 189, 1e-6, 1e6)                                                           \
  X(3DDWFPREC, RealRange, 190, 1, 6)                                                               \
  X(PSOLHEIGHT, None, 191, 0, 0)                                                                   \
  X(CMATERIAL, Material, 192, 0, 0)                                                                \
  X(DWFFRAME, Range, 193, 0, 2)                                                                    \
  X(DGNFRAME, Range, 194, 0, 2)                                                                    \
  X(REALWORLDSCALE, Flag, 195, 0, 1)                                                               \
  X(DXEVAL, Range, 196, 0, 511)                                                                    \
  X(GEOLATLONGFORMAT, Range, 197, 0, 1)                                                            \
  X(GEOMARKERVISIBILITY, Range, 198, 0, 1)                                                         \
  X(PREVIEWTYPE, Range, 199, 0, 1)                                                                 \
  X(EXPORTMODELSPACE, Range, 200, 0, 2)                                                            \
  X(EXPORTPAPERSPACE, Range, 201, 0, 1)                                                            \
  X(EXPORTPAGESETUP, Range, 202, 0, 1)                                                             \
  X(FRAME, Range, 203, 0, 3)                                                                       \
  X(PDFFRAME, Range, 204, 0, 2)                                                                    \
  X(XCLIPFRAME, Range, 205, 0, 2)                                                                  \
  X(MESHTYPE, Range, 206, 0, 1)                                                                    \
  X(SKYSTATUS, Range, 207, 0, 2)                                                                   \
  X(HPLAYER, None, 208, 0, 0)                                                                      \
  X(MIRRHATCH, Range, 209, 0, 1)                                                                   \
  X(HPTRANSPARENCY, None, 210, 0, 0)                                                               \
  X(HPCOLOR, None, 211, 0, 0)                                                                      \
  X(HPBACKGROUNDCOLOR, None, 212, 0, 0)                                                            \
  X(CETRANSPARENCY, Transparency, 213, 0, 0)                                                       \
  X(CVIEWDETAILSTYLE, DetailViewStyle, 214, 0, 0)                                                  \
  X(CVIEWSECTIONSTYLE, SectionViewStyle, 215, 0, 0)                                                \
  X(WIPEOUTFRAME, Range, 216, 0, 2)                                                                \
  X(POINTCLOUDCLIPFRAME, Range, 217, 0, 2)                                                         \
  X(MLEADERSCALE, MLeaderScale, 218, 0, 0)                                                         \
  X(DYNCONSTRAINTDISPLAY, Flag, 219, 0, 1)                                                         \
  X(VIEWUPDATEAUTO, Range, 220, 0, 1)                                                              \
  X(VSACURVATUREHIGH, None, 221, 0, 0)                                                             \
  X(VSACURVATURELOW, None, 222, 0, 0)                                                              \
  X(VSACURVATURETYPE, Range, 223, 0, 3)                                                            \
  X(VSADRAFTANGLEHIGH, RealRangeWide, 224, -90, 90)                                                \
  X(VSADRAFTANGLELOW, RealRangeWide, 225, -90, 90)                                                 \
  X(VSAZEBRACOLOR1, None, 226, 0, 0)                                                               \
  X(VSAZEBRACOLOR2, None, 227, 0, 0)                                                               \
  X(VSAZEBRADIRECTION, Range, 228, 0, 90)                                                          \
  X(VSAZEBRASIZE, Range, 229, -32768, 32767)                                                       \
  X(VSAZEBRATYPE, Range, 230, 0, 1)                                                                \
  X(GEOMARKPOSITIONSIZE, NotNegative, 231, 0, 0)                                                   \
  X(POINTCLOUDPOINTSIZE, Range, 232, 1, 10)                                                        \
  X(DIMLAYER, None, 233, 0, 0)                                                                     \
  X(SECTIONOFFSETINC, None, 234, 0, 0)                                                             \
  X(SECTIONTHICKNESSINC, None, 235, 0, 0)                                                          \
  X(XREFOVERRIDE, Range, 236, 0, 1)                                                                \
  X(CENTERCROSSGAP, None, 237, 0, 0)                                                               \
  X(CENTERCROSSSIZE, None, 238, 0, 0)                                                              \
  X(CENTEREXE, None, 239, 0, 0)                                                                    \
  X(CENTERLAYER, None, 240, 0, 0)                                                                  \
  X(CENTERLTSCALE, AboveZero, 241, 0, 0)                                                           \
  X(CENTERLTYPE, None, 242, 0, 0)                                                                  \
  X(CENTERLTYPEFILE, None, 243, 0, 0)                                                              \
  X(CENTERMARKEXE, Flag, 244, 0, 1)                                                                \
  X(DIMADEC, Range, 341, 0, 8)                                                                     \
  X(DIMALT, None, 342, 0, 0)                                                                       \
  X(DIMALTD, URange, 343, 0, 8)                                                                    \
  X(DIMALTF, RealRange, 344, 2.2250738585072014e-308, 1.7976931348623157e+308)                     \
  X(DIMALTRND, RealRange, 345, 0, 1.7976931348623157e+308)                                         \
  X(DIMALTTD, Range, 346, 0, 8)                                                                    \
  X(DIMALTTZ, U8Range, 347, 0, 15)                                                                 \
  X(DIMALTU, Range, 348, 1, 8)                                                                     \
  X(DIMALTZ, U8Range, 349, 0, 15)                                                                  \
  X(DIMAPOST, None, 350, 0, 0)                                                                     \
  X(DIMASZ, RealRange, 351, 0, 1.7976931348623157e+308)                                            \
  X(DIMATFIT, Range, 352, 0, 3)                                                                    \
  X(DIMAUNIT, Range, 353, 0, 4)                                                                    \
  X(DIMAZIN, Range, 354, 0, 3)                                                                     \
  X(DIMBLK, BlockRecord, 355, 0, 0)                                                                \
  X(DIMBLK1, BlockRecord, 356, 0, 0)                                                               \
  X(DIMBLK2, BlockRecord, 357, 0, 0)                                                               \
  X(DIMCEN, None, 358, 0, 0)                                                                       \
  X(DIMCLRD, None, 359, 0, 0)                                                                      \
  X(DIMCLRE, None, 360, 0, 0)                                                                      \
  X(DIMCLRT, None, 361, 0, 0)                                                                      \
  X(DIMDEC, Range, 362, 0, 8)                                                                      \
  X(DIMDLE, RealRange, 363, 0, 1.7976931348623157e+308)                                            \
  X(DIMDLI, NotNegative, 364, 0, 0)                                                                \
  X(DIMDSEP, None, 365, 0, 0)                                                                      \
  X(DIMEXE, NotNegative, 366, 0, 0)                                                                \
  X(DIMEXO, NotNegative, 367, 0, 0)                                                                \
  X(DIMFRAC, Range, 368, 0, 2)                                                                     \
  X(DIMGAP, None, 369, 0, 0)                                                                       \
  X(DIMJUST, URange, 370, 0, 4)                                                                    \
  X(DIMLDRBLK, BlockRecord, 371, 0, 0)                                                             \
  X(DIMLFAC, None, 372, 0, 0)                                                                      \
  X(DIMLIM, None, 373, 0, 0)                                                                       \
  X(DIMLUNIT, Range, 374, 1, 6)                                                                    \
  X(DIMLWD, LineWeight, 375, 0, 0)                                                                 \
  X(DIMLWE, LineWeight, 376, 0, 0)                                                                 \
  X(DIMPOST, None, 377, 0, 0)                                                                      \
  X(DIMRND, NotNegative, 378, 0, 0)                                                                \
  X(DIMSAH, None, 379, 0, 0)                                                                       \
  X(DIMSCALE, NotNegative, 380, 0, 0)                                                              \
  X(DIMSD1, None, 381, 0, 0)                                                                       \
  X(DIMSD2, None, 382, 0, 0)                                                                       \
  X(DIMSE1, None, 383, 0, 0)                                                                       \
  X(DIMSE2, None, 384, 0, 0)                                                                       \
  X(DIMSOXD, None, 385, 0, 0)                                                                      \
  X(DIMTAD, Range, 386, 0, 4)                                                                      \
  X(DIMTDEC, Range, 387, 0, 8)                                                                     \
  X(DIMTFAC, AboveZero, 388, 0, 0)                                                                 \
  X(DIMTIH, None, 389, 0, 0)                                                                       \
  X(DIMTIX, None, 390, 0, 0)                                                                       \
  X(DIMTM, None, 391, 0, 0)                                                                        \
  X(DIMTMOVE, Range, 392, 0, 2)                                                                    \
  X(DIMTOFL, None, 393, 0, 0)                                                                      \
  X(DIMTOH, None, 394, 0, 0)                                                                       \
  X(DIMTOL, None, 395, 0, 0)                                                                       \
  X(DIMTOLJ, U8Range, 396, 0, 2)                                                                   \
  X(DIMTP, None, 397, 0, 0)                                                                        \
  X(DIMTSZ, NotNegative, 398, 0, 0)                                                                \
  X(DIMTVP, None, 399, 0, 0)                                                                       \
  X(DIMTXSTY, TextStyleOrNull, 400, 0, 0)                                                          \
  X(DIMTXT, AboveZero, 401, 0, 0)                                                                  \
  X(DIMTZIN, U8Range, 402, 0, 15)                                                                  \
  X(DIMUPT, None, 403, 0, 0)                                                                       \
  X(DIMZIN, U8Range, 404, 0, 15)                                                                   \
  X(DIMFXL, None, 405, 0, 0)                                                                       \
  X(DIMFXLON, Flag, 406, 0, 1)                                                                     \
  X(DIMJOGANG, RealRangeWide, 407, 0.08726646259971647, 1.5707963267948966)                        \
  X(DIMTFILL, Range, 408, 0, 2)                                                                    \
  X(DIMTFILLCLR, None, 409, 0, 0)                                                                  \
  X(DIMARCSYM, Range, 410, 0, 2)                                                                   \
  X(DIMLTYPE, LinetypeOrNull, 411, 0, 0)                                                           \
  X(DIMLTEX1, LinetypeOrNull, 412, 0, 0)                                                           \
  X(DIMLTEX2, LinetypeOrNull, 413, 0, 0)                                                           \
  X(DIMTXTDIRECTION, Flag, 414, 0, 1)                                                              \
  X(DIMMZF, None, 415, 0, 0)                                                                       \
  X(DIMMZS, None, 416, 0, 0)                                                                       \
  X(DIMALTMZF, None, 417, 0, 0)                                                                    \
  X(DIMALTMZS, None, 418, 0, 0)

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

// The tolerance by which some real ranges are widened; their errors name the bare limits.
constexpr double kHvSetRangeWidening = 1e-10;

// Null, or a record of the database's table in the slot.
void hvSetCheckTableRecord(const VyDbSysVarValidator& v, VyDbDatabase::RootObject which) {
  const VyDbObjectId& id = v.id();
  if (id.isNull())
    return;
  VyDbDatabase* db = v.database();
  const VyDbObjectId tableId = db ? db->rootObjectId(which) : VyDbObjectId();
  if (tableId.isNull())
    v.refuse();
  VySmartPtr<VyDbObject> object = tableId.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbSymbolTable> table(object.get());
  if (!table->has(id))
    v.refuse();
}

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
  case HvSetCheck::kU8Range:
    v.checkIntRange(int64_t(uint8_t(wide)), lower, upper);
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

// Every real check refuses NaN and the infinities (the validator's comparisons are written so).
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
  case HvSetCheck::kRealRangeWide:
    if (!vyDbHvIsFinite(value) || value < rule.lower - kHvSetRangeWidening ||
        value > rule.upper + kHvSetRangeWidening)
      v.refuseWithBounds(rule.lower, rule.upper);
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
  case HvSetCheck::kBlockRecord:
    hvSetCheckTableRecord(v, VyDbDatabase::kBlockTable);
    break;
  case HvSetCheck::kTextStyleOrNull:
    hvSetCheckTableRecord(v, VyDbDatabase::kTextStyleTable);
    break;
  case HvSetCheck::kLinetypeOrNull:
    hvSetCheckTableRecord(v, VyDbDatabase::kLinetypeTable);
    break;
  default:
    break;
  }
}

void hvSetCheckValue(const HvSetRule& rule, const VyDbSysVarValidator& v, const VyCmColor& value) {
  if (rule.check == HvSetCheck::kColor)
    v.checkColor(value);
}

void hvSetCheckValue(const HvSetRule& rule, const VyDbSysVarValidator& v,
                     const VyCmTransparency& value) {
  // The top byte is the method; 3 is not one a current transparency may have.
  if (rule.check == HvSetCheck::kTransparency && (value.serializeOut() >> 24) == 3u)
    v.refuse();
}

// Points and texts have no check.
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
// Lineweights reach 211, beyond a signed byte: they travel in 16 bits to come back exactly.
void hvSetWriteOld(VyDbUndoFiler* f, VyDb::LineWeight v) { f->writeInt16(int16_t(v)); }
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

// TIMEZONE (-12000 to 13000) is the one 32-bit variable whose record needs 16 bits.
constexpr int16_t kHvSetTimezoneUndoCode = 176;

template <class T> void hvSetWriteUndo(VyDbDatabase* db, int16_t opcode, const T& old) {
  if (opcode == 0)
    return;
  VyDbUndoFiler* filer = vyDbHvBeginUndo(db, opcode);
  if (!filer)
    return;
  if constexpr (std::is_same_v<T, int32_t>) {
    if (opcode == kHvSetTimezoneUndoCode) {
      filer->writeInt16(int16_t(old));
      return;
    }
  }
  hvSetWriteOld(filer, old);
}

// ---- Notification ----------------------------------------------------------------------------

void hvSetNotifyVariable(VyDbDatabaseImpl* impl, VyDbDatabase* db,
                         void (VyDbDatabaseImpl::*implOp)(VyDbDatabase*),
                         void (VyDbDatabaseReactor::*reactorOp)(const VyDbDatabase*)) {
  if (implOp)
    (impl->*implOp)(db);
  else if (reactorOp)
    impl->notifyReactors(db, reactorOp);
}

// ---- The protocols ---------------------------------------------------------------------------

// The drawing's own variables: the check is skipped while undo restores a value; the will-change
// notifications come before the write check and the undo record.
template <class T, class Store>
void hvSetRun(VyDbDatabase* db, const char16_t* name, const HvSetRule& rule, const T& current,
              const T& value, const VyDbHvNotifiers& notifiers, const Store& store) {
  if (!db->isUndoing())
    hvSetCheck(rule, name, db, value);
  if (hvSetSame(current, value))
    return;
  if constexpr (std::is_same_v<T, bool>) {
    if (rule.check == HvSetCheck::kTileMode && vyDbSwitchLayoutForTileMode(db, value))
      return;
  }
  const VyString varName(name);
  vyDbHvFireWillChange(db, varName, notifiers);
  db->checkWritable(false, true);
  hvSetWriteUndo(db, rule.opcode, current);
  store();
  vyDbHvFireChanged(db, varName, notifiers);
}

// The dimension variables: checked in every state, errors with the lower-case name, and the write
// check and the undo record before the will-change notifications.
template <class T, class Store>
void hvSetRunDim(VyDbDatabase* db, const char16_t* lowerName, const HvSetRule& rule,
                 const T& current, const T& value, const VyDbHvNotifiers& notifiers,
                 const Store& store) {
  hvSetCheck(rule, lowerName, db, value);
  if (hvSetSame(current, value))
    return;
  VyString varName(lowerName);
  varName.makeUpper();
  db->checkWritable(false, true);
  hvSetWriteUndo(db, rule.opcode, current);
  vyDbHvFireWillChange(db, varName, notifiers);
  store();
  vyDbHvFireChanged(db, varName, notifiers);
}

// The lower-case form of an upper-case ASCII name, made once per variable.
template <size_t N> struct HvSetLowerName {
  char16_t text[N] = {};
  constexpr explicit HvSetLowerName(const char16_t (&upper)[N]) {
    for (size_t i = 0; i < N; ++i)
      text[i] =
          (upper[i] >= u'A' && upper[i] <= u'Z') ? char16_t(upper[i] - u'A' + u'a') : upper[i];
  }
};

} // namespace

// ---- Shared steps ----------------------------------------------------------------------------

bool vyDbHvIsFinite(double value) { return std::isfinite(value); }

void vyDbHvFireWillChange(VyDbDatabase* db, const VyString& name,
                          const VyDbHvNotifiers& notifiers) {
  VyDbDatabaseImpl* impl = db->dbImpl();
  impl->notifyHeaderVariableWillChange(db, name);
  hvSetNotifyVariable(impl, db, notifiers.implWill, notifiers.reactorWill);
  vyDbFireSysVarWillChange(db, name);
}

void vyDbHvFireChanged(VyDbDatabase* db, const VyString& name, const VyDbHvNotifiers& notifiers) {
  VyDbDatabaseImpl* impl = db->dbImpl();
  impl->notifyHeaderVariableChanged(db, name);
  hvSetNotifyVariable(impl, db, notifiers.implChanged, notifiers.reactorChanged);
  vyDbFireSysVarChanged(db, name);
}

VyDbUndoFiler* vyDbHvBeginUndo(VyDbDatabase* db, int16_t code) {
  // Nothing is recorded while undo is suppressed or the database has no controller yet.
  if (db->undoSuppressionCount() != 0 || db->undoController(false) == nullptr)
    return nullptr;
  VyDbUndoFiler* filer = db->beginDatabaseUndoRecord();
  if (!filer)
    return nullptr;
  filer->writeClassTag(VyDbDatabase::desc());
  filer->writeInt16(code);
  return filer;
}

// ---- The generated setters -------------------------------------------------------------------

#define HV_SET_NOTIFIERS_Set(NAME)                                                                 \
  VyDbHvNotifiers {                                                                                \
    &VyDbDatabaseImpl::notify_##NAME##_WillChange, &VyDbDatabaseImpl::notify_##NAME##_Changed,     \
        nullptr, nullptr                                                                           \
  }
#define HV_SET_NOTIFIERS_OwnWalks(NAME)                                                            \
  VyDbHvNotifiers {                                                                                \
    nullptr, nullptr, &VyDbDatabaseReactor::headerVar_##NAME##_WillChange,                         \
        &VyDbDatabaseReactor::headerVar_##NAME##_Changed                                           \
  }

// The variables whose setters are written out elsewhere (they do more than the protocol) are left
// out here: HV_SET_OWN_<NAME> marks them.
#define HV_SET_PROBE ~, 1
#define HV_SET_OWN_TEXTSTYLE HV_SET_PROBE
#define HV_SET_OWN_TEXTSIZE HV_SET_PROBE
#define HV_SET_OWN_CMLEADERSTYLE HV_SET_PROBE
#define HV_SET_SECOND(a, b, ...) b
#define HV_SET_IS_OWN_EXPAND(...) HV_SET_SECOND(__VA_ARGS__, 0, ~)
#define HV_SET_IS_OWN(NAME) HV_SET_IS_OWN_EXPAND(HV_SET_OWN_##NAME)
#define HV_SET_CAT_(a, b) a##b
#define HV_SET_CAT(a, b) HV_SET_CAT_(a, b)
#define HV_SET_UNLESS_OWN(NAME) HV_SET_CAT(HV_SET_UNLESS_OWN_, HV_SET_IS_OWN(NAME))
#define HV_SET_UNLESS_OWN_0(...) __VA_ARGS__
#define HV_SET_UNLESS_OWN_1(...)

#define HV_SET_DEFINE_MAIN(NAME, TYPE, ACCESS, VALUE)                                              \
  VY_DB_HV_IF_STORED_##TYPE(VY_DB_HV_IF_SETTABLE_##ACCESS(                                         \
      HV_SET_UNLESS_OWN(NAME)(void VyDbDatabase::set##NAME(VY_DB_HV_PARAM_##TYPE value) {          \
        VY_DB_HV_CTYPE_##TYPE& field = dbImpl()->m_hv##NAME;                                       \
        const VY_DB_HV_CTYPE_##TYPE& proposed = value;                                             \
        hvSetRun(this, u## #NAME, kHvSetRules[kHvSet_##NAME], field, proposed,                     \
                 HV_SET_NOTIFIERS_##ACCESS(NAME), [&field, &proposed] { field = proposed; });      \
      })))
VY_DB_HEADER_VARS_MAIN(HV_SET_DEFINE_MAIN)
#undef HV_SET_DEFINE_MAIN

#define HV_SET_DEFINE_DIM(NAME, TYPE, ACCESS, VALUE)                                               \
  void VyDbDatabase::set##NAME(VY_DB_HV_PARAM_##TYPE value) {                                      \
    static constexpr HvSetLowerName kLower(u## #NAME);                                             \
    VyDbDimVarData& dims = dbImpl()->m_dimVars;                                                    \
    const VY_DB_HV_CTYPE_##TYPE current = VY_DB_HV_CTYPE_##TYPE(dims.m_##VALUE);                   \
    const VY_DB_HV_CTYPE_##TYPE& proposed = value;                                                 \
    hvSetRunDim(this, kLower.text, kHvSetRules[kHvSet_##NAME], current, proposed,                  \
                HV_SET_NOTIFIERS_##ACCESS(NAME),                                                   \
                [&dims, &proposed] { dims.m_##VALUE = proposed; });                                \
  }
VY_DB_HEADER_VARS_DIM(HV_SET_DEFINE_DIM)
#undef HV_SET_DEFINE_DIM

// ---- The checks and codes of the setters written out elsewhere -------------------------------

void vyDbHvCheckTextStyle(VyDbDatabase* database, const VyDbObjectId& id) {
  hvSetCheck(kHvSetRules[kHvSet_TEXTSTYLE], u"TEXTSTYLE", database, id);
}

void vyDbHvCheckTextSize(VyDbDatabase* database, double height) {
  hvSetCheck(kHvSetRules[kHvSet_TEXTSIZE], u"TEXTSIZE", database, height);
}

void vyDbHvCheckMLeaderStyle(VyDbDatabase* database, const VyDbObjectId& id) {
  hvSetCheck(kHvSetRules[kHvSet_CMLEADERSTYLE], u"CMLEADERSTYLE", database, id);
}

#undef HV_SET_NOTIFIERS_Set
#undef HV_SET_NOTIFIERS_OwnWalks
#undef HV_SET_PROBE
#undef HV_SET_OWN_TEXTSTYLE
#undef HV_SET_OWN_TEXTSIZE
#undef HV_SET_OWN_CMLEADERSTYLE
#undef HV_SET_SECOND
#undef HV_SET_IS_OWN_EXPAND
#undef HV_SET_IS_OWN
#undef HV_SET_CAT_
#undef HV_SET_CAT
#undef HV_SET_UNLESS_OWN
#undef HV_SET_UNLESS_OWN_0
#undef HV_SET_UNLESS_OWN_1
#undef HV_SET_RULES
