#pragma once
// The header variables of a drawing database, in their one fixed order: the drawing's own
// variables, then the dimension variables. Everything that is made per variable (the database
// reactor's operations, the database's change notifications, and later the typed accessors and
// the header audit) is generated from these lists, so the order and the spelling live here only.
//
// Each entry is X(NAME, TYPE, ACCESS):
//   NAME    the variable's name in upper case, as notifications spell it;
//   TYPE    the stored value type (VyDbHeaderVarType without its k prefix); Unstated where it is
//           still to be settled by the variables' own accessors;
//   ACCESS  Set       settable: a will-change and a changed reactor operation, and a pair of
//                     notification members on the database implementation;
//           OwnWalks  settable, but the setter walks the reactors itself (no members);
//           ReadOnly  a typed getter only: a changed reactor operation that nothing sends.
// Use the NAME with ## only after another token: some names start with a digit (3DDWFPREC).

enum class VyDbHeaderVarType {
  kUnstated,
  kInt16,
  kInt8,
  kBool,
  kInt32,
  kInt64,
  kDouble,
  kString,
  kObjectId,
  kColor,
  kDate,
  kPoint2d,
  kTransparency,
  kAnnoScale
};

#define VY_DB_HEADER_VARS_MAIN(X)                                                                  \
  X(ANGBASE, Double, Set)                                                                          \
  X(ANGDIR, Bool, Set)                                                                             \
  X(INSBASE, Unstated, Set)                                                                        \
  X(EXTMIN, Unstated, Set)                                                                         \
  X(EXTMAX, Unstated, Set)                                                                         \
  X(LIMMIN, Unstated, Set)                                                                         \
  X(LIMMAX, Unstated, Set)                                                                         \
  X(ORTHOMODE, Bool, Set)                                                                          \
  X(REGENMODE, Bool, Set)                                                                          \
  X(FILLMODE, Bool, Set)                                                                           \
  X(QTEXTMODE, Bool, Set)                                                                          \
  X(MIRRTEXT, Bool, Set)                                                                           \
  X(LTSCALE, Double, Set)                                                                          \
  X(ATTMODE, Int16, Set)                                                                           \
  X(TEXTSIZE, Double, Set)                                                                         \
  X(TRACEWID, Double, Set)                                                                         \
  X(TEXTSTYLE, ObjectId, Set)                                                                      \
  X(CLAYER, ObjectId, Set)                                                                         \
  X(CELTYPE, ObjectId, Set)                                                                        \
  X(CECOLOR, Color, Set)                                                                           \
  X(CELTSCALE, Double, Set)                                                                        \
  X(CHAMFERA, Double, Set)                                                                         \
  X(CHAMFERB, Double, Set)                                                                         \
  X(CHAMFERC, Double, Set)                                                                         \
  X(CHAMFERD, Double, Set)                                                                         \
  X(DISPSILH, Bool, Set)                                                                           \
  X(DIMSTYLE, ObjectId, Set)                                                                       \
  X(DIMASO, Bool, Set)                                                                             \
  X(DIMSHO, Bool, Set)                                                                             \
  X(LUNITS, Int16, Set)                                                                            \
  X(LUPREC, Int16, Set)                                                                            \
  X(SKETCHINC, Double, Set)                                                                        \
  X(FILLETRAD, Double, Set)                                                                        \
  X(AUNITS, Int16, Set)                                                                            \
  X(AUPREC, Int16, Set)                                                                            \
  X(MENUNAME, Unstated, Set)                                                                       \
  X(ELEVATION, Unstated, Set)                                                                      \
  X(PELEVATION, Unstated, Set)                                                                     \
  X(THICKNESS, Double, Set)                                                                        \
  X(LIMCHECK, Unstated, Set)                                                                       \
  X(SKPOLY, Bool, Set)                                                                             \
  X(TDUCREATE, Date, ReadOnly)                                                                     \
  X(TDUUPDATE, Date, ReadOnly)                                                                     \
  X(TDINDWG, Date, ReadOnly)                                                                       \
  X(TDUSRTIMER, Date, ReadOnly)                                                                    \
  X(USRTIMER, Unstated, Set)                                                                       \
  X(PDMODE, Int16, Set)                                                                            \
  X(PDSIZE, Double, Set)                                                                           \
  X(PLINEWID, Double, Set)                                                                         \
  X(SPLFRAME, Bool, Set)                                                                           \
  X(SPLINETYPE, Int16, Set)                                                                        \
  X(SPLINESEGS, Int16, Set)                                                                        \
  X(SURFTAB1, Int16, Set)                                                                          \
  X(SURFTAB2, Int16, Set)                                                                          \
  X(SURFTYPE, Int16, Set)                                                                          \
  X(SURFU, Int16, Set)                                                                             \
  X(SURFV, Int16, Set)                                                                             \
  X(USERI1, Int16, Set)                                                                            \
  X(USERI2, Int16, Set)                                                                            \
  X(USERI3, Int16, Set)                                                                            \
  X(USERI4, Int16, Set)                                                                            \
  X(USERI5, Int16, Set)                                                                            \
  X(USERR1, Double, Set)                                                                           \
  X(USERR2, Double, Set)                                                                           \
  X(USERR3, Double, Set)                                                                           \
  X(USERR4, Double, Set)                                                                           \
  X(PDFUNDERLAYSHADEDMODE, Bool, Set)                                                              \
  X(USERR5, Double, Set)                                                                           \
  X(WORLDVIEW, Bool, Set)                                                                          \
  X(SHADEDGE, Int16, Set)                                                                          \
  X(SHADEDIF, Int16, Set)                                                                          \
  X(TILEMODE, Bool, Set)                                                                           \
  X(MAXACTVP, Int16, Set)                                                                          \
  X(PINSBASE, Unstated, Set)                                                                       \
  X(PLIMCHECK, Unstated, Set)                                                                      \
  X(PEXTMIN, Unstated, Set)                                                                        \
  X(PEXTMAX, Unstated, Set)                                                                        \
  X(PLIMMIN, Unstated, Set)                                                                        \
  X(PLIMMAX, Unstated, Set)                                                                        \
  X(UCSNAME, Unstated, Set)                                                                        \
  X(PUCSNAME, Unstated, Set)                                                                       \
  X(UNITMODE, Int16, Set)                                                                          \
  X(VISRETAIN, Bool, Set)                                                                          \
  X(PLINEGEN, Bool, Set)                                                                           \
  X(PSLTSCALE, Bool, Set)                                                                          \
  X(TREEDEPTH, Int16, Set)                                                                         \
  X(CMLSTYLE, ObjectId, Set)                                                                       \
  X(CMLJUST, Int16, Set)                                                                           \
  X(CMLSCALE, Double, Set)                                                                         \
  X(PROXYGRAPHICS, Int16, Set)                                                                     \
  X(MEASUREMENT, Int32, Set)                                                                       \
  X(CELWEIGHT, Int32, Set)                                                                         \
  X(ENDCAPS, Unstated, Set)                                                                        \
  X(JOINSTYLE, Unstated, Set)                                                                      \
  X(LWDISPLAY, Bool, Set)                                                                          \
  X(INSUNITS, Int32, Set)                                                                          \
  X(TSTACKALIGN, Int16, Set)                                                                       \
  X(TSTACKSIZE, Int16, Set)                                                                        \
  X(HYPERLINKBASE, String, Set)                                                                    \
  X(STYLESHEET, Unstated, Set)                                                                     \
  X(XEDIT, Bool, Set)                                                                              \
  X(CEPSNTYPE, Unstated, Set)                                                                      \
  X(CEPSNID, Unstated, Set)                                                                        \
  X(PSTYLEMODE, Bool, ReadOnly)                                                                    \
  X(FINGERPRINTGUID, Unstated, Set)                                                                \
  X(VERSIONGUID, Unstated, Set)                                                                    \
  X(EXTNAMES, Bool, Set)                                                                           \
  X(PSVPSCALE, Double, Set)                                                                        \
  X(OLESTARTUP, Bool, Set)                                                                         \
  X(PELLIPSE, Bool, Set)                                                                           \
  X(ISOLINES, Int16, Set)                                                                          \
  X(TEXTQLTY, Int16, Set)                                                                          \
  X(FACETRES, Double, Set)                                                                         \
  X(UCSORG, Unstated, ReadOnly)                                                                    \
  X(UCSXDIR, Unstated, ReadOnly)                                                                   \
  X(UCSYDIR, Unstated, ReadOnly)                                                                   \
  X(PUCSBASE, ObjectId, Set)                                                                       \
  X(PUCSORG, Unstated, ReadOnly)                                                                   \
  X(PUCSXDIR, Unstated, ReadOnly)                                                                  \
  X(PUCSYDIR, Unstated, ReadOnly)                                                                  \
  X(PUCSORTHOVIEW, Unstated, Set)                                                                  \
  X(PUCSORGTOP, Unstated, Set)                                                                     \
  X(PUCSORGBOTTOM, Unstated, Set)                                                                  \
  X(PUCSORGLEFT, Unstated, Set)                                                                    \
  X(PUCSORGRIGHT, Unstated, Set)                                                                   \
  X(PUCSORGFRONT, Unstated, Set)                                                                   \
  X(PUCSORGBACK, Unstated, Set)                                                                    \
  X(UCSBASE, ObjectId, Set)                                                                        \
  X(UCSORTHOVIEW, Unstated, Set)                                                                   \
  X(UCSORGTOP, Unstated, Set)                                                                      \
  X(UCSORGBOTTOM, Unstated, Set)                                                                   \
  X(UCSORGLEFT, Unstated, Set)                                                                     \
  X(UCSORGRIGHT, Unstated, Set)                                                                    \
  X(UCSORGFRONT, Unstated, Set)                                                                    \
  X(UCSORGBACK, Unstated, Set)                                                                     \
  X(DWGCODEPAGE, Int32, ReadOnly)                                                                  \
  X(CTABLESTYLE, ObjectId, Set)                                                                    \
  X(CMLEADERSTYLE, ObjectId, OwnWalks)                                                             \
  X(CANNOSCALE, AnnoScale, Set)                                                                    \
  X(ANNOALLVISIBLE, Bool, Set)                                                                     \
  X(ANNOTATIVEDWG, Int8, Set)                                                                      \
  X(MSLTSCALE, Bool, Set)                                                                          \
  X(LAYEREVAL, Int16, Set)                                                                         \
  X(LAYERNOTIFY, Int16, Set)                                                                       \
  X(LIGHTINGUNITS, Int16, Set)                                                                     \
  X(LIGHTSINBLOCKS, Int16, Set)                                                                    \
  X(DBCSTATE, Int16, Set)                                                                          \
  X(INTERSECTIONCOLOR, Int16, Set)                                                                 \
  X(INTERSECTIONDISPLAY, Bool, Set)                                                                \
  X(HALOGAP, Int16, Set)                                                                           \
  X(OBSCUREDCOLOR, Int16, Set)                                                                     \
  X(OBSCUREDLTYPE, Int16, Set)                                                                     \
  X(INDEXCTL, Int16, Set)                                                                          \
  X(PROJECTNAME, String, Set)                                                                      \
  X(SORTENTS, Int16, Set)                                                                          \
  X(DIMASSOC, Int16, Set)                                                                          \
  X(HIDETEXT, Bool, Set)                                                                           \
  X(DRAWORDERCTL, Int8, Set)                                                                       \
  X(HPINHERIT, Bool, Set)                                                                          \
  X(HPORIGIN, Point2d, Set)                                                                        \
  X(FIELDEVAL, Int16, Set)                                                                         \
  X(MSOLESCALE, Double, Set)                                                                       \
  X(UPDATETHUMBNAIL, Int16, Set)                                                                   \
  X(SOLIDHIST, Int8, Set)                                                                          \
  X(SHOWHIST, Int8, Set)                                                                           \
  X(PSOLWIDTH, Double, Set)                                                                        \
  X(LOFTPARAM, Int32, Set)                                                                         \
  X(LOFTNORMALS, Int32, Set)                                                                       \
  X(LOFTANG1, Double, Set)                                                                         \
  X(LOFTANG2, Double, Set)                                                                         \
  X(LOFTMAG1, Double, Set)                                                                         \
  X(LOFTMAG2, Double, Set)                                                                         \
  X(LATITUDE, Double, Set)                                                                         \
  X(LONGITUDE, Double, Set)                                                                        \
  X(NORTHDIRECTION, Double, Set)                                                                   \
  X(TIMEZONE, Int32, Set)                                                                          \
  X(LIGHTGLYPHDISPLAY, Int8, Set)                                                                  \
  X(TILEMODELIGHTSYNCH, Int8, Set)                                                                 \
  X(INTERFERECOLOR, Color, Set)                                                                    \
  X(INTERFEREOBJVS, ObjectId, Set)                                                                 \
  X(INTERFEREVPVS, ObjectId, Set)                                                                  \
  X(DRAGVS, ObjectId, Set)                                                                         \
  X(CSHADOW, Int32, Set)                                                                           \
  X(SHADOWPLANELOCATION, Double, Set)                                                              \
  X(CAMERADISPLAY, Bool, Set)                                                                      \
  X(LENSLENGTH, Double, Set)                                                                       \
  X(CAMERAHEIGHT, Double, Set)                                                                     \
  X(STEPSPERSEC, Double, Set)                                                                      \
  X(STEPSIZE, Double, Set)                                                                         \
  X(3DDWFPREC, Double, Set)                                                                        \
  X(PSOLHEIGHT, Double, Set)                                                                       \
  X(CMATERIAL, ObjectId, Set)                                                                      \
  X(DWFFRAME, Unstated, Set)                                                                       \
  X(DGNFRAME, Unstated, Set)                                                                       \
  X(REALWORLDSCALE, Bool, Set)                                                                     \
  X(DXEVAL, Int16, Set)                                                                            \
  X(GEOLATLONGFORMAT, Int16, Set)                                                                  \
  X(GEOMARKERVISIBILITY, Int16, Set)                                                               \
  X(PREVIEWTYPE, Int16, Set)                                                                       \
  X(EXPORTMODELSPACE, Int16, Set)                                                                  \
  X(EXPORTPAPERSPACE, Int16, Set)                                                                  \
  X(EXPORTPAGESETUP, Int16, Set)                                                                   \
  X(FRAME, Unstated, Set)                                                                          \
  X(PDFFRAME, Unstated, Set)                                                                       \
  X(XCLIPFRAME, Unstated, Set)                                                                     \
  X(MESHTYPE, Int16, Set)                                                                          \
  X(SKYSTATUS, Int16, Set)                                                                         \
  X(HPLAYER, String, Set)                                                                          \
  X(MIRRHATCH, Int16, Set)                                                                         \
  X(HPTRANSPARENCY, Transparency, Set)                                                             \
  X(HPCOLOR, Color, Set)                                                                           \
  X(HPBACKGROUNDCOLOR, Color, Set)                                                                 \
  X(REQUIREDVERSIONS, Int64, ReadOnly)                                                             \
  X(CETRANSPARENCY, Transparency, Set)                                                             \
  X(CVIEWDETAILSTYLE, ObjectId, Set)                                                               \
  X(CVIEWSECTIONSTYLE, ObjectId, Set)                                                              \
  X(WIPEOUTFRAME, Int16, Set)                                                                      \
  X(POINTCLOUDCLIPFRAME, Int16, Set)                                                               \
  X(MLEADERSCALE, Double, Set)                                                                     \
  X(DYNCONSTRAINTDISPLAY, Bool, Set)                                                               \
  X(VIEWUPDATEAUTO, Int16, Set)                                                                    \
  X(VSACURVATUREHIGH, Double, Set)                                                                 \
  X(VSACURVATURELOW, Double, Set)                                                                  \
  X(VSACURVATURETYPE, Int16, Set)                                                                  \
  X(VSADRAFTANGLEHIGH, Double, Set)                                                                \
  X(VSADRAFTANGLELOW, Double, Set)                                                                 \
  X(VSAZEBRACOLOR1, String, Set)                                                                   \
  X(VSAZEBRACOLOR2, String, Set)                                                                   \
  X(VSAZEBRADIRECTION, Int16, Set)                                                                 \
  X(VSAZEBRASIZE, Int16, Set)                                                                      \
  X(VSAZEBRATYPE, Int16, Set)                                                                      \
  X(GEOMARKPOSITIONSIZE, Double, Set)                                                              \
  X(POINTCLOUDPOINTSIZE, Int16, Set)                                                               \
  X(DIMLAYER, String, Set)                                                                         \
  X(SECTIONOFFSETINC, Double, Set)                                                                 \
  X(SECTIONTHICKNESSINC, Double, Set)                                                              \
  X(XREFOVERRIDE, Int16, Set)                                                                      \
  X(CENTERCROSSGAP, String, Set)                                                                   \
  X(CENTERCROSSSIZE, String, Set)                                                                  \
  X(CENTEREXE, Double, Set)                                                                        \
  X(CENTERLAYER, String, Set)                                                                      \
  X(CENTERLTSCALE, Double, Set)                                                                    \
  X(CENTERLTYPE, String, Set)                                                                      \
  X(CENTERLTYPEFILE, String, Set)                                                                  \
  X(CENTERMARKEXE, Bool, Set)

#define VY_DB_HEADER_VARS_DIM(X)                                                                   \
  X(DIMADEC, Int16, Set)                                                                           \
  X(DIMALT, Bool, Set)                                                                             \
  X(DIMALTD, Int16, Set)                                                                           \
  X(DIMALTF, Double, Set)                                                                          \
  X(DIMALTRND, Double, Set)                                                                        \
  X(DIMALTTD, Int16, Set)                                                                          \
  X(DIMALTTZ, Int8, Set)                                                                           \
  X(DIMALTU, Int16, Set)                                                                           \
  X(DIMALTZ, Int8, Set)                                                                            \
  X(DIMAPOST, String, Set)                                                                         \
  X(DIMASZ, Double, Set)                                                                           \
  X(DIMATFIT, Int16, Set)                                                                          \
  X(DIMAUNIT, Int16, Set)                                                                          \
  X(DIMAZIN, Int16, Set)                                                                           \
  X(DIMBLK, ObjectId, Set)                                                                         \
  X(DIMBLK1, ObjectId, Set)                                                                        \
  X(DIMBLK2, ObjectId, Set)                                                                        \
  X(DIMCEN, Double, Set)                                                                           \
  X(DIMCLRD, Color, Set)                                                                           \
  X(DIMCLRE, Color, Set)                                                                           \
  X(DIMCLRT, Color, Set)                                                                           \
  X(DIMDEC, Int16, Set)                                                                            \
  X(DIMDLE, Double, Set)                                                                           \
  X(DIMDLI, Double, Set)                                                                           \
  X(DIMDSEP, Int16, Set)                                                                           \
  X(DIMEXE, Double, Set)                                                                           \
  X(DIMEXO, Double, Set)                                                                           \
  X(DIMFRAC, Int16, Set)                                                                           \
  X(DIMGAP, Double, Set)                                                                           \
  X(DIMJUST, Int16, Set)                                                                           \
  X(DIMLDRBLK, ObjectId, Set)                                                                      \
  X(DIMLFAC, Double, Set)                                                                          \
  X(DIMLIM, Bool, Set)                                                                             \
  X(DIMLUNIT, Int16, Set)                                                                          \
  X(DIMLWD, Int32, Set)                                                                            \
  X(DIMLWE, Int32, Set)                                                                            \
  X(DIMPOST, String, Set)                                                                          \
  X(DIMRND, Double, Set)                                                                           \
  X(DIMSAH, Bool, Set)                                                                             \
  X(DIMSCALE, Double, Set)                                                                         \
  X(DIMSD1, Bool, Set)                                                                             \
  X(DIMSD2, Bool, Set)                                                                             \
  X(DIMSE1, Bool, Set)                                                                             \
  X(DIMSE2, Bool, Set)                                                                             \
  X(DIMSOXD, Bool, Set)                                                                            \
  X(DIMTAD, Int16, Set)                                                                            \
  X(DIMTDEC, Int16, Set)                                                                           \
  X(DIMTFAC, Double, Set)                                                                          \
  X(DIMTIH, Bool, Set)                                                                             \
  X(DIMTIX, Bool, Set)                                                                             \
  X(DIMTM, Double, Set)                                                                            \
  X(DIMTMOVE, Int16, Set)                                                                          \
  X(DIMTOFL, Bool, Set)                                                                            \
  X(DIMTOH, Bool, Set)                                                                             \
  X(DIMTOL, Bool, Set)                                                                             \
  X(DIMTOLJ, Int8, Set)                                                                            \
  X(DIMTP, Double, Set)                                                                            \
  X(DIMTSZ, Double, Set)                                                                           \
  X(DIMTVP, Double, Set)                                                                           \
  X(DIMTXSTY, ObjectId, Set)                                                                       \
  X(DIMTXT, Double, Set)                                                                           \
  X(DIMTZIN, Int8, Set)                                                                            \
  X(DIMUPT, Bool, Set)                                                                             \
  X(DIMZIN, Int8, Set)                                                                             \
  X(DIMFXL, Double, Set)                                                                           \
  X(DIMFXLON, Bool, Set)                                                                           \
  X(DIMJOGANG, Double, Set)                                                                        \
  X(DIMTFILL, Int16, Set)                                                                          \
  X(DIMTFILLCLR, Color, Set)                                                                       \
  X(DIMARCSYM, Int16, Set)                                                                         \
  X(DIMLTYPE, ObjectId, Set)                                                                       \
  X(DIMLTEX1, ObjectId, Set)                                                                       \
  X(DIMLTEX2, ObjectId, Set)                                                                       \
  X(DIMTXTDIRECTION, Bool, Set)                                                                    \
  X(DIMMZF, Double, Set)                                                                           \
  X(DIMMZS, String, Set)                                                                           \
  X(DIMALTMZF, Double, Set)                                                                        \
  X(DIMALTMZS, String, Set)

// Every variable, in list order.
#define VY_DB_HEADER_VARS(X)                                                                       \
  VY_DB_HEADER_VARS_MAIN(X)                                                                        \
  VY_DB_HEADER_VARS_DIM(X)

// Per-access selectors: VY_DB_HV_IF_SETTABLE_<ACCESS>(...) keeps its arguments for the variables
// that have a will-change operation; VY_DB_HV_IF_MEMBERS_<ACCESS>(...) for those that have
// notification members.
#define VY_DB_HV_IF_SETTABLE_Set(...) __VA_ARGS__
#define VY_DB_HV_IF_SETTABLE_OwnWalks(...) __VA_ARGS__
#define VY_DB_HV_IF_SETTABLE_ReadOnly(...)
#define VY_DB_HV_IF_MEMBERS_Set(...) __VA_ARGS__
#define VY_DB_HV_IF_MEMBERS_OwnWalks(...)
#define VY_DB_HV_IF_MEMBERS_ReadOnly(...)
