#pragma once
// A persistent object that holds a list of object ids (the layer index keeps one per layer),
// filed as "IDBUFFER", with an iterator that walks and prunes the list.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"

class VyDbIdBufferImpl;
class VyDbIdLinkedArray;

// Walks the ids of one buffer; holds a reference to the buffer.
class VyDbIdBufferIterator : public VyRxObject {
public:
  // Moves to the first id.
  virtual void start() = 0;
  // True when there is no current id.
  virtual bool done() const = 0;
  virtual void next() = 0;
  // The current id; 28 "Invalid index" when there is none.
  virtual VyDbObjectId id() const = 0;
  // Moves to the first position holding the id, searching from the start; answers done() there
  // (true when the buffer does not hold it).
  virtual bool seek(const VyDbObjectId& id) = 0;
  // Write check on the buffer (62), then removes the current id; the iterator stands on the id
  // that followed it, or is done. 28 when there is no current id.
  virtual void removeCurrent() = 0;
};

class VyDbIdBuffer : public VyDbObject {
public:
  // Registered as "AcDbIdBuffer", DXF name "IDBUFFER".
  VY_RX_DECLARE_MEMBERS(VyDbIdBuffer);

  // An empty buffer, open for write, outside any database.
  VyDbIdBuffer();
  ~VyDbIdBuffer() override;

  // 61 "Not opened for read" unless open. A new counted iterator at the first id.
  VySmartPtr<VyDbIdBufferIterator> newIterator() const;

  // The owner's fill operations: write check (62) first.
  void appendId(const VyDbObjectId& id);
  // Removes the first entry that is the same object; false when there is none.
  bool removeId(const VyDbObjectId& id);
  void removeAllIds();
  // Read check (61) first.
  uint64_t numIds() const;
  const VyDbIdLinkedArray& ids() const;
  // The byte filed before the ids in DWG data; nothing else uses it.
  uint8_t leadingByte() const;
  void setLeadingByte(uint8_t value);

  // Readers run the write check (62), writers the read check (61).
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  VyDbIdBufferImpl* bufferImpl() const;
};
