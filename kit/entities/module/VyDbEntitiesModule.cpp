// The entity module "WX_DbEntities": the start list of class registrations with its stop order,
// the roll-back of a failed start, and the module services.
#include "kit/entities/module/VyDbEntitiesModule.h"

#include <new>

#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/polylines/VyDb2dVertex.h"
#include "kit/entities/curves/VyDbArc.h"
#include "kit/entities/text/VyDbAttribute.h"
#include "kit/entities/text/VyDbAttributeDefinition.h"
#include "kit/database/styles/VyAveModule.h"
#include "kit/database/services/VyDbAuditController.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/entities/curves/VyDbCurve.h"
#include "kit/entities/curves/VyDbCurvePE.h"
#include "kit/entities/fields/VyDbField.h"
#include "kit/database/dictionaries/VyDbFieldList.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/entities/text/VyDbFrame.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/entities/multilines/VyDbMlineStyleObject.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextObjectContextData.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/database/services/VyDbTextIterator.h"
#include "kit/entities/polylines/VyDbVertex.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

// The stop steps that remove classes, numbered as the stop runs them. Within one step the rows
// go in table order.
enum EntModStopStep : int32_t {
  kEntModStopContextData = 7, // the object-context extensions and context data classes
  kEntModStopExtensions = 9,  // protocol extensions and classes of later start steps
  kEntModStopFixedTypes = 12,
  kEntModStopBases = 13
};

// One row of the start list: the class's own registration and removal, and the stop step that
// removes it. Rows go in start order; parents come before their children.
struct EntModStep {
  const char16_t* name;
  void (*init)();
  void (*uninit)();
  VyRxClass* (*desc)();
  int32_t stopStep;
};

#define VY_ENTMOD_ROW(Class, Name, StopStep)                                                       \
  { Name, Class::rxInit, Class::rxUninit, Class::desc, StopStep }

// clang-format off
const EntModStep kEntModSteps[] = {
  // Start step 1, the abstract bases.
  VY_ENTMOD_ROW(VyDbCurve, u"AcDbCurve", kEntModStopBases),
  VY_ENTMOD_ROW(VyDbVertex, u"AcDbVertex", kEntModStopBases),
  VY_ENTMOD_ROW(VyDbFrame, u"AcDbFrame", kEntModStopBases),
  // Start step 2, the fixed types.
  VY_ENTMOD_ROW(VyDbText, u"AcDbText", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDbAttribute, u"AcDbAttribute", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDbAttributeDefinition, u"AcDbAttributeDefinition", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDb2dVertex, u"AcDb2dVertex", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDb2dPolyline, u"AcDb2dPolyline", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDbArc, u"AcDbArc", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDbCircle, u"AcDbCircle", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDbLine, u"AcDbLine", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDbMText, u"AcDbMText", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDbMlineStyleObject, u"AcDbMlineStyle", kEntModStopFixedTypes),
  VY_ENTMOD_ROW(VyDbPolyline, u"AcDbPolyline", kEntModStopFixedTypes),
  // Start step 10.
  VY_ENTMOD_ROW(VyAveModule, u"VyAveModule", kEntModStopExtensions),
  VY_ENTMOD_ROW(VyDbCurvePE, u"VyDbCurvePE", kEntModStopExtensions),
  VY_ENTMOD_ROW(VyDbField, u"AcDbField", kEntModStopExtensions),
  VY_ENTMOD_ROW(VyDbFieldList, u"AcDbFieldList", kEntModStopExtensions),
  // Start step 14.
  VY_ENTMOD_ROW(VyDbMTextObjectContextData, u"AcDbMTextObjectContextData", kEntModStopContextData),
};
// clang-format on

#undef VY_ENTMOD_ROW

constexpr size_t kEntModStepCount = sizeof(kEntModSteps) / sizeof(kEntModSteps[0]);
constexpr int32_t kEntModLastStopStep = 15;

// Which rows the running start registered.
bool g_entModRowUp[kEntModStepCount] = {};
VyDbEntitiesModule* g_pEntModRunning = nullptr;

// The kit's threads counter is watched for the modeler, which keeps per-thread records. The
// modeler services are not part of the kit yet, so the events have nowhere to go; the reactor is
// still registered so that the start and stop keep their shape.
class EntModThreadsReactor : public ThreadsCounterReactor {
public:
  void addReference() override {}
  void releaseReference() override {}
  void onThreadsStarted(uint32_t, const uint32_t*, uint32_t) override {}
  void onThreadsStopped(uint32_t, const uint32_t*, uint32_t) override {}
  void onThreadEnter(uint32_t, uint32_t) override {}
  void onThreadExit(uint32_t, uint32_t) override {}
};
EntModThreadsReactor g_entModThreadsReactor;
bool g_entModReactorAdded = false;

// Takes back every registered row, the last one first; failures are swallowed so that the rest
// is still taken back.
void entModRollBack() {
  for (size_t i = kEntModStepCount; i-- > 0;) {
    if (!g_entModRowUp[i])
      continue;
    g_entModRowUp[i] = false;
    try {
      kEntModSteps[i].uninit();
    } catch (...) {
    }
  }
}

void entModRegisterRow(size_t i) {
  if (g_entModRowUp[i])
    return;
  kEntModSteps[i].init();
  g_entModRowUp[i] = true;
}

void entModRemoveRow(size_t i) {
  if (!g_entModRowUp[i])
    return;
  g_entModRowUp[i] = false;
  // A record that is already gone counts as removed, so that the stop goes on.
  if (kEntModSteps[i].desc())
    kEntModSteps[i].uninit();
}

} // namespace

// ---- Start and stop -----------------------------------------------------------------------------

void VyDbEntitiesModule::initModule() {
  try {
    // The rows in start order: bases, fixed types, then the classes of the later steps.
    for (size_t i = 0; i < kEntModStepCount; ++i)
      entModRegisterRow(i);
    if (vyThreadsCounterAddReactor(&g_entModThreadsReactor))
      g_entModReactorAdded = true;
    // The database's text iterators walk texts with the font layer's walker from now on.
    vyDbRegisterFontTextCharIterators();
  } catch (...) {
    try {
      vyDbUnregisterFontTextCharIterators();
    } catch (...) {
    }
    entModRollBack();
    throw;
  }
  g_pEntModRunning = this;
}

void VyDbEntitiesModule::uninitModule() {
  vyDbUnregisterFontTextCharIterators();
  if (g_entModReactorAdded) {
    g_entModReactorAdded = false;
    vyThreadsCounterRemoveReactor(&g_entModThreadsReactor);
  }
  // The stop steps in their order; the fixed types leave in the order they came.
  for (int32_t step = 1; step <= kEntModLastStopStep; ++step) {
    if (step == kEntModStopFixedTypes) {
      unregisterFixedTypeEntities();
      continue;
    }
    for (size_t i = 0; i < kEntModStepCount; ++i)
      if (kEntModSteps[i].stopStep == step)
        entModRemoveRow(i);
  }
  if (g_pEntModRunning == this)
    g_pEntModRunning = nullptr;
}

void VyDbEntitiesModule::registerFixedTypeEntities() {
  for (size_t i = 0; i < kEntModStepCount; ++i)
    if (kEntModSteps[i].stopStep == kEntModStopFixedTypes)
      entModRegisterRow(i);
}

void VyDbEntitiesModule::unregisterFixedTypeEntities() {
  for (size_t i = 0; i < kEntModStepCount; ++i)
    if (kEntModSteps[i].stopStep == kEntModStopFixedTypes)
      entModRemoveRow(i);
}

VyRxModule* vyDbEntitiesModuleCreate(const VyString& moduleName) {
  return new VyRxStaticModule<VyDbEntitiesModule>(moduleName);
}

VyDbEntitiesModule* vyDbEntitiesModule() { return g_pEntModRunning; }

int32_t vyDbEntitiesModuleRegisteredCount() {
  int32_t n = 0;
  for (size_t i = 0; i < kEntModStepCount; ++i)
    n += g_entModRowUp[i] ? 1 : 0;
  return n;
}

// ---- Services -----------------------------------------------------------------------------------
// The services that forward to subsystems not built yet answer (or throw) 3 "Not implemented
// yet".

VyResult VyDbEntitiesModule::convertR14Hatch(int32_t, void*, VyDbBlockReference*) {
  return eNotImplementedYet;
}

void VyDbEntitiesModule::applyObjectContext(VyDbObject*) { throw VyError(eNotImplementedYet); }

void VyDbEntitiesModule::ensureMultiLeaderStyle(VyDbDatabase*, bool) {
  throw VyError(eNotImplementedYet);
}

VyResult VyDbEntitiesModule::arrowheadBlockId(VyDbObjectId&, VyDbDatabase*, const VyString&) {
  return eNotImplementedYet;
}

VyResult VyDbEntitiesModule::explodeByDrawing(const VyDbEntity*, VyRxObjectPtrArray&) {
  return eNotImplementedYet;
}

VyResult VyDbEntitiesModule::explodeBlockReference(const VyDbBlockReference*, VyRxObjectPtrArray&) {
  return eNotImplementedYet;
}

VyResult VyDbEntitiesModule::explodeGeometry(const VyDbEntity*, VyRxObjectPtrArray&) {
  return eNotImplementedYet;
}

VyResult VyDbEntitiesModule::explodeMText(const VyDbEntity*, VyRxObjectPtrArray&) {
  return eNotImplementedYet;
}

VyResult VyDbEntitiesModule::explodeAsR12(const VyDbEntity*, const VyArray<double>&,
                                          VyRxObjectPtrArray&) {
  return eNotImplementedYet;
}

VyResult VyDbEntitiesModule::createExplodeDrawObject(VySmartPtr<VyGiWorldDraw>&) {
  return eNotImplementedYet;
}

VyResult VyDbEntitiesModule::createViewportExplodeDrawObject(VySmartPtr<VyGiWorldDraw>&) {
  return eNotImplementedYet;
}

VyResult VyDbEntitiesModule::viewportModelToPaperTransform(VyGeMatrix3d&, const VyDbViewport*) {
  return eNotImplementedYet;
}

void VyDbEntitiesModule::ensureTableStyle(VyDbDatabase*) { throw VyError(eNotImplementedYet); }

int32_t VyDbEntitiesModule::auditDatabase(VyDbDatabase* database, VyDbAuditInfo* audit) {
  return vyDbAuditDatabase(database, audit);
}

VyDbAuditInfo* VyDbEntitiesModule::createAuditInfo() {
  try {
    return new VyDbAuditInfo();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

VyResult VyDbEntitiesModule::underlayService(const VyString&) { return eNotImplementedYet; }

VyResult VyDbEntitiesModule::createGeCurve(VyGeCurve3d*& out, const VyDbCurve* curve) {
  out = nullptr;
  if (!curve)
    return eInvalidInput;
  // The curve kinds that have a geometry form of their own.
  if (!VyDbLine::cast(curve) && !VyDbArc::cast(curve) && !VyDbCircle::cast(curve) &&
      !VyDbPolyline::cast(curve) && !VyDb2dPolyline::cast(curve))
    return eNotApplicable;
  return curve->toGeCurve(out);
}

VyResult VyDbEntitiesModule::createLine(VySmartPtr<VyDbLine>& out, const VyGePoint3d& start,
                                        const VyGePoint3d& end) {
  out = VySmartPtr<VyDbLine>();
  VyRxClass* cls = vyDbClassForFixedType(VyDbLine::kFixedType);
  if (!cls)
    vyrxThrowNotInitialized();
  VySmartPtr<VyRxObject> created = cls->create();
  VyDbLine* line = VyDbLine::cast(created.get());
  if (!line)
    throw VyError_NotThatKindOfClass(created ? created->runtimeClass() : nullptr, VyDbLine::desc());
  line->setStartPoint(start);
  line->setEndPoint(end);
  out = VySmartPtr<VyDbLine>(line);
  return eOk;
}

VyResult VyDbEntitiesModule::evaluateFields(VyDbDatabase*, int32_t, int32_t& found,
                                            int32_t& evaluated) {
  found = 0;
  evaluated = 0;
  return eNotImplementedYet;
}
