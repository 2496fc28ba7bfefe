#include "kit/database/core/VyDbHeaderRaw.h"

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/services/VyDbDimVarData.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbScaleList.h"
#include "kit/runtime/VyError.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyString.h"

namespace {

// The implementation record behind a database argument; a null database is a caller's fault.
VyDbDatabaseImpl* hdrRawImpl(const VyDbDatabase* database) {
  if (!database)
    throw VyError(eNullObjectPointer);
  return database->dbImpl();
}

} // namespace

VyString vyDbGetDimapost(const VyDbDimVarData& vars) { return vars.dimapost(); }
void vyDbSetDimapost(VyDbDimVarData& vars, const VyString& value) { vars.setDimapost(value); }
VyString vyDbGetDimpost(const VyDbDimVarData& vars) { return vars.dimpost(); }
void vyDbSetDimpost(VyDbDimVarData& vars, const VyString& value) { vars.setDimpost(value); }
VyCmColor vyDbGetDimclrd(const VyDbDimVarData& vars) { return vars.dimclrd(); }
VyCmColor vyDbGetDimclre(const VyDbDimVarData& vars) { return vars.dimclre(); }
VyCmColor vyDbGetDimclrt(const VyDbDimVarData& vars) { return vars.dimclrt(); }
VyCmColor vyDbGetDimtfillclr(const VyDbDimVarData& vars) { return vars.dimtfillclr(); }
void vyDbSetDimtfillclr(VyDbDimVarData& vars, const VyCmColor& value) {
  vars.setDimtfillclr(value);
}
VyString vyDbGetDimmzs(const VyDbDimVarData& vars) { return vars.dimmzs(); }
VyString vyDbGetDimaltmzs(const VyDbDimVarData& vars) { return vars.dimaltmzs(); }

VyCmColor vyDbGetCecolorValue(const VyDbDatabase* database) {
  return hdrRawImpl(database)->m_hvCECOLOR;
}
VyCmColor vyDbGetInterferecolorValue(const VyDbDatabase* database) {
  return hdrRawImpl(database)->m_hvINTERFERECOLOR;
}
VyString vyDbGetMenuname(const VyDbDatabase* database) {
  return hdrRawImpl(database)->m_hvMENUNAME;
}
VyString vyDbGetHyperlinkbase(const VyDbDatabase* database) {
  return hdrRawImpl(database)->m_hvHYPERLINKBASE;
}
VyString vyDbGetStylesheet(const VyDbDatabase* database) {
  return hdrRawImpl(database)->m_hvSTYLESHEET;
}
VyString vyDbGetFingerprintguid(const VyDbDatabase* database) {
  return hdrRawImpl(database)->m_hvFINGERPRINTGUID;
}
VyString vyDbGetVersionguid(const VyDbDatabase* database) {
  return hdrRawImpl(database)->m_hvVERSIONGUID;
}
VyString vyDbGetProjectname(const VyDbDatabase* database) {
  return hdrRawImpl(database)->m_hvPROJECTNAME;
}
void vyDbSetProjectname(VyDbDatabase* database, const VyString& value) {
  hdrRawImpl(database)->m_hvPROJECTNAME = value;
}
bool vyDbRawTilemode(const VyDbDatabase* database) { return hdrRawImpl(database)->m_hvTILEMODE; }
void vyDbSetRawTilemode(VyDbDatabase* database, bool value) {
  hdrRawImpl(database)->m_hvTILEMODE = value;
}
void vyDbSetLimminRaw(VyDbDatabase* database, const VyGePoint2d& value) {
  hdrRawImpl(database)->m_hvLIMMIN = value;
}
void vyDbSetLimmaxRaw(VyDbDatabase* database, const VyGePoint2d& value) {
  hdrRawImpl(database)->m_hvLIMMAX = value;
}
void vyDbSetUcsorgRaw(VyDbDatabase* database, const VyGePoint3d& value) {
  hdrRawImpl(database)->m_hvUCSORG = value;
}
void vyDbSetUcsxdirRaw(VyDbDatabase* database, const VyGeVector3d& value) {
  hdrRawImpl(database)->m_hvUCSXDIR = value;
}
void vyDbSetUcsydirRaw(VyDbDatabase* database, const VyGeVector3d& value) {
  hdrRawImpl(database)->m_hvUCSYDIR = value;
}
void vyDbSetPucsorgRaw(VyDbDatabase* database, const VyGePoint3d& value) {
  hdrRawImpl(database)->m_hvPUCSORG = value;
}
void vyDbSetPucsxdirRaw(VyDbDatabase* database, const VyGeVector3d& value) {
  hdrRawImpl(database)->m_hvPUCSXDIR = value;
}
void vyDbSetPucsydirRaw(VyDbDatabase* database, const VyGeVector3d& value) {
  hdrRawImpl(database)->m_hvPUCSYDIR = value;
}

VyDbHandle vyDbHandleFromString(const VyString& text) {
  const char16_t* p = text.c_str();
  while (*p == u' ' || *p == u'\t')
    ++p;
  VyDbHandle handle;
  handle.fromHexText(p); // a refused text leaves the handle null
  return handle;
}

VyCmColor VyCmColor::readFromFiler(VyDbDwgFiler* filer) {
  if (!filer)
    throw VyError(eNullObjectPointer);
  VyCmColor color;
  color.readDwg(filer);
  return color;
}

void vyDbSetCannoscaleByName(VyDbDatabase* database, const VyResBuf* buffer) {
  if (!database)
    return;
  if (!buffer)
    throw VyError(eInvalidResBuf);
  const VyString name = buffer->getString();
  const VyDbObjectId listId = database->scaleListId(true);
  vyDbLoadAnnotationScaleCollections(listId);
  database->objectContextManager();
  VyDbAnnotationScaleCollection* collection = vyDbAnnotationScaleCollectionOf(database, false);
  VySmartPtr<VyDbAnnotationScale> scale;
  if (collection) {
    VySmartPtr<VyDbObjectContext> context = collection->getContext(name);
    scale = VySmartPtr<VyDbAnnotationScale>(VyDbAnnotationScale::cast(context.get()));
  }
  if (!scale)
    throw VyError_InvalidSysvarValue(VyString(u"CANNOSCALE"));
  database->setCANNOSCALE(scale.get());
}

VyDbTilemodeGuard::VyDbTilemodeGuard(VyDbDatabase* database)
    : m_pDatabase(database), m_saved(database ? vyDbRawTilemode(database) : true) {
  if (m_pDatabase)
    vyDbSetRawTilemode(m_pDatabase, true);
}

VyDbTilemodeGuard::~VyDbTilemodeGuard() {
  if (m_pDatabase)
    m_pDatabase->dbImpl()->m_hvTILEMODE = m_saved;
}
