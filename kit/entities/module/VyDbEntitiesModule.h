#pragma once
// The entity module "WX_DbEntities": its start makes the entity classes of a drawing known to the
// class system (the fixed types through the database core's fixed-type map), its stop removes
// them again. After start, the database code reaches the module's services by loading it by name.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/services/VyDbDatabaseIo.h"
#include "kit/database/objects/VyDbEntityPE.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbAuditInfo;
class VyDbBlockReference;
class VyDbCurve;
class VyDbDatabase;
class VyDbEntity;
class VyDbLine;
class VyDbObject;
class VyDbObjectId;
class VyDbViewport;
class VyGeCurve3d;
class VyGeMatrix3d;
class VyGePoint3d;
class VyGiWorldDraw;
class VyString;

// Besides its own services, the module object answers the database's audit and explode requests
// (VyDbEntitiesAuditService, VyDbEntitiesModuleInterface).
class VyDbEntitiesModule : public VyRxModule,
                           public VyDbEntitiesAuditService,
                           public VyDbEntitiesModuleInterface {
public:
  // Start: registers the classes of the module's start list in its order. A failure on the way
  // takes back what this start had done, then passes on.
  void initModule() override;
  // Stop: removes what the start registered, in the stop order; a class that this start never
  // registered is skipped.
  void uninitModule() override;

  // ---- Services (in their slot order) ----
  // 1: the release-14 hatch conversion of a block reference.
  virtual VyResult convertR14Hatch(int32_t flag, void* hatchReaderHandle,
                                   VyDbBlockReference* blockReference);
  // 2: hands the object to its object-context extension.
  virtual void applyObjectContext(VyDbObject* object);
  // 3: makes sure the database's current multileader style exists.
  virtual void ensureMultiLeaderStyle(VyDbDatabase* database, bool keepCurrent);
  // 4: the id of the standard arrowhead block of the name.
  virtual VyResult arrowheadBlockId(VyDbObjectId& id, VyDbDatabase* database,
                                    const VyString& arrowheadName);
  // 5 to 9: explode by drawing.
  virtual VyResult explodeByDrawing(const VyDbEntity* entity, VyRxObjectPtrArray& out);
  virtual VyResult explodeBlockReference(const VyDbBlockReference* reference,
                                         VyRxObjectPtrArray& out);
  virtual VyResult explodeGeometry(const VyDbEntity* entity, VyRxObjectPtrArray& out);
  VyResult explodeToGeometry(const VyDbEntity* entity, VyRxObjectPtrArray& out) override {
    return explodeGeometry(entity, out);
  }
  virtual VyResult explodeMText(const VyDbEntity* entity, VyRxObjectPtrArray& out);
  virtual VyResult explodeAsR12(const VyDbEntity* entity, const VyArray<double>& deviations,
                                VyRxObjectPtrArray& out);
  // 10, 11: heap explode draw objects.
  virtual VyResult createExplodeDrawObject(VySmartPtr<VyGiWorldDraw>& out);
  virtual VyResult createViewportExplodeDrawObject(VySmartPtr<VyGiWorldDraw>& out);
  // 12: a viewport's model-to-paper transform.
  virtual VyResult viewportModelToPaperTransform(VyGeMatrix3d& out, const VyDbViewport* viewport);
  // 13: makes sure the database's current table style exists.
  virtual void ensureTableStyle(VyDbDatabase* database);
  // 14: audits the database; answers the number of objects audited.
  int32_t auditDatabase(VyDbDatabase* database, VyDbAuditInfo* audit) override;
  // 15: a new audit information object owned by the caller; null when out of memory.
  virtual VyDbAuditInfo* createAuditInfo();
  VyDbAuditInfo* newAuditInfo() override { return createAuditInfo(); }
  // 16: the underlay service (its arguments are not settled before the underlay code exists).
  virtual VyResult underlayService(const VyString& text);
  // 17: a new geometry curve equal to the curve entity (owned by the caller): 0, or 4 "Not
  // applicable" for a class it does not know; 5 for a null entity.
  virtual VyResult createGeCurve(VyGeCurve3d*& out, const VyDbCurve* curve);
  // 18: a new line entity (made through the class of fixed type 19) from start to end.
  virtual VyResult createLine(VySmartPtr<VyDbLine>& out, const VyGePoint3d& start,
                              const VyGePoint3d& end);
  // 19: evaluates fields through the field engine.
  virtual VyResult evaluateFields(VyDbDatabase* database, int32_t context, int32_t& found,
                                  int32_t& evaluated);

  // The fixed-type rows of the start list, in their order (their parents must be registered).
  static void registerFixedTypeEntities();
  static void unregisterFixedTypeEntities();
};

// The module's name is kVyDbEntitiesModuleName ("WX_DbEntities", VyDbDatabaseIo.h).

// The module's entry function: a new, unregistered module object (count 0) with the name.
VyRxModule* vyDbEntitiesModuleCreate(const VyString& moduleName);
// The running entity module, or null.
VyDbEntitiesModule* vyDbEntitiesModule();

// The number of classes of the start list that the running start registered (0 when stopped).
int32_t vyDbEntitiesModuleRegisteredCount();
