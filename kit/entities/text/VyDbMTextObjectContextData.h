#pragma once
// The per-annotation-scale data of a multiline text ("AcDbMTextObjectContextData"): the frame
// and column values that differ between the scales an annotative multiline text is shown at.
// The accessors work on the in-memory record the entity's context-data manager holds; in a
// drawing the record is an object of its own in the entity's extension dictionary.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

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
  // The reference (wrap) width; definedWidth is the same value.
  double width() const;
  void setWidth(double width);
  double definedWidth() const { return width(); }
  void setDefinedWidth(double width) { setWidth(width); }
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
  // 5 "Invalid input" above 100 (or below 0). The heights take the count's length; new entries
  // are 0.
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

  // After the common part. Files hold attachment, direction, location, the four sizes and the
  // column type, then the column values when there are columns, and the heights only for
  // columns of type 2 without automatic height (28 "Invalid index" when fewer heights than
  // columns are held then). In-memory copies (copy, undo and clone filers) carry every value.
  VyResult readContextDwg(VyDbDwgFiler* filer) override;
  void writeContextDwg(VyDbDwgFiler* filer) const override;
  // After the common groups: 70 attachment, 10 direction, 11 location, 40 to 43 the sizes, 71
  // column type; with columns 72 count, 44 width, 45 gutter, 73 automatic height, 74 reversed
  // flow and, without automatic height, one 46 per height.
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  // Takes the entity's frame and column values.
  void copyFromEntity(const VyDbMText* mtext);
  // Same class: the ordinary object copy. A multiline text: copyFromEntity. Anything else:
  // nothing. The common part (version, default flag, scale) never changes here.
  void copyFrom(const VyRxObject* other) override;

protected:
  explicit VyDbMTextObjectContextData(VyDbMTextObjectContextDataImpl* impl);
};
