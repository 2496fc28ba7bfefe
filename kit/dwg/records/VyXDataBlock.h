#pragma once
// Entry-level operations on an object's extended data: walking its application entries, sizing
// and writing them, and iterators over one entry's items. The bytes and the two layout flags are
// the object's VyDbXDataBuffer; a block is a view over one (or over a buffer of its own).
//
// Entry layout: the application (an id, or a 16-bit byte count and the name's bytes), a 16-bit
// size, then that many bytes of items.
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyRxObject;
class VyXDataBlock;
class VyXDataIterator;

// One parsed entry. The data pointer points into the block's bytes after nextEntry, or to the
// caller's item bytes before writeEntry.
class VyXDataAppEntry {
public:
  // The id when known; else, with a database, the id of the application record of the name
  // (null when there is none), which the entry keeps.
  VyDbObjectId appId(VyDbDatabase* database);
  // The name when known; else, with an id, the name of that application record, which the entry
  // keeps.
  VyString appName();
  // A counted iterator over the entry's items: narrow layout when the block keeps narrow strings,
  // wide otherwise; bounded by the entry's end.
  VySmartPtr<VyXDataIterator> newIterator(bool layerAsHandle) const;

  VyDbObjectId m_appId;
  VyString m_appName;
  const VyXDataBlock* m_pBlock = nullptr;
  uint16_t m_dataSize = 0;
  const uint8_t* m_pData = nullptr;
  // Offset of the first item in the block's bytes (after nextEntry).
  uint32_t m_itemsOffset = 0;
};

class VyXDataBlock {
public:
  // A block over a buffer of its own (empty, both flags clear).
  VyXDataBlock();
  // A view over an object's buffer, which must outlive the block.
  explicit VyXDataBlock(VyDbXDataBuffer& buffer);
  VyXDataBlock(const VyXDataBlock&) = delete;
  VyXDataBlock& operator=(const VyXDataBlock&) = delete;

  VyDbXDataBuffer& buffer() const { return *m_pBuffer; }
  bool appsById() const { return m_pBuffer->m_storesIds; }
  bool narrowStrings() const { return m_pBuffer->m_oldStringLayout; }
  void setNarrowStrings(bool narrow) { m_pBuffer->m_oldStringLayout = narrow; }
  uint32_t length() const { return m_pBuffer->m_data.length(); }

  // Parses the entry at the position and moves past it; false at or past the end. An entry cut
  // off by the end of the bytes throws 28 "Invalid index".
  bool nextEntry(uint32_t& position, VyXDataAppEntry& entry) const;
  // Bytes of the entry at the position (application field, size word, items); 0 when none.
  uint32_t entrySize(uint32_t position) const;
  // Makes the entry at the position occupy newSize bytes, removing or inserting at its first
  // byte (inserted bytes are placeholders). The address of the position, or null when the
  // position is past the end afterwards.
  uint8_t* resizeEntry(uint32_t position, uint32_t newSize);
  // Writes the entry at the position and moves past it. Data size 0 removes the entry at the
  // position (which stays). An unresolved application (no id with ids, no name with names) is
  // 126 "Invalid RegApp" and the block is unchanged. Without a data pointer the entry's pointer
  // is set to the item bytes for the caller to fill.
  void writeEntry(uint32_t& position, VyXDataAppEntry& entry, VyDbDatabase* database);

  // Checks every item of the entry: its code has a value kind, string counts are not negative,
  // and the whole item lies within the entry. Throws 67 or 28 naming the item's offset.
  void checkEntryItems(const VyXDataAppEntry& entry) const;

private:
  VyDbXDataBuffer m_own;
  VyDbXDataBuffer* m_pBuffer;
};

// The application record of the name in the database; a null database gives the null id, an
// object that is no database throws the not-that-kind-of-class error.
VyDbObjectId vyDbRegAppIdForName(const VyString& name, VyRxObject* database);
