#pragma once
// The data part shared by named views and tiled viewports: the UCS block, the view block and the
// lighting and environment fields.
#include <cstdint>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

// The user coordinate system of a view (layouts and paper-space viewports hold one too).
struct VyUCSInfo {
  VyGePoint3d m_ucsOrigin;
  VyGeVector3d m_ucsXAxis{1.0, 0.0, 0.0};
  VyGeVector3d m_ucsYAxis{0.0, 1.0, 0.0};
  // 0 none, 1 top, 2 bottom, 3 front, 4 back, 5 left, 6 right.
  int32_t m_orthoUcsType = 0;
  double m_elevation = 0.0;
  VyDbObjectId m_baseUcsId;
  VyDbObjectId m_namedUcsId;
};

// The camera and display parameters of a view (paper-space viewports hold them too).
struct VyViInfo {
  // Bits of the view mode byte. The front-clip-at-eye bit is stored inverted against DXF.
  enum : uint8_t {
    kPerspective = 0x01,
    kFrontClip = 0x02,
    kBackClip = 0x04,
    kUcsFollow = 0x08,
    kFrontClipAtEye = 0x10
  };

  VyGePoint2d m_center;
  VyGeVector3d m_viewDirection{0.0, 0.0, 1.0};
  VyGePoint3d m_target;
  double m_height = 1.0;
  double m_lensLength = 50.0;
  double m_frontClip = 0.0;
  double m_backClip = 0.0;
  double m_viewTwist = 0.0;
  uint8_t m_renderMode = 0;
  VyDbObjectId m_backgroundId;
  VyDbObjectId m_visualStyleId;
  bool m_bDefaultLightingOn = true;
  uint8_t m_defaultLightingType = 1;
  double m_brightness = 0.0;
  double m_contrast = 0.0;
  VyCmColor m_ambientColor;
  VyDbObjectId m_sunId;
  int16_t m_gridMajor = 5;
  uint8_t m_viewMode = kFrontClipAtEye;
};

class VyDbAbstractViewTableRecord;

class VyDbAbstractViewTableRecordImpl : public VyDbSymbolTableRecordImpl,
                                        public VyUCSInfo,
                                        public VyViInfo {
public:
  VyDbAbstractViewTableRecordImpl() = default;
  ~VyDbAbstractViewTableRecordImpl() override;

  static VyDbAbstractViewTableRecordImpl* getImpl(const VyDbAbstractViewTableRecord* record);

  // Named views answer the UCS only when it is associated with them; viewport records always.
  virtual bool isNamedView() const { return true; }
  // Sets or clears bits of the view mode byte.
  void setViewModeBit(uint8_t bit, bool on) {
    m_viewMode = on ? uint8_t(m_viewMode | bit) : uint8_t(m_viewMode & ~bit);
  }

  // The view checks of an audit (height, lens, direction, view mode, render mode, twist, width).
  // Answers the number of errors found; fixes when the audit fixes.
  int32_t auditView(VyDbAbstractViewTableRecord* record, VyDbAuditInfo* audit);

  // Older-release steps: the base steps, then the same step on the sun.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  bool m_bUcsAssociated = false;
  double m_width = 1.0;
};

// Replaces values that are not finite (files may carry them) by those of the defaults.
void vyDbRepairViewValues(VyDbAbstractViewTableRecordImpl* d,
                          const VyDbAbstractViewTableRecordImpl& defaults);
// The visual style that matches a render mode ("2dWireframe", "Wireframe", "Hidden", ...).
const char16_t* vyDbVisualStyleNameForRenderMode(uint8_t renderMode);
