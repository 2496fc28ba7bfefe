#pragma once
// The base of the filters that hang in a block reference's "ACAD_FILTER" dictionary and narrow
// what of the referenced block is used. It carries no data: it contributes its DXF subclass and
// obliges every filter to name the index kind that serves it.
#include "kit/database/objects/VyDbObject.h"

class VyDbFilterImpl;

class VyDbFilter : public VyDbObject {
public:
  // Registered as "AcDbFilter" (abstract: no constructor, no DXF name).
  VY_RX_DECLARE_MEMBERS(VyDbFilter);

  ~VyDbFilter() override;

  // The class record of the index kind that can serve this filter.
  virtual VyRxClass* indexClass() const = 0;

  // DWG: the common part only. DXF: the common part and the subclass marker "AcDbFilter"; the
  // reader passes over whatever stands inside the subclass.
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

protected:
  // Concrete filters build the base on their own implementation record (the object owns it).
  explicit VyDbFilter(VyDbFilterImpl* impl);
};
