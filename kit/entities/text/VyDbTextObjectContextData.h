#pragma once
// The per-annotation-scale data of a single-line text ("AcDbTextObjectContextData"): the
// placement that differs between the scales an annotative text is shown at. Points are in the
// object coordinate system of the text's normal. The record lives in the entity's context-data
// manager; its own file form is not built yet.
#include <cstdint>

#include "VyDbObjectContextData.h"
#include "VyGePoint2d.h"

class VyDbText;
class VyDbTextObjectContextDataImpl;

class VyDbTextObjectContextData : public VyDbAnnotScaleObjectContextData {
public:
  VY_RX_DECLARE_MEMBERS(VyDbTextObjectContextData);
  VyDbTextObjectContextData();
  ~VyDbTextObjectContextData() override;

  VyGePoint2d position() const;
  void setPosition(const VyGePoint2d& position);
  VyGePoint2d alignmentPoint() const;
  void setAlignmentPoint(const VyGePoint2d& point);
  double rotation() const;
  void setRotation(double angle);
  int32_t horizontalMode() const;
  void setHorizontalMode(int32_t mode);

  // Takes the text's own placement (position, alignment point, rotation, horizontal mode).
  void copyFromText(const VyDbText* text);

protected:
  explicit VyDbTextObjectContextData(VyDbTextObjectContextDataImpl* impl);
};
