#include "kit/database/core/VyDbCoreClasses.h"

#include "kit/database/blocks/VyDbBlockBegin.h"
#include "kit/database/blocks/VyDbBlockEnd.h"
#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbFilter.h"
#include "kit/database/blocks/VyDbIndex.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbPlaceHolder.h"
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/database/blocks/VyDbSortentsTable.h"
#include "kit/database/blocks/VyDbSpatialFilter.h"
#include "kit/database/core/VyApLongTransactionManager.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/core/VyDbDeferredLoading.h"
#include "kit/database/core/VyDbFileDependencyManager.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyDbLongTransaction.h"
#include "kit/database/core/VyDbTransaction.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbCloneFilers.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbFiler.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbEntityOverrule.h"
#include "kit/database/objects/VyDbEntityPE.h"
#include "kit/database/objects/VyDbEvalWatcherPE.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbIdBuffer.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectOverrule.h"
#include "kit/database/objects/VyDbObjectReactor.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/database/scales/VyDbScale.h"
#include "kit/database/services/VyDbDatabaseIo.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/services/VyDbHyperlink.h"
#include "kit/database/services/VyDbInterfaceClasses.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/database/services/VyDbServiceRoutines.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/styles/VyDbVisualStyle.h"
#include "kit/database/styles/VyDbVisualStyleData.h"
#include "kit/database/tables/VyDbAbstractViewTableRecord.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTable.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbVXTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyDbMatchProperties, VyRxObject, nullptr)

// ---- Row tables ---------------------------------------------------------------------------------

namespace {

bool dbClassRowsSameName(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// A parent by name: the root from its static record, every other one from the class dictionary.
VyRxClass* dbClassRowsParent(const char16_t* name) {
  if (dbClassRowsSameName(name, u"VyRxObject"))
    return VyRxObject::desc();
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  VyRxClass* parent = classes ? VyRxClass::cast(classes->getByKey(VyString(name)).get()) : nullptr;
  if (!parent)
    vyrxThrowNotInitialized();
  return parent; // the dictionary keeps it alive
}

void dbClassRowsUp(const VyDbClassRowTable& table, size_t i) {
  const VyDbClassRow& row = table.rows[i];
  if (row.init) {
    row.init();
  } else {
    // A record of the name made elsewhere is not ours to replace.
    VyRxDictionary* classes = vyrxCachedClassDictionary();
    if (classes && classes->has(VyString(row.name)))
      throw VyError(eExtendedError);
    VyRxClass* parent = dbClassRowsParent(row.parent);
    if (row.fixedType >= 0) {
      table.bareRecords[i] = VyDbFixedTypeClassMap::registerClass(
          row.fixedType, parent, nullptr, VyString(row.name),
          VyString(row.dxfName ? row.dxfName : u""), 0, 0, 0, 0);
    } else {
      vyrxInitClass(table.bareRecords[i], row.name, parent, nullptr, 0, 0, 0, row.dxfName);
    }
  }
  table.up[i] = true;
}

void dbClassRowsDown(const VyDbClassRowTable& table, size_t i) {
  if (!table.up[i])
    return;
  // A record that is already gone (255) counts as down, so that a stop goes on.
  table.up[i] = false;
  const VyDbClassRow& row = table.rows[i];
  if (row.uninit) {
    row.uninit();
  } else if (row.fixedType >= 0) {
    table.bareRecords[i] = nullptr;
    VyDbFixedTypeClassMap::unregisterClass(row.fixedType);
  } else {
    vyrxUninitClass(table.bareRecords[i]);
  }
}

} // namespace

void vyDbRegisterClassRows(const VyDbClassRowTable& table, size_t first, size_t last) {
  if (first > last || last > table.count)
    throw VyError(eInvalidIndex);
  size_t done = first;
  try {
    for (; done < last; ++done)
      dbClassRowsUp(table, done);
  } catch (...) {
    // Only what this call registered is taken back: a record that already existed (313) belongs
    // to whoever made it.
    while (done-- > first) {
      try {
        dbClassRowsDown(table, done);
      } catch (...) {
      }
    }
    throw;
  }
}

void vyDbUnregisterClassRows(const VyDbClassRowTable& table, size_t first, size_t last) {
  if (first > last || last > table.count)
    throw VyError(eInvalidIndex);
  VyDbStopSteps step;
  for (size_t i = last; i-- > first;)
    step([&] { dbClassRowsDown(table, i); });
  step.finish();
}

void vyDbUnregisterClassRow(const VyDbClassRowTable& table, const char16_t* name) {
  const size_t i = vyDbClassRowIndex(table, name);
  if (i == table.count || !table.up[i])
    vyrxThrowNotInitialized();
  dbClassRowsDown(table, i);
}

void vyDbTakeBackClassRows(const VyDbClassRowTable& table) noexcept {
  for (size_t i = table.count; i-- > 0;) {
    try {
      dbClassRowsDown(table, i);
    } catch (...) {
    }
  }
}

size_t vyDbClassRowIndex(const VyDbClassRowTable& table, const char16_t* name) {
  for (size_t i = 0; i < table.count; ++i)
    if (dbClassRowsSameName(table.rows[i].name, name))
      return i;
  return table.count;
}

// ---- The database core's blocks -----------------------------------------------------------------

namespace {

#define VY_DB_CORE_REAL(Class, Name, Parent)                                                       \
  { Name, Parent, nullptr, -1, Class::rxInit, Class::rxUninit }
#define VY_DB_CORE_BARE(Name, Parent, Dxf)                                                         \
  { Name, Parent, Dxf, -1, nullptr, nullptr }
#define VY_DB_CORE_FIXED(Name, Parent, Dxf, FixedType)                                             \
  { Name, Parent, Dxf, FixedType, nullptr, nullptr }

// The rows of all blocks in start order; kDbCoreBlockEnds marks where each block ends. Records
// whose classes live in a library above this one (plot settings, layouts, the layout manager) and
// the selection interfaces of the runtime are made by those libraries.
// clang-format off
const VyDbClassRow kDbCoreClassRows[] = {
  // kObjects.
  VY_DB_CORE_REAL(VyDbObject, u"AcDbObject", u"AcGiDrawable"),
  VY_DB_CORE_REAL(VyDbEntity, u"AcDbEntity", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbSymbolTable, u"AcDbSymbolTable", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbSymbolTableRecord, u"AcDbSymbolTableRecord", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbAbstractViewTable, u"AcDbAbstractViewTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbAbstractViewTableRecord, u"AcDbAbstractViewTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbIdBuffer, u"AcDbIdBuffer", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbBlockBegin, u"AcDbBlockBegin", u"AcDbEntity"),
  VY_DB_CORE_REAL(VyDbBlockEnd, u"AcDbBlockEnd", u"AcDbEntity"),
  VY_DB_CORE_REAL(VyDbBlockReference, u"AcDbBlockReference", u"AcDbEntity"),
  VY_DB_CORE_FIXED(u"AcDbViewport", u"AcDbEntity", u"VIEWPORT", VyDbFixedType::kViewport),
  VY_DB_CORE_REAL(VyDbDictionary, u"AcDbDictionary", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbBlockTable, u"AcDbBlockTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbBlockTableRecord, u"AcDbBlockTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbLayerTable, u"AcDbLayerTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbLayerTableRecord, u"AcDbLayerTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbTextStyleTable, u"AcDbTextStyleTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbTextStyleTableRecord, u"AcDbTextStyleTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbLinetypeTable, u"AcDbLinetypeTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbLinetypeTableRecord, u"AcDbLinetypeTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbViewTable, u"AcDbViewTable", u"AcDbAbstractViewTable"),
  VY_DB_CORE_FIXED(u"AcDbViewTableRecord", u"AcDbSymbolTableRecord", u"VIEW", VyDbFixedType::kViewTableRecord),
  VY_DB_CORE_REAL(VyDbUCSTable, u"AcDbUCSTable", u"AcDbSymbolTable"),
  VY_DB_CORE_FIXED(u"AcDbUCSTableRecord", u"AcDbSymbolTableRecord", u"UCS", VyDbFixedType::kUCSTableRecord),
  VY_DB_CORE_REAL(VyDbViewportTable, u"AcDbViewportTable", u"AcDbAbstractViewTable"),
  VY_DB_CORE_REAL(VyDbViewportTableRecord, u"AcDbViewportTableRecord", u"AcDbAbstractViewTableRecord"),
  VY_DB_CORE_REAL(VyDbRegAppTable, u"AcDbRegAppTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbRegAppTableRecord, u"AcDbRegAppTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbVXTable, u"AcDbVXTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbVXTableRecord, u"AcDbVXTableRecord", u"AcDbSymbolTableRecord"),
  VY_DB_CORE_REAL(VyDbLongTransaction, u"AcDbLongTransaction", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbXrecord, u"AcDbXrecord", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbPlaceHolder, u"AcDbPlaceHolder", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbDimStyleTable, u"AcDbDimStyleTable", u"AcDbSymbolTable"),
  VY_DB_CORE_REAL(VyDbSequenceEnd, u"AcDbSequenceEnd", u"AcDbEntity"),
  VY_DB_CORE_REAL(VyDbFiler, u"VyDbFiler", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbDwgFiler, u"VyDbDwgFiler", u"VyDbFiler"),
  VY_DB_CORE_REAL(VyDwgStream, u"VyDwgStream", u"VyDbDwgFiler"),
  VY_DB_CORE_REAL(VyDbDxfFiler, u"VyDbDxfFiler", u"VyDbFiler"),
  VY_DB_CORE_REAL(VyDbUndoFiler, u"VyDbUndoFiler", u"VyDbDwgFiler"),
  VY_DB_CORE_REAL(VyDbUndoFilerImpl, u"VyDbUndoFilerImpl", u"VyDbUndoFiler"),
  VY_DB_CORE_BARE(u"AcDbImage", u"AcDbEntity", nullptr),
  VY_DB_CORE_REAL(VyDbSymbolTableIterator, u"VyDbSymbolTableIterator", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbBlockTableIterator, u"VyDbBlockTableIterator", u"VyDbSymbolTableIterator"),
  VY_DB_CORE_REAL(VyDbLinetypeTableIterator, u"VyDbLinetypeTableIterator", u"VyDbSymbolTableIterator"),
  VY_DB_CORE_REAL(VyDbDictionaryIterator, u"VyDbDictionaryIterator", u"VyRxIterator"),
  VY_DB_CORE_REAL(VyDbDictionaryWithDefault, u"AcDbDictionaryWithDefault", u"AcDbDictionary"),
  VY_DB_CORE_REAL(VyDbObjectReactor, u"VyDbObjectReactor", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbXrecordIterator, u"VyDbXrecordIterator", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbFilerController, u"VyDbFilerController", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbDeepCloneFiler, u"VyDbDeepCloneFiler", u"VyDbDwgFiler"),
  VY_DB_CORE_REAL(VyDbWblockCloneFiler, u"VyDbWblockCloneFiler", u"VyDbDeepCloneFiler"),
  VY_DB_CORE_BARE(u"VyDbBlockIterator", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbFilteredBlockIterator", u"VyDbBlockIterator", nullptr),
  VY_DB_CORE_REAL(VyDbIndex, u"AcDbIndex", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbFilter, u"AcDbFilter", u"AcDbObject"),
  VY_DB_CORE_BARE(u"AcDbSpatialIndex", u"AcDbIndex", u"SPATIAL_INDEX"),
  VY_DB_CORE_REAL(VyDbSpatialFilter, u"AcDbSpatialFilter", u"AcDbFilter"),
  VY_DB_CORE_BARE(u"AcDbLayerFilter", u"AcDbFilter", u"LAYER_FILTER"),
  VY_DB_CORE_BARE(u"AcDbLayerIndex", u"AcDbIndex", u"LAYER_INDEX"),
  VY_DB_CORE_REAL(VyDbDatabase, u"VyDbDatabase", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbDatabaseReactor, u"VyDbDatabaseReactor", u"VyRxObject"),
  VY_DB_CORE_BARE(u"VyDbGraphNode", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbObjectIdGraphNode", u"VyDbGraphNode", nullptr),
  VY_DB_CORE_REAL(VyDbIdMapping, u"VyDbIdMapping", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbIdMappingIter, u"VyDbIdMappingIter", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbIdMappingImpl, u"VyDbIdMappingImpl", u"VyDbIdMapping"),
  VY_DB_CORE_REAL(VyDbIdMappingIterImpl, u"VyDbIdMappingIterImpl", u"VyDbIdMappingIter"),
  VY_DB_CORE_REAL(VyDbCombinedIdMapping, u"VyDbCombinedIdMapping", u"VyDbIdMapping"),
  VY_DB_CORE_REAL(VyDbObjectIterator, u"VyDbObjectIterator", u"VyRxObject"),
  VY_DB_CORE_BARE(u"VyDbSelectionSetIterator", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbSelectionSet", u"VyRxObject", nullptr),
  VY_DB_CORE_REAL(VyDbTransactionReactor, u"VyDbTransactionReactor", u"VyRxObject"),
  VY_DB_CORE_BARE(u"VyDbXlateFilerImpl", u"VyDbDwgFiler", nullptr),
  VY_DB_CORE_BARE(u"VyDbXrefGraphNode", u"VyDbGraphNode", nullptr),
  VY_DB_CORE_BARE(u"VyGiContextForDbDatabase", u"VyGiContext", nullptr),
  VY_DB_CORE_BARE(u"VyGsLayoutHelper", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyGsPaperLayoutHelper", u"VyGsLayoutHelper", nullptr),
  VY_DB_CORE_BARE(u"VyGsModelLayoutHelper", u"VyGsLayoutHelper", nullptr),
  VY_DB_CORE_BARE(u"VyLyLayerFilterManager", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyLyLayerFilterManagerImpl", u"VyLyLayerFilterManager", nullptr),
  VY_DB_CORE_BARE(u"AcLyLayerFilter", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyLyRootFilter", u"AcLyLayerFilter", nullptr),
  VY_DB_CORE_BARE(u"AcLyLayerGroup", u"AcLyLayerFilter", nullptr),
  VY_DB_CORE_BARE(u"VyLyInUseFilter", u"AcLyLayerFilter", nullptr),
  VY_DB_CORE_REAL(VyFileDependencyInfo, u"VyFileDependencyInfo", u"VyRxObject"),
  VY_DB_CORE_REAL(VyFileDependencyManager, u"VyFileDependencyManager", u"VyRxObject"),
  VY_DB_CORE_REAL(VyProxyClass, u"VyProxyClass", u"VyRxClass"),
  VY_DB_CORE_BARE(u"VyDbDatabaseSummaryInfo", u"VyRxObject", nullptr),
  VY_DB_CORE_REAL(VyXDataIterator, u"VyXDataIterator", u"VyRxObject"),
  { u"VyDbHostAppServices", u"VyDbBaseHostAppServices", nullptr, -1, vyDbHostAppServicesRxInit,
    vyDbHostAppServicesRxUninit },
  VY_DB_CORE_REAL(VyResBuf, u"VyResBuf", u"VyRxObject"),
  VY_DB_CORE_BARE(u"VyDbCommandContext", u"VyRxObject", nullptr),
  VY_DB_CORE_REAL(VyDbCrypt, u"VyDbCrypt", u"VyRxObject"),
  VY_DB_CORE_BARE(u"VyDbUserIO", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbUnitsFormatter", u"VyUnitsFormatter", nullptr),
  VY_DB_CORE_REAL(VyDbDictionaryVar, u"AcDbDictionaryVar", u"AcDbObject"),
  VY_DB_CORE_BARE(u"AcDbColor", u"AcDbObject", u"DBCOLOR"),
  VY_DB_CORE_REAL(VyDbVisualStyle, u"AcDbVisualStyle", u"AcDbObject"),
  VY_DB_CORE_REAL(VyGiFaceStyleImpl, u"VyGiFaceStyleImpl", u"VyGiFaceStyle"),
  VY_DB_CORE_REAL(VyGiEdgeStyleImpl, u"VyGiEdgeStyleImpl", u"VyGiEdgeStyle"),
  VY_DB_CORE_REAL(VyGiDisplayStyleImpl, u"VyGiDisplayStyleImpl", u"VyGiDisplayStyle"),
  VY_DB_CORE_REAL(VyGiVisualStyleImpl, u"VyGiVisualStyleImpl", u"VyGiVisualStyle"),
  VY_DB_CORE_REAL(VyDbSortentsTable, u"AcDbSortentsTable", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbMaterial, u"AcDbMaterial", u"AcDbObject"),
  VY_DB_CORE_BARE(u"VyDbAbstractViewportData", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbAbstractViewportDataForAbstractViewTabRec", u"VyDbAbstractViewportData", nullptr),
  VY_DB_CORE_BARE(u"VyDbAbstractViewportDataForDbViewTabRec", u"VyDbAbstractViewportDataForAbstractViewTabRec", nullptr),
  VY_DB_CORE_BARE(u"VyDbAbstractViewportDataForDbViewport", u"VyDbAbstractViewportData", nullptr),
  VY_DB_CORE_BARE(u"VyDbAbstractViewportDataForDbVpTabRec", u"VyDbAbstractViewportDataForAbstractViewTabRec", nullptr),
  VY_DB_CORE_BARE(u"VyDbAbstractPlotData", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbAbstractPlotDataForDbPlotSettings", u"VyDbAbstractPlotData", nullptr),
  VY_DB_CORE_BARE(u"VyDbAbstractPlotDataForDbViewport", u"VyDbAbstractPlotData", nullptr),
  VY_DB_CORE_BARE(u"AcDbGeoData", u"AcDbObject", u"GEODATA"),
  VY_DB_CORE_BARE(u"VyDbGeoCoordinateSystemCategory", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbGeoCoordinateSystem", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbGeoCoordinateSystemTransformer", u"VyRxObject", nullptr),
  // Interfaces of this library that have no place of their own in the start.
  VY_DB_CORE_REAL(VyDbObjectLoader, u"VyDbObjectLoader", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbConversionMeter, u"VyDbConversionMeter", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbIOModule, u"VyDbIOModule", u"VyRxModule"),
  VY_DB_CORE_REAL(VyDbLayoutPaperPE, u"VyDbLayoutPaperPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbHyperlinkCollection, u"VyDbHyperlinkCollection", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbLongTransWorkSetIterator, u"VyDbLongTransWorkSetIterator", u"VyRxObject"),
  VY_DB_CORE_REAL(VyApLongTransactionReactor, u"VyApLongTransactionReactor", u"VyRxObject"),
  // kOverrules.
  VY_DB_CORE_REAL(VyDbObjectOverrule, u"VyDbObjectOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbGripOverrule, u"VyDbGripOverrule", u"VyRxOverrule"),
  VY_DB_CORE_BARE(u"VyDbPropertiesOverrule", u"VyRxOverrule", nullptr),
  VY_DB_CORE_REAL(VyDbOsnapOverrule, u"VyDbOsnapOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbTransformOverrule, u"VyDbTransformOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbSubentityOverrule, u"VyDbSubentityOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbHighlightOverrule, u"VyDbHighlightOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbVisibilityOverrule, u"VyDbVisibilityOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbGeometryOverrule, u"VyDbGeometryOverrule", u"VyRxOverrule"),
  VY_DB_CORE_REAL(VyDbGripPointsPE, u"VyDbGripPointsPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbEvalWatcherPE, u"VyDbEvalWatcherPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbDgnLSPE, u"VyDbDgnLSPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbDgnLSModifiersPE, u"VyDbDgnLSModifiersPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbEntityIntersectionPE, u"VyDbEntityIntersectionPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbEntityWithGrDataPE, u"VyDbEntityWithGrDataPE", u"VyRxObject"),
  VY_DB_CORE_BARE(u"VyEdSSetTracker", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbSelectionFilter", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbParametrizedSFilter", u"VyDbSelectionFilter", nullptr),
  // kContexts.
  VY_DB_CORE_REAL(VyDbScale, u"AcDbScale", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbObjectContext, u"VyDbObjectContext", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbAnnotationScale, u"VyDbAnnotationScale", u"VyDbObjectContext"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleView, u"VyDbAnnotationScaleView", u"VyDbAnnotationScale"),
  VY_DB_CORE_REAL(VyDbObjectContextData, u"AcDbObjectContextData", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbAnnotScaleObjectContextData, u"AcDbAnnotScaleObjectContextData", u"AcDbObjectContextData"),
  VY_DB_CORE_REAL(VyDbBlkRefObjectContextData, u"AcDbBlkRefObjectContextData", u"AcDbAnnotScaleObjectContextData"),
  VY_DB_CORE_REAL(VyDbObjectContextManager, u"VyDbObjectContextManager", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectContextCollection, u"VyDbObjectContextCollection", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectContextCollectionIterator, u"VyDbObjectContextCollectionIterator", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleCollection, u"VyDbAnnotationScaleCollection", u"VyDbObjectContextCollection"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleCollectionIterator, u"VyDbAnnotationScaleCollectionIterator", u"VyDbObjectContextCollectionIterator"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleViewCollection, u"VyDbAnnotationScaleViewCollection", u"VyDbObjectContextCollection"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleViewCollectionIterator, u"VyDbAnnotationScaleViewCollectionIterator", u"VyDbObjectContextCollectionIterator"),
  VY_DB_CORE_REAL(VyDbAnnotativeObjectPE, u"VyDbAnnotativeObjectPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbPaperOrientationPE, u"VyDbPaperOrientationPE", u"VyRxObject"),
  VY_DB_CORE_BARE(u"VyDbAnnotationScaleReactor", u"VyRxObject", nullptr),
  VY_DB_CORE_REAL(VyDbObjectContextInterface, u"VyDbObjectContextInterface", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbObjectContextDefaultPE, u"VyDbObjectContextDefaultPE", u"VyDbObjectContextInterface"),
  // kContextPE.
  VY_DB_CORE_REAL(VyDbObjectContextPE, u"VyDbObjectContextPE", u"VyDbObjectContextInterface"),
  // kLayerStates.
  VY_DB_CORE_REAL(VyDbMatchProperties, u"VyDbMatchProperties", u"VyRxObject"),
  VY_DB_CORE_BARE(u"VyDbLayerStateManager", u"VyRxObject", nullptr),
  VY_DB_CORE_REAL(VyDbLayerStateManagerReactor, u"VyDbLayerStateManagerReactor", u"VyRxObject"),
  // kGeoPEs.
  VY_DB_CORE_REAL(VyDbGeoDataPE, u"VyDbGeoDataPE", u"VyRxObject"),
  VY_DB_CORE_BARE(u"VyDbGeoCoordinateSystemCategoryPE", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbGeoCoordinateSystemPE", u"VyRxObject", nullptr),
  VY_DB_CORE_BARE(u"VyDbGeoCoordinateSystemTransformerPE", u"VyRxObject", nullptr),
};
// clang-format on

#undef VY_DB_CORE_REAL
#undef VY_DB_CORE_BARE
#undef VY_DB_CORE_FIXED

constexpr size_t kDbCoreClassRowCount = sizeof(kDbCoreClassRows) / sizeof(kDbCoreClassRows[0]);

// The first row of each block and the end of the last, in VyDbCoreClassBlock order.
constexpr size_t kDbCoreBlockCount = 6;
size_t dbCoreBlockBegin(size_t block) {
  static const char16_t* const kFirstRows[kDbCoreBlockCount] = {
      u"AcDbObject",          u"VyDbObjectOverrule",  u"AcDbScale",
      u"VyDbObjectContextPE", u"VyDbMatchProperties", u"VyDbGeoDataPE"};
  if (block >= kDbCoreBlockCount)
    return kDbCoreClassRowCount;
  for (size_t i = 0; i < kDbCoreClassRowCount; ++i) {
    const char16_t* a = kDbCoreClassRows[i].name;
    const char16_t* b = kFirstRows[block];
    while (*a && *a == *b) {
      ++a;
      ++b;
    }
    if (*a == *b)
      return i;
  }
  return kDbCoreClassRowCount;
}

VyRxClass* g_dbCoreBareRecords[kDbCoreClassRowCount] = {};
bool g_dbCoreRowUp[kDbCoreClassRowCount] = {};
bool g_dbCoreBlockUp[kDbCoreBlockCount] = {};
bool g_dbCoreGroupUp = false;

const VyDbClassRowTable kDbCoreClassTable = {kDbCoreClassRows, kDbCoreClassRowCount,
                                             g_dbCoreBareRecords, g_dbCoreRowUp};

VyMutex& dbCoreClassesMutex() {
  static VyMutex mutex;
  return mutex;
}

void dbCoreBlockUp(size_t block) {
  if (g_dbCoreBlockUp[block])
    throw VyError(eExtendedError);
  vyDbRegisterClassRows(kDbCoreClassTable, dbCoreBlockBegin(block), dbCoreBlockBegin(block + 1));
  g_dbCoreBlockUp[block] = true;
}

void dbCoreBlockDown(size_t block) {
  if (!g_dbCoreBlockUp[block])
    vyrxThrowNotInitialized();
  g_dbCoreBlockUp[block] = false;
  vyDbUnregisterClassRows(kDbCoreClassTable, dbCoreBlockBegin(block), dbCoreBlockBegin(block + 1));
}

} // namespace

void vyDbRegisterCoreClassBlock(VyDbCoreClassBlock block) {
  VyMutexAutoLock<VyMutex> lock(dbCoreClassesMutex());
  dbCoreBlockUp(static_cast<size_t>(block));
}

void vyDbUnregisterCoreClassBlock(VyDbCoreClassBlock block) {
  VyMutexAutoLock<VyMutex> lock(dbCoreClassesMutex());
  dbCoreBlockDown(static_cast<size_t>(block));
}

void vyDbRegisterCoreClassGroup() {
  VyMutexAutoLock<VyMutex> lock(dbCoreClassesMutex());
  if (g_dbCoreGroupUp)
    throw VyError(eExtendedError);
  size_t done = 0;
  try {
    for (; done < kDbCoreBlockCount; ++done)
      dbCoreBlockUp(done);
    // Every object class without an extension of its own answers that it keeps no contexts.
    vyDbAttachObjectContextDefaultPE();
    // The hyperlink interface is the root module's record: without it there is nothing to attach.
    if (VyDbEntityHyperlinkPE::desc())
      vyDbRegisterEntityHyperlinkPE();
  } catch (...) {
    vyDbDetachObjectContextDefaultPE();
    while (done-- > 0) {
      try {
        dbCoreBlockDown(done);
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
  vyDbUnregisterEntityHyperlinkPE();
  vyDbDetachObjectContextDefaultPE();
  VyDbStopSteps step;
  for (size_t block = kDbCoreBlockCount; block-- > 0;)
    step([&] { dbCoreBlockDown(block); });
  step.finish();
}

bool vyDbCoreClassGroupIsRegistered() {
  VyMutexAutoLock<VyMutex> lock(dbCoreClassesMutex());
  return g_dbCoreGroupUp;
}

size_t vyDbCoreClassRowCount() { return kDbCoreClassRowCount; }

VyDbCoreClassRow vyDbCoreClassRow(size_t index) {
  if (index >= kDbCoreClassRowCount)
    throw VyError(eInvalidIndex);
  const VyDbClassRow& row = kDbCoreClassRows[index];
  return VyDbCoreClassRow{row.name, row.parent, row.dxfName, row.init == nullptr};
}
