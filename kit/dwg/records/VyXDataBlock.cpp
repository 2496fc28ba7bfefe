#include "kit/dwg/records/VyXDataBlock.h"

#include <cstring>
#include <string>

#include "kit/runtime/VyCodePage.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyTextConv.h"

namespace {

uint16_t xblockLoad16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The value size of the item at p with avail bytes up to the entry's end (at least 1 byte, the
// header). String counts are signed: a negative one is refused, never used as a size.
uint32_t xblockItemSize(const uint8_t* p, uint32_t avail, bool narrow, uint32_t offset) {
  const int32_t code = 1000 + p[0];
  const VyXDataValueKind kind = vyXDataValueKind(code);
  uint32_t size = 0;
  switch (kind) {
  case kVyXDataKindNone:
    throw VyError(eInvalidGroupCode,
                  "Extended data item at offset %u has group code %d, which holds no value", offset,
                  code);
  case kVyXDataKindName:
  case kVyXDataKindText: {
    if (code == 1002) {
      size = 1;
      break;
    }
    if (avail < 3)
      throw VyError(eInvalidIndex, "Extended data item at offset %u is cut off before its count",
                    offset);
    const int16_t count = static_cast<int16_t>(xblockLoad16(p + 1));
    if (count < 0)
      throw VyError(eInvalidIndex, "Extended data string at offset %u has a negative count %d",
                    offset, int32_t(count));
    size = narrow ? uint32_t(count) + 3 : uint32_t(count) * 2 + 2;
    break;
  }
  case kVyXDataKindBool:
  case kVyXDataKindInt8:
    size = 1;
    break;
  case kVyXDataKindInt16:
    size = 2;
    break;
  case kVyXDataKindInt32:
    size = 4;
    break;
  case kVyXDataKindPoint:
    size = 24;
    break;
  case kVyXDataKindBinary:
    if (avail < 2)
      throw VyError(eInvalidIndex, "Extended data item at offset %u is cut off before its count",
                    offset);
    size = uint32_t(p[1]) + 1;
    break;
  default:
    size = kind > kVyXDataKindInt64 ? 0 : 8;
    break;
  }
  if (uint64_t(size) + 1 > avail)
    throw VyError(eInvalidIndex,
                  "Extended data item at offset %u (group code %d) needs %u bytes, but the entry "
                  "has only %u left",
                  offset, code, size + 1, avail);
  return size;
}

} // namespace

// ---- Entries ------------------------------------------------------------------------------------

VyDbObjectId VyXDataAppEntry::appId(VyDbDatabase* database) {
  if (m_appId.isNull() && database && !m_appName.isEmpty())
    m_appId = vyDbRegAppIdForName(m_appName, database);
  return m_appId;
}

VyString VyXDataAppEntry::appName() {
  if (m_appName.isEmpty() && !m_appId.isNull()) {
    VySmartPtr<VyDbObject> object;
    if (m_appId.openObjectCore(object, kVyDbForRead, true) == eOk)
      if (const VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object.get()))
        m_appName = record->getName();
  }
  return m_appName;
}

VySmartPtr<VyXDataIterator> VyXDataAppEntry::newIterator(bool layerAsHandle) const {
  if (!m_pBlock)
    throw VyError(eInvalidIndex, "The entry belongs to no extended data block");
  const VyDbXDataBuffer& buffer = m_pBlock->buffer();
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(
      buffer.m_oldStringLayout ? VyXDataLayout::kStandard : VyXDataLayout::kR21, buffer.m_data,
      m_itemsOffset + m_dataSize);
  it->setPosition(m_itemsOffset);
  it->setKeepLayerHandleText(layerAsHandle);
  return it;
}

// ---- Block --------------------------------------------------------------------------------------

VyXDataBlock::VyXDataBlock() : m_pBuffer(&m_own) {}

VyXDataBlock::VyXDataBlock(VyDbXDataBuffer& buffer) : m_pBuffer(&buffer) {}

bool VyXDataBlock::nextEntry(uint32_t& position, VyXDataAppEntry& entry) const {
  VyDbXDataBuffer::Group g;
  if (!m_pBuffer->groupAt(position, g))
    return false;
  if (m_pBuffer->m_storesIds) {
    entry.m_appId = m_pBuffer->groupId(g);
    entry.m_appName = VyString();
  } else {
    entry.m_appId = VyDbObjectId();
    entry.m_appName = m_pBuffer->groupName(g);
  }
  entry.m_pBlock = this;
  entry.m_dataSize = static_cast<uint16_t>(g.size);
  entry.m_itemsOffset = g.itemsOffset;
  entry.m_pData = m_pBuffer->m_data.getPtr() + g.itemsOffset;
  position = g.end();
  return true;
}

uint32_t VyXDataBlock::entrySize(uint32_t position) const {
  VyDbXDataBuffer::Group g;
  if (!m_pBuffer->groupAt(position, g))
    return 0;
  return g.end() - position;
}

uint8_t* VyXDataBlock::resizeEntry(uint32_t position, uint32_t newSize) {
  VyUInt8Array& data = m_pBuffer->m_data;
  if (position > data.length())
    return nullptr;
  const uint32_t old = entrySize(position);
  if (newSize < old) {
    const uint32_t cut = old - newSize;
    uint8_t* d = data.asArrayPtr();
    std::memmove(d + position, d + position + cut, data.length() - position - cut);
    data.resize(data.length() - cut);
  } else if (newSize > old) {
    const uint32_t add = newSize - old;
    if (uint64_t(data.length()) + add > 0x7FFFFFFF)
      throw VyError(eOutOfMemory, "Extended data would grow past %u bytes", 0x7FFFFFFFu);
    const uint32_t oldLength = data.length();
    data.resize(oldLength + add);
    uint8_t* d = data.asArrayPtr();
    std::memmove(d + position + add, d + position, oldLength - position);
    std::memset(d + position, 0, add);
  }
  if (position >= data.length())
    return nullptr;
  return data.asArrayPtr() + position;
}

void VyXDataBlock::writeEntry(uint32_t& position, VyXDataAppEntry& entry, VyDbDatabase* database) {
  VyUInt8Array& data = m_pBuffer->m_data;
  if (data.isEmpty())
    m_pBuffer->m_storesIds = database != nullptr;
  if (entry.m_dataSize == 0) {
    resizeEntry(position, 0);
    return;
  }
  // The application field first: an unresolved application leaves the block as it was.
  uint8_t field[8];
  std::string narrow;
  uint32_t fieldSize;
  if (m_pBuffer->m_storesIds) {
    const VyDbObjectId id = entry.appId(database);
    if (id.isNull())
      throw VyError(eInvalidRegApp, "The extended data's application has no record");
    const uint64_t v = reinterpret_cast<uintptr_t>(id.stub());
    std::memcpy(field, &v, 8);
    fieldSize = 8;
  } else {
    const VyString name = entry.appName();
    if (name.isEmpty())
      throw VyError(eInvalidRegApp, "The extended data's application has no name");
    vyWideToMultiByte(kVyCodePageAnsi1252, name.c_str(), name.length(), narrow);
    if (narrow.size() > 0xFFFF)
      throw VyError(eInvalidRegApp, "An application name of %u bytes", uint32_t(narrow.size()));
    fieldSize = 2 + uint32_t(narrow.size());
  }
  // The caller's items may lie in this block's bytes: copy them before the bytes move.
  std::string items;
  if (entry.m_pData)
    items.assign(reinterpret_cast<const char*>(entry.m_pData), entry.m_dataSize);
  if (position > data.length())
    throw VyError(eInvalidIndex, "No extended data entry at offset %u", position);
  uint8_t* p = resizeEntry(position, fieldSize + 2 + entry.m_dataSize);
  if (m_pBuffer->m_storesIds) {
    std::memcpy(p, field, 8);
  } else {
    p[0] = uint8_t(narrow.size());
    p[1] = uint8_t(narrow.size() >> 8);
    if (!narrow.empty())
      std::memcpy(p + 2, narrow.data(), narrow.size());
  }
  p[fieldSize] = uint8_t(entry.m_dataSize);
  p[fieldSize + 1] = uint8_t(entry.m_dataSize >> 8);
  uint8_t* itemBytes = p + fieldSize + 2;
  if (entry.m_pData)
    std::memcpy(itemBytes, items.data(), entry.m_dataSize);
  entry.m_pData = itemBytes;
  entry.m_pBlock = this;
  entry.m_itemsOffset = position + fieldSize + 2;
  position += fieldSize + 2 + entry.m_dataSize;
}

void VyXDataBlock::checkEntryItems(const VyXDataAppEntry& entry) const {
  const VyUInt8Array& data = m_pBuffer->m_data;
  const uint64_t end = uint64_t(entry.m_itemsOffset) + entry.m_dataSize;
  if (end > data.length())
    throw VyError(eInvalidIndex, "The extended data entry at offset %u runs past the data",
                  entry.m_itemsOffset);
  const uint8_t* d = data.getPtr();
  // Every pass moves forward by at least one byte.
  for (uint32_t pos = entry.m_itemsOffset; pos < end;) {
    const uint32_t size =
        xblockItemSize(d + pos, uint32_t(end - pos), m_pBuffer->m_oldStringLayout, pos);
    pos += 1 + size;
  }
}

VyDbObjectId vyDbRegAppIdForName(const VyString& name, VyRxObject* database) {
  if (!database)
    return VyDbObjectId();
  VyDbDatabase* db = VyDbDatabase::cast(database);
  if (!db)
    throw VyError_NotThatKindOfClass(database->runtimeClass(), VyDbDatabase::desc());
  if (db->regAppTableId().isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> object;
  if (db->regAppTableId().openObjectCore(object, kVyDbForRead) != eOk)
    return VyDbObjectId();
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(object.get());
  VyDbObjectId id;
  if (!table || table->getAt(name, id) != eOk)
    return VyDbObjectId();
  return id;
}
