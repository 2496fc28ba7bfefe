#pragma once
// The process-wide table of the built-in DWG object classes by their fixed type number. DWG files
// name a built-in object's class by a small fixed number; every built-in class registers itself
// here at that number when its module starts, and the table's entry IS its class record, so the
// record's address never changes and the number of a record is its position in the table.
#include <cstdint>

#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

class VyDbDwgClassMap {
public:
  // Entries 0 to 82 are the DWG fixed object types; 83 to 86 the proxy object, the proxy entity
  // and the two abstract classes (vertex, dimension).
  static constexpr int32_t kEntryCount = VyDbFixedType::kEntryCount;
  static constexpr int32_t kFixedTypeCount = VyDbFixedType::kCount;
  static constexpr int32_t kProxyObjectType = VyDbFixedType::kProxyObject;
  static constexpr int32_t kProxyEntityType = VyDbFixedType::kProxyEntity;

  VyDbDwgClassMap();
  ~VyDbDwgClassMap();
  VyDbDwgClassMap(const VyDbDwgClassMap&) = delete;
  VyDbDwgClassMap& operator=(const VyDbDwgClassMap&) = delete;

  // Registers a class at the index: fills the entry's record (application name "ObjectDBX
  // Classes") and enters it in the class dictionary under its name; answers the record. Throws 28
  // "Invalid index" outside 0..86 and 27 "Duplicate key" when the index is taken; the map is then
  // unchanged.
  VyRxClass* addClass(int32_t index, VyRxClass* parent, VyPseudoConstructor pseudoConstructor,
                      const VyString& className, const VyString& dxfName, uint16_t dwgVersion,
                      uint16_t maintenanceVersion, uint32_t proxyFlags, uint32_t customFlags);
  // Removes the class: its name leaves the class dictionary and the entry's record is emptied.
  // Throws 28 "Invalid index" outside 0..86 and 255 "Not initialized yet" when nothing is there.
  void removeClass(int32_t index);

  // addClass and removeClass on the process-wide map: what a built-in class's rxInit and
  // rxUninit call.
  static VyRxClass* registerClass(int32_t index, VyRxClass* parent,
                                  VyPseudoConstructor pseudoConstructor, const VyString& className,
                                  const VyString& dxfName, uint16_t dwgVersion,
                                  uint16_t maintenanceVersion, uint32_t proxyFlags,
                                  uint32_t customFlags);
  static void unregisterClass(int32_t index);

  // The class registered at the index, null when none; throws 5 "Invalid input" outside 0..86.
  VyRxClass* classAt(int32_t index) const;
  // The entry's record whether or not a class is registered (the DWG reader's view of types 1 to
  // 82); throws 5 "Invalid input" outside 0..82.
  VyRxClass* entryAt(int32_t index) const;
  // The fixed type of a record that is one of the entries 0..82; 0 for any other record.
  int32_t fixedTypeOf(const VyRxClass* cls) const;
  // True exactly when the record is one of the entries 0..82.
  bool isFixedType(const VyRxClass* cls) const;
  const VyString& appName() const { return m_appName; }

  struct Entry;

private:
  // The position of a record among the entries 0..82, -1 when it is none of them.
  int32_t entryIndexOf(const VyRxClass* cls) const;

  VyString m_appName;
  Entry* m_pEntries;
};

// Other modules name the map by this name.
using VyDbFixedTypeClassMap = VyDbDwgClassMap;

// The process-wide map (made on first use, never null).
VyDbDwgClassMap* vyDbFixedTypeClassMap();
// The class registered at a fixed type (null when nothing is registered there); throws 5
// "Invalid input" for a number outside 0..86.
VyRxClass* vyDbClassForFixedType(int32_t fixedType);
// The number under which a DWG file names the class: its fixed type, 499 for the proxy object,
// 498 for the proxy entity; 0 for a class the file's class section must name.
int32_t vyDbDwgTypeNumberOfClass(const VyRxClass* cls);
