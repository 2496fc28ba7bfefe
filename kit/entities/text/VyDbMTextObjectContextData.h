#pragma once
// The per-annotation-scale data of a multiline text ("AcDbMTextObjectContextData"): the frame
// and column values that differ between the scales an annotative multiline text is shown at.
// The accessors work on the in-memory record the entity's context-data manager holds.
#include <cstdint>

#include "VyArray.h"
#include "VyDbObjectContextData.h"
#include "VyGePoint3d.h"
#include "VyGeVector3d.h"

class VyDbMText;
class VyDbMTextObjectContextDataImpl;

class VyDbMTextObjectContextData : public VyDbAnnotScaleObjectContextData {
public:
  VY_RX_DECLARE_MEMBERS(VyDbMTextObjectContextData);
  VyDbMTextObjectContextData();
  ~VyDbMTextObjectContextData() override;

  VyGePoint3d location() const;
  void setLocation(const VyGePoint3d& location);
  VyGeVector3d direction() const;
  void setDirection(const VyGeVector3d& direction);
  int32_t attachment() const;
  void setAttachment(int32_t attachment);
  double width() const;
  void setWidth(double width);
  double definedHeight() const;
  void setDefinedHeight(double height);
  double actualWidth() const;
  void setActualWidth(double width);
  double actualHeight() const;
  void setActualHeight(double height);

  int32_t columnType() const;
  void setColumnType(int32_t type);
  bool columnAutoHeight() const;
  void setColumnAutoHeight(bool on);
  int32_t columnCount() const;
  // The heights grow to the count; new entries are 0.
  void setColumnCount(int32_t count);
  double columnWidth() const;
  void setColumnWidth(double width);
  double columnGutter() const;
  void setColumnGutter(double gutter);
  bool columnFlowReversed() const;
  void setColumnFlowReversed(bool on);
  // 28 outside the heights.
  double columnHeight(int32_t index) const;
  void setColumnHeight(int32_t index, double height);
  uint32_t columnHeightCount() const;

  // In-memory copies (copy, undo and clone filers) carry the frame and column values after the
  // common part; file filers only the common part.
  VyResult readContextDwg(VyDbDwgFiler* filer) override;
  void writeContextDwg(VyDbDwgFiler* filer) const override;

  // Takes the entity's frame and column values.
  void copyFromEntity(const VyDbMText* mtext);

protected:
  explicit VyDbMTextObjectContextData(VyDbMTextObjectContextDataImpl* impl);
};
