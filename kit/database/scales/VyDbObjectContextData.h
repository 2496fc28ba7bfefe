#pragma once
// Context data: the small record an annotative object keeps per context it is shown in (per
// annotation scale). The base keeps the record's version and default flag; the annotation-scale
// kind refers to its scale object; the block-reference kind adds the reference's placement.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbObjectContext;
class VyDbObjectContextDataImpl;
class VyGePoint3d;
class VyGeScale3d;

// Registered as "AcDbObjectContextData" (no creator, no DXF name).
class VyDbObjectContextData : public VyDbObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectContextData);
  ~VyDbObjectContextData() override;

  // Common part first, then the class's own fields (readContextDwg / writeContextDwg).
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  // Writes the version a reader of the filer's version expects (4 from version 28 on, else at
  // most 3) without changing the object.
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  // The class's own DWG fields (also the transfer fields of the context-data manager).
  virtual VyResult readContextDwg(VyDbDwgFiler* filer);
  virtual void writeContextDwg(VyDbDwgFiler* filer) const;
  // The base has no context: null, false, nothing, nothing, 4 "Not applicable".
  virtual VySmartPtr<VyDbObjectContext> context() const;
  virtual bool matchesContext(const VyDbObjectContext* context) const;
  virtual void setContext(VyDbObjectContext* context);
  virtual void clearCachedContext();
  virtual VyResult getScale(double& scale) const;

  // Read access required.
  bool isDefaultContextData() const;
  int16_t classVersion() const;
  bool inMemoryFlag() const;
  // Write guard first.
  void setIsDefault(bool on);

protected:
  explicit VyDbObjectContextData(VyDbObjectContextDataImpl* impl);
};

// Registered as "AcDbAnnotScaleObjectContextData".
class VyDbAnnotScaleObjectContextData : public VyDbObjectContextData {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAnnotScaleObjectContextData);
  VyDbAnnotScaleObjectContextData();

  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readContextDwg(VyDbDwgFiler* filer) override;
  void writeContextDwg(VyDbDwgFiler* filer) const override;

  // Read access. Without a cached context, a set scale id is resolved by its scale's name in the
  // "ACDB_ANNOTATIONSCALES" collection of the scale's database and cached.
  VySmartPtr<VyDbObjectContext> context() const override;
  // True when context() is not null and has the identifier of the given context.
  bool matchesContext(const VyDbObjectContext* context) const override;
  // Caches the context and takes its identifier as the scale id (null context: both cleared).
  void setContext(VyDbObjectContext* context) override;
  void clearCachedContext() override;
  // Read access; the scale object's paper over drawing units. 20 "Null object pointer" without a
  // scale object; 63 "Not that kind of class" thrown when the id holds something else.
  VyResult getScale(double& scale) const override;

  VyDbObjectId scaleId() const;

protected:
  explicit VyDbAnnotScaleObjectContextData(VyDbObjectContextDataImpl* impl);
};

// Registered as "AcDbBlkRefObjectContextData".
class VyDbBlkRefObjectContextData : public VyDbAnnotScaleObjectContextData {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBlkRefObjectContextData);
  VyDbBlkRefObjectContextData();

  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readContextDwg(VyDbDwgFiler* filer) override;
  void writeContextDwg(VyDbDwgFiler* filer) const override;

  // Readers need read access, setters run the write guard.
  VyGePoint3d positionInEcs() const;
  void setPositionInEcs(const VyGePoint3d& position);
  double rotation() const;
  void setRotation(double angle);
  VyGeScale3d scaleFactors() const;
  void setScaleFactors(const VyGeScale3d& scale);

  // Same class: the ordinary object copy. A block reference: its placement, which needs the block
  // reference class (not in this library yet: 3 "Not implemented yet" is thrown). Anything else:
  // nothing.
  void copyFrom(const VyRxObject* other) override;
};
