#pragma once
// The header variables of a drawing database, in their one fixed order: the drawing's own
// variables, then the dimension variables. Everything that is made per variable (the database
// reactor's operations, the database's change notifications, the stored fields with their
// defaults, the typed getters and setters, and the header audit) is generated from these lists,
// so the order, the spelling, the type and the default live here only.
//
// Each entry is X(NAME, TYPE, ACCESS, VALUE):
//   NAME    the variable's name in upper case, as notifications spell it;
//   TYPE    the value type the getter returns (VyDbHeaderVarType without its k prefix); the
//           VY_DB_HV_CTYPE_<TYPE>, VY_DB_HV_PARAM_<TYPE> and VY_DB_HV_INIT_<TYPE> macros below
//           turn it into C++;
//   ACCESS  Set       settable: a will-change and a changed reactor operation, and a pair of
//                     notification members on the database implementation;
//           OwnWalks  settable, but the setter walks the reactors itself (no members);
//           ReadOnly  a typed getter only: a changed reactor operation that nothing sends;
//   VALUE   for the drawing's own variables, the value a newly constructed database holds
//           (VY_DB_HV_INIT_<TYPE>(VALUE) is its C++ form; where a metric value differs, the
//           measurement defaults and the header audit supply it); for a dimension variable, its
//           name in the dimension-variable block (VyDbDimVarData, field m_<VALUE>), which holds
//           the value and its defaults.
// Use the NAME with ## only after another token: some names start with a digit (3DDWFPREC).

enum class VyDbHeaderVarType {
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
  kPoint3d,
  kVector3d,
  kTransparency,
  kAnnoScale,
  kMeasurement,
  kLineWeight,
  kEndCaps,
  kJoinStyle,
  kUnits,
  kLoftNormals
};

#define VY_DB_HEADER_VARS_MAIN(X)                                                                  \
  X(ANGBASE, Double, Set, 0.0)                                                                     \
  X(ANGDIR, Bool, Set, false)                                                                      \
  X(INSBASE, Point3d, Set, (0.0, 0.0, 0.0))                                                        \
  X(EXTMIN, Point3d, Set, (1e+20, 1e+20, 1e+20))                                                   \
  X(EXTMAX, Point3d, Set, (-1e+20, -1e+20, -1e+20))                                                \
  X(LIMMIN, Point2d, Set, (0.0, 0.0))                                                              \
  X(LIMMAX, Point2d, Set, (12.0, 9.0))                                                             \
  X(ORTHOMODE, Bool, Set, false)                                                                   \
  X(REGENMODE, Bool, Set, true)                                                                    \
  X(FILLMODE, Bool, Set, true)                                                                     \
  X(QTEXTMODE, Bool, Set, false)                                                                   \
  X(MIRRTEXT, Bool, Set, true)                                                                     \
  X(LTSCALE, Double, Set, 1.0)                                                                     \
  X(ATTMODE, Int16, Set, 1)                                                                        \
  X(TEXTSIZE, Double, Set, 0.2)                                                                    \
  X(TRACEWID, Double, Set, 0.05)                                                                   \
  X(TEXTSTYLE, ObjectId, Set, null)                                                                \
  X(CLAYER, ObjectId, Set, null)                                                                   \
  X(CELTYPE, ObjectId, Set, null)                                                                  \
  X(CECOLOR, Color, Set, kByLayer)                                                                 \
  X(CELTSCALE, Double, Set, 1.0)                                                                   \
  X(CHAMFERA, Double, Set, 0.0)                                                                    \
  X(CHAMFERB, Double, Set, 0.0)                                                                    \
  X(CHAMFERC, Double, Set, 0.0)                                                                    \
  X(CHAMFERD, Double, Set, 0.0)                                                                    \
  X(DISPSILH, Bool, Set, false)                                                                    \
  X(DIMSTYLE, ObjectId, Set, null)                                                                 \
  X(DIMASO, Bool, Set, true)                                                                       \
  X(DIMSHO, Bool, Set, true)                                                                       \
  X(LUNITS, Int16, Set, 2)                                                                         \
  X(LUPREC, Int16, Set, 4)                                                                         \
  X(SKETCHINC, Double, Set, 0.1)                                                                   \
  X(FILLETRAD, Double, Set, 0.5)                                                                   \
  X(AUNITS, Int16, Set, 0)                                                                         \
  X(AUPREC, Int16, Set, 0)                                                                         \
  X(MENUNAME, String, Set, u".")                                                                   \
  X(ELEVATION, Double, Set, 0.0)                                                                   \
  X(PELEVATION, Double, Set, 0.0)                                                                  \
  X(THICKNESS, Double, Set, 0.0)                                                                   \
  X(LIMCHECK, Bool, Set, false)                                                                    \
  X(SKPOLY, Bool, Set, false)                                                                      \
  X(TDUCREATE, Date, ReadOnly, 0)                                                                  \
  X(TDUUPDATE, Date, ReadOnly, 0)                                                                  \
  X(TDINDWG, Date, ReadOnly, 0)                                                                    \
  X(TDUSRTIMER, Date, ReadOnly, 0)                                                                 \
  X(USRTIMER, Bool, Set, true)                                                                     \
  X(PDMODE, Int16, Set, 0)                                                                         \
  X(PDSIZE, Double, Set, 0.0)                                                                      \
  X(PLINEWID, Double, Set, 0.0)                                                                    \
  X(SPLFRAME, Bool, Set, false)                                                                    \
  X(SPLINETYPE, Int16, Set, 6)                                                                     \
  X(SPLINESEGS, Int16, Set, 8)                                                                     \
  X(SURFTAB1, Int16, Set, 6)                                                                       \
  X(SURFTAB2, Int16, Set, 6)                                                                       \
  X(SURFTYPE, Int16, Set, 6)                                                                       \
  X(SURFU, Int16, Set, 6)                                                                          \
  X(SURFV, Int16, Set, 6)                                                                          \
  X(USERI1, Int16, Set, 0)                                                                         \
  X(USERI2, Int16, Set, 0)                                                                         \
  X(USERI3, Int16, Set, 0)                                                                         \
  X(USERI4, Int16, Set, 0)                                                                         \
  X(USERI5, Int16, Set, 0)                                                                         \
  X(USERR1, Double, Set, 0.0)                                                                      \
  X(USERR2, Double, Set, 0.0)                                                                      \
  X(USERR3, Double, Set, 0.0)                                                                      \
  X(USERR4, Double, Set, 0.0)                                                                      \
  X(PDFUNDERLAYSHADEDMODE, Bool, Set, false)                                                       \
  X(USERR5, Double, Set, 0.0)                                                                      \
  X(WORLDVIEW, Bool, Set, true)                                                                    \
  X(SHADEDGE, Int16, Set, 3)                                                                       \
  X(SHADEDIF, Int16, Set, 70)                                                                      \
  X(TILEMODE, Bool, Set, true)                                                                     \
  X(MAXACTVP, Int16, Set, 64)                                                                      \
  X(PINSBASE, Point3d, Set, (0.0, 0.0, 0.0))                                                       \
  X(PLIMCHECK, Bool, Set, false)                                                                   \
  X(PEXTMIN, Point3d, Set, (1e+20, 1e+20, 1e+20))                                                  \
  X(PEXTMAX, Point3d, Set, (-1e+20, -1e+20, -1e+20))                                               \
  X(PLIMMIN, Point2d, Set, (0.0, 0.0))                                                             \
  X(PLIMMAX, Point2d, Set, (12.0, 9.0))                                                            \
  X(UCSNAME, ObjectId, Set, null)                                                                  \
  X(PUCSNAME, ObjectId, Set, null)                                                                 \
  X(UNITMODE, Int16, Set, 0)                                                                       \
  X(VISRETAIN, Bool, Set, true)                                                                    \
  X(PLINEGEN, Bool, Set, false)                                                                    \
  X(PSLTSCALE, Bool, Set, true)                                                                    \
  X(TREEDEPTH, Int16, Set, 3020)                                                                   \
  X(CMLSTYLE, ObjectId, Set, null)                                                                 \
  X(CMLJUST, Int16, Set, 0)                                                                        \
  X(CMLSCALE, Double, Set, 1.0)                                                                    \
  X(PROXYGRAPHICS, Int16, Set, 1)                                                                  \
  X(MEASUREMENT, Measurement, Set, 0)                                                              \
  X(CELWEIGHT, LineWeight, Set, -1)                                                                \
  X(ENDCAPS, EndCaps, Set, 0)                                                                      \
  X(JOINSTYLE, JoinStyle, Set, 0)                                                                  \
  X(LWDISPLAY, Bool, Set, false)                                                                   \
  X(INSUNITS, Units, Set, 1)                                                                       \
  X(TSTACKALIGN, Int16, Set, 1)                                                                    \
  X(TSTACKSIZE, Int16, Set, 70)                                                                    \
  X(HYPERLINKBASE, String, Set, u"")                                                               \
  X(STYLESHEET, String, Set, u"")                                                                  \
  X(XEDIT, Bool, Set, true)                                                                        \
  X(CEPSNTYPE, Int32, Set, 0)                                                                      \
  X(CEPSNID, ObjectId, Set, null)                                                                  \
  X(PSTYLEMODE, Bool, ReadOnly, true)                                                              \
  X(FINGERPRINTGUID, String, Set, u"")                                                             \
  X(VERSIONGUID, String, Set, u"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}")                           \
  X(EXTNAMES, Bool, Set, true)                                                                     \
  X(PSVPSCALE, Double, Set, 0.0)                                                                   \
  X(OLESTARTUP, Bool, Set, false)                                                                  \
  X(PELLIPSE, Bool, Set, false)                                                                    \
  X(ISOLINES, Int16, Set, 4)                                                                       \
  X(TEXTQLTY, Int16, Set, 50)                                                                      \
  X(FACETRES, Double, Set, 0.5)                                                                    \
  X(UCSORG, Point3d, ReadOnly, (0.0, 0.0, 0.0))                                                    \
  X(UCSXDIR, Vector3d, ReadOnly, (1.0, 0.0, 0.0))                                                  \
  X(UCSYDIR, Vector3d, ReadOnly, (0.0, 1.0, 0.0))                                                  \
  X(PUCSBASE, ObjectId, Set, null)                                                                 \
  X(PUCSORG, Point3d, ReadOnly, (0.0, 0.0, 0.0))                                                   \
  X(PUCSXDIR, Vector3d, ReadOnly, (1.0, 0.0, 0.0))                                                 \
  X(PUCSYDIR, Vector3d, ReadOnly, (0.0, 1.0, 0.0))                                                 \
  X(PUCSORTHOVIEW, Int16, Set, 0)                                                                  \
  X(PUCSORGTOP, Point3d, Set, (0.0, 0.0, 0.0))                                                     \
  X(PUCSORGBOTTOM, Point3d, Set, (0.0, 0.0, 0.0))                                                  \
  X(PUCSORGLEFT, Point3d, Set, (0.0, 0.0, 0.0))                                                    \
  X(PUCSORGRIGHT, Point3d, Set, (0.0, 0.0, 0.0))                                                   \
  X(PUCSORGFRONT, Point3d, Set, (0.0, 0.0, 0.0))                                                   \
  X(PUCSORGBACK, Point3d, Set, (0.0, 0.0, 0.0))                                                    \
  X(UCSBASE, ObjectId, Set, null)                                                                  \
  X(UCSORTHOVIEW, Int16, Set, 0)                                                                   \
  X(UCSORGTOP, Point3d, Set, (0.0, 0.0, 0.0))                                                      \
  X(UCSORGBOTTOM, Point3d, Set, (0.0, 0.0, 0.0))                                                   \
  X(UCSORGLEFT, Point3d, Set, (0.0, 0.0, 0.0))                                                     \
  X(UCSORGRIGHT, Point3d, Set, (0.0, 0.0, 0.0))                                                    \
  X(UCSORGFRONT, Point3d, Set, (0.0, 0.0, 0.0))                                                    \
  X(UCSORGBACK, Point3d, Set, (0.0, 0.0, 0.0))                                                     \
  X(DWGCODEPAGE, Int32, ReadOnly, 0)                                                               \
  X(CTABLESTYLE, ObjectId, Set, null)                                                              \
  X(CMLEADERSTYLE, ObjectId, OwnWalks, null)                                                       \
  X(CANNOSCALE, AnnoScale, Set, null)                                                              \
  X(ANNOALLVISIBLE, Bool, Set, true)                                                               \
  X(ANNOTATIVEDWG, Int8, Set, 0)                                                                   \
  X(MSLTSCALE, Bool, Set, true)                                                                    \
  X(LAYEREVAL, Int16, Set, 1)                                                                      \
  X(LAYERNOTIFY, Int16, Set, 15)                                                                   \
  X(LIGHTINGUNITS, Int16, Set, 2)                                                                  \
  X(LIGHTSINBLOCKS, Int16, Set, 1)                                                                 \
  X(DBCSTATE, Int16, Set, 0)                                                                       \
  X(INTERSECTIONCOLOR, Int16, Set, 257)                                                            \
  X(INTERSECTIONDISPLAY, Bool, Set, false)                                                         \
  X(HALOGAP, Int16, Set, 0)                                                                        \
  X(OBSCUREDCOLOR, Int16, Set, 257)                                                                \
  X(OBSCUREDLTYPE, Int16, Set, 0)                                                                  \
  X(INDEXCTL, Int16, Set, 0)                                                                       \
  X(PROJECTNAME, String, Set, u"")                                                                 \
  X(SORTENTS, Int16, Set, 127)                                                                     \
  X(DIMASSOC, Int16, Set, 2)                                                                       \
  X(HIDETEXT, Bool, Set, true)                                                                     \
  X(DRAWORDERCTL, Int8, Set, 3)                                                                    \
  X(HPINHERIT, Bool, Set, false)                                                                   \
  X(HPORIGIN, Point2d, Set, (0.0, 0.0))                                                            \
  X(FIELDEVAL, Int16, Set, 31)                                                                     \
  X(MSOLESCALE, Double, Set, 1.0)                                                                  \
  X(UPDATETHUMBNAIL, Int16, Set, 15)                                                               \
  X(SOLIDHIST, Int8, Set, 0)                                                                       \
  X(SHOWHIST, Int8, Set, 1)                                                                        \
  X(PSOLWIDTH, Double, Set, 0.25)                                                                  \
  X(LOFTPARAM, Int32, Set, 7)                                                                      \
  X(LOFTNORMALS, LoftNormals, Set, 1)                                                              \
  X(LOFTANG1, Double, Set, 1.5707963267948966)                                                     \
  X(LOFTANG2, Double, Set, 1.5707963267948966)                                                     \
  X(LOFTMAG1, Double, Set, 0.0)                                                                    \
  X(LOFTMAG2, Double, Set, 0.0)                                                                    \
  X(LATITUDE, Double, Set, 37.795)                                                                 \
  X(LONGITUDE, Double, Set, -122.394)                                                              \
  X(NORTHDIRECTION, Double, Set, 0.0)                                                              \
  X(TIMEZONE, Int32, Set, -8000)                                                                   \
  X(LIGHTGLYPHDISPLAY, Int8, Set, 1)                                                               \
  X(TILEMODELIGHTSYNCH, Int8, Set, 1)                                                              \
  X(INTERFERECOLOR, Color, Set, kByLayer)                                                          \
  X(INTERFEREOBJVS, ObjectId, Set, null)                                                           \
  X(INTERFEREVPVS, ObjectId, Set, null)                                                            \
  X(DRAGVS, ObjectId, Set, null)                                                                   \
  X(CSHADOW, Int32, Set, 0)                                                                        \
  X(SHADOWPLANELOCATION, Double, Set, 0.0)                                                         \
  X(CAMERADISPLAY, Bool, Set, false)                                                               \
  X(LENSLENGTH, Double, Set, 50.0)                                                                 \
  X(CAMERAHEIGHT, Double, Set, 0.0)                                                                \
  X(STEPSPERSEC, Double, Set, 2.0)                                                                 \
  X(STEPSIZE, Double, Set, 6.0)                                                                    \
  X(3DDWFPREC, Double, Set, 2.0)                                                                   \
  X(PSOLHEIGHT, Double, Set, 4.0)                                                                  \
  X(CMATERIAL, ObjectId, Set, null)                                                                \
  X(DWFFRAME, Int8, Set, 2)                                                                        \
  X(DGNFRAME, Int8, Set, 2)                                                                        \
  X(REALWORLDSCALE, Bool, Set, true)                                                               \
  X(DXEVAL, Int16, Set, 12)                                                                        \
  X(GEOLATLONGFORMAT, Int16, Set, 1)                                                               \
  X(GEOMARKERVISIBILITY, Int16, Set, 1)                                                            \
  X(PREVIEWTYPE, Int16, Set, 0)                                                                    \
  X(EXPORTMODELSPACE, Int16, Set, 0)                                                               \
  X(EXPORTPAPERSPACE, Int16, Set, 0)                                                               \
  X(EXPORTPAGESETUP, Int16, Set, 0)                                                                \
  X(FRAME, Int16, Set, 3)                                                                          \
  X(PDFFRAME, Int16, Set, 1)                                                                       \
  X(XCLIPFRAME, Int16, Set, 2)                                                                     \
  X(MESHTYPE, Int16, Set, 1)                                                                       \
  X(SKYSTATUS, Int16, Set, 0)                                                                      \
  X(HPLAYER, String, Set, u".")                                                                    \
  X(MIRRHATCH, Int16, Set, 0)                                                                      \
  X(HPTRANSPARENCY, Transparency, Set, 0x03000000)                                                 \
  X(HPCOLOR, Color, Set, kNone)                                                                    \
  X(HPBACKGROUNDCOLOR, Color, Set, kNone)                                                          \
  X(REQUIREDVERSIONS, Int64, ReadOnly, 0)                                                          \
  X(CETRANSPARENCY, Transparency, Set, 0)                                                          \
  X(CVIEWDETAILSTYLE, ObjectId, Set, null)                                                         \
  X(CVIEWSECTIONSTYLE, ObjectId, Set, null)                                                        \
  X(WIPEOUTFRAME, Int16, Set, 1)                                                                   \
  X(POINTCLOUDCLIPFRAME, Int16, Set, 2)                                                            \
  X(MLEADERSCALE, Double, Set, 1.0)                                                                \
  X(DYNCONSTRAINTDISPLAY, Bool, Set, false)                                                        \
  X(VIEWUPDATEAUTO, Int16, Set, 1)                                                                 \
  X(VSACURVATUREHIGH, Double, Set, 1.0)                                                            \
  X(VSACURVATURELOW, Double, Set, -1.0)                                                            \
  X(VSACURVATURETYPE, Int16, Set, 0)                                                               \
  X(VSADRAFTANGLEHIGH, Double, Set, 3.0)                                                           \
  X(VSADRAFTANGLELOW, Double, Set, -3.0)                                                           \
  X(VSAZEBRACOLOR1, String, Set, u"RGB:255,255,255")                                               \
  X(VSAZEBRACOLOR2, String, Set, u"RGB:0,0,0")                                                     \
  X(VSAZEBRADIRECTION, Int16, Set, 90)                                                             \
  X(VSAZEBRASIZE, Int16, Set, 45)                                                                  \
  X(VSAZEBRATYPE, Int16, Set, 1)                                                                   \
  X(GEOMARKPOSITIONSIZE, Double, Set, 1.0)                                                         \
  X(POINTCLOUDPOINTSIZE, Int16, Set, 2)                                                            \
  X(DIMLAYER, String, Set, u".")                                                                   \
  X(SECTIONOFFSETINC, Double, Set, 6.0)                                                            \
  X(SECTIONTHICKNESSINC, Double, Set, 1.0)                                                         \
  X(XREFOVERRIDE, Int16, Set, 0)                                                                   \
  X(CENTERCROSSGAP, String, Set, u"0.05x")                                                         \
  X(CENTERCROSSSIZE, String, Set, u"0.1x")                                                         \
  X(CENTEREXE, Double, Set, 0.12)                                                                  \
  X(CENTERLAYER, String, Set, u".")                                                                \
  X(CENTERLTSCALE, Double, Set, 1.0)                                                               \
  X(CENTERLTYPE, String, Set, u"CENTER2")                                                          \
  X(CENTERLTYPEFILE, String, Set, u"acad.lin")                                                     \
  X(CENTERMARKEXE, Bool, Set, true)

#define VY_DB_HEADER_VARS_DIM(X)                                                                   \
  X(DIMADEC, Int16, Set, Dimadec)                                                                  \
  X(DIMALT, Bool, Set, Dimalt)                                                                     \
  X(DIMALTD, Int16, Set, Dimaltd)                                                                  \
  X(DIMALTF, Double, Set, Dimaltf)                                                                 \
  X(DIMALTRND, Double, Set, Dimaltrnd)                                                             \
  X(DIMALTTD, Int16, Set, Dimalttd)                                                                \
  X(DIMALTTZ, Int8, Set, Dimalttz)                                                                 \
  X(DIMALTU, Int16, Set, Dimaltu)                                                                  \
  X(DIMALTZ, Int8, Set, Dimaltz)                                                                   \
  X(DIMAPOST, String, Set, Dimapost)                                                               \
  X(DIMASZ, Double, Set, Dimasz)                                                                   \
  X(DIMATFIT, Int16, Set, Dimatfit)                                                                \
  X(DIMAUNIT, Int16, Set, Dimaunit)                                                                \
  X(DIMAZIN, Int16, Set, Dimazin)                                                                  \
  X(DIMBLK, ObjectId, Set, Dimblk)                                                                 \
  X(DIMBLK1, ObjectId, Set, Dimblk1)                                                               \
  X(DIMBLK2, ObjectId, Set, Dimblk2)                                                               \
  X(DIMCEN, Double, Set, Dimcen)                                                                   \
  X(DIMCLRD, Color, Set, Dimclrd)                                                                  \
  X(DIMCLRE, Color, Set, Dimclre)                                                                  \
  X(DIMCLRT, Color, Set, Dimclrt)                                                                  \
  X(DIMDEC, Int16, Set, Dimdec)                                                                    \
  X(DIMDLE, Double, Set, Dimdle)                                                                   \
  X(DIMDLI, Double, Set, Dimdli)                                                                   \
  X(DIMDSEP, Int16, Set, Dimdsep)                                                                  \
  X(DIMEXE, Double, Set, Dimexe)                                                                   \
  X(DIMEXO, Double, Set, Dimexo)                                                                   \
  X(DIMFRAC, Int16, Set, Dimfrac)                                                                  \
  X(DIMGAP, Double, Set, Dimgap)                                                                   \
  X(DIMJUST, Int16, Set, Dimjust)                                                                  \
  X(DIMLDRBLK, ObjectId, Set, Dimldrblk)                                                           \
  X(DIMLFAC, Double, Set, Dimlfac)                                                                 \
  X(DIMLIM, Bool, Set, Dimlim)                                                                     \
  X(DIMLUNIT, Int16, Set, Dimlunit)                                                                \
  X(DIMLWD, LineWeight, Set, Dimlwd)                                                               \
  X(DIMLWE, LineWeight, Set, Dimlwe)                                                               \
  X(DIMPOST, String, Set, Dimpost)                                                                 \
  X(DIMRND, Double, Set, Dimrnd)                                                                   \
  X(DIMSAH, Bool, Set, Dimsah)                                                                     \
  X(DIMSCALE, Double, Set, Dimscale)                                                               \
  X(DIMSD1, Bool, Set, Dimsd1)                                                                     \
  X(DIMSD2, Bool, Set, Dimsd2)                                                                     \
  X(DIMSE1, Bool, Set, Dimse1)                                                                     \
  X(DIMSE2, Bool, Set, Dimse2)                                                                     \
  X(DIMSOXD, Bool, Set, Dimsoxd)                                                                   \
  X(DIMTAD, Int16, Set, Dimtad)                                                                    \
  X(DIMTDEC, Int16, Set, Dimtdec)                                                                  \
  X(DIMTFAC, Double, Set, Dimtfac)                                                                 \
  X(DIMTIH, Bool, Set, Dimtih)                                                                     \
  X(DIMTIX, Bool, Set, Dimtix)                                                                     \
  X(DIMTM, Double, Set, Dimtm)                                                                     \
  X(DIMTMOVE, Int16, Set, Dimtmove)                                                                \
  X(DIMTOFL, Bool, Set, Dimtofl)                                                                   \
  X(DIMTOH, Bool, Set, Dimtoh)                                                                     \
  X(DIMTOL, Bool, Set, Dimtol)                                                                     \
  X(DIMTOLJ, Int8, Set, Dimtolj)                                                                   \
  X(DIMTP, Double, Set, Dimtp)                                                                     \
  X(DIMTSZ, Double, Set, Dimtsz)                                                                   \
  X(DIMTVP, Double, Set, Dimtvp)                                                                   \
  X(DIMTXSTY, ObjectId, Set, Dimtxsty)                                                             \
  X(DIMTXT, Double, Set, Dimtxt)                                                                   \
  X(DIMTZIN, Int8, Set, Dimtzin)                                                                   \
  X(DIMUPT, Bool, Set, Dimupt)                                                                     \
  X(DIMZIN, Int8, Set, Dimzin)                                                                     \
  X(DIMFXL, Double, Set, Dimfxl)                                                                   \
  X(DIMFXLON, Bool, Set, Dimfxlon)                                                                 \
  X(DIMJOGANG, Double, Set, Dimjogang)                                                             \
  X(DIMTFILL, Int16, Set, Dimtfill)                                                                \
  X(DIMTFILLCLR, Color, Set, Dimtfillclr)                                                          \
  X(DIMARCSYM, Int16, Set, Dimarcsym)                                                              \
  X(DIMLTYPE, ObjectId, Set, Dimltype)                                                             \
  X(DIMLTEX1, ObjectId, Set, Dimltex1)                                                             \
  X(DIMLTEX2, ObjectId, Set, Dimltex2)                                                             \
  X(DIMTXTDIRECTION, Bool, Set, Dimtxtdirection)                                                   \
  X(DIMMZF, Double, Set, Dimmzf)                                                                   \
  X(DIMMZS, String, Set, Dimmzs)                                                                   \
  X(DIMALTMZF, Double, Set, Dimaltmzf)                                                             \
  X(DIMALTMZS, String, Set, Dimaltmzs)

// Every variable, in list order.
#define VY_DB_HEADER_VARS(X)                                                                       \
  VY_DB_HEADER_VARS_MAIN(X)                                                                        \
  VY_DB_HEADER_VARS_DIM(X)

// Per-access selectors: VY_DB_HV_IF_SETTABLE_<ACCESS>(...) keeps its arguments for the variables
// that have a setter and a will-change operation; VY_DB_HV_IF_MEMBERS_<ACCESS>(...) for those
// that have notification members.
#define VY_DB_HV_IF_SETTABLE_Set(...) __VA_ARGS__
#define VY_DB_HV_IF_SETTABLE_OwnWalks(...) __VA_ARGS__
#define VY_DB_HV_IF_SETTABLE_ReadOnly(...)
#define VY_DB_HV_IF_MEMBERS_Set(...) __VA_ARGS__
#define VY_DB_HV_IF_MEMBERS_OwnWalks(...)
#define VY_DB_HV_IF_MEMBERS_ReadOnly(...)

// The C++ forms of a TYPE: CTYPE what the getter returns and the implementation stores, PARAM
// what the setter takes, INIT(VALUE) the constructed default. The types themselves come from
// VyDbHeaderValueTypes.h.
#define VY_DB_HV_CTYPE_Int16 int16_t
#define VY_DB_HV_CTYPE_Int8 int8_t
#define VY_DB_HV_CTYPE_Bool bool
#define VY_DB_HV_CTYPE_Int32 int32_t
#define VY_DB_HV_CTYPE_Int64 int64_t
#define VY_DB_HV_CTYPE_Double double
#define VY_DB_HV_CTYPE_String VyString
#define VY_DB_HV_CTYPE_ObjectId VyDbObjectId
#define VY_DB_HV_CTYPE_Color VyCmColor
#define VY_DB_HV_CTYPE_Date VyDbDate
#define VY_DB_HV_CTYPE_Point2d VyGePoint2d
#define VY_DB_HV_CTYPE_Point3d VyGePoint3d
#define VY_DB_HV_CTYPE_Vector3d VyGeVector3d
#define VY_DB_HV_CTYPE_Transparency VyCmTransparency
#define VY_DB_HV_CTYPE_AnnoScale VySmartPtr<VyDbAnnotationScale>
#define VY_DB_HV_CTYPE_Measurement VyDb::MeasurementValue
#define VY_DB_HV_CTYPE_LineWeight VyDb::LineWeight
#define VY_DB_HV_CTYPE_EndCaps VyDb::EndCaps
#define VY_DB_HV_CTYPE_JoinStyle VyDb::JoinStyle
#define VY_DB_HV_CTYPE_Units VyDb::UnitsValue
#define VY_DB_HV_CTYPE_LoftNormals VyDb::LoftNormalsType

#define VY_DB_HV_PARAM_Int16 int16_t
#define VY_DB_HV_PARAM_Int8 int8_t
#define VY_DB_HV_PARAM_Bool bool
#define VY_DB_HV_PARAM_Int32 int32_t
#define VY_DB_HV_PARAM_Int64 int64_t
#define VY_DB_HV_PARAM_Double double
#define VY_DB_HV_PARAM_String const VyString&
#define VY_DB_HV_PARAM_ObjectId const VyDbObjectId&
#define VY_DB_HV_PARAM_Color const VyCmColor&
#define VY_DB_HV_PARAM_Date const VyDbDate&
#define VY_DB_HV_PARAM_Point2d const VyGePoint2d&
#define VY_DB_HV_PARAM_Point3d const VyGePoint3d&
#define VY_DB_HV_PARAM_Vector3d const VyGeVector3d&
#define VY_DB_HV_PARAM_Transparency const VyCmTransparency&
#define VY_DB_HV_PARAM_AnnoScale VyDbAnnotationScale*
#define VY_DB_HV_PARAM_Measurement VyDb::MeasurementValue
#define VY_DB_HV_PARAM_LineWeight VyDb::LineWeight
#define VY_DB_HV_PARAM_EndCaps VyDb::EndCaps
#define VY_DB_HV_PARAM_JoinStyle VyDb::JoinStyle
#define VY_DB_HV_PARAM_Units VyDb::UnitsValue
#define VY_DB_HV_PARAM_LoftNormals VyDb::LoftNormalsType

#define VY_DB_HV_INIT_Int16(v) int16_t(v)
#define VY_DB_HV_INIT_Int8(v) int8_t(v)
#define VY_DB_HV_INIT_Bool(v) v
#define VY_DB_HV_INIT_Int32(v) int32_t(v)
#define VY_DB_HV_INIT_Int64(v) int64_t(v)
#define VY_DB_HV_INIT_Double(v) v
#define VY_DB_HV_INIT_String(v) VyString(v)
#define VY_DB_HV_INIT_ObjectId(v) VyDbObjectId()
#define VY_DB_HV_INIT_Color(v) VyCmColor(VyCmEntityColor::v)
#define VY_DB_HV_INIT_Date(v) VyDbDate()
#define VY_DB_HV_INIT_Point2d(v) VyGePoint2d v
#define VY_DB_HV_INIT_Point3d(v) VyGePoint3d v
#define VY_DB_HV_INIT_Vector3d(v) VyGeVector3d v
#define VY_DB_HV_INIT_Transparency(v) VyCmTransparency(uint32_t(v))
#define VY_DB_HV_INIT_AnnoScale(v) VySmartPtr<VyDbAnnotationScale>()
#define VY_DB_HV_INIT_Measurement(v) VyDb::MeasurementValue(v)
#define VY_DB_HV_INIT_LineWeight(v) VyDb::LineWeight(v)
#define VY_DB_HV_INIT_EndCaps(v) VyDb::EndCaps(v)
#define VY_DB_HV_INIT_JoinStyle(v) VyDb::JoinStyle(v)
#define VY_DB_HV_INIT_Units(v) VyDb::UnitsValue(v)
#define VY_DB_HV_INIT_LoftNormals(v) VyDb::LoftNormalsType(v)

// VY_DB_HV_IF_STORED_<TYPE>(...) keeps its arguments for the types that the implementation keeps
// in a field of their own; the annotation scale (CANNOSCALE) is computed by its getter from the
// database's current annotation scale instead.
#define VY_DB_HV_IF_STORED_Int16(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Int8(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Bool(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Int32(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Int64(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Double(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_String(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_ObjectId(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Color(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Date(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Point2d(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Point3d(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Vector3d(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Transparency(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_AnnoScale(...)
#define VY_DB_HV_IF_STORED_Measurement(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_LineWeight(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_EndCaps(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_JoinStyle(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_Units(...) __VA_ARGS__
#define VY_DB_HV_IF_STORED_LoftNormals(...) __VA_ARGS__
