// The DWG header variables section: one exchange routine drives both directions so that the
// row order, the release conditions and the reference-only rule exist once.
#include "kit/database/services/VyDbDwgHeaderSection.h"

#include <cmath>
#include <type_traits>

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/services/VyDbDate.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyDbLineWeight.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/runtime/VyString.h"

namespace {

// The constructed value of every stored variable: a value refused on reading falls back to it.
struct DwgHdrDefaults {
#define DWG_HDR_DEFAULT_FIELD(NAME, TYPE, ACCESS, VALUE)                                           \
  VY_DB_HV_IF_STORED_##TYPE(VY_DB_HV_CTYPE_##TYPE m_hv##NAME = VY_DB_HV_INIT_##TYPE(VALUE);)
  VY_DB_HEADER_VARS_MAIN(DWG_HDR_DEFAULT_FIELD)
#undef DWG_HDR_DEFAULT_FIELD
  VyDbDimVarData m_dimVars;
};

const DwgHdrDefaults& dwgHdrDefaults() {
  static const DwgHdrDefaults defaults;
  return defaults;
}

double dwgHdrSaneCoord(double value, double fallback) {
  return std::isnan(value) ? fallback : value;
}

// One direction of the exchange. Value rows do nothing for reference-only writers; reference rows
// always apply. Constant rows write their constant and drop what they read.
class DwgHdrIo {
public:
  DwgHdrIo(VyDbDwgFiler* filer, bool writing) : m_pFiler(filer), m_bWriting(writing) {
    m_version = filer->dwgVersion();
    m_kind = filer->filerType();
    m_bRefsOnly = writing && (m_kind == kVyDbIdFiler || m_kind == kVyDbPurgeFiler);
  }

  bool writing() const { return m_bWriting; }
  bool reading() const { return !m_bWriting; }
  bool refsOnly() const { return m_bRefsOnly; }
  int32_t version() const { return m_version; }
  VyDbFilerKind kind() const { return m_kind; }
  VyDbDwgFiler* filer() const { return m_pFiler; }

  void B(bool& v) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting)
      m_pFiler->writeBool(v);
    else
      v = m_pFiler->readBool();
  }
  template <class T> void BS(T& v) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting)
      m_pFiler->writeInt16(static_cast<int16_t>(v));
    else
      v = static_cast<T>(m_pFiler->readInt16());
  }
  template <class T> void BL(T& v) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting)
      m_pFiler->writeInt32(static_cast<int32_t>(v));
    else
      v = static_cast<T>(m_pFiler->readInt32());
  }
  void BLL(int64_t& v) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting)
      m_pFiler->writeInt64(v);
    else
      v = m_pFiler->readInt64();
  }
  // A byte; a boolean field is true for any non-zero byte.
  template <class T> void RC(T& v) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting) {
      m_pFiler->writeUInt8(static_cast<uint8_t>(v));
    } else {
      const uint8_t b = m_pFiler->readUInt8();
      if constexpr (std::is_same_v<T, bool>)
        v = b != 0;
      else
        v = static_cast<T>(b);
    }
  }
  void BD(double& v, double fallback) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting) {
      m_pFiler->writeDouble(v);
    } else {
      const double d = m_pFiler->readDouble();
      v = std::isfinite(d) ? d : fallback;
    }
  }
  void T(VyString& v) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting)
      m_pFiler->writeString(v);
    else
      v = m_pFiler->readString();
  }
  void P2(VyGePoint2d& v, const VyGePoint2d& fallback) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting) {
      m_pFiler->writePoint2d(v);
    } else {
      const VyGePoint2d p = m_pFiler->readPoint2d();
      v = VyGePoint2d(dwgHdrSaneCoord(p.x, fallback.x), dwgHdrSaneCoord(p.y, fallback.y));
    }
  }
  void P3(VyGePoint3d& v, const VyGePoint3d& fallback) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting) {
      m_pFiler->writePoint3d(v);
    } else {
      const VyGePoint3d p = m_pFiler->readPoint3d();
      v = VyGePoint3d(dwgHdrSaneCoord(p.x, fallback.x), dwgHdrSaneCoord(p.y, fallback.y),
                      dwgHdrSaneCoord(p.z, fallback.z));
    }
  }
  void V3(VyGeVector3d& v, const VyGeVector3d& fallback) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting) {
      m_pFiler->writeVector3d(v);
    } else {
      const VyGeVector3d p = m_pFiler->readVector3d();
      v = VyGeVector3d(dwgHdrSaneCoord(p.x, fallback.x), dwgHdrSaneCoord(p.y, fallback.y),
                       dwgHdrSaneCoord(p.z, fallback.z));
    }
  }
  void CMC(VyCmColor& v) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting)
      v.writeDwg(m_pFiler);
    else
      v.readDwg(m_pFiler);
  }
  void date(VyDbDate& v) {
    if (m_bRefsOnly)
      return;
    if (m_bWriting)
      v.writeDwg(m_pFiler);
    else
      v.readDwg(m_pFiler);
  }
  void constB(bool c) {
    bool v = c;
    B(v);
  }
  void constBS(int16_t c) {
    int16_t v = c;
    BS(v);
  }
  void constBL(int32_t c) {
    int32_t v = c;
    BL(v);
  }
  void constBD(double c) {
    double v = c;
    BD(v, c);
  }
  void Hhp(VyDbObjectId& id) {
    if (m_bWriting)
      m_pFiler->writeHardPointerId(id);
    else
      id = m_pFiler->readHardPointerId();
  }
  void Hho(VyDbObjectId& id) {
    if (m_bWriting)
      m_pFiler->writeHardOwnershipId(id);
    else
      id = m_pFiler->readHardOwnershipId();
  }
  // A reference that the writer computes and the reader may keep or drop.
  VyDbObjectId HhpValue(const VyDbObjectId& written) {
    VyDbObjectId id = written;
    Hhp(id);
    return id;
  }

private:
  VyDbDwgFiler* m_pFiler;
  bool m_bWriting;
  bool m_bRefsOnly = false;
  int32_t m_version = vyDwgNumber(VyDwgRelease::k2018);
  VyDbFilerKind m_kind = kVyDbFileFiler;
};

VyDbObjectId dwgHdrDictionaryEntry(const VyDbObjectId& dictId, const char16_t* key) {
  if (dictId.isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForRead);
  VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
  return dict ? dict->getAt(VyString(key)) : VyDbObjectId();
}

VyDbObjectId dwgHdrRootEntry(VyDbDatabase* db, const char16_t* key) {
  return dwgHdrDictionaryEntry(db->namedObjectsDictionaryId(), key);
}

VyDbObjectId dwgHdrTableEntry(const VyDbObjectId& tableId, const char16_t* name) {
  if (tableId.isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> obj = tableId.tryOpenObject(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  return table ? table->getIdByName(VyString(name)) : VyDbObjectId();
}

VyString dwgHdrRecordName(const VyDbObjectId& id) {
  if (id.isNull())
    return VyString();
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
  VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
  return rec ? rec->getName() : VyString();
}

// The model space (paper false) or paper space record of the block table; null without a table.
VyDbObjectId dwgHdrSpaceBlock(VyDbDatabase* db, bool paper) {
  const VyDbObjectId tableId = db->blockTableId();
  if (tableId.isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> obj = tableId.tryOpenObject(kVyDbForRead);
  const VyDbBlockTable* table = VyDbBlockTable::cast(obj.get());
  if (!table)
    return VyDbObjectId();
  return paper ? table->paperSpaceIdField() : table->modelSpaceIdField();
}

void dwgHdrRootTable(DwgHdrIo& io, VyDbDatabase* db, VyDbDatabase::RootObject which) {
  VyDbObjectId id = db->rootObjectId(which);
  io.Hho(id);
  if (io.reading())
    db->setRootObjectId(which, id);
}

// The references that a purge keeps whatever the drawing uses (filer kind 8).
void dwgHdrPurgeReferences(VyDbDatabase* db, VyDbDatabaseImpl* im, VyDbDwgFiler* filer) {
  auto mark = [filer](const VyDbObjectId& id) {
    if (!id.isNull())
      filer->writeHardPointerId(id);
  };
  mark(im->m_layerZeroId);
  mark(im->m_byLayerLinetypeId);
  mark(im->m_modelSpaceId);
  mark(dwgHdrTableEntry(db->regAppTableId(), u"ACAD"));
  const VyDbObjectId mlDict = dwgHdrRootEntry(db, u"ACAD_MLINESTYLE");
  mark(mlDict);
  mark(im->m_hvCMLSTYLE);
  mark(dwgHdrDictionaryEntry(mlDict, u"Standard"));
  mark(dwgHdrRootEntry(db, u"ACAD_SCALELIST"));
  const VyDbObjectId tsDict = dwgHdrRootEntry(db, u"ACAD_TABLESTYLE");
  mark(tsDict);
  mark(im->m_hvCTABLESTYLE);
  mark(dwgHdrDictionaryEntry(tsDict, u"Standard"));
  const VyDbObjectId mlsDict = dwgHdrRootEntry(db, u"ACAD_MLEADERSTYLE");
  mark(mlsDict);
  mark(im->m_hvCMLEADERSTYLE);
  mark(dwgHdrDictionaryEntry(mlsDict, u"Standard"));
  mark(dwgHdrRootEntry(db, u"ACAD_DETAILVIEWSTYLE"));
  mark(im->m_hvCVIEWDETAILSTYLE);
  mark(dwgHdrRootEntry(db, u"ACAD_SECTIONVIEWSTYLE"));
  mark(im->m_hvCVIEWSECTIONSTYLE);
  mark(dwgHdrTableEntry(db->viewportTableId(), u"*Active"));
  static const char16_t* const kStyles[] = {u"Flat",
                                            u"FlatWithEdges",
                                            u"Gouraud",
                                            u"GouraudWithEdges",
                                            u"2dWireframe",
                                            u"Wireframe",
                                            u"Hidden",
                                            u"Basic",
                                            u"Realistic",
                                            u"Conceptual",
                                            u"Dim",
                                            u"Brighten",
                                            u"Thicken",
                                            u"Linepattern",
                                            u"Facepattern",
                                            u"ColorChange",
                                            u"JitterOff",
                                            u"OverhangOff",
                                            u"EdgeColorOff",
                                            u"Shades of Gray",
                                            u"Sketchy",
                                            u"X-Ray",
                                            u"Shaded with edges",
                                            u"Shaded"};
  const VyDbObjectId vsDict = dwgHdrRootEntry(db, u"ACAD_VISUALSTYLE");
  for (const char16_t* name : kStyles)
    mark(dwgHdrDictionaryEntry(vsDict, name));
}

// The records a wblock clone always carries (filer kind 9).
void dwgHdrWblockReferences(VyDbDatabase* db, VyDbDatabaseImpl* im, VyDbDwgFiler* filer) {
  filer->writeHardPointerId(dwgHdrTableEntry(db->regAppTableId(), u"ACAD"));
  filer->writeHardPointerId(dwgHdrTableEntry(db->layerTableId(), u"0"));
  filer->writeHardPointerId(dwgHdrTableEntry(db->textStyleTableId(), u"Standard"));
  const bool metric = im->m_hvMEASUREMENT != VyDb::kEnglish;
  filer->writeHardPointerId(
      dwgHdrTableEntry(db->dimStyleTableId(), metric ? u"ISO-25" : u"Standard"));
}

#define DWG_HV(NAME) im->m_hv##NAME
#define DWG_HD(NAME) defs.m_hv##NAME
// A dimension variable through its accessors (its field is private to the block).
#define DWG_DIM(KIND, Name, acc)                                                                   \
  do {                                                                                             \
    auto dimValue = im->m_dimVars.acc();                                                           \
    io.KIND(dimValue);                                                                             \
    if (io.reading())                                                                              \
      im->m_dimVars.set##Name(dimValue);                                                           \
  } while (false)
#define DWG_DIM_BD(Name, acc)                                                                      \
  do {                                                                                             \
    double dimValue = im->m_dimVars.acc();                                                         \
    io.BD(dimValue, defs.m_dimVars.acc());                                                         \
    if (io.reading())                                                                              \
      im->m_dimVars.set##Name(dimValue);                                                           \
  } while (false)
#define DWG_DIM_B(Name, acc)                                                                       \
  do {                                                                                             \
    bool dimValue = im->m_dimVars.acc();                                                           \
    io.B(dimValue);                                                                                \
    if (io.reading())                                                                              \
      im->m_dimVars.set##Name(dimValue ? 1 : 0);                                                   \
  } while (false)

void dwgHdrExchange(DwgHdrIo& io, VyDbDatabase* db, VyString* dimblkNames) {
  VyDbDatabaseImpl* im = db->dbImpl();
  const DwgHdrDefaults& defs = dwgHdrDefaults();
  VyDbHostAppServices* host = db->getHostServices();
  const int32_t ver = io.version();
  const bool r13r14 = vyDwgAtMost(ver, VyDwgRelease::kR14);
  const bool r2000 = vyDwgAfter(ver, VyDwgRelease::kR14);
  const bool r2004 = vyDwgAfter(ver, VyDwgRelease::k2000);
  const bool r2007 = vyDwgAfter(ver, VyDwgRelease::k2004);
  const bool r2010 = vyDwgAfter(ver, VyDwgRelease::k2007);
  const bool r2013 = vyDwgAfter(ver, VyDwgRelease::k2010);
  const VyDbFilerKind kind = io.kind();

  if (r2013)
    io.BLL(DWG_HV(REQUIREDVERSIONS));
  for (int i = 0; i < 4; ++i)
    io.BD(im->m_hdrReservedDouble[i], i == 0 ? 412148564080.0 : 1.0);
  for (int i = 0; i < 4; ++i)
    io.T(im->m_hdrReservedText[i]);
  io.BL(im->m_hdrReservedLong[0]);
  io.BL(im->m_hdrReservedLong[1]);
  if (r13r14)
    io.BS(im->m_hdrReservedShort);
  if (vyDwgAtMost(ver, VyDwgRelease::k2000))
    io.Hhp(im->m_currentViewportEntityId);
  io.B(DWG_HV(DIMASO));
  io.B(DWG_HV(DIMSHO));
  if (r13r14)
    io.constB(false);
  io.B(DWG_HV(PLINEGEN));
  io.B(DWG_HV(ORTHOMODE));
  io.B(DWG_HV(REGENMODE));
  io.B(DWG_HV(FILLMODE));
  io.B(DWG_HV(QTEXTMODE));
  io.B(DWG_HV(PSLTSCALE));
  io.B(DWG_HV(LIMCHECK));
  // Host rows of releases 13 and 14: written from the host, read and dropped.
  if (r13r14)
    io.constB(host->getBLIPMODE() != 0);
  if (r2004)
    io.constB(false);
  io.B(DWG_HV(USRTIMER));
  io.B(DWG_HV(SKPOLY));
  io.B(DWG_HV(ANGDIR));
  io.B(DWG_HV(SPLFRAME));
  if (r13r14) {
    io.constB(host->getATTREQ() != 0);
    io.constB(host->getATTDIA() != 0);
  }
  io.B(DWG_HV(MIRRTEXT));
  io.B(DWG_HV(WORLDVIEW));
  if (r13r14)
    io.constB(false);
  io.B(DWG_HV(TILEMODE));
  io.B(DWG_HV(PLIMCHECK));
  io.B(DWG_HV(VISRETAIN));
  if (r13r14)
    io.constB(host->getDELOBJ() != 0);
  io.B(DWG_HV(DISPSILH));
  io.B(DWG_HV(PELLIPSE));
  io.BS(DWG_HV(PROXYGRAPHICS));
  if (r13r14)
    io.constBS(host->getDRAGMODE());
  io.BS(DWG_HV(TREEDEPTH));
  io.BS(DWG_HV(LUNITS));
  io.BS(DWG_HV(LUPREC));
  io.BS(DWG_HV(AUNITS));
  io.BS(DWG_HV(AUPREC));
  if (r13r14)
    io.constBS(host->getOSMODE());
  io.BS(DWG_HV(ATTMODE));
  if (r13r14)
    io.constBS(host->getCOORDS());
  io.BS(DWG_HV(PDMODE));
  if (r13r14)
    io.constBS(host->getPICKSTYLE());
  if (r2004) {
    io.constBL(0);
    io.constBL(0);
    io.constBL(0);
  }
  io.BS(DWG_HV(USERI1));
  io.BS(DWG_HV(USERI2));
  io.BS(DWG_HV(USERI3));
  io.BS(DWG_HV(USERI4));
  io.BS(DWG_HV(USERI5));
  io.BS(DWG_HV(SPLINESEGS));
  io.BS(DWG_HV(SURFU));
  io.BS(DWG_HV(SURFV));
  io.BS(DWG_HV(SURFTYPE));
  io.BS(DWG_HV(SURFTAB1));
  io.BS(DWG_HV(SURFTAB2));
  io.BS(DWG_HV(SPLINETYPE));
  io.BS(DWG_HV(SHADEDGE));
  io.BS(DWG_HV(SHADEDIF));
  io.BS(DWG_HV(UNITMODE));
  io.BS(DWG_HV(MAXACTVP));
  io.BS(DWG_HV(ISOLINES));
  io.BS(DWG_HV(CMLJUST));
  io.BS(DWG_HV(TEXTQLTY));
#define DWG_BD(NAME) io.BD(DWG_HV(NAME), DWG_HD(NAME))
  DWG_BD(LTSCALE);
  DWG_BD(TEXTSIZE);
  DWG_BD(TRACEWID);
  DWG_BD(SKETCHINC);
  DWG_BD(FILLETRAD);
  DWG_BD(THICKNESS);
  DWG_BD(ANGBASE);
  DWG_BD(PDSIZE);
  DWG_BD(PLINEWID);
  DWG_BD(USERR1);
  DWG_BD(USERR2);
  DWG_BD(USERR3);
  DWG_BD(USERR4);
  DWG_BD(USERR5);
  DWG_BD(CHAMFERA);
  DWG_BD(CHAMFERB);
  DWG_BD(CHAMFERC);
  DWG_BD(CHAMFERD);
  DWG_BD(FACETRES);
  DWG_BD(CMLSCALE);
  DWG_BD(CELTSCALE);
  io.T(DWG_HV(MENUNAME));
  io.date(DWG_HV(TDUCREATE));
  io.date(DWG_HV(TDUUPDATE));
  if (r2004) {
    io.constBL(0);
    io.constBL(0);
    io.constBL(0);
  }
  io.date(DWG_HV(TDINDWG));
  io.date(DWG_HV(TDUSRTIMER));
  io.CMC(DWG_HV(CECOLOR));
  if (kind == kVyDbFileFiler && !io.refsOnly()) {
    if (io.writing()) {
      io.filer()->writeDbHandle(db->handseed());
    } else {
      db->setHandseed(io.filer()->readDbHandle());
    }
  }
  io.Hhp(DWG_HV(CLAYER));
  io.Hhp(DWG_HV(TEXTSTYLE));
  io.Hhp(DWG_HV(CELTYPE));
  if (r2007)
    io.Hhp(DWG_HV(CMATERIAL));
  io.Hhp(DWG_HV(DIMSTYLE));
  io.Hhp(DWG_HV(CMLSTYLE));
  if (r2000)
    DWG_BD(PSVPSCALE);
#define DWG_P3(NAME) io.P3(DWG_HV(NAME), DWG_HD(NAME))
#define DWG_V3(NAME) io.V3(DWG_HV(NAME), DWG_HD(NAME))
#define DWG_P2(NAME) io.P2(DWG_HV(NAME), DWG_HD(NAME))
#define DWG_SPACE(P)                                                                               \
  DWG_P3(P##INSBASE);                                                                              \
  DWG_P3(P##EXTMIN);                                                                               \
  DWG_P3(P##EXTMAX);                                                                               \
  DWG_P2(P##LIMMIN);                                                                               \
  DWG_P2(P##LIMMAX);                                                                               \
  DWG_BD(P##ELEVATION);                                                                            \
  DWG_P3(P##UCSORG);                                                                               \
  DWG_V3(P##UCSXDIR);                                                                              \
  DWG_V3(P##UCSYDIR);                                                                              \
  io.Hhp(DWG_HV(P##UCSNAME));                                                                      \
  if (r2000) {                                                                                     \
    VyDbObjectId orthoRef = DWG_HV(P##UCSBASE);                                                    \
    io.Hhp(orthoRef);                                                                              \
    io.BS(DWG_HV(P##UCSORTHOVIEW));                                                                \
    io.Hhp(DWG_HV(P##UCSBASE));                                                                    \
    DWG_P3(P##UCSORGTOP);                                                                          \
    DWG_P3(P##UCSORGBOTTOM);                                                                       \
    DWG_P3(P##UCSORGLEFT);                                                                         \
    DWG_P3(P##UCSORGRIGHT);                                                                        \
    DWG_P3(P##UCSORGFRONT);                                                                        \
    DWG_P3(P##UCSORGBACK);                                                                         \
  }
  // Paper space, then model space: the same fields, the paper ones prefixed with P. The
  // orthographic reference UCS has no variable of its own: the base UCS stands for it.
  DWG_SPACE(P)
  DWG_SPACE()
#undef DWG_SPACE
  if (r2000) {
    DWG_DIM(T, Dimpost, dimpost);
    DWG_DIM(T, Dimapost, dimapost);
  }
  if (r13r14) {
    DWG_DIM_B(Dimtol, dimtol);
    DWG_DIM_B(Dimlim, dimlim);
    DWG_DIM_B(Dimtih, dimtih);
    DWG_DIM_B(Dimtoh, dimtoh);
    DWG_DIM_B(Dimse1, dimse1);
    DWG_DIM_B(Dimse2, dimse2);
    DWG_DIM_B(Dimalt, dimalt);
    DWG_DIM_B(Dimtofl, dimtofl);
    DWG_DIM_B(Dimsah, dimsah);
    DWG_DIM_B(Dimtix, dimtix);
    DWG_DIM_B(Dimsoxd, dimsoxd);
    DWG_DIM(RC, Dimaltd, dimaltd);
    DWG_DIM(RC, Dimzin, dimzin);
    DWG_DIM_B(Dimsd1, dimsd1);
    DWG_DIM_B(Dimsd2, dimsd2);
    DWG_DIM(RC, Dimtolj, dimtolj);
    DWG_DIM(RC, Dimjust, dimjust);
    // DIMFIT stands for DIMATFIT and DIMTMOVE together; the split back is the format's own
    // (several pairs share one DIMFIT value).
    {
      uint8_t fit = static_cast<uint8_t>(im->m_dimVars.dimfit());
      io.RC(fit);
      if (io.reading())
        im->m_dimVars.setDimfit(fit);
    }
    DWG_DIM_B(Dimupt, dimupt);
    DWG_DIM(RC, Dimtzin, dimtzin);
    DWG_DIM(RC, Dimaltz, dimaltz);
    DWG_DIM(RC, Dimalttz, dimalttz);
    DWG_DIM(RC, Dimtad, dimtad);
    {
      int16_t unit = im->m_dimVars.dimunit();
      io.BS(unit);
      if (io.reading())
        im->m_dimVars.setDimunit(unit);
    }
    DWG_DIM(BS, Dimaunit, dimaunit);
    DWG_DIM(BS, Dimdec, dimdec);
    DWG_DIM(BS, Dimtdec, dimtdec);
    DWG_DIM(BS, Dimaltu, dimaltu);
    DWG_DIM(BS, Dimalttd, dimalttd);
    DWG_DIM(Hhp, Dimtxsty, dimtxsty);
  }
  DWG_DIM_BD(Dimscale, dimscale);
  DWG_DIM_BD(Dimasz, dimasz);
  DWG_DIM_BD(Dimexo, dimexo);
  DWG_DIM_BD(Dimdli, dimdli);
  DWG_DIM_BD(Dimexe, dimexe);
  DWG_DIM_BD(Dimrnd, dimrnd);
  DWG_DIM_BD(Dimdle, dimdle);
  DWG_DIM_BD(Dimtp, dimtp);
  DWG_DIM_BD(Dimtm, dimtm);
  if (r2007) {
    DWG_DIM_BD(Dimfxl, dimfxl);
    DWG_DIM_BD(Dimjogang, dimjogang);
    DWG_DIM(BS, Dimtfill, dimtfill);
    DWG_DIM(CMC, Dimtfillclr, dimtfillclr);
  }
  if (r2000) {
    DWG_DIM_B(Dimtol, dimtol);
    DWG_DIM_B(Dimlim, dimlim);
    DWG_DIM_B(Dimtih, dimtih);
    DWG_DIM_B(Dimtoh, dimtoh);
    DWG_DIM_B(Dimse1, dimse1);
    DWG_DIM_B(Dimse2, dimse2);
    DWG_DIM(BS, Dimtad, dimtad);
    DWG_DIM(BS, Dimzin, dimzin);
    DWG_DIM(BS, Dimazin, dimazin);
  }
  if (r2007)
    DWG_DIM(BS, Dimarcsym, dimarcsym);
  DWG_DIM_BD(Dimtxt, dimtxt);
  DWG_DIM_BD(Dimcen, dimcen);
  DWG_DIM_BD(Dimtsz, dimtsz);
  DWG_DIM_BD(Dimaltf, dimaltf);
  DWG_DIM_BD(Dimlfac, dimlfac);
  DWG_DIM_BD(Dimtvp, dimtvp);
  DWG_DIM_BD(Dimtfac, dimtfac);
  DWG_DIM_BD(Dimgap, dimgap);
  if (r2000) {
    DWG_DIM_BD(Dimaltrnd, dimaltrnd);
    DWG_DIM_B(Dimalt, dimalt);
    DWG_DIM(BS, Dimaltd, dimaltd);
    DWG_DIM_B(Dimtofl, dimtofl);
    DWG_DIM_B(Dimsah, dimsah);
    DWG_DIM_B(Dimtix, dimtix);
    DWG_DIM_B(Dimsoxd, dimsoxd);
  }
  if (r13r14) {
    DWG_DIM(T, Dimpost, dimpost);
    DWG_DIM(T, Dimapost, dimapost);
    // The arrow blocks travel by name; the loader resolves the names after the read.
    const VyDbObjectId blocks[3] = {im->m_dimVars.dimblk(), im->m_dimVars.dimblk1(),
                                    im->m_dimVars.dimblk2()};
    for (int i = 0; i < 3; ++i) {
      VyString name = io.writing() ? dwgHdrRecordName(blocks[i]) : VyString();
      io.T(name);
      if (io.reading())
        dimblkNames[i] = name;
    }
  }
  DWG_DIM(CMC, Dimclrd, dimclrd);
  DWG_DIM(CMC, Dimclre, dimclre);
  DWG_DIM(CMC, Dimclrt, dimclrt);
  if (r2000) {
    DWG_DIM(BS, Dimadec, dimadec);
    DWG_DIM(BS, Dimdec, dimdec);
    DWG_DIM(BS, Dimtdec, dimtdec);
    DWG_DIM(BS, Dimaltu, dimaltu);
    DWG_DIM(BS, Dimalttd, dimalttd);
    DWG_DIM(BS, Dimaunit, dimaunit);
    DWG_DIM(BS, Dimfrac, dimfrac);
    DWG_DIM(BS, Dimlunit, dimlunit);
    DWG_DIM(BS, Dimdsep, dimdsep);
    DWG_DIM(BS, Dimtmove, dimtmove);
    DWG_DIM(BS, Dimjust, dimjust);
    DWG_DIM_B(Dimsd1, dimsd1);
    DWG_DIM_B(Dimsd2, dimsd2);
    DWG_DIM(BS, Dimtolj, dimtolj);
    DWG_DIM(BS, Dimtzin, dimtzin);
    DWG_DIM(BS, Dimaltz, dimaltz);
    DWG_DIM(BS, Dimalttz, dimalttz);
    DWG_DIM_B(Dimupt, dimupt);
    DWG_DIM(BS, Dimatfit, dimatfit);
  }
  if (r2007)
    DWG_DIM_B(Dimfxlon, dimfxlon);
  if (r2010) {
    DWG_DIM_B(Dimtxtdirection, dimtxtdirection);
    DWG_DIM_BD(Dimaltmzf, dimaltmzf);
    DWG_DIM(T, Dimaltmzs, dimaltmzs);
    DWG_DIM_BD(Dimmzf, dimmzf);
    DWG_DIM(T, Dimmzs, dimmzs);
  }
  if (r2000) {
    DWG_DIM(Hhp, Dimtxsty, dimtxsty);
    DWG_DIM(Hhp, Dimldrblk, dimldrblk);
    DWG_DIM(Hhp, Dimblk, dimblk);
    DWG_DIM(Hhp, Dimblk1, dimblk1);
    DWG_DIM(Hhp, Dimblk2, dimblk2);
  }
  if (r2007) {
    DWG_DIM(Hhp, Dimltype, dimltype);
    DWG_DIM(Hhp, Dimltex1, dimltex1);
    DWG_DIM(Hhp, Dimltex2, dimltex2);
  }
  if (r2000) {
    DWG_DIM(BS, Dimlwd, dimlwd);
    DWG_DIM(BS, Dimlwe, dimlwe);
  }
  dwgHdrRootTable(io, db, VyDbDatabase::kBlockTable);
  dwgHdrRootTable(io, db, VyDbDatabase::kLayerTable);
  dwgHdrRootTable(io, db, VyDbDatabase::kTextStyleTable);
  dwgHdrRootTable(io, db, VyDbDatabase::kLinetypeTable);
  dwgHdrRootTable(io, db, VyDbDatabase::kViewTable);
  dwgHdrRootTable(io, db, VyDbDatabase::kUcsTable);
  dwgHdrRootTable(io, db, VyDbDatabase::kViewportTable);
  dwgHdrRootTable(io, db, VyDbDatabase::kRegAppTable);
  dwgHdrRootTable(io, db, VyDbDatabase::kDimStyleTable);
  if ((vyDwgAtMost(ver, VyDwgRelease::k2000) && kind == kVyDbFileFiler) || io.refsOnly())
    dwgHdrRootTable(io, db, VyDbDatabase::kVxTable);

  using Cd = VyDbDatabaseImpl::CachedDictionary;
  // A dictionary reference: the writer looks the key up each time, the reader keeps the id.
  auto dictRef = [&](VyDbObjectId& cached, const char16_t* key) {
    const VyDbObjectId id = io.HhpValue(io.writing() ? dwgHdrRootEntry(db, key) : VyDbObjectId());
    if (io.reading())
      cached = id;
  };
  dictRef(im->m_dictIds[Cd::kGroupDict], u"ACAD_GROUP");
  dictRef(im->m_dictIds[Cd::kMlStyleDict], u"ACAD_MLINESTYLE");
  dwgHdrRootTable(io, db, VyDbDatabase::kNamedObjectsDictionary);
  if (r2000) {
    io.BS(DWG_HV(TSTACKALIGN));
    io.BS(DWG_HV(TSTACKSIZE));
    io.T(DWG_HV(HYPERLINKBASE));
    io.T(DWG_HV(STYLESHEET));
    dictRef(im->m_dictIds[Cd::kLayoutDict], u"ACAD_LAYOUT");
    dictRef(im->m_dictIds[Cd::kPlotSettingsDict], u"ACAD_PLOTSETTINGS");
    dictRef(im->m_dictIds[Cd::kPlotStyleNameDict], u"ACAD_PLOTSTYLENAME");
  }
  if (r2004) {
    dictRef(im->m_extraDictIds[0], u"ACAD_MATERIAL");
    dictRef(im->m_dictIds[Cd::kColorDict], u"ACAD_COLOR");
  }
  if (r2007)
    dictRef(im->m_extraDictIds[1], u"ACAD_VISUALSTYLE");
  if (r2013)
    io.Hhp(im->m_hdrReservedRef);
  if (r2000) {
    if (!io.refsOnly()) {
      if (io.writing()) {
        uint32_t flags = vyDbDwgHeaderLineweightCode(DWG_HV(CELWEIGHT)) & 0x1Fu;
        flags |= (uint32_t(DWG_HV(ENDCAPS)) & 3u) << 5;
        flags |= (uint32_t(DWG_HV(JOINSTYLE)) & 3u) << 7;
        if (!DWG_HV(LWDISPLAY))
          flags |= 1u << 9;
        if (!DWG_HV(XEDIT))
          flags |= 1u << 10;
        if (DWG_HV(EXTNAMES))
          flags |= 1u << 11;
        if (DWG_HV(PSTYLEMODE))
          flags |= 1u << 13;
        if (DWG_HV(OLESTARTUP))
          flags |= 1u << 14;
        io.filer()->writeInt32(static_cast<int32_t>(flags));
      } else {
        const uint32_t flags = static_cast<uint32_t>(io.filer()->readInt32());
        DWG_HV(CELWEIGHT) = VyDb::LineWeight(vyDbLineweightFromCode(int32_t(flags & 0x1Fu)));
        DWG_HV(ENDCAPS) = VyDb::EndCaps((flags >> 5) & 3u);
        DWG_HV(JOINSTYLE) = VyDb::JoinStyle((flags >> 7) & 3u);
        DWG_HV(LWDISPLAY) = (flags & (1u << 9)) == 0;
        DWG_HV(XEDIT) = (flags & (1u << 10)) == 0;
        DWG_HV(EXTNAMES) = (flags & (1u << 11)) != 0;
        DWG_HV(PSTYLEMODE) = (flags & (1u << 13)) != 0;
        DWG_HV(OLESTARTUP) = (flags & (1u << 14)) != 0;
      }
    }
    io.BS(DWG_HV(INSUNITS));
    if (io.refsOnly()) {
      if (DWG_HV(CEPSNTYPE) == 3)
        io.Hhp(DWG_HV(CEPSNID));
    } else {
      io.BS(DWG_HV(CEPSNTYPE));
      if (DWG_HV(CEPSNTYPE) == 3)
        io.Hhp(DWG_HV(CEPSNID));
    }
    io.T(DWG_HV(FINGERPRINTGUID));
    io.T(DWG_HV(VERSIONGUID));
  }
  if (r2004) {
    io.RC(DWG_HV(SORTENTS));
    io.RC(DWG_HV(INDEXCTL));
    io.RC(DWG_HV(HIDETEXT));
    {
      // Before release 2010 the byte holds the on/off bit only.
      int16_t frame = r2010 ? DWG_HV(XCLIPFRAME) : int16_t(DWG_HV(XCLIPFRAME) & 1);
      io.RC(frame);
      if (io.reading())
        DWG_HV(XCLIPFRAME) = frame;
    }
    io.RC(DWG_HV(DIMASSOC));
    io.RC(DWG_HV(HALOGAP));
    io.BS(DWG_HV(OBSCUREDCOLOR));
    io.BS(DWG_HV(INTERSECTIONCOLOR));
    io.RC(DWG_HV(OBSCUREDLTYPE));
    io.RC(DWG_HV(INTERSECTIONDISPLAY));
    io.T(DWG_HV(PROJECTNAME));
  }
  {
    VyDbObjectId paper = io.writing() ? dwgHdrSpaceBlock(db, true) : VyDbObjectId();
    io.Hhp(paper);
    if ((io.writing() && kind == kVyDbFileFiler) ||
        (io.reading() && (kind == kVyDbFileFiler || kind == kVyDbUndoFiler)))
      im->m_filePaperSpaceBlockId = paper;
  }
  {
    VyDbObjectId model = io.writing() ? dwgHdrSpaceBlock(db, false) : VyDbObjectId();
    io.Hhp(model);
    if (io.reading())
      im->m_modelSpaceId = model;
  }
  {
    const VyDbObjectId ltTable = db->linetypeTableId();
    VyDbObjectId byLayer = io.writing() ? dwgHdrTableEntry(ltTable, u"ByLayer") : VyDbObjectId();
    io.Hhp(byLayer);
    if (io.reading())
      im->m_byLayerLinetypeId = byLayer;
    io.HhpValue(io.writing() ? dwgHdrTableEntry(ltTable, u"ByBlock") : VyDbObjectId());
    io.HhpValue(io.writing() ? dwgHdrTableEntry(ltTable, u"Continuous") : VyDbObjectId());
  }
  if (r2007) {
    io.B(DWG_HV(CAMERADISPLAY));
    io.constBL(0);
    io.constBL(10);
    io.constBD(1.0);
    DWG_BD(STEPSPERSEC);
    DWG_BD(STEPSIZE);
    DWG_BD(3DDWFPREC);
    DWG_BD(LENSLENGTH);
    DWG_BD(CAMERAHEIGHT);
    io.RC(DWG_HV(SOLIDHIST));
    io.RC(DWG_HV(SHOWHIST));
    DWG_BD(PSOLWIDTH);
    DWG_BD(PSOLHEIGHT);
    DWG_BD(LOFTANG1);
    DWG_BD(LOFTANG2);
    DWG_BD(LOFTMAG1);
    DWG_BD(LOFTMAG2);
    io.BS(DWG_HV(LOFTPARAM));
    io.RC(DWG_HV(LOFTNORMALS));
    DWG_BD(LATITUDE);
    DWG_BD(LONGITUDE);
    DWG_BD(NORTHDIRECTION);
    io.BL(DWG_HV(TIMEZONE));
    io.RC(DWG_HV(LIGHTGLYPHDISPLAY));
    io.RC(DWG_HV(TILEMODELIGHTSYNCH));
    io.RC(DWG_HV(DWFFRAME));
    io.RC(DWG_HV(DGNFRAME));
    io.constB(true);
    io.CMC(DWG_HV(INTERFERECOLOR));
    io.Hhp(DWG_HV(INTERFEREOBJVS));
    io.Hhp(DWG_HV(INTERFEREVPVS));
    io.Hhp(DWG_HV(DRAGVS));
    io.RC(DWG_HV(CSHADOW));
    DWG_BD(SHADOWPLANELOCATION);
  }
  if (kind == kVyDbUndoFiler) {
    // The cached dictionary ids travel with undo data.
    VyDbObjectId* const cached[14] = {&im->m_dictIds[Cd::kLayoutDict],
                                      &im->m_dictIds[Cd::kPlotSettingsDict],
                                      &im->m_dictIds[Cd::kColorDict],
                                      &im->m_extraDictIds[0],
                                      &im->m_extraDictIds[1],
                                      &im->m_dictIds[Cd::kTableStyleDict],
                                      &im->m_dictIds[Cd::kMleaderStyleDict],
                                      &im->m_dictIds[Cd::kPlotStyleNameDict],
                                      &im->m_dictIds[Cd::kScaleListDict],
                                      &im->m_dictIds[Cd::kDetailViewStyleDict],
                                      &im->m_dictIds[Cd::kSectionViewStyleDict],
                                      &im->m_extraDictIds[2],
                                      &im->m_dictIds[Cd::kMlStyleDict],
                                      &im->m_dictIds[Cd::kGroupDict]};
    for (VyDbObjectId* slot : cached) {
      VyDbObjectId id = *slot;
      io.Hhp(id);
      if (io.reading() && r2007)
        *slot = id;
    }
  }
  if (io.writing()) {
    if (kind == kVyDbPurgeFiler)
      dwgHdrPurgeReferences(db, im, io.filer());
    else if (kind == kVyDbWblockCloneFiler)
      dwgHdrWblockReferences(db, im, io.filer());
  }
#undef DWG_BD
#undef DWG_P3
#undef DWG_V3
#undef DWG_P2
}

#undef DWG_HV
#undef DWG_HD
#undef DWG_DIM
#undef DWG_DIM_BD
#undef DWG_DIM_B

} // namespace

uint32_t vyDbDwgHeaderLineweightCode(int32_t lineweight) {
  const int16_t code = vyDbCodeFromLineweight(lineweight);
  return code < 0 ? 31u : static_cast<uint32_t>(code);
}

void vyDbWriteDwgHeader(VyDbDatabase* database, VyDbDwgFiler* filer) {
  DwgHdrIo io(filer, true);
  dwgHdrExchange(io, database, nullptr);
}

void vyDbReadDwgHeader(VyDbDatabase* database, VyDbDwgFiler* filer, VyString& dimblk,
                       VyString& dimblk1, VyString& dimblk2) {
  DwgHdrIo io(filer, false);
  VyString names[3];
  dwgHdrExchange(io, database, names);
  dimblk = names[0];
  dimblk1 = names[1];
  dimblk2 = names[2];
}

void VyDbDatabase::writeHeader(VyDbDwgFiler* filer) { vyDbWriteDwgHeader(this, filer); }

VyResult VyDbDatabase::readHeaderFields(VyDbDwgFiler* filer) {
  VyString dimblk, dimblk1, dimblk2;
  return dbImpl()->readHeader(filer, dimblk, dimblk1, dimblk2);
}

VyResult VyDbDatabaseImpl::readHeader(VyDbDwgFiler* filer, VyString& dimblk, VyString& dimblk1,
                                      VyString& dimblk2) {
  // The implementation record is the database's own object record.
  vyDbReadDwgHeader(m_pDatabase, filer, dimblk, dimblk1, dimblk2);
  return eOk;
}
