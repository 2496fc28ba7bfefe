#pragma once
// The extended data of one object: its groups one after the other in one byte array. Each group
// is its application (the registered application's id in eight bytes, or a 16-bit length and the
// name's bytes in the ANSI code page), a 16-bit size and that many bytes of items.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyString.h"

class VyDbXDataBuffer {
public:
  // One group's place in the data.
  struct Group {
    uint32_t offset = 0;      // start of the group
    uint32_t itemsOffset = 0; // start of its items
    uint32_t size = 0;        // bytes of items
    uint32_t end() const { return itemsOffset + size; }
  };

  VyDbXDataBuffer() = default;

  VyUInt8Array m_data;
  bool m_storesIds = false;
  bool m_oldStringLayout = false;

  VyXDataLayout layout() const {
    return m_oldStringLayout ? VyXDataLayout::kStandard : VyXDataLayout::kR21;
  }
  bool isEmpty() const { return m_data.isEmpty(); }

  // The group at the offset; false at the end. A group cut off by the end of the data throws 28.
  bool groupAt(uint32_t offset, Group& group) const;
  // The application of a group: its name (name form) or its id (id form).
  VyString groupName(const Group& group) const;
  VyDbObjectId groupId(const Group& group) const;
  VyUInt8Array groupItems(const Group& group) const;

  // The offset of the group of the application (case-insensitive names); the end of the data
  // when absent. An id-form buffer finds by id only.
  uint32_t findXDataApplication(const VyString& name) const;
  uint32_t findXDataApplication(const VyDbObjectId& id) const;
  bool hasApplication(const VyString& name) const {
    return findXDataApplication(name) < m_data.length();
  }

  // Writes a group at the offset (replacing the group there, or appending at the end); empty
  // items remove the group. 5 when the items reach 65,536 bytes.
  void putGroup(uint32_t offset, const VyString& name, const VyUInt8Array& items);
  void putGroup(uint32_t offset, const VyDbObjectId& id, const VyUInt8Array& items);

  // A copy with every group's items in the asked layout (invalid items end a group's copy).
  void convertLayout(bool oldLayout, VyCodePageId codePage);

private:
  void replaceGroupBytes(uint32_t offset, const VyUInt8Array& bytes);
};
