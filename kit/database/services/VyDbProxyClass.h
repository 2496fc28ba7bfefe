#pragma once
// The class record of a class that a drawing's class section names but that no module of the
// program registers. It keeps the class's names, versions and flags so that the class can be
// written back unchanged. Proxy class records are never entered in the runtime's class
// dictionary: they belong to the drawing that named them.
#include <cstdint>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

class VyProxyClass : public VyRxClass {
public:
  VY_RX_DECLARE_MEMBERS(VyProxyClass);

  VyProxyClass();
  ~VyProxyClass() override;

  // A new record (one reference, the caller's).
  static VySmartPtr<VyProxyClass> newProxyClass();

  // Takes the class name, DXF name, application name, proxy flags and versions of the record, and
  // the entity flag when it derives from the entity class. Null or no class record: 302 "Object
  // has wrong type".
  void copyFrom(const VyRxObject* other);

  // An instance of the class of the same name when one is registered by now. Otherwise the proxy
  // object that stands for it, which this kit cannot make yet: 3 "Not implemented yet".
  VySmartPtr<VyRxObject> create() const override;
  // The answer of the entity class record when the entity flag is set, else of the object class.
  bool derivesFrom(const VyRxClass* other) const override;
  bool isDerivedFrom(const VyRxClass* other) const { return derivesFrom(other); }

  // The description the record keeps (the runtime's own fields stay empty for proxy records).
  const VyString& proxyClassName() const { return m_className; }
  const VyString& proxyDxfName() const { return m_dxfName; }
  const VyString& proxyAppName() const { return m_appName; }
  uint32_t proxyFlagsValue() const { return m_proxyFlags; }
  uint16_t proxyDwgVersion() const { return m_dwgVersion; }
  uint16_t proxyMaintenanceVersion() const { return m_maintenanceVersion; }
  void setClassName(const VyString& name) { m_className = name; }
  void setDxfName(const VyString& name) { m_dxfName = name; }
  void setAppName(const VyString& name) { m_appName = name; }
  void setProxyFlags(uint32_t flags) { m_proxyFlags = flags; }
  void setDwgVersion(uint16_t version) { m_dwgVersion = version; }
  void setMaintenanceVersion(uint16_t version) { m_maintenanceVersion = version; }

  // The 32-bit value (the instance count the class section keeps) and the 8-bit flag (the
  // class section's "not registered" mark); both 1 at creation.
  int32_t value() const { return m_value; }
  void setValue(int32_t value) { m_value = value; }
  uint8_t flag() const { return m_flag; }
  void setFlag(uint8_t flag) { m_flag = flag; }

  bool isEntityClass() const { return m_bEntity != 0; }
  // 498 for an entity class, 499 otherwise; setting 498 makes it an entity class, anything else
  // an object class.
  int32_t itemClassId() const { return m_bEntity ? 498 : 499; }
  void setItemClassId(int32_t id) { m_bEntity = id == 498 ? 1 : 0; }

private:
  VyString m_className;
  VyString m_dxfName;
  VyString m_appName;
  uint32_t m_proxyFlags = 0;
  uint16_t m_dwgVersion = 0;
  uint16_t m_maintenanceVersion = 0;
  int32_t m_value = 1;
  uint8_t m_flag = 1;
  uint8_t m_bEntity = 0;
};

// What a class section writes of a class record, for registered and proxy records alike.
struct VyDbClassDescription {
  VyString name;
  VyString dxfName;
  VyString appName;
  uint32_t proxyFlags = 0;
  uint16_t dwgVersion = 0;
  uint16_t maintenanceVersion = 0;
  bool isEntity = false;
};
// The description of the record; the application name through the class's own function when it
// has one (given the DWG version).
VyDbClassDescription vyDbDescribeClass(const VyRxClass* cls,
                                       int32_t dwgVersion = vyDwgNumber(VyDwgRelease::k2018));

// Create and delete the class record "VyProxyClass" (313 when created twice, 255 when absent).
void vyProxyClassRxInit();
void vyProxyClassRxUninit();
