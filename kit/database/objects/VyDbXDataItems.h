#pragma once
// Extended data in memory: one compact byte buffer of items, each a type byte (the group code
// minus 1000) followed by its value, and the iterator that reads, edits, appends, converts and
// files those items.
//
// Value layouts (integers and doubles little-endian; handles most significant byte first):
//   text (1000, 1001)   standard: 16-bit byte count n, code-page byte, n narrow bytes
//                       release 2007: 16-bit count n of UTF-16 units, then the n units
//   control string 1002 one byte, 0 for "{", anything else for "}"
//   layer (1003), handle (1005)   8 bytes
//   binary chunk 1004   count byte n (at most 255), then n bytes
//   3D point (1010..1013)         three doubles
//   double (1020..1023, 1030..1033, 1040..1042)   8 bytes
//   1070 16-bit, 1071 32-bit integer
// Every read is bounded by the buffer and the iterator's end offset: an item whose value would
// run past them is refused with a VyError, never read.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyResult.h"

class VyString;
class VyGePoint3d;
class VyDbDxfFiler;
using VyCodePageId = int32_t;

// The value kinds of group codes, numbered as the DXF group-code kind table numbers them.
enum VyXDataValueKind : uint8_t {
  kVyXDataKindNone = 0,      // no value kind: an invalid extended-data code
  kVyXDataKindName = 1,      // text
  kVyXDataKindText = 2,      // text (1000, 1001) and the control string (1002)
  kVyXDataKindBool = 3,      // one byte
  kVyXDataKindInt8 = 4,      // one byte
  kVyXDataKindInt16 = 5,     // 1070
  kVyXDataKindInt32 = 6,     // 1071
  kVyXDataKindDouble = 7,    // 1020..1023, 1030..1033, 1040..1042
  kVyXDataKindAngle = 8,     // a double
  kVyXDataKindPoint = 9,     // 1010..1013
  kVyXDataKindBinary = 10,   // 1004
  kVyXDataKindLayer = 11,    // 1003: a layer handle
  kVyXDataKindHandle = 12,   // 1005
  kVyXDataKindObjectId = 13, // 13..17: ids, 8 bytes like handles
  kVyXDataKindHardOwner = 17,
  kVyXDataKindInt64 = 18,
};

// The value kind of an extended-data group code (1000..1255); kVyXDataKindNone for any code that
// has no value kind or lies outside that range.
VyXDataValueKind vyXDataValueKind(int32_t groupCode);

// The item layouts.
enum class VyXDataLayout : uint8_t {
  kStandard = 0, // texts as counted narrow bytes with their code page
  kR21 = 1,      // texts as counted UTF-16 units (release 2007 and later)
};

// An end offset that does not limit the iterator: only the buffer's end does.
constexpr uint32_t kVyXDataNoEndOffset = 0xFFFFFFFFu;

// Finds layers for layer-reference items (1003), which hold a layer handle but are exchanged as
// layer names. The database supplies one; without it layer references travel as handle text.
class VyXDataLayerResolver {
public:
  virtual ~VyXDataLayerResolver() = default;
  // The name of the layer with the handle; false when no layer has it.
  virtual bool layerName(VyDbHandle handle, VyString& name) const = 0;
  // The handle of the layer with the name; false when there is no such layer.
  virtual bool layerHandle(const VyString& name, VyDbHandle& handle) const = 0;
};

// The standard layout. Holds the buffer (sharing its block with the owner until the first edit),
// the position of the current item, the end offset, and the cached value size and kind of the
// current item (0: not yet known).
class VyXDataIteratorImpl {
public:
  explicit VyXDataIteratorImpl(const VyUInt8Array& buffer = VyUInt8Array(),
                               uint32_t endOffset = kVyXDataNoEndOffset);
  VyXDataIteratorImpl(const VyXDataIteratorImpl&) = delete;
  VyXDataIteratorImpl& operator=(const VyXDataIteratorImpl&) = delete;
  virtual ~VyXDataIteratorImpl();

  // The bytes in front of each value: the type byte.
  virtual uint32_t headerSize() const;
  // The value size of the current item (cached). Throws 28 when there is no current item, 67
  // "Invalid group code" for a code without value kind, and 28 with a description when the item
  // runs past the buffer or the end offset.
  virtual uint32_t valueSize() const;
  // 1000 + the type byte; 28 when the position holds no byte.
  virtual int32_t groupCode() const;
  virtual void setGroupCode(int32_t code);
  // Makes the current item's value n bytes long (appending a new item at the end) and returns
  // the value bytes; new bytes are 0xCD.
  virtual uint8_t* reserve(uint32_t n);
  virtual VyString getText() const;
  virtual void setText(int32_t code, const VyString& text);
  virtual VyDbHandle getHandle() const;
  virtual void setHandle(int32_t code, VyDbHandle handle);

  // True when texts are stored as UTF-16 units.
  virtual bool wideTexts() const;

  // The value kind of the current item (cached); throws as groupCode.
  VyXDataValueKind valueKind() const;
  // The value bytes of the current item after checking that its kind is one of the two given
  // (and that the whole item lies within the data); 67 for another kind.
  const uint8_t* valueOfKind(VyXDataValueKind kind1, VyXDataValueKind kind2,
                             const char* what) const;

  // Where the items may be read: the smaller of the buffer length and the end offset.
  uint32_t limit() const;
  bool atEnd() const;
  void clearCache() const {
    m_cachedSize = 0;
    m_cachedKind = kVyXDataKindNone;
  }

  VyUInt8Array m_buffer;
  uint32_t m_position = 0;
  uint32_t m_endOffset = kVyXDataNoEndOffset;
  mutable uint32_t m_cachedSize = 0;
  mutable VyXDataValueKind m_cachedKind = kVyXDataKindNone;
  // Layer references are exchanged as handle text instead of layer names.
  bool m_layerHandleText = false;
  // The code page that narrow texts are written in, and read in when their own code-page byte
  // names none: the drawing's. Windows-1252 unless the owner sets it.
  VyCodePageId m_codePage;
  const VyXDataLayerResolver* m_pLayerResolver = nullptr;
};

// The release-2007 layout: texts as counted UTF-16 units.
class VyXDataR21IteratorImpl : public VyXDataIteratorImpl {
public:
  using VyXDataIteratorImpl::VyXDataIteratorImpl;
  bool wideTexts() const override;
  VyString getText() const override;
  void setText(int32_t code, const VyString& text) override;
};

// The public iterator: a runtime class that forwards to its implementation. Concrete forms join
// it with an implementation (VyXDataIteratorWith below).
//
// To move on means that the position advances past the current item and the caches are cleared.
// Writing an item is: reserve its value bytes (appending a new item when the iterator is at its
// end, else resizing the current one), set the group code, store the value. Every setter checks
// that the group code's value kind fits it first (67) and leaves the buffer unchanged when it
// refuses.
class VyXDataIterator : public VyRxObject {
  VY_RX_DECLARE_MEMBERS(VyXDataIterator);

public:
  ~VyXDataIterator() override;

  // Position 0, caches cleared.
  void start();
  // Position = the byte offset, caches cleared.
  void setPosition(uint32_t offset);
  uint32_t position() const;
  // True without buffer, at or past the buffer's end, or at or past the end offset.
  bool atEnd() const;
  // Moves on: position += value size + 1 (throws as valueSize for a malformed item).
  void next();
  // The group code of the current item: 1000 + the type byte.
  int32_t restype() const;
  uint32_t valueSize() const;
  VyXDataValueKind valueKind() const;

  // Text (1000, 1001) and control-string (1002) items.
  VyString getString() const;
  void setString(int32_t code, const VyString& text);
  // Handle (1005) and layer-reference (1003) items.
  VyDbHandle getHandle() const;
  void setHandle(int32_t code, VyDbHandle handle);

  int8_t getInt8() const;
  int16_t getInt16() const;
  int32_t getInt32() const;
  int64_t getInt64() const;
  // A stored double whose exponent bits are all zeros or all ones reads as 0.0.
  double getDouble() const;
  VyGePoint3d getPoint3d() const;
  VyUInt8Array getBinaryChunk() const;

  void setInt8(int32_t code, int8_t value);
  void setInt16(int32_t code, int16_t value);
  void setInt32(int32_t code, int32_t value);
  void setInt64(int32_t code, int64_t value);
  void setDouble(int32_t code, double value);
  void setPoint3d(int32_t code, const VyGePoint3d& point);
  // At most 255 bytes (the count is one byte); more throws 5 "Invalid input" and writes nothing.
  void setBinaryChunk(int32_t code, const uint8_t* bytes, uint32_t count);
  void setBinaryChunk(int32_t code, const VyUInt8Array& bytes);

  // Removes the bytes start..end (end excluded) and sets the position to start; an end offset
  // behind the removed bytes moves with them. 28 when start > end or end > the buffer length.
  void removeBytes(uint32_t start, uint32_t end);

  // Writes the current item to the DXF filer with the writer of its kind and moves on; false,
  // without moving, for items of kinds that have no DXF writer here. A layer reference is
  // written as the layer's name (the empty name for a layer that no longer exists), or as
  // handle text when the iterator keeps handle text or has no layer resolver.
  bool writeDxfItem(VyDbDxfFiler* filer);
  // Appends one item of the filer's current group code (the code its nextItem returned) with the
  // value read by the reader of its kind; false, appending nothing, for codes of no supported
  // kind. A layer name becomes the handle of that layer (0 when absent).
  bool readDxfItem(VyDbDxfFiler* filer, int32_t groupCode);

  // The item buffer (after edits, the owner stores it back) and the end offset.
  const VyUInt8Array& buffer() const;
  void setBuffer(const VyUInt8Array& buffer, uint32_t endOffset = kVyXDataNoEndOffset);
  uint32_t endOffset() const;
  void setEndOffset(uint32_t endOffset);

  // The drawing's code page for narrow texts (Windows-1252 by default).
  VyCodePageId codePage() const;
  void setCodePage(VyCodePageId codePage);
  // Layer references as handle text instead of layer names.
  bool keepsLayerHandleText() const;
  void setKeepLayerHandleText(bool keep);
  void setLayerResolver(const VyXDataLayerResolver* resolver);

  VyXDataIteratorImpl* impl() const { return m_pImpl; }

  // A new counted iterator of the layout over the buffer.
  static VySmartPtr<VyXDataIterator> create(VyXDataLayout layout,
                                            const VyUInt8Array& buffer = VyUInt8Array(),
                                            uint32_t endOffset = kVyXDataNoEndOffset);

protected:
  explicit VyXDataIterator(VyXDataIteratorImpl* impl) : m_pImpl(impl) {}
  VyXDataIteratorImpl* m_pImpl;

private:
  // The value bytes of a new or resized item: checks the code's kind, then reserves and sets it.
  uint8_t* prepareValue(int32_t code, VyXDataValueKind kind1, VyXDataValueKind kind2, uint32_t size,
                        const char* what);
};

// An iterator joined with an implementation that it embeds; destroying the iterator destroys
// the implementation. Constructor arguments go to the implementation.
template <class TImpl> class VyXDataIteratorWith : public VyXDataIterator {
public:
  template <class... A>
  explicit VyXDataIteratorWith(A&&... args)
      : VyXDataIterator(nullptr), m_impl(static_cast<A&&>(args)...) {
    m_pImpl = &m_impl;
  }

private:
  TImpl m_impl;
};

// Iterators on the stack or inside another object (no counting).
using VyXDataStackIterator = VyStaticRxObject<VyXDataIteratorWith<VyXDataIteratorImpl>>;
using VyXDataR21StackIterator = VyStaticRxObject<VyXDataIteratorWith<VyXDataR21IteratorImpl>>;

// Checks every item of the bytes in the layout: each has a code with a value kind and lies
// wholly within the bytes. eOk; otherwise 67 (code without value kind) or 28 (item cut off by
// the end), with the offset of the bad item in badOffset when given. Never reads past size.
VyResult vyXDataCheckItems(const uint8_t* bytes, uint32_t size, VyXDataLayout layout,
                           uint32_t* badOffset = nullptr);
// The same check on a buffer; a malformed buffer throws a VyError with that code that tells the
// offset and the fault. Readers of untrusted data (DWG files) call it before iterating.
void vyXDataValidateItems(const VyUInt8Array& buffer, VyXDataLayout layout);

// The items of the buffer in the other layout: texts are converted (narrow texts through their
// code page, or the given one when they name none; UTF-16 texts written in the given code page),
// every other item is copied. Throws as vyXDataValidateItems for a malformed source and 5 for a
// text too long for its count.
VyUInt8Array vyXDataConvertItems(const VyUInt8Array& buffer, VyXDataLayout from, VyXDataLayout to,
                                 VyCodePageId codePage);
