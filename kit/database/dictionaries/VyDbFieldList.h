#pragma once
// The drawing-wide register of fields, kept in the named-objects dictionary under
// "ACAD_FIELDLIST". It lists ids in the order they were added and owns nothing; a whole-drawing
// field evaluation walks it.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyResult.h"

class VyDbFieldList : public VyDbObject {
public:
  // Registered as "AcDbFieldList" (DXF name "FIELDLIST", application "ObjectDBX Classes"). The
  // entity module registers it with the field class.
  VY_RX_DECLARE_MEMBERS(VyDbFieldList);

  // Empty; open for write, not resident.
  VyDbFieldList();
  ~VyDbFieldList() override;

  // Queries (61 "Not opened for read" unless open).
  uint32_t fieldCount() const;
  // 28 "Invalid index" past the end.
  VyDbObjectId fieldAt(uint32_t index) const;
  bool hasField(const VyDbObjectId& id) const;

  // Appends an id not yet listed (write guard first); a listed id changes nothing and needs no
  // write access.
  virtual void addField(const VyDbObjectId& id);
  // Drops a listed id (write guard first); an id not listed answers 0 and changes nothing.
  VyResult removeField(const VyDbObjectId& id) override;
  using VyDbObject::removeField;

  // DWG: count (BL), a flag bit, the ids as soft pointers. DXF: "AcDbIdSet", 90 count, 330 per
  // id, then "AcDbFieldList".
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
};

// The drawing's field list opened for write, made and stored under "ACAD_FIELDLIST" of the
// named-objects dictionary when missing (and create is true). Null without a database, when the
// list is missing and create is false, or when the entry holds another kind of object (a made
// list needs the class registered: 255 "Not initialized yet" otherwise).
VySmartPtr<VyDbFieldList> vyDbOpenFieldList(VyDbDatabase* database, bool create);

// The older-save rule of field objects and of the field list: release 12 files have no form for
// them, nor have release 13-2000 files unless round-trip data is kept; there the object leaves
// its owner dictionary (a dictionary owner is required: eNotThatKindOfClass). True when the
// object is kept, and the caller then runs its own older-save step.
bool vyDbFieldObjectKeptForOlderSave(VyDbObject* object, int32_t version);
