// Creating a drawing's default content: the symbol tables, the root dictionary and its standard
// entries, the standard records, the layouts and the header variables of the measurement system.
#include "kit/database/core/VyDbDatabaseCreate.h"

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyDbLayoutManager.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/services/VyDbDate.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "kit/database/styles/VyDbVisualStyle.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr int32_t kDbCreateCodePageAnsi1252 = 30;

VyString dbCreateNewGuidText() {
  VyRxSystemServices* services = vyrxSystemServices();
  return services ? services->createGuidText() : VyString();
}

// The code page of new drawings: the system's, or ANSI 1252 when the system reports none we know.
int32_t dbCreateSystemCodePage() {
  VyRxSystemServices* services = vyrxSystemServices();
  const int32_t codePage = services ? services->systemCodePage() : 0;
  return codePage > 0 ? codePage : kDbCreateCodePageAnsi1252;
}

// A new object of the table class, made resident without owner, its id kept in the slot.
VyDbObjectId dbCreateTable(VyDbDatabase* db, VyDbDatabase::RootObject slot, VyRxClass* cls) {
  VySmartPtr<VyDbObject> table = vyDbCreateFromClassRecord(cls);
  const VyDbObjectId id = db->registerObject(table.get());
  db->setRootObjectId(slot, id);
  return id;
}

template <class T> VySmartPtr<T> dbCreateOpen(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
  return VySmartPtr<T>(object.get());
}

// Handle reservations of the default content: when the next handle is `at`, it becomes `next`.
void dbCreateReserveHandle(VyDbDatabase* db, uint64_t at, uint64_t next) {
  if (db->handseed().value() == at)
    db->setHandseed(VyDbHandle(next));
}

VyDbObjectId dbCreateLinetype(VyDbSymbolTable* table, const char16_t* name,
                              const VyString& comments) {
  VySmartPtr<VyDbLinetypeTableRecord> record(new VyDbLinetypeTableRecord(), kVyRxObjAttach);
  record->setName(VyString(name));
  if (!comments.isEmpty())
    record->setComments(comments);
  return table->add(record.get());
}

VyDbObjectId dbCreateBlockRecord(VyDbDatabase* db, const char16_t* name) {
  VySmartPtr<VyDbBlockTable> table =
      dbCreateOpen<VyDbBlockTable>(db->blockTableId(), kVyDbForWrite);
  VySmartPtr<VyDbBlockTableRecord> record(new VyDbBlockTableRecord(), kVyRxObjAttach);
  record->setName(VyString(name));
  return table->add(record.get());
}

} // namespace

// ---- Measurement defaults -----------------------------------------------------------------------

void VyDbDatabase::applyMeasurementDefaults(int32_t measurement) {
  const bool metric = measurement != 0;
  VyDbDatabaseImpl* d = dbImpl();
  d->m_dimVars.setDefaults(metric);
  d->m_hvMEASUREMENT = metric ? VyDb::kMetric : VyDb::kEnglish;
  d->m_hvINSUNITS = VyDb::UnitsValue(metric ? 4 : 1);
  d->m_hvLIMMAX = metric ? VyGePoint2d(420.0, 297.0) : VyGePoint2d(12.0, 9.0);
  d->m_hvPLIMMAX = d->m_hvLIMMAX;
  d->m_hvTEXTSIZE = metric ? 2.5 : 0.2;
  d->m_hvTRACEWID = metric ? 1.0 : 0.05;
  d->m_hvSKETCHINC = metric ? 1.0 : 0.1;
  d->m_hvFILLETRAD = metric ? 10.0 : 0.5;
  d->m_hvCMLSCALE = metric ? 20.0 : 1.0;
  d->m_hvPSOLWIDTH = metric ? 5.0 : 0.25;
  d->m_hvPSOLHEIGHT = metric ? 80.0 : 4.0;
  d->m_hvCENTEREXE = metric ? 3.5 : 0.12;
  d->m_hvCENTERLTYPEFILE = VyString(metric ? u"acadiso.lin" : u"acad.lin");
  d->m_hvANGBASE = 0.0;
  d->m_hvANGDIR = false;
  d->m_hvORTHOMODE = false;
  d->m_hvREGENMODE = true;
  d->m_hvFILLMODE = true;
  d->m_hvQTEXTMODE = false;
  d->m_hvMIRRTEXT = true;
  d->m_hvINSBASE = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvPINSBASE = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvEXTMIN = VyGePoint3d(1e20, 1e20, 1e20);
  d->m_hvPEXTMIN = VyGePoint3d(1e20, 1e20, 1e20);
  d->m_hvEXTMAX = VyGePoint3d(-1e20, -1e20, -1e20);
  d->m_hvPEXTMAX = VyGePoint3d(-1e20, -1e20, -1e20);
  d->m_hvLIMMIN = VyGePoint2d(0.0, 0.0);
  d->m_hvPLIMMIN = VyGePoint2d(0.0, 0.0);
  d->m_hvATTMODE = int16_t(1);
  d->m_hvLTSCALE = 1.0;
  d->m_hvCELTSCALE = 1.0;
  d->m_hvTEXTSTYLE = VyDbObjectId();
  d->m_hvCLAYER = VyDbObjectId();
  d->m_hvCELTYPE = VyDbObjectId();
  d->m_hvDIMSTYLE = VyDbObjectId();
  d->m_hvUCSNAME = VyDbObjectId();
  d->m_hvPUCSNAME = VyDbObjectId();
  d->m_hvCMLSTYLE = VyDbObjectId();
  d->m_hvCEPSNID = VyDbObjectId();
  d->m_hvUCSBASE = VyDbObjectId();
  d->m_hvPUCSBASE = VyDbObjectId();
  d->m_hvCTABLESTYLE = VyDbObjectId();
  d->m_hvCMLEADERSTYLE = VyDbObjectId();
  d->m_hvINTERFEREOBJVS = VyDbObjectId();
  d->m_hvINTERFEREVPVS = VyDbObjectId();
  d->m_hvDRAGVS = VyDbObjectId();
  d->m_hvCMATERIAL = VyDbObjectId();
  d->m_hvCVIEWDETAILSTYLE = VyDbObjectId();
  d->m_hvCVIEWSECTIONSTYLE = VyDbObjectId();
  d->m_hvCECOLOR = VyCmColor(VyCmEntityColor::kByLayer);
  d->m_hvINTERFERECOLOR = VyCmColor(VyCmEntityColor::kByLayer);
  d->m_hvCHAMFERA = 0.0;
  d->m_hvCHAMFERB = 0.0;
  d->m_hvCHAMFERC = 0.0;
  d->m_hvCHAMFERD = 0.0;
  d->m_hvDISPSILH = false;
  d->m_hvDIMASO = true;
  d->m_hvDIMSHO = true;
  d->m_hvLUNITS = int16_t(2);
  d->m_hvLUPREC = int16_t(4);
  d->m_hvAUNITS = int16_t(0);
  d->m_hvAUPREC = int16_t(0);
  d->m_hvMENUNAME = VyString(u".");
  d->m_hvELEVATION = 0.0;
  d->m_hvPELEVATION = 0.0;
  d->m_hvTHICKNESS = 0.0;
  d->m_hvLIMCHECK = false;
  d->m_hvPLIMCHECK = false;
  d->m_hvSKPOLY = false;
  d->m_hvTDUCREATE = VyDbDate();
  d->m_hvTDUUPDATE = VyDbDate();
  d->m_hvTDINDWG = VyDbDate();
  d->m_hvTDUSRTIMER = VyDbDate();
  d->m_hvUSRTIMER = true;
  d->m_hvPDMODE = int16_t(0);
  d->m_hvPDSIZE = 0.0;
  d->m_hvPLINEWID = 0.0;
  d->m_hvPDFUNDERLAYSHADEDMODE = false;
  d->m_hvMAXACTVP = int16_t(64);
  d->m_hvSPLFRAME = false;
  d->m_hvSPLINETYPE = int16_t(6);
  d->m_hvSPLINESEGS = int16_t(8);
  d->m_hvSURFTAB1 = int16_t(6);
  d->m_hvSURFTAB2 = int16_t(6);
  d->m_hvSURFTYPE = int16_t(6);
  d->m_hvSURFU = int16_t(6);
  d->m_hvSURFV = int16_t(6);
  d->m_hvWORLDVIEW = true;
  d->m_hvSHADEDGE = int16_t(3);
  d->m_hvSHADEDIF = int16_t(70);
  d->m_hvTILEMODE = true;
  d->m_hvUNITMODE = int16_t(0);
  d->m_hvVISRETAIN = true;
  d->m_hvPLINEGEN = false;
  d->m_hvPSLTSCALE = true;
  d->m_hvTREEDEPTH = int16_t(3020);
  d->m_hvCMLJUST = int16_t(0);
  d->m_hvPROXYGRAPHICS = int16_t(1);
  d->m_hvCELWEIGHT = VyDb::LineWeight(-1);
  d->m_hvENDCAPS = VyDb::EndCaps(0);
  d->m_hvJOINSTYLE = VyDb::JoinStyle(0);
  d->m_hvLWDISPLAY = false;
  d->m_hvTSTACKALIGN = int16_t(1);
  d->m_hvTSTACKSIZE = int16_t(70);
  d->m_hvHYPERLINKBASE = VyString();
  d->m_hvSTYLESHEET = VyString();
  d->m_hvXEDIT = true;
  d->m_hvCEPSNTYPE = int32_t(0);
  d->m_hvPSTYLEMODE = true;
  d->m_hvFINGERPRINTGUID = dbCreateNewGuidText();
  d->m_hvVERSIONGUID = VyString(u"{FAEB1C32-E019-11D5-929B-00C0DF256EC4}");
  d->m_hvEXTNAMES = true;
  d->m_hvPSVPSCALE = 0.0;
  d->m_hvOLESTARTUP = false;
  d->m_hvPELLIPSE = false;
  d->m_hvISOLINES = int16_t(4);
  d->m_hvTEXTQLTY = int16_t(50);
  d->m_hvFACETRES = 0.5;
  d->m_hvUCSORG = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvPUCSORG = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvUCSXDIR = VyGeVector3d(1.0, 0.0, 0.0);
  d->m_hvPUCSXDIR = VyGeVector3d(1.0, 0.0, 0.0);
  d->m_hvUCSYDIR = VyGeVector3d(0.0, 1.0, 0.0);
  d->m_hvPUCSYDIR = VyGeVector3d(0.0, 1.0, 0.0);
  d->m_hvUCSORTHOVIEW = int16_t(0);
  d->m_hvPUCSORTHOVIEW = int16_t(0);
  d->m_hvDWGCODEPAGE = int32_t(30);
  d->m_hvANNOALLVISIBLE = true;
  d->m_hvANNOTATIVEDWG = int8_t(0);
  d->m_hvMSLTSCALE = true;
  d->m_hvLAYEREVAL = int16_t(1);
  d->m_hvLAYERNOTIFY = int16_t(15);
  d->m_hvLIGHTINGUNITS = int16_t(2);
  d->m_hvLIGHTSINBLOCKS = int16_t(1);
  d->m_hvDBCSTATE = int16_t(0);
  d->m_hvINTERSECTIONCOLOR = int16_t(257);
  d->m_hvINTERSECTIONDISPLAY = false;
  d->m_hvHALOGAP = int16_t(0);
  d->m_hvOBSCUREDCOLOR = int16_t(257);
  d->m_hvOBSCUREDLTYPE = int16_t(0);
  d->m_hvINDEXCTL = int16_t(0);
  d->m_hvPROJECTNAME = VyString();
  d->m_hvSORTENTS = int16_t(127);
  d->m_hvDIMASSOC = int16_t(2);
  d->m_hvHIDETEXT = true;
  d->m_hvDRAWORDERCTL = int8_t(3);
  d->m_hvHPINHERIT = false;
  d->m_hvHPORIGIN = VyGePoint2d(0.0, 0.0);
  d->m_hvFIELDEVAL = int16_t(31);
  d->m_hvMSOLESCALE = 1.0;
  d->m_hvUPDATETHUMBNAIL = int16_t(15);
  d->m_hvSOLIDHIST = int8_t(0);
  d->m_hvSHOWHIST = int8_t(1);
  d->m_hvLOFTPARAM = int32_t(7);
  d->m_hvLOFTNORMALS = VyDb::LoftNormalsType(1);
  d->m_hvLOFTANG1 = 1.5707963267948966;
  d->m_hvLOFTANG2 = 1.5707963267948966;
  d->m_hvLOFTMAG1 = 0.0;
  d->m_hvLOFTMAG2 = 0.0;
  d->m_hvLATITUDE = 37.795;
  d->m_hvLONGITUDE = -122.394;
  d->m_hvNORTHDIRECTION = 0.0;
  d->m_hvTIMEZONE = int32_t(-8000);
  d->m_hvLIGHTGLYPHDISPLAY = int8_t(1);
  d->m_hvTILEMODELIGHTSYNCH = int8_t(1);
  d->m_hvCSHADOW = int32_t(0);
  d->m_hvSHADOWPLANELOCATION = 0.0;
  d->m_hvCAMERADISPLAY = false;
  d->m_hvLENSLENGTH = 50.0;
  d->m_hvCAMERAHEIGHT = 0.0;
  d->m_hvSTEPSPERSEC = 2.0;
  d->m_hvSTEPSIZE = 6.0;
  d->m_hv3DDWFPREC = 2.0;
  d->m_hvDWFFRAME = int8_t(2);
  d->m_hvDGNFRAME = int8_t(2);
  d->m_hvREALWORLDSCALE = true;
  d->m_hvDXEVAL = int16_t(12);
  d->m_hvGEOLATLONGFORMAT = int16_t(1);
  d->m_hvGEOMARKERVISIBILITY = int16_t(1);
  d->m_hvPREVIEWTYPE = int16_t(0);
  d->m_hvEXPORTMODELSPACE = int16_t(0);
  d->m_hvEXPORTPAPERSPACE = int16_t(0);
  d->m_hvEXPORTPAGESETUP = int16_t(0);
  d->m_hvFRAME = int16_t(3);
  d->m_hvPDFFRAME = int16_t(1);
  d->m_hvXCLIPFRAME = int16_t(2);
  d->m_hvMESHTYPE = int16_t(1);
  d->m_hvSKYSTATUS = int16_t(0);
  d->m_hvHPLAYER = VyString(u".");
  d->m_hvMIRRHATCH = int16_t(0);
  d->m_hvHPTRANSPARENCY = VyCmTransparency(uint32_t(0x03000000));
  d->m_hvHPCOLOR = VyCmColor(VyCmEntityColor::kNone);
  d->m_hvHPBACKGROUNDCOLOR = VyCmColor(VyCmEntityColor::kNone);
  d->m_hvREQUIREDVERSIONS = 0;
  d->m_hvCETRANSPARENCY = VyCmTransparency(uint32_t(0));
  d->m_hvWIPEOUTFRAME = int16_t(1);
  d->m_hvPOINTCLOUDCLIPFRAME = int16_t(2);
  d->m_hvMLEADERSCALE = 1.0;
  d->m_hvDYNCONSTRAINTDISPLAY = false;
  d->m_hvVIEWUPDATEAUTO = int16_t(1);
  d->m_hvVSACURVATUREHIGH = 1.0;
  d->m_hvVSACURVATURELOW = -1.0;
  d->m_hvVSACURVATURETYPE = int16_t(0);
  d->m_hvVSADRAFTANGLEHIGH = 3.0;
  d->m_hvVSADRAFTANGLELOW = -3.0;
  d->m_hvVSAZEBRACOLOR1 = VyString(u"RGB:255,255,255");
  d->m_hvVSAZEBRACOLOR2 = VyString(u"RGB:0,0,0");
  d->m_hvVSAZEBRADIRECTION = int16_t(90);
  d->m_hvVSAZEBRASIZE = int16_t(45);
  d->m_hvVSAZEBRATYPE = int16_t(1);
  d->m_hvGEOMARKPOSITIONSIZE = 1.0;
  d->m_hvPOINTCLOUDPOINTSIZE = int16_t(2);
  d->m_hvDIMLAYER = VyString(u".");
  d->m_hvSECTIONOFFSETINC = 6.0;
  d->m_hvSECTIONTHICKNESSINC = 1.0;
  d->m_hvXREFOVERRIDE = int16_t(0);
  d->m_hvCENTERCROSSGAP = VyString(u"0.05x");
  d->m_hvCENTERCROSSSIZE = VyString(u"0.1x");
  d->m_hvCENTERLAYER = VyString(u".");
  d->m_hvCENTERLTSCALE = 1.0;
  d->m_hvCENTERLTYPE = VyString(u"CENTER2");
  d->m_hvCENTERMARKEXE = true;
  d->m_hvUSERI1 = int16_t(0);
  d->m_hvUSERI2 = int16_t(0);
  d->m_hvUSERI3 = int16_t(0);
  d->m_hvUSERI4 = int16_t(0);
  d->m_hvUSERI5 = int16_t(0);
  d->m_hvUSERR1 = 0.0;
  d->m_hvUSERR2 = 0.0;
  d->m_hvUSERR3 = 0.0;
  d->m_hvUSERR4 = 0.0;
  d->m_hvUSERR5 = 0.0;
  d->m_hvUCSORGTOP = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvPUCSORGTOP = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvUCSORGBOTTOM = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvPUCSORGBOTTOM = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvUCSORGLEFT = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvPUCSORGLEFT = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvUCSORGRIGHT = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvPUCSORGRIGHT = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvUCSORGFRONT = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvPUCSORGFRONT = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvUCSORGBACK = VyGePoint3d(0.0, 0.0, 0.0);
  d->m_hvPUCSORGBACK = VyGePoint3d(0.0, 0.0, 0.0);

  d->m_currentAnnoScale.release();
}

// ---- The default content ------------------------------------------------------------------------

void VyDbDatabase::initialize(int32_t measurement) {
  vyDbInitializeDatabase(this, measurement, false, 33, false);
}

void VyDbDatabase::initializeWhileLoading(int32_t fileVersion, bool fromDxf) {
  vyDbInitializeDatabase(this, 0, true, fileVersion, fromDxf);
}

void vyDbInitializeDatabase(VyDbDatabase* db, int32_t measurement, bool loading,
                            int32_t fileVersion, bool fromDxf) {
  VyDbDatabaseImpl* d = db->dbImpl();
  if (d->m_bDefaultContentMade)
    throw VyError(eExtendedError);
  const bool metric = measurement != 0;
  // A DWG file supplies the default records itself.
  const bool skipRecords = loading && !fromDxf;
  if (loading) {
    d->m_hvINSUNITS = VyDb::UnitsValue(0);
  } else {
    db->applyMeasurementDefaults(measurement);
    fileVersion = vyDwgNumber(VyDwgRelease::k2018);
  }
  d->m_hvDWGCODEPAGE = dbCreateSystemCodePage();

  dbCreateTable(db, VyDbDatabase::kBlockTable, VyDbBlockTable::desc());
  dbCreateTable(db, VyDbDatabase::kLayerTable, VyDbLayerTable::desc());
  const VyDbObjectId textStyleTableId =
      dbCreateTable(db, VyDbDatabase::kTextStyleTable, VyDbTextStyleTable::desc());
  dbCreateReserveHandle(db, 4, 5);
  const VyDbObjectId linetypeTableId =
      dbCreateTable(db, VyDbDatabase::kLinetypeTable, VyDbLinetypeTable::desc());
  dbCreateTable(db, VyDbDatabase::kViewTable, VyDbViewTable::desc());
  dbCreateTable(db, VyDbDatabase::kUcsTable, VyDbUCSTable::desc());
  const VyDbObjectId viewportTableId =
      dbCreateTable(db, VyDbDatabase::kViewportTable, VyDbViewportTable::desc());
  dbCreateTable(db, VyDbDatabase::kRegAppTable, VyDbRegAppTable::desc());
  dbCreateTable(db, VyDbDatabase::kDimStyleTable, VyDbDimStyleTable::desc());
  dbCreateTable(db, VyDbDatabase::kVxTable, VyDbVXTable::desc());

  {
    VySmartPtr<VyDbObject> root = vyDbCreateFromClassRecord(VyDbDictionary::desc());
    db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, db->registerObject(root.get()));
  }
  db->groupDictionaryId(true);
  const VyDbObjectId plotStyleNames = db->plotStyleNameDictionaryId(true);
  VyDbObjectId normalId;
  {
    VySmartPtr<VyDbDictionary> names = dbCreateOpen<VyDbDictionary>(plotStyleNames, kVyDbForRead);
    normalId = names->getIdByKey(VyString(u"Normal"));
  }

  VyDbObjectId layerZero;
  VyDbObjectId standardTextStyle;
  if (!skipRecords) {
    VySmartPtr<VyDbSymbolTable> layers =
        dbCreateOpen<VyDbSymbolTable>(db->layerTableId(), kVyDbForWrite);
    VySmartPtr<VyDbLayerTableRecord> layer(new VyDbLayerTableRecord(), kVyRxObjAttach);
    layer->setName(VyString(u"0"));
    layer->setPlotStyleName(normalId);
    layerZero = layers->add(layer.get());
    layers.release();

    VySmartPtr<VyDbSymbolTable> styles =
        dbCreateOpen<VyDbSymbolTable>(textStyleTableId, kVyDbForWrite);
    VySmartPtr<VyDbTextStyleTableRecord> style(new VyDbTextStyleTableRecord(), kVyRxObjAttach);
    style->setName(VyString(u"Standard"));
    style->setXScale(1.0);
    style->setPriorSize(metric ? 2.5 : 0.2);
    style->setFileName(VyString(u"txt"));
    standardTextStyle = styles->add(style.get());
    styles.release();
    style.release();
    // A new text style takes a header text size when it first closes; the last height of the
    // default style is set once that is done.
    dbCreateOpen<VyDbTextStyleTableRecord>(standardTextStyle, kVyDbForWrite)
        ->setPriorSize(metric ? 2.5 : 0.2);

    db->registerAppName(VyString(u"ACAD"));
  }
  dbCreateReserveHandle(db, 0x13, 0x14);

  {
    VySmartPtr<VyDbSymbolTable> linetypes =
        dbCreateOpen<VyDbSymbolTable>(linetypeTableId, kVyDbForWrite);
    dbCreateLinetype(linetypes.get(), u"ByBlock", VyString());
    d->m_byLayerLinetypeId = dbCreateLinetype(linetypes.get(), u"ByLayer", VyString());
    if (!skipRecords)
      d->m_continuousLinetypeId =
          dbCreateLinetype(linetypes.get(), u"Continuous", VyString(u"Solid line"));
  }

  {
    // The standard multiline style comes with the entity classes; without them the dictionary
    // stays empty.
    VySmartPtr<VyDbDictionary> root =
        dbCreateOpen<VyDbDictionary>(db->namedObjectsDictionaryId(), kVyDbForWrite);
    VySmartPtr<VyDbObject> dictObject = vyDbCreateFromClassRecord(VyDbDictionary::desc());
    VySmartPtr<VyDbDictionary> styles(dictObject.get());
    root->putEntry(VyString(u"ACAD_MLINESTYLE"), styles.get());
    root.release();
    if (VyDbMlineStyle::desc() && VyDbMlineStyle::desc()->constructor()) {
      VySmartPtr<VyDbMlineStyle> standard = VyDbMlineStyle::createStandard(d->m_byLayerLinetypeId);
      d->m_hvCMLSTYLE = styles->putEntry(VyString(u"Standard"), standard.get());
    }
  }
  db->plotSettingsDictionaryId(true);
  db->layoutDictionaryId(true);

  // Layouts come from the layouts library; without it the rest is still made and the error is
  // raised at the end.
  VySmartPtr<VyDbLayoutManager> layouts;
  bool layoutsMissing = false;
  try {
    layouts = vyDbLayoutManagerFor(db);
  } catch (const VyError&) {
    layoutsMissing = true;
  }
  const VyDbObjectId paperSpace = dbCreateBlockRecord(db, u"*Paper_Space");
  if (layouts) {
    layouts->attachLayoutUpdater(db);
    layouts->createDefaultPaperLayout(db, paperSpace, 1);
  }
  const VyDbObjectId modelSpace = dbCreateBlockRecord(db, u"*Model_Space");
  d->m_modelSpaceId = modelSpace;
  if (layouts)
    layouts->createModelLayout(db, modelSpace);
  if (!loading) {
    const VyDbObjectId secondPaperSpace = dbCreateBlockRecord(db, u"*Paper_Space");
    if (layouts)
      layouts->createDefaultPaperLayout(db, secondPaperSpace, 2);
  }
  // The release-12 names of the special blocks come from the block table's older-save step;
  // fileVersion is kept for that step and for the loaders.
  (void)fileVersion;

  db->setHandseed(VyDbHandle(db->handseed().value() + 1));

  if (!loading) {
    VySmartPtr<VyDbViewportTable> viewports =
        dbCreateOpen<VyDbViewportTable>(viewportTableId, kVyDbForWrite);
    VySmartPtr<VyDbViewportTableRecord> active(new VyDbViewportTableRecord(), kVyRxObjAttach);
    active->setName(VyString(u"*Active"));
    viewports->add(active.get());
    viewports.release();
    vyDbCreateDefaultVisualStyles(db);
    vyDbCreateStandardMaterials(db);
    db->createScaleList();
  }

  if (!skipRecords) {
    d->m_hvCLAYER = layerZero;
    d->m_hvTEXTSTYLE = standardTextStyle;
    d->m_dimVars.setDimtxsty(standardTextStyle);
  }
  d->m_hvCELTYPE = d->m_byLayerLinetypeId;
  // No dimension style record class exists in this kit yet, so no style is made.
  d->m_hvDIMSTYLE = VyDbObjectId();
  const VyDbDate now = VyDbDate::fromKind(3);
  d->m_hvTDUCREATE = now;
  d->m_hvTDUUPDATE = now;
  d->m_editingTimerStart = now;
  d->m_userTimerStart = now;
  // A new database records no undo until its default content is there.
  if (db->undoSuppressionCount() != 0)
    db->suppressUndoRecording(false);
  d->m_bDefaultContentMade = true;
  if (layoutsMissing)
    throw VyError(eNotInitializedYet);
}

// ---- Repairs ------------------------------------------------------------------------------------

VySmartPtr<VyDbObject> VyDbDatabase::ensureSymbolTable(VyDbDatabase* database, VyDbAuditInfo* audit,
                                                       bool fix, VyDbHostAppServices* host,
                                                       RootObject slot, VyRxClass* tableClass) {
  if (!database || !tableClass)
    throw VyError(eInvalidInput);
  const VyDbObjectId id = database->rootObjectId(slot);
  if (!id.isNull()) {
    VySmartPtr<VyDbObject> object;
    if (id.openObjectCore(object, kVyDbForWrite, false) == eOk && object &&
        object->isKindOf(tableClass))
      return object;
  }
  if (!host)
    host = database->getHostServices();
  if (audit) {
    audit->countErrorsFound(1);
    const VyString className = tableClass->name();
    audit->printError(host->formatMessage(eDatabase),
                      host->formatMessage(eMissingSymbolTableAudit, className.c_str()), VyString(),
                      host->formatMessage(eCreated));
  }
  if (!fix)
    throw VyError(eMissingSymbolTable);
  VySmartPtr<VyDbObject> table = vyDbCreateFromClassRecord(tableClass);
  database->setRootObjectId(slot, database->registerObject(table.get()));
  if (audit)
    audit->countErrorsFixed(1);
  return table;
}

VyDbObjectId VyDbDatabase::ensureLinetype(VyDbAuditInfo* audit, bool fix, VyDbHostAppServices* host,
                                          VyDbObject* linetypeTable, const VyString& name,
                                          const VyString& comments) {
  if (!host)
    host = getHostServices();
  if (audit) {
    audit->countErrorsFound(1);
    audit->printError(host->formatMessage(eDatabase),
                      host->formatMessage(eLineTypeMissing, name.c_str()), VyString(),
                      host->formatMessage(eCreated));
    if (fix)
      audit->countErrorsFixed(1);
  }
  if (!fix)
    return VyDbObjectId();
  VyDbSymbolTable* table = VyDbSymbolTable::cast(linetypeTable);
  if (!table)
    throw VyError(eInvalidInput);
  VySmartPtr<VyDbLinetypeTableRecord> record(new VyDbLinetypeTableRecord(), kVyRxObjAttach);
  record->setName(name);
  if (!comments.isEmpty())
    record->setComments(comments);
  return table->add(record.get());
}

// ---- Creating a database through the host
// --------------------------------------------------------

VySmartPtr<VyDbDatabase> vyDbCreateDatabase(VyDbHostAppServices* host, bool createDefaults,
                                            int32_t measurement) {
  if (!host)
    host = vyDbDefaultHostServices();
  // A host may make databases of its own class.
  VyRxClass* databaseClass = host->databaseClass();
  if (!databaseClass)
    vyrxThrowNotInitialized();
  VySmartPtr<VyRxObject> made = databaseClass->create();
  VyDbDatabase* database = VyDbDatabase::cast(made.get());
  if (!database)
    throw VyError_NotThatKindOfClass(made ? made->runtimeClass() : databaseClass,
                                     VyDbDatabase::desc());
  VySmartPtr<VyDbDatabase> db(database);
  made.release();
  db->setHostServices(host);
  db->setEmr(host->emrFlag());
  if (createDefaults)
    db->initialize(measurement);
  else
    db->dbImpl()->m_hvDWGCODEPAGE = dbCreateSystemCodePage();
  vyDbFireDatabaseConstructed(db.get());
  return db;
}
