#include "VyDbCoreClasses.h"

#include "VyDbAnnotationScale.h"
#include "VyDbDatabase.h"
#include "VyDbDwgFiler.h"
#include "VyDbDxfFiler.h"
#include "VyDbEntity.h"
#include "VyDbEntityOverrule.h"
#include "VyDbEvalWatcherPE.h"
#include "VyDbFiler.h"
#include "VyDbIdBuffer.h"
#include "VyDbIdMapping.h"
#include "VyDbObject.h"
#include "VyDbObjectOverrule.h"
#include "VyDbObjectReactor.h"
#include "VyDbScale.h"
#include "VyDbUndoFiler.h"
#include "VyDbXDataItems.h"
#include "VyDwgStream.h"
#include "VyError.h"
#include "VyMutex.h"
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

#define VY_DB_CORE_REAL(Class, Name, Parent) {Name, Parent, nullptr, Class::rxInit, Class::rxUninit}
#define VY_DB_CORE_BARE(Name, Parent, Dxf) {Name, Parent, Dxf, nullptr, nullptr}

// clang-format off
const DbCoreClassStep kDbCoreClassSteps[] = {
  // Objects, the database and entities.
  VY_DB_CORE_REAL(VyDbObject, u"AcDbObject", u"AcGiDrawable"),
  VY_DB_CORE_REAL(VyDbDatabase, u"VyDbDatabase", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbEntity, u"AcDbEntity", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbObjectReactor, u"VyDbObjectReactor", u"VyRxObject"),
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
  // Id buffers, scales and annotation scales.
  VY_DB_CORE_REAL(VyDbIdBuffer, u"AcDbIdBuffer", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbScale, u"AcDbScale", u"AcDbObject"),
  VY_DB_CORE_REAL(VyDbAnnotationScale, u"VyDbAnnotationScale", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleView, u"VyDbAnnotationScaleView", u"VyDbAnnotationScale"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleCollection, u"VyDbAnnotationScaleCollection", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleViewCollection, u"VyDbAnnotationScaleViewCollection", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleCollectionIterator, u"VyDbAnnotationScaleCollectionIterator", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbAnnotationScaleViewCollectionIterator, u"VyDbAnnotationScaleViewCollectionIterator", u"VyRxObject"),
  // Interfaces of the module.
  VY_DB_CORE_REAL(VyDbEvalWatcherPE, u"VyDbEvalWatcherPE", u"VyRxObject"),
  VY_DB_CORE_REAL(VyDbMatchProperties, u"VyDbMatchProperties", u"VyRxObject"),
  // Bases of the group's records that are not built yet.
  VY_DB_CORE_BARE(u"AcDbSymbolTable", u"AcDbObject", nullptr),
  VY_DB_CORE_BARE(u"AcDbSymbolTableRecord", u"AcDbObject", u"SYMBOL_TABLE_RECORD"),
  VY_DB_CORE_BARE(u"AcDbPlotSettings", u"AcDbObject", u"PLOTSETTINGS"),
  // The group proper, in its start order.
  VY_DB_CORE_BARE(u"AcDbBlockBegin", u"AcDbEntity", u"BLOCK"),
  VY_DB_CORE_BARE(u"AcDbBlockEnd", u"AcDbEntity", u"ENDBLK"),
  VY_DB_CORE_BARE(u"AcDbBlockReference", u"AcDbEntity", u"INSERT"),
  VY_DB_CORE_BARE(u"AcDbViewport", u"AcDbEntity", u"VIEWPORT"),
  VY_DB_CORE_BARE(u"AcDbDictionary", u"AcDbObject", u"DICTIONARY"),
  VY_DB_CORE_BARE(u"AcDbBlockTable", u"AcDbSymbolTable", u"TABLE"),
  VY_DB_CORE_BARE(u"AcDbBlockTableRecord", u"AcDbSymbolTableRecord", u"BLOCK_RECORD"),
  VY_DB_CORE_BARE(u"AcDbLayerTable", u"AcDbSymbolTable", u"TABLE"),
  VY_DB_CORE_BARE(u"AcDbLayerTableRecord", u"AcDbSymbolTableRecord", u"LAYER"),
  VY_DB_CORE_BARE(u"AcDbTextStyleTable", u"AcDbSymbolTable", u"TABLE"),
  VY_DB_CORE_BARE(u"AcDbTextStyleTableRecord", u"AcDbSymbolTableRecord", u"STYLE"),
  VY_DB_CORE_BARE(u"AcDbLinetypeTable", u"AcDbSymbolTable", u"TABLE"),
  VY_DB_CORE_BARE(u"AcDbLinetypeTableRecord", u"AcDbSymbolTableRecord", u"LTYPE"),
  VY_DB_CORE_BARE(u"AcDbViewTable", u"AcDbSymbolTable", u"TABLE"),
  VY_DB_CORE_BARE(u"AcDbViewTableRecord", u"AcDbSymbolTableRecord", u"VIEW"),
  VY_DB_CORE_BARE(u"AcDbUCSTable", u"AcDbSymbolTable", u"TABLE"),
  VY_DB_CORE_BARE(u"AcDbUCSTableRecord", u"AcDbSymbolTableRecord", u"UCS"),
  VY_DB_CORE_BARE(u"AcDbViewportTable", u"AcDbSymbolTable", u"TABLE"),
  VY_DB_CORE_BARE(u"AcDbViewportTableRecord", u"AcDbSymbolTableRecord", u"VPORT"),
  VY_DB_CORE_BARE(u"AcDbRegAppTable", u"AcDbSymbolTable", u"TABLE"),
  VY_DB_CORE_BARE(u"AcDbRegAppTableRecord", u"AcDbSymbolTableRecord", u"APPID"),
  VY_DB_CORE_BARE(u"AcDbVXTable", u"AcDbSymbolTable", u"TABLE"),
  VY_DB_CORE_BARE(u"AcDbVXTableRecord", u"AcDbSymbolTableRecord", u"VX_TABLE_RECORD"),
  VY_DB_CORE_BARE(u"AcDbLongTransaction", u"AcDbObject", u"LONG_TRANSACTION"),
  VY_DB_CORE_BARE(u"AcDbXrecord", u"AcDbObject", u"XRECORD"),
  VY_DB_CORE_BARE(u"AcDbPlaceHolder", u"AcDbObject", u"ACDBPLACEHOLDER"),
  VY_DB_CORE_BARE(u"AcDbLayout", u"AcDbPlotSettings", u"LAYOUT"),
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
    vyrxInitClass(g_dbCoreBareRecords[i], step.name, dbCoreParentRecord(step.parent), nullptr, 0,
                  0, 0, step.dxfName);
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
