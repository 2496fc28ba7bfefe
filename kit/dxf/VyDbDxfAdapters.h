#pragma once
// Adapters for the DXF names that stand for more than one class ("POLYLINE", "VERTEX",
// "INSERT", "DIMENSION"): the adapter reads just enough of the entity's groups to decide its
// class, creates the real entity, hands its id over, moves the filer back and lets the real
// entity read the same groups.
#include <cstdint>

#include "kit/database/objects/VyDbEntity.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDxfFiler;

class VyDbDxfBase : public VyDbEntity {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDxfBase);
  VyDbDxfBase();
  ~VyDbDxfBase() override;

  // Reads the decision groups, creates the target and lets it read the whole record. 69 "Bad Dxf
  // sequence" when no target can be made; 3 "Not implemented yet" when the target's class is not
  // available in this build (the loader then skips the record and reports the class).
  VyResult dxfIn(VyDbDxfFiler* filer) override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  // Creates the real entity from the flags; false when the flags name no class.
  virtual bool createTarget() = 0;

  int16_t adapterFlags() const { return m_flags; }
  void setAdapterFlags(int16_t flags) { m_flags = flags; }
  VyDbEntity* target() const { return m_target.get(); }
  // The class the flags asked for when it is not available (empty otherwise).
  const VyString& missingClassName() const { return m_missingClass; }

protected:
  // The common first part of the later reader: owner (330) and paper-space flag (67), then the
  // "AcDbEntity" part is passed over.
  void readCommonPart(VyDbDxfFiler* filer, bool isVertex);
  // Reads the target through the filer; the adapter's own id already belongs to it.
  virtual VyResult readTarget(VyDbDxfFiler* filer);
  bool createByFixedType(int32_t fixedType);

  int16_t m_flags = 0;
  VySmartPtr<VyDbEntity> m_target;
  VyString m_missingClass;
};

class VyDbDxfVertex : public VyDbDxfBase {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDxfVertex);
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  bool createTarget() override;
};

class VyDbDxfPolyline : public VyDbDxfBase {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDxfPolyline);
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  bool createTarget() override;

protected:
  VyResult readTarget(VyDbDxfFiler* filer) override;

private:
  void bindVertexClass(VyDbDxfFiler* filer);
};

class VyDbDxfInsert : public VyDbDxfBase {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDxfInsert);
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  bool createTarget() override;

protected:
  VyResult readTarget(VyDbDxfFiler* filer) override;
};

class VyDbDxfDimension : public VyDbDxfBase {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDxfDimension);
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  bool createTarget() override;
};

// Class registration of the five adapters (base first) and their removal.
void vyDbDxfAdaptersRxInit();
void vyDbDxfAdaptersRxUninit();
