#pragma once
// One entry of a drawing's scale list: a display name such as "1:50" and the two lengths whose
// ratio is the scale (paper units over drawing units).
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyString.h"

class VyDbDictionary;
class VyDbIdMapping;
class VyDbIdPair;

class VyDbScale : public VyDbObject {
public:
  // Registered as "AcDbScale" (DXF name "SCALE").
  VY_RX_DECLARE_MEMBERS(VyDbScale);

  // Empty name, both units 1.0, both flags false; open for write, not resident.
  VyDbScale();
  ~VyDbScale() override;

  // Readers: 61 "Not opened for read" unless open.
  VyString scaleName() const;
  double paperUnits() const;
  double drawingUnits() const;
  bool isUnitScale() const;
  // Set by a DWG read whose leading 16-bit field is 1; never written back.
  bool isTemporaryScale() const;
  // Paper over drawing units; 0.0 when the drawing units are within 1e-10 of zero or the quotient
  // would not be a finite number.
  double ratio() const;

  // Writers: 62 "Not opened for write" unless open for write. Any finite value is kept (the
  // annotation-scale contexts refuse lengths at or below zero); a NaN or infinite value throws
  // 5 "Invalid input" and changes nothing.
  void setPaperUnits(double units);
  void setDrawingUnits(double units);
  void setIsUnitScale(bool on);
  // A new name. Equal name: nothing. Not resident: stored only. Resident: write guard, and a
  // partial-undo record of the old name when the object records undo.
  void setScaleName(const VyString& name);
  // Stores the name without undo, notification or collection update (for code that builds scale
  // objects).
  void assignScaleName(const VyString& name);

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  // Replays a partial-undo record written by setScaleName: for the scale class, a 16-bit opcode
  // (0: the old name follows); records of other classes go to the base.
  VyResult applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) override;
  // The clone step that places a cloned scale into the destination scale list: a name that the
  // list holds is made unique ("1:50(2)"), a scale of equal units in the list takes the clone's
  // place, and a scale coming in from an external reference gets the "_XREF" suffix. An owner
  // that is not a dictionary throws 187 "Invalid owner Object". Result 0.
  VyResult appendToOwner(VyDbIdPair& idPair, VyDbObject* newOwner, VyDbIdMapping& mapping);

protected:
  // Erasing and unerasing keep the annotation-scale collections in step once the database holds
  // them; until then nothing is refused.
  VyResult subErase(bool erasing) override;
};

// The naming routine of VyDbScale::appendToOwner: outName is baseName, or baseName followed by
// "(n)" (n = 2, 3, ...) until no entry of the scale list has that name; the result says whether
// the base name was taken. equalScaleId receives the first colliding entry whose units equal the
// scale's within 1e-10 (null when none). An entry that is not a scale object throws 63.
bool vyDbScaleUniqueName(const VyString& baseName, const VyDbDictionary* scaleList,
                         const VyDbScale* scale, VyString& outName, VyDbObjectId& equalScaleId);
