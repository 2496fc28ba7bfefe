#pragma once
// What the drawing database adds to the database-neutral protocol extensions (VyGiBasePE.h): the
// linetype description handed to the vectorizer, and the root module's classes between the
// interfaces and their concrete extensions, with the default extensions of five interfaces.
//
// Each interface has its own class record; the six root-module classes (VyBase...PEImpl) sit
// between an interface and its concrete extension and give the concrete extension its runtime
// class and protocol query. The concrete extensions are static objects attached to the class
// records of the objects they serve (see VyDbDatabasePE.h).
#include <cstdint>

#include "kit/gi/VyGiBasePE.h"
#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxIterator.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

// ---- Linetype description handed to the vectorizer ----------------------------------------------
struct VyGiLinetypeDash {
  double length = 0.0;
  int16_t shapeNumber = 0;
  VyDbObjectId styleId;
  VyGeVector2d offset;
  double rotation = 0.0;
  double scale = 1.0;
  VyString text;
  // kUcsOriented: the shape or text keeps the UCS orientation instead of following the line.
  int16_t flags = 0;
  enum : int16_t { kUcsOriented = 1 };
};

struct VyGiLinetype {
  enum : uint32_t {
    kByBlock = 1,    // the database's ByBlock linetype
    kByLayer = 2,    // the database's ByLayer linetype
    kHasPattern = 4, // never set by the database: a user tells a pattern by its dashes
  };
  uint32_t flags = 0;
  double patternLength = 0.0;
  VyArray<VyGiLinetypeDash, VyObjectsAllocator<VyGiLinetypeDash>> dashes;
};

// A rectangle in device pixels.
struct VyDbPixelRect {
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t top = 0;
};

// ---- Root-module classes between the interfaces and their concrete extensions ----------------------
class VyBaseDatabasePEImpl : public VyDbBaseDatabasePE {
public:
  VY_RX_DECLARE_MEMBERS(VyBaseDatabasePEImpl);
  VySmartPtr<VyRxObject> openObject(const VyDbObjectId& id, bool forWrite = false) const override;
};

class VyBaseLayerPEImpl : public VyDbBaseLayerPE {
public:
  VY_RX_DECLARE_MEMBERS(VyBaseLayerPEImpl);
};

class VyBaseVisualStylePEImpl : public VyDbBaseVisualStylePE {
public:
  VY_RX_DECLARE_MEMBERS(VyBaseVisualStylePEImpl);
};

class VyBaseMaterialPEImpl : public VyDbBaseMaterialPE {
public:
  VY_RX_DECLARE_MEMBERS(VyBaseMaterialPEImpl);
};

class VyBaseLayoutPEImpl : public VyDbBaseLayoutPE {
public:
  VY_RX_DECLARE_MEMBERS(VyBaseLayoutPEImpl);
  VyResult plotTypeChecked(const VyRxObject* layout, int32_t& value) const override;
  VyResult plotPaperUnitsChecked(const VyRxObject* layout, int32_t& value) const override;
};

class VySetBasePlotSettingsPEImpl : public VyDbSetBasePlotSettingsPE {
public:
  VY_RX_DECLARE_MEMBERS(VySetBasePlotSettingsPEImpl);
};

// ---- Hatch extension -------------------------------------------------------------------------
// The hatch interface has no operations yet; its one process-wide extension (reference counting
// has no effect on it) answers the interface's runtime class, like the block, draw-order and long
// transaction extensions.
class VyDbBaseHatchPEImpl : public VyDbBaseHatchPE {};
VyDbBaseHatchPEImpl* vyDbBaseHatchPE();

// The class records of the interfaces and the six root-module classes, as the root module's start
// makes them (with the host-services interface among them), for setups that use the extensions
// without the modules. The un-registration deletes them in the reverse order. A record that
// exists already: 313 "Extended error"; removing them when they are not registered: 255 "Not
// initialized yet".
void vyDbRegisterBasePEClasses();
void vyDbUnregisterBasePEClasses();
