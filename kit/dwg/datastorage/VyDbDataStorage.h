#pragma once
// The drawing's store of data-storage records: the modeler data of solids and surfaces (group 1)
// and the thumbnails of layouts (group 0), each keyed by its object's handle, with the schemas,
// attribute entries and search entries of the binary form. The section reader fills it, objects
// take their records after loading and put them back before a save.
//
// A record is reached through a locator: bytes in memory, or (for a partially opened drawing)
// the place of its bytes in the section stream, read again on every open.
#include <cstdint>
#include <map>
#include <mutex>

#include "kit/runtime/VyArray.h"
#include "kit/dwg/datastorage/VyDsSchema.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyFlatFiler;
class VyStreamBuf;

namespace VyDs {

// Pieces of large records (and the page size of the streams that collect them).
constexpr uint32_t kBlobPieceSize = 1048496;

class DataLocator {
public:
  virtual ~DataLocator();
  // A readable stream of the record's bytes. File locators read through the filer (the store's
  // retained filer) and return a new memory stream at position 0; the in-memory locator returns
  // its own stream as it stands.
  virtual void open(VySmartPtr<VyStreamBuf>& out, VyFlatFiler* filer) const = 0;
  virtual bool inMemory() const { return false; }
};

class DataInMemory : public DataLocator {
public:
  explicit DataInMemory(VyStreamBuf* stream);
  ~DataInMemory() override;
  void open(VySmartPtr<VyStreamBuf>& out, VyFlatFiler* filer) const override;
  bool inMemory() const override { return true; }

  VySmartPtr<VyStreamBuf> m_stream;
};

// An in-segment record: its data bytes in the section stream.
class DataInFileAsRecord : public DataLocator {
public:
  DataInFileAsRecord(uint64_t position, int32_t size) : m_position(position), m_size(size) {}
  void open(VySmartPtr<VyStreamBuf>& out, VyFlatFiler* filer) const override;

  uint64_t m_position = 0;
  int32_t m_size = 0;
};

// A record in pieces: each piece is a whole "blob01" segment at its position.
class DataInFileAsBlob : public DataLocator {
public:
  struct Piece {
    uint64_t position = 0;
    int32_t size = 0;
  };
  void open(VySmartPtr<VyStreamBuf>& out, VyFlatFiler* filer) const override;

  VyArray<Piece> m_pieces;
};

// A shared holder of a locator with a plain use count: the groups are used on one thread, and
// takeRecord holds the store's lock.
class DataLocatorRef {
public:
  DataLocatorRef() = default;
  explicit DataLocatorRef(DataLocator* locator);
  DataLocatorRef(const DataLocatorRef& other);
  DataLocatorRef& operator=(const DataLocatorRef& other);
  ~DataLocatorRef();
  DataLocator* get() const { return m_pHolder ? m_pHolder->locator : nullptr; }
  DataLocator* operator->() const { return get(); }

private:
  struct Holder {
    DataLocator* locator;
    uint32_t uses;
  };
  void release();
  Holder* m_pHolder = nullptr;
};

} // namespace VyDs

class VyDbDataStorage : public VyRxObject {
public:
  using Group = std::multimap<uint64_t, VyDs::DataLocatorRef>;

  VyDbDataStorage();
  ~VyDbDataStorage() override;
  VyDbDataStorage(const VyDbDataStorage&) = delete;
  VyDbDataStorage& operator=(const VyDbDataStorage&) = delete;

  // Keeps the bytes and puts a stream over them (no copy).
  void putBytes(int32_t group, uint64_t handle, const VyArray<uint8_t>& bytes);
  // Entries already under the handle stay.
  void putStream(int32_t group, uint64_t handle, VyStreamBuf* stream);
  void putFileRecord(int32_t group, uint64_t handle, uint64_t position, int32_t size);
  // Takes over the locator.
  void putFileBlob(int32_t group, uint64_t handle, VyDs::DataInFileAsBlob* locator);
  bool hasRecord(int32_t group, uint64_t handle) const;
  // The record's stream at position 0, or null. An in-memory entry is handed out and removed
  // first; otherwise the first file entry is read again (and kept).
  VySmartPtr<VyStreamBuf> takeRecord(int32_t group, uint64_t handle);
  // Empties both groups and the retained buffers.
  void clearRecords();

  // The entries of a group (0 or 1; anything else throws 28 "Invalid index").
  const Group& group(int32_t group) const;
  // The filer that keeps the section stream of a partially opened drawing.
  VyFlatFiler* retainedFiler() const;

  VyArray<VyDs::SchemaPtr> m_schemas;
  std::map<int32_t, VyDs::SchemaPtr> m_schemaMap;
  VyArray<VyDs::AttributeEntry> m_attributeEntries;
  VyArray<VyDs::SearchEntry> m_searchEntries;

private:
  Group& groupFor(int32_t group);

  VyFlatFiler* m_pRetainedFiler;
  Group m_groups[2];
  VyArray<VyArray<uint8_t>> m_retainedBuffers;
  std::mutex m_lock;
};

// The store of the database, made on first use; null for a null database.
VyDbDataStorage* vyDbDataStorage(VyDbDatabase* database);
