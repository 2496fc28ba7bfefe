#pragma once
// A dictionary that also names one object as its default entry (a collection with a current or
// default member).
#include "kit/database/dictionaries/VyDbDictionary.h"

class VyDbDictionaryWithDefault : public VyDbDictionary {
public:
  // Registered as "AcDbDictionaryWithDefault" (DXF name "ACDBDICTIONARYWDFLT").
  VY_RX_DECLARE_MEMBERS(VyDbDictionaryWithDefault);

  // Empty, null default; open for write, not resident. Never saved below the class's version.
  VyDbDictionaryWithDefault();
  ~VyDbDictionaryWithDefault() override;

  // Neither checks the open state nor records undo. The default need not be an entry.
  VyDbObjectId defaultId() const;
  void setDefaultId(const VyDbObjectId& id);

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
};
