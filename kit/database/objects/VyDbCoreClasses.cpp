#include "VyDbCoreClasses.h"

#include "VyDbAbstractViewTableRecord.h"
#include "VyDbAnnotationScale.h"
#include "VyDbBlockBegin.h"
#include "VyDbBlockEnd.h"
#include "VyDbBlockReference.h"
#include "VyDbBlockTable.h"
#include "VyDbBlockTableRecord.h"
#include "VyDbCloneFilers.h"
#include "VyDbDatabase.h"
#include "VyDbDatabaseIo.h"
#include "VyDbDatabaseReactor.h"
#include "VyDbDeferredLoading.h"
#include "VyDbDictionary.h"
#include "VyDbDictionaryVar.h"
#include "VyDbDictionaryWithDefault.h"
#include "VyDbDwgFiler.h"
#include "VyDbDxfFiler.h"
#include "VyDbEntity.h"
#include "VyDbEntityOverrule.h"
#include "VyDbEntityPE.h"
#include "VyDbEvalWatcherPE.h"
#include "VyDbFileDependencyManager.h"
#include "VyDbFiler.h"
#include "VyDbFilerController.h"
#include "VyDbFilter.h"
#include "VyDbHyperlink.h"
#include "VyDbIdBuffer.h"
#include "VyDbIdMapping.h"
#include "VyDbIndex.h"
#include "VyDbInterfaceClasses.h"
#include "VyDbLayerTableRecord.h"
#include "VyDbLinetypeTable.h"
#include "VyDbLinetypeTableRecord.h"
#include "VyDbMaterial.h"
#include "VyDbObject.h"
#include "VyDbObjectContext.h"
#include "VyDbObjectContextData.h"
#include "VyDbObjectContextPE.h"
#include "VyDbObjectIterator.h"
#include "VyDbObjectOverrule.h"
#include "VyDbObjectReactor.h"
#include "VyDbPlaceHolder.h"
#include "VyDbProxyClass.h"
#include "VyDbRegAppTableRecord.h"
#include "VyDbScale.h"
#include "VyDbSequenceEnd.h"
#include "VyDbServiceRoutines.h"
#include "VyDbSortentsTable.h"
#include "VyDbSpatialFilter.h"
#include "VyDbSymbolTable.h"
#include "VyDbSymbolTableRecord.h"
#include "VyDbSymbolTables.h"
#include "VyDbTextStyleTableRecord.h"
#include "VyDbTransaction.h"
#include "VyDbUndoFiler.h"
#include "VyDbVXTableRecord.h"
#include "VyDbViewportTableRecord.h"
#include "VyDbVisualStyle.h"
#include "VyDbVisualStyleData.h"
#include "VyDbXDataItems.h"
#include "VyDbXrecord.h"
#include "VyDwgStream.h"
#include "VyError.h"
#include "VyMutex.h"
#include "VyResBuf.h"
#include "VyRxClass.h"
#include "VyRxDictionary.h"
#include "VyRxInit.h"
#include "VyString.h"

VY_RX_DEFINE_MEMBERS(VyDbMatchProperties, VyRxObject, nullptr)

namespace {

// One row of the group. A row with init functions registers a real class (its own rxInit); a row
// without them registers a bare record of the name, parent and DXF name, for classes whose code
// is not in this library yet. Parents always come before their children.
struct DbCoreClassStep {
  const char16_t* name;
  const char16_t* parent;
  const char16_t* dxfName;
  void (*init)();
  void (*uninit)();
};

#define VY_DB_CORE_REAL(Class, Name, Parent)                                                       \
  { Name, Parent, nullptr, Class::rxInit, Class::rxUninit }
#define VY_DB_CORE_BARE(Name, Parent, Dxf)                                                         \
  { Name, Parent, Dxf, nullptr, nullptr }

// clang-format off
const DbCoreClassStep kDbCoreClassSteps[] = {
  // Objects, the database and entities.
  VY_DB_CORE_REAL(VyDbObject, u"AcDbObject", u"AcGiDrawable"),
  VY_DB_CORE_REAL(VyDbDatabase, u"VyDbDatabase", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbEntity, u"AcDbEntity", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbObjectReactor, u"VyDbObjectReactor", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbDatabaseReactor, u"VyDbDatabaseReactor", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectOverrule, u"VyDbObjectOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbVisibilityOverrule, u"VyDbVisibilityOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyXDataIterator, u"VyXDataIterator", u"VyRxObject"),
  // Filers.
  VY_DB_CORE_REAL(VyDbFiler, u"VyDbFiler", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbDwgFiler, u"VyDbDwgFiler", u"VyDbFiler"),
  VY_DB_CORE_REAL(VyDwgStream, u"VyDwgStream", u"VyDbDwgFiler"),
  VY_DB_CORE_REAL(VyDbDxfFiler, u"VyDbDxfFiler", u"VyDbFiler"),
  VY_DB_CORE_REAL(VyDbUndoFiler, u"VyDbUndoFiler", u"VyDbDwgFiler"),
  VY_DB_CORE_REAL(VyDbUndoFilerImpl, u"VyDbUndoFilerImpl", u"VyDbUndoFiler"),
  // Id mapping.
  VY_DB_CORE_REAL(VyDbIdMapping, u"VyDbIdMapping", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbIdMappingImpl, u"VyDbIdMappingImpl", u"VyDbIdMapping"),
  VY_DB_CORE_REAL(VyDbIdMappingIter, u"VyDbIdMappingIter", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbIdMappingIterImpl, u"VyDbIdMappingIterImpl", u"VyDbIdMappingIter"),
  VY_DB_CORE_REAL(VyDbCombinedIdMapping, u"VyDbCombinedIdMapping", u"VyDbIdMapping"),
  VY_DB_CORE_REAL(VyDbDeepCloneFiler, u"VyDbDeepCloneFiler", u"VyDbDwgFiler"),
  VY_DB_CORE_REAL(VyDbWblockCloneFiler, u"VyDbWblockCloneFiler", u"VyDbDeepCloneFiler"),
  // Result buffers and dictionaries.
  VY_DB_CORE_REAL(VyResBuf, u"VyResBuf", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbDictionary, u"AcDbDictionary", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbDictionaryWithDefault, u"AcDbDictionaryWithDefault", u"AcDbDictionary"),
  VY_DB_CORE_REAL(VyDbDictionaryIterator, u"VyDbDictionaryIterator", u"VyRxIterator"),
  VY_DB_CORE_REAL(VyDbDictionaryVar, u"AcDbDictionaryVar", u"AcDbObject"),
  // Object contexts.
  VY_DB_CORE_REAL(VyDbObjectContext, u"VyDbObjectContext", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectContextCollection, u"VyDbObjectContextCollection", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectContextCollectionIterator, u"VyDbObjectContextCollectionIterator", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectContextManager, u"VyDbObjectContextManager", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectContextData, u"AcDbObjectContextData", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbAnnotScaleObjectContextData, u"AcDbAnnotScaleObjectContextData", u"AcDbObjectContextData"),
  VY_DB_CORE_REAL(VyDbBlkRefObjectContextData, u"AcDbBlkRefObjectContextData", u"AcDbAnnotScaleObjectContextData"),
  VY_DB_CORE_REAL(VyDbObjectContextInterface, u"VyDbObjectContextInterface", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectContextPE, u"VyDbObjectContextPE", u"VyDbObjectContextInterface"),
  VY_DB_CORE_REAL(VyDbObjectContextDefaultPE, u"VyDbObjectContextDefaultPE", u"VyDbObjectContextInterface"),
  VY_DB_CORE_REAL(VyDbAnnotativeObjectPE, u"VyDbAnnotativeObjectPE", u"VyRxObject"),
  // Id buffers, scales and annotation scales.
  VY_DB_CORE_REAL(VyDbIdBuffer, u"AcDbIdBuffer", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbScale, u"AcDbScale", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbAnnotationScale, u"VyDbAnnotationScale", u"VyDbObjectContext"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleView, u"VyDbAnnotationScaleView", u"VyDbAnnotationScale"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleCollection, u"VyDbAnnotationScaleCollection", u"VyDbObjectContextCollection"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleViewCollection, u"VyDbAnnotationScaleViewCollection", u"VyDbObjectContextCollection"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleCollectionIterator, u"VyDbAnnotationScaleCollectionIterator", u"VyDbObjectContextCollectionIterator"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleViewCollectionIterator, u"VyDbAnnotationScaleViewCollectionIterator", u"VyDbObjectContextCollectionIterator"),
  // Entity protocol extensions and overrules.
  VY_DB_CORE_REAL(VyDbEntityWithGrDataPE, u"VyDbEntityWithGrDataPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbPaperOrientationPE, u"VyDbPaperOrientationPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbGripPointsPE, u"VyDbGripPointsPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbDgnLSModifiersPE, u"VyDbDgnLSModifiersPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbEntityIntersectionPE, u"VyDbEntityIntersectionPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbGripOverrule, u"VyDbGripOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbOsnapOverrule, u"VyDbOsnapOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbTransformOverrule, u"VyDbTransformOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbSubentityOverrule, u"VyDbSubentityOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbHighlightOverrule, u"VyDbHighlightOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbGeometryOverrule, u"VyDbGeometryOverrule", u"VyRxOverrule"),
  // Database services.
  VY_DB_CORE_REAL(VyFileDependencyManager, u"VyFileDependencyManager", u"VyRxObject"),
  // Interfaces of the module.
  VY_DB_CORE_REAL(VyDbEvalWatcherPE, u"VyDbEvalWatcherPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyFileDependencyInfo, u"VyFileDependencyInfo", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbTransactionReactor, u"VyDbTransactionReactor", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectLoader, u"VyDbObjectLoader", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbConversionMeter, u"VyDbConversionMeter", u"VyRxObject"),
  VY_DB_CORE_REAL(VyProxyClass, u"VyProxyClass", u"VyRxClass"),
  VY_DB_CORE_REAL(VyDbIOModule, u"VyDbIOModule", u"VyRxModule"),
  VY_DB_CORE_REAL(VyDbMatchProperties, u"VyDbMatchProperties", u"VyRxObject"),
  // Symbol tables and their records.
  VY_DB_CORE_REAL(VyDbSymbolTable, u"AcDbSymbolTable", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbSymbolTableRecord, u"AcDbSymbolTableRecord", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbSymbolTableIterator, u"VyDbSymbolTableIterator", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbBlockTableIterator, u"VyDbBlockTableIterator", u"VyDbSymbolTableIterator"),
  VY_DB_CORE_REAL(VyDbAbstractViewTable, u"AcDbAbstractViewTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbDimStyleTable, u"AcDbDimStyleTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbAbstractViewTableRecord, u"AcDbAbstractViewTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbLinetypeTableIterator, u"VyDbLinetypeTableIterator", u"VyDbSymbolTableIterator"),
  VY_DB_CORE_REAL(VyDbDgnLSPE, u"VyDbDgnLSPE", u"VyRxObject"),
  // Xrecords, materials and visual styles.
  VY_DB_CORE_REAL(VyDbXrecordIterator, u"VyDbXrecordIterator", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbMaterial, u"AcDbMaterial", u"AcDbObject"),
  VY_DB_CORE_REAL(VyGiFaceStyleImpl, u"VyGiFaceStyleImpl", u"VyGiFaceStyle"),
  VY_DB_CORE_REAL(VyGiEdgeStyleImpl, u"VyGiEdgeStyleImpl", u"VyGiEdgeStyle"),
  VY_DB_CORE_REAL(VyGiDisplayStyleImpl, u"VyGiDisplayStyleImpl", u"VyGiDisplayStyle"),
  VY_DB_CORE_REAL(VyGiVisualStyleImpl, u"VyGiVisualStyleImpl", u"VyGiVisualStyle"),
  VY_DB_CORE_REAL(VyDbVisualStyle, u"AcDbVisualStyle", u"AcDbObject"),
  // The group proper, in its start order.
  VY_DB_CORE_REAL(VyDbBlockBegin, u"AcDbBlockBegin", u"AcDbEntity"),
  VY_DB_CORE_REAL(VyDbBlockEnd, u"AcDbBlockEnd", u"AcDbEntity"),
  VY_DB_CORE_REAL(VyDbSequenceEnd, u"AcDbSequenceEnd", u"AcDbEntity"),
  VY_DB_CORE_REAL(VyDbBlockReference, u"AcDbBlockReference", u"AcDbEntity"),
  VY_DB_CORE_REAL(VyDbObjectIterator, u"VyDbObjectIterator", u"VyRxObject"),
  VY_DB_CORE_BARE(u"AcDbViewport", u"AcDbEntity", u"VIEWPORT"),
    VY_DB_CORE_REAL(VyDbBlockTable, u"AcDbBlockTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbBlockTableRecord, u"AcDbBlockTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbLayoutPaperPE, u"VyDbLayoutPaperPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbLayerTable, u"AcDbLayerTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbLayerTableRecord, u"AcDbLayerTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbTextStyleTable, u"AcDbTextStyleTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbTextStyleTableRecord, u"AcDbTextStyleTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbLinetypeTable, u"AcDbLinetypeTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbLinetypeTableRecord, u"AcDbLinetypeTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbViewTable, u"AcDbViewTable", u"AcDbAbstractViewTable"),
  VY_DB_CORE_BARE(u"AcDbViewTableRecord", u"AcDbSymbolTableRecord", u"VIEW"),
  VY_DB_CORE_REAL(VyDbUCSTable, u"AcDbUCSTable", u"AcDbSymbolTable"),
  VY_DB_CORE_BARE(u"AcDbUCSTableRecord", u"AcDbSymbolTableRecord", u"UCS"),
  VY_DB_CORE_REAL(VyDbViewportTable, u"AcDbViewportTable", u"AcDbAbstractViewTable"),
  VY_DB_CORE_REAL(VyDbViewportTableRecord, u"AcDbViewportTableRecord", u"AcDbAbstractViewTableRecord"),
  VY_DB_CORE_REAL(VyDbRegAppTable, u"AcDbRegAppTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbRegAppTableRecord, u"AcDbRegAppTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbVXTable, u"AcDbVXTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbVXTableRecord, u"AcDbVXTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_BARE(u"AcDbLongTransaction", u"AcDbObject", u"LONG_TRANSACTION"),
  VY_DB_CORE_REAL(VyDbXrecord, u"AcDbXrecord", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbPlaceHolder, u"AcDbPlaceHolder", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbIndex, u"AcDbIndex", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbFilter, u"AcDbFilter", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbSpatialFilter, u"AcDbSpatialFilter", u"AcDbFilter"),
  VY_DB_CORE_REAL(VyDbSortentsTable, u"AcDbSortentsTable", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbLayerStateManagerReactor, u"VyDbLayerStateManagerReactor", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbGeoDataPE, u"VyDbGeoDataPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbEntityHyperlinkPE, u"VyDbEntityHyperlinkPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbHyperlinkCollection, u"VyDbHyperlinkCollection", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbFilerController, u"VyDbFilerController", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbCrypt, u"VyDbCrypt", u"VyRxObject"),
};
// clang-format on

#undef VY_DB_CORE_REAL
#undef VY_DB_CORE_BARE

constexpr size_t kDbCoreClassStepCount = sizeof(kDbCoreClassSteps) / sizeof(kDbCoreClassSteps[0]);

VyRxClass* g_dbCoreBareRecords[kDbCoreClassStepCount] = {};
bool g_dbCoreStepUp[kDbCoreClassStepCount] = {};
bool g_dbCoreGroupUp = false;

VyMutex& dbCoreClassesMutex() {
  static VyMutex mutex;
  return mutex;
}

bool dbCoreSameName(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// A parent by name: the root from its static record, every other one from the class dictionary.
VyRxClass* dbCoreParentRecord(const char16_t* name) {
  if (dbCoreSameName(name, u"VyRxObject"))
    return VyRxObject::desc();
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  VyRxClass* parent = classes ? VyRxClass::cast(classes->getByKey(VyString(name)).get()) : nullptr;
  if (!parent)
    vyrxThrowNotInitialized();
  return parent; // the dictionary keeps it alive
}

void dbCoreStepUp(size_t i) {
  const DbCoreClassStep& step = kDbCoreClassSteps[i];
  if (step.init) {
    step.init();
  } else {
    // A record of the name made elsewhere is not ours to replace.
    VyRxDictionary* classes = vyrxCachedClassDictionary();
    if (classes && classes->has(VyString(step.name)))
      throw VyError(eExtendedError);
    vyrxInitClass(g_dbCoreBareRecords[i], step.name, dbCoreParentRecord(step.parent), nullptr, 0, 0,
                  0, step.dxfName);
  }
  g_dbCoreStepUp[i] = true;
}

// A record that is already gone (255) counts as down, so that the stop goes on.
void dbCoreStepDown(size_t i) {
  if (!g_dbCoreStepUp[i])
    return;
  g_dbCoreStepUp[i] = false;
  const DbCoreClassStep& step = kDbCoreClassSteps[i];
  if (step.uninit)
    step.uninit();
  else
    vyrxUninitClass(g_dbCoreBareRecords[i]);
}

} // namespace

void vyDbRegisterCoreClassGroup() {
  VyMutexAutoLock<VyMutex> lock(dbCoreClassesMutex());
  if (g_dbCoreGroupUp)
    throw VyError(eExtendedError);
  size_t done = 0;
  try {
    for (; done < kDbCoreClassStepCount; ++done)
      dbCoreStepUp(done);
    // Every object class without an extension of its own answers that it keeps no contexts.
    vyDbAttachObjectContextDefaultPE();
    vyDbRegisterEntityHyperlinkPE();
  } catch (...) {
    // Only what this call registered is taken back: a record that already existed (313) belongs
    // to whoever made it.
    while (done-- > 0) {
      try {
        dbCoreStepDown(done);
      } catch (...) {
      }
    }
    throw;
  }
  g_dbCoreGroupUp = true;
}

void vyDbUnregisterCoreClassGroup() {
  VyMutexAutoLock<VyMutex> lock(dbCoreClassesMutex());
  if (!g_dbCoreGroupUp)
    vyrxThrowNotInitialized();
  g_dbCoreGroupUp = false;
  bool failed = false;
  VyResult firstError = eOk;
  vyDbUnregisterEntityHyperlinkPE();
  vyDbDetachObjectContextDefaultPE();
  for (size_t i = kDbCoreClassStepCount; i-- > 0;) {
    try {
      dbCoreStepDown(i);
    } catch (const VyError& err) {
      if (!failed)
        firstError = err.resultCode();
      failed = true;
    }
  }
  if (failed)
    throw VyError(firstError);
}

bool vyDbCoreClassGroupIsRegistered() {
  VyMutexAutoLock<VyMutex> lock(dbCoreClassesMutex());
  return g_dbCoreGroupUp;
}

size_t vyDbCoreClassRowCount() { return kDbCoreClassStepCount; }

VyDbCoreClassRow vyDbCoreClassRow(size_t index) {
  if (index >= kDbCoreClassStepCount)
    throw VyError(eInvalidIndex);
  const DbCoreClassStep& step = kDbCoreClassSteps[index];
  return VyDbCoreClassRow{step.name, step.parent, step.dxfName, step.init == nullptr};
}
