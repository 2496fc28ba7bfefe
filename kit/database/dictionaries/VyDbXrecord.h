#pragma once
// The extended record: a database object holding an arbitrary chain of result buffers for
// applications and for other objects (round-trip data, settings). The chain is kept as one
// compact byte stream of items, each a 16-bit group code and its value, in one of two layouts:
// the narrow-text layout of files up to version 25 (texts as counted bytes with a code page) and
// the wide layout of later files (texts as counted UTF-16 units). Buffers are built from the
// stream only when asked for; storing a chain rebuilds the stream.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbAuditInfo;
class VyDbDatabase;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbXrecordImpl;
class VyResBuf;
class VyString;

// The longest item values the stream can hold: a binary value has a one-byte length, a text a
// 16-bit count (bytes in the narrow layout; units with the terminating zero in the wide one).
constexpr uint32_t kVyXrecordMaxBinaryLength = 255;
constexpr uint32_t kVyXrecordMaxTextLength = 65534;

// A cursor over the items of an xrecord's stream. It holds its own reference to the bytes, so it
// stays valid when the xrecord changes or closes.
class VyDbXrecordIterator : public VyRxObject {
public:
  // Registered as "VyDbXrecordIterator" (parent VyRxObject).
  VY_RX_DECLARE_MEMBERS(VyDbXrecordIterator);

  // True past the last item.
  virtual bool isDone() const = 0;
  // Steps to the next item; false when the walk is at its end. An item whose code has no value
  // kind cannot be stepped over: 67 "Invalid group code"; an item running past the end of the
  // stream: 28 "Invalid index".
  virtual bool advance() = 0;
  // The group code of the current item (28 when done).
  virtual int32_t restype() const = 0;
  // The current item as a new buffer: null for an item of no value kind; a code above 4999 of a
  // reference kind gives a buffer without value. 28 past the end of the stream.
  virtual VySmartPtr<VyResBuf> currentItem() const = 0;
  // Iterators cannot be copied: 4 "Not applicable".
  void copyFrom(const VyRxObject* source) override;
};

class VyDbXrecord : public VyDbObject {
public:
  // Registered as "AcDbXrecord" (DXF name "XRECORD", DWG fixed type 79).
  VY_RX_DECLARE_MEMBERS(VyDbXrecord);

  // Empty stream in the wide layout, merge style 1, references translated; open for write.
  VyDbXrecord();
  ~VyDbXrecord() override;

  // ---- Data ----
  // The items decoded into a new chain (null when empty). A decoding error ends the chain there
  // and goes to *result, or is thrown when result is null. 61 unless open for read.
  VySmartPtr<VyResBuf> getDataChain(VyDbDatabase* database = nullptr,
                                    VyResult* result = nullptr) const;
  // Replaces the items by the chain (null empties them). Buffers of type 5000 are skipped; a
  // code outside 1..4999 gives 67 "Invalid group code" (texts, booleans, integers, reals, points
  // and binary data are stored all the same; ids, references above 4999 and codes of no kind are
  // not). The answer is the last such result, else eOk. A binary value longer than 255 bytes, a
  // text that either layout cannot hold (more than 65,534 units, or more than 65,534 bytes in the
  // system code page), a looping chain or a stream beyond 2 GB refuses the whole chain with 5
  // "Invalid input" (thrown), the data unchanged.
  // 62 unless open for write.
  VyResult setDataChain(const VyResBuf* chain, VyDbDatabase* database = nullptr);
  // The same, keeping the existing items in front.
  VyResult appendDataChain(const VyResBuf* chain, VyDbDatabase* database = nullptr);
  // Names used by the round-trip code of other objects.
  VySmartPtr<VyResBuf> rbChain(VyDbDatabase* database = nullptr, VyResult* result = nullptr) const {
    return getDataChain(database, result);
  }
  VyResult setFromRbChain(const VyResBuf* chain, VyDbDatabase* database = nullptr) {
    return setDataChain(chain, database);
  }
  // A cursor over the items (61 unless open for read).
  VySmartPtr<VyDbXrecordIterator> createIterator(VyDbDatabase* database = nullptr) const;
  // Whether the stream uses the narrow-text layout (61 unless open for read).
  bool isNarrowTextLayout() const;
  // The raw item stream (61 unless open for read).
  VyArray<uint8_t> dataBytes() const;

  // ---- Flags ----
  // Duplicate-record cloning style: the low four bits of the flags (61 / 62). The setter keeps
  // the translate-references bit.
  virtual int32_t mergeStyle() const;
  virtual void setMergeStyle(int32_t style);
  bool translatesReferences() const;
  void setTranslatesReferences(bool translate);

  // ---- Filing ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  // The audit (VyDbObject::audit) checks, after the extended data, the merge style (0..5) and
  // that the items decode; fixing sets merge style 1 and keeps the items that decoded.

  VyDbXrecordImpl* xrecordImpl() const;

protected:
  explicit VyDbXrecord(VyDbXrecordImpl* impl);
};

// The bytes the buffer takes as an item of the stream: 2 + the value (text 5 + N narrow bytes, or
// 4 + 2(N + 1) with the terminating zero unit; kinds 3 and 4: 3; 5: 4; 6: 6; 9: 26; binary 3 + N;
// others 10); 0 for a buffer that is not stored (type 5000, ids, codes of no kind).
uint32_t vyXrecordItemSize(const VyResBuf* buffer, bool narrowLayout);
// False when an item code of the chain is too new for the version (above 21: any code 420..998;
// otherwise 290..299 or 370..998) or the data does not decode.
bool vyXrecordFitsVersion(const VyDbXrecord* xrecord, int32_t version);

// The xrecord under the key path of the object's extension dictionary, opened for write. Every
// key but the last names a nested dictionary. With create, the extension dictionary, missing
// dictionaries and a missing xrecord (given the merge style) are made; without it a missing
// step gives null. An entry of another class: VyError_NotThatKindOfClass.
VySmartPtr<VyDbXrecord> vyOpenXrecordByKeys(VyDbObject* object, const VyArray<VyString>& keys,
                                            bool create, int32_t mergeStyle = 1);
VySmartPtr<VyDbXrecord> vyOpenXrecordByKey(VyDbObject* object, const VyString& key, bool create,
                                           int32_t mergeStyle = 1);

// One buffer in the DWG form of the clone and id-translation filers: the 16-bit code, then the
// value with the filer's typed writer (ids as ids, of the kind the code names).
void vyDwgWriteResBuf(VyDbDwgFiler* filer, const VyResBuf* buffer, VyDbDatabase* database);
// Reads one buffer of that form. A code of no value kind: 67 "Invalid group code".
VySmartPtr<VyResBuf> vyDwgReadResBuf(VyDbDwgFiler* filer);
