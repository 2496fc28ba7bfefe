#pragma once
// Per-face and per-edge data of shells and meshes put onto the sub-entity traits one entry at a
// time. An applier sets only what differs from the entry it applied last, tells the draw
// context once per entry, and puts every trait it changed back when it ends.
#include <cstdint>
#include <unordered_map>

#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyGiDrawableTraits.h"

class VyGiConveyorContext;
class VyGiContext;
class VyGiFaceData;
class VyGiEdgeData;
class VyGeVector3d;
class VyDbStub;

// Answers, per layer id, the flags of the layer's drawable, opening each layer once.
class VyGiLayerVisibilityCache {
public:
  explicit VyGiLayerVisibilityCache(const VyGiContext& context) : m_context(context) {}
  uint32_t layerFlags(VyDbStub* layer);
  // The zero layer: faces and edges on it take the layer of the primitive they belong to.
  bool isLayerZero(VyDbStub* layer) { return layer && (layerFlags(layer) & 0x20000) != 0; }

private:
  const VyGiContext& m_context;
  std::unordered_map<VyDbStub*, uint32_t> m_flags;
};

class VyGiShellDataApplier {
public:
  // Which data arrays are present; bits 0x200 and 0x800000 make every entry notify the draw
  // context whether or not anything changed.
  static constexpr uint32_t kFaceColors = 0x1;
  static constexpr uint32_t kFaceTrueColors = 0x2;
  static constexpr uint32_t kFaceLayers = 0x4;
  static constexpr uint32_t kFaceMarkers = 0x8;
  static constexpr uint32_t kFaceMaterials = 0x10;
  static constexpr uint32_t kFaceMappers = 0x20;
  static constexpr uint32_t kFaceTransparencies = 0x40;
  static constexpr uint32_t kFaceVisibility = 0x80;
  static constexpr uint32_t kFaceForceNotify = 0x200;
  static constexpr uint32_t kEdgeColors = 0x10000;
  static constexpr uint32_t kEdgeTrueColors = 0x20000;
  static constexpr uint32_t kEdgeLayers = 0x40000;
  static constexpr uint32_t kEdgeLinetypes = 0x80000;
  static constexpr uint32_t kEdgeMarkers = 0x100000;
  static constexpr uint32_t kEdgeVisibility = 0x200000;
  static constexpr uint32_t kEdgeForceNotify = 0x800000;

  VyGiShellDataApplier(const VyGiShellDataApplier&) = delete;
  VyGiShellDataApplier& operator=(const VyGiShellDataApplier&) = delete;

  uint32_t flags() const { return m_flags; }
  void setForceNotify(bool on);
  // The layer that replaces the zero layer of an entry; null keeps the zero layer.
  void setFallbackLayer(VyDbStub* layer) { m_fallbackLayer = layer; }
  // Puts back every trait changed so far (the destructor does it too).
  void restore();

protected:
  // count: the number of entries the arrays hold; an index beyond it is refused.
  VyGiShellDataApplier(VyGiConveyorContext& context, int32_t count);
  ~VyGiShellDataApplier();

  // The index checked against the entry count (28 "Invalid index").
  void checkIndex(int32_t index) const;
  // Each setter sets the trait when it differs from the value applied last and records that
  // something changed.
  void applyMarker(int32_t marker);
  void applyColorIndex(uint16_t color);
  void applyTrueColor(const VyCmEntityColor& color);
  void applyLayer(VyDbStub* layer);
  void applyLinetype(VyDbStub* linetype);
  void applyMaterial(VyDbStub* material);
  void applyMapper(const VyGiMapper& mapper);
  void applyTransparency(uint32_t transparency);
  // Tells the draw context of the entry's changes and answers whether the entry is drawn.
  bool finishEntry(uint32_t forceBit);

  VyGiConveyorContext& m_context;
  VyGiSubEntityTraits& m_traits;
  uint32_t m_flags = 0;

private:
  enum Kind : uint32_t {
    kMarker = 0x1,
    kColor = 0x2,
    kLayer = 0x4,
    kLinetype = 0x8,
    kMaterial = 0x10,
    kMapper = 0x20,
    kTransparency = 0x40
  };
  bool firstOrDifferent(Kind kind, bool differs);
  void save(Kind kind);

  int32_t m_count = 0;
  uint32_t m_applied = 0; // kinds with a last applied value
  uint32_t m_saved = 0;   // kinds whose original value is kept for the restore
  bool m_changed = false; // something changed in the entry being applied
  VyDbStub* m_fallbackLayer = nullptr;
  VyGiLayerVisibilityCache m_layers;

  int32_t m_lastMarker = -1;
  VyCmEntityColor m_lastColor;
  VyDbStub* m_lastLayer = nullptr;
  VyDbStub* m_lastLinetype = nullptr;
  VyDbStub* m_lastMaterial = nullptr;
  const VyGiMapper* m_lastMapper = nullptr;
  uint32_t m_lastTransparency = 0;

  VyCmEntityColor m_savedColor;
  VyDbStub* m_savedLayer = nullptr;
  VyDbStub* m_savedLinetype = nullptr;
  VyDbStub* m_savedMaterial = nullptr;
  bool m_savedHasMapper = false;
  VyGiMapper m_savedMapper;
  uint32_t m_savedTransparency = 0;
};

class VyGiFaceDataApplier : public VyGiShellDataApplier {
public:
  // faceCount: the faces the data describes.
  VyGiFaceDataApplier(VyGiConveyorContext& context, const VyGiFaceData* data, int32_t faceCount);
  // Applies the data of one face; false when the face is not to be drawn.
  bool apply(int32_t face);
  // The face's normal from the data, or null.
  const VyGeVector3d* normal(int32_t face) const;

private:
  const VyGiFaceData* m_data;
};

class VyGiEdgeDataApplier : public VyGiShellDataApplier {
public:
  VyGiEdgeDataApplier(VyGiConveyorContext& context, const VyGiEdgeData* data, int32_t edgeCount);
  // Applies the data of one edge; false when the edge is not to be drawn.
  bool apply(int32_t edge);

private:
  const VyGiEdgeData* m_data;
};
