#pragma once
// A database object without data of its own: it stands where a dictionary entry needs an object
// but only the entry's name matters (the "Normal" entry of the plot style name dictionary).
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObject.h"

class VyDbPlaceHolder : public VyDbObject {
public:
  // Registered as "AcDbPlaceHolder" (DXF name "ACDBPLACEHOLDER") at DWG fixed type 80.
  VY_RX_DECLARE_MEMBERS(VyDbPlaceHolder);
  static constexpr int32_t kFixedType = VyDbFixedType::kPlaceHolder;

  VyDbPlaceHolder();
  ~VyDbPlaceHolder() override;

  // DXF: the common part; the subclass marker "AcDbPlaceHolder" only for version 21 and older.
  // The reader passes over whatever stands inside that subclass.
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
};
