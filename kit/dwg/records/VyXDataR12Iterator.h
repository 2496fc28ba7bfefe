#pragma once
// Extended-data items in the release-12 layout, used while release-12 files are read or written:
// application names (1001) and layers (1003) are 16-bit indexes into the file's tables, strings
// carry a one-byte count (at most 255 bytes), everything else is as in the narrow layout.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyString.h"

// The file tables the release-12 items refer to, as the reader or writer of the file holds them.
class VyDwgR12XDataContext {
public:
  virtual ~VyDwgR12XDataContext();
  // The application name at the index, marking it used; 28 "Invalid index" beyond the list.
  virtual VyString appName(uint32_t index) = 0;
  // The index of the application (exact, case-sensitive; an empty name never matches); -1 when
  // absent.
  virtual int32_t appIndex(const VyString& name) const = 0;
  // The layer record of a layer table index (null when none).
  virtual VyDbObjectId layerId(uint32_t index) const = 0;
  // The layer table index of a layer handle; -1 when unmapped.
  virtual int32_t layerIndex(VyDbHandle handle) const = 0;
};

// A plain context: the lists in file order.
class VyDwgR12XDataTables : public VyDwgR12XDataContext {
public:
  VyString appName(uint32_t index) override;
  int32_t appIndex(const VyString& name) const override;
  VyDbObjectId layerId(uint32_t index) const override;
  int32_t layerIndex(VyDbHandle handle) const override;

  VyArray<VyString> m_appNames;
  VyArray<uint8_t> m_appUsed; // grows with the names
  VyArray<VyDbObjectId> m_layerIds;
};

class VyDwgR12XDataIteratorImpl : public VyXDataIteratorImpl {
public:
  VyDwgR12XDataIteratorImpl(const VyUInt8Array& buffer = VyUInt8Array(),
                            uint32_t endOffset = kVyXDataNoEndOffset,
                            VyDwgR12XDataContext* context = nullptr);

  uint32_t valueSize() const override;
  VyString getText() const override;
  void setText(int32_t code, const VyString& text) override;
  VyDbHandle getHandle() const override;
  void setHandle(int32_t code, VyDbHandle handle) override;

  VyDwgR12XDataContext* m_pContext;
};

using VyDwgR12XDataStackIterator = VyStaticRxObject<VyXDataIteratorWith<VyDwgR12XDataIteratorImpl>>;
