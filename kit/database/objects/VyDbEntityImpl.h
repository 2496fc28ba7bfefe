#pragma once
// The implementation record behind every entity: the common properties on top of the object's
// record. Null layer, linetype and material ids stand for layer "0", the ByLayer linetype and the
// material that materialKind names.
#include <atomic>
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyString.h"

// How a material is given (bits 3-4 of the property bits).
enum VyDbMaterialKind : uint8_t {
  kVyDbMaterialByLayer = 0,
  kVyDbMaterialByBlock = 1,
  kVyDbMaterialGlobal = 2,
  kVyDbMaterialById = 3
};

// How a linetype reference is held while the id is null: the id stands for the ByLayer record
// unless the data read named ByBlock or Continuous, which stay known until the linetype table can
// resolve them to records.
enum VyDbLinetypeKind : uint8_t {
  kVyDbLinetypeByLayer = 0,
  kVyDbLinetypeByBlock = 1,
  kVyDbLinetypeContinuous = 2,
  kVyDbLinetypeById = 3
};

// The material mapper shared between copies of an entity.
struct VyDbMaterialMapperData {
  int32_t projection = 1;
  int32_t uTiling = 1;
  int32_t vTiling = 1;
  int32_t autoTransform = 1;
  VyGeMatrix3d transform;
};

class VyDbEntity;
class VyDbDatabase;
class VyGiDrawableTraits;

// A standard id of a database (layer "0", the ByLayer linetype, a space block), or null when the
// tables it comes from cannot be read (a drawing still loading, a damaged or bare one).
template <class Fn> VyDbObjectId vyDbEntityStandardId(VyDbDatabase* db, Fn&& fn) {
  if (!db)
    return VyDbObjectId();
  try {
    return fn(db);
  } catch (const VyError&) {
    return VyDbObjectId();
  }
}

// One application's extended data, as an exploded entity inherits it.
struct VyDbEntityXDataGroup {
  VyString appName;
  VyUInt8Array items;
};
using VyDbEntityXDataGroups = VyArray<VyDbEntityXDataGroup>;

class VyDbEntityImpl : public VyDbObjectImpl {
public:
  // propertyBits
  enum PropertyBit : uint8_t {
    kNoReceiveShadows = 0x01,
    kNoCastShadows = 0x02,
    kInvisible = 0x04,
    kMaterialKindMask = 0x18,
    kMapperCached = 0x20,
    kModifiersEvaluated = 0x40,
    kHasModifiers = 0x80,
    kPersistentPropertyMask = 0x1F,
  };
  // explicitBits
  enum ExplicitBit : uint8_t {
    kVisibilityOverride = 0x01,
    kExplicitLinetypeScale = 0x02,
    kExplicitColor = 0x04,
    kExplicitTransparency = 0x08,
    kExplicitLineweight = 0x10,
    kExplicitPlotStyle = 0x20,
    kExplicitThickness = 0x40,
    kExplicitAllFromFile = 0x7E,
  };
  static constexpr uint8_t kLineweightByLayerIndex = 29;

  // The shared pair of the previous and next entity of the owner's list.
  struct Links {
    std::atomic<int32_t> refs{1};
    VyDbObjectId prev;
    VyDbObjectId next;
  };
  struct SharedMapper {
    std::atomic<int32_t> refs{1};
    VyDbMaterialMapperData data;
  };

  VyDbEntityImpl();
  ~VyDbEntityImpl() override;

  static VyDbEntityImpl* getImpl(const VyDbObject* entity);

  // On: modified and graphics modified, cached property bits dropped. Off: clears both and the
  // extended-data mark.
  void setEntityModified(bool on);
  bool hasNoLinks() const { return m_pLinks == nullptr; }
  void setLinks(const VyDbObjectId& prev, const VyDbObjectId& next);
  void dropLinks();

  uint8_t materialKind() const { return uint8_t((m_propertyBits & kMaterialKindMask) >> 3); }
  void setMaterialKind(uint8_t kind) {
    m_propertyBits = uint8_t((m_propertyBits & ~kMaterialKindMask) | ((kind & 3u) << 3));
  }
  int8_t effectivePlotStyleType() const { return m_plotStyleType < 0 ? 0 : m_plotStyleType; }

  // Takes the round-trip blocks of an older release back (VyDbEntity::restoreRoundTripXData).
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
  // The object's checks, then the common properties: plot style name, colour index, linetype
  // scale, and the linetype, layer and material ids.
  void auditObject(VyDbObject* object, VyDbAuditInfo* audit) override;

  // Kind-specific properties; the base entity has no thickness.
  virtual double thickness() const { return 0.0; }
  virtual void setThickness(double) {}
  // The graphics bytes resized to size; null when the size is 0.
  uint8_t* graphicsDataBuffer(uint32_t size);
  const uint8_t* graphicsData(uint32_t& size) const;

  void setLinetypeRef(const VyDbObjectId& id, uint8_t kind);
  // The ids as the entity answers them: a null id reads as layer "0" (kept once found), as the
  // linetype record of the kind, and as the material of materialKind; null without database.
  VyDbObjectId resolvedLayerId();
  VyDbObjectId resolvedLinetypeId() const;
  VyDbObjectId resolvedMaterialId() const;
  void setMaterialRef(const VyDbObjectId& id);
  // Copies the common properties of another entity's record (the thickness through setThickness).
  void copyTraitsFrom(const VyDbEntityImpl& other);
  const VyDbMaterialMapperData* mapper() const { return m_pMapper ? &m_pMapper->data : nullptr; }
  void setMapper(const VyDbMaterialMapperData* data);

  // The annotation-scale context data of the entity; the record owns at most one manager.
  VyDbObjectContextDataManager* contextDataManager() const override { return m_pContextData; }
  // True when the manager holds context data and the object carries the annotative marker.
  bool isAnnotative(const VyDbObject* object) const;
  // The manager, created empty when there is none yet.
  VyDbObjectContextDataManager* createContextDataManager();
  // Deletes the manager, when there is one.
  void dropContextDataManager();
  // Deletes the manager, when there is one, and installs a new empty one.
  void resetContextDataManager();

  // Brings the line-style modifier bits of propertyBits up to date through the entity's
  // line-style modifiers extension; an entity without it has none.
  void evaluateLineStyleModifiers(const VyDbEntity* entity, VyGiDrawableTraits* traits);
  // Gives an exploded piece the extended data of its source; the piece is never annotative.
  virtual void applyXDataToExploded(VyDbEntity* piece, const VyDbEntityXDataGroups& xdata) const;

  VyDbObjectId m_plotStyleId;
  VyDbObjectId m_linetypeId;
  VyDbObjectId m_materialId;
  double m_linetypeScale = 1.0;
  uint32_t m_color = 0xC0000000u;
  VyDbObjectId m_colorBookEntryId;
  uint32_t m_transparency = 0;
  uint8_t m_lineweightIndex = kLineweightByLayerIndex;
  int8_t m_plotStyleType = 0;
  uint8_t m_propertyBits = 0;
  uint8_t m_explicitBits = 0;
  uint8_t m_linetypeKind = kVyDbLinetypeByLayer;
  VyDbObjectId m_layerId;
  VyUInt8Array m_graphicsData;
  VyDbObjectId m_visualStyleIds[3];
  Links* m_pLinks = nullptr;
  SharedMapper* m_pMapper = nullptr;
  VyDbObjectContextDataManager* m_pContextData = nullptr;
};
