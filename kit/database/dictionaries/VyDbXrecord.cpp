// The xrecord: its item stream in both layouts, the chain it is decoded into and built from, its
// iterator, its DWG and DXF fields, its audit, its older-format step and the key-path opener.
#include "kit/database/dictionaries/VyDbXrecord.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecordImpl.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObjectExtDict.h"
#include "kit/database/objects/VyDbObjectOlderFormats.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyString.h"
#include "kit/runtime/VyTextConv.h"

namespace {

// DXF texts longer than this are written in pieces of kXrecDxfPiece units.
constexpr int32_t kXrecDxfLongText = 2047;
constexpr int32_t kXrecDxfPiece = 255;
// The stream's byte count is filed as a 32-bit integer.
constexpr uint64_t kXrecMaxStreamSize = 0x7FFFFFFFu;
// Bytes are read from a file in pieces of this size, so that memory grows only with bytes that
// are really there.
constexpr uint32_t kXrecReadPiece = 65536;
// Below this many units a text fits the narrow layout whatever it converts to (at most seven
// bytes per unit: the "\U+XXXX" escape).
constexpr int32_t kXrecNarrowSafeUnits = int32_t(kVyXrecordMaxTextLength / 7);

VySmartPtr<VyRxObject> xrecPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbXrecord()), kVyRxObjAttach);
}

VyDbXrecordImpl* xrecData(const VyDbXrecord* x) { return static_cast<VyDbXrecordImpl*>(x->impl()); }

const VyDbXrecordImpl* xrecReadable(const VyDbXrecord* x) {
  return static_cast<const VyDbXrecordImpl*>(x->checkReadable());
}

VyDbXrecordImpl* xrecWritable(VyDbXrecord* x) {
  x->checkWritable();
  return xrecData(x);
}

// ---- Value kinds --------------------------------------------------------------------------------

bool xrecIsTextKind(int32_t k) {
  return k == kindName || k == kindText || k == kindLayerName || k == kindHandleText;
}
bool xrecIsReferenceKind(int32_t k) { return k >= kindHandle && k <= kindHardOwner; }
bool xrecIsIdCode(int32_t code) {
  return code == -1 || code == -2 || code == VyResBuf::kRtEntityName;
}

// The kind of a code as the stream knows it: codes that do not fit its 16-bit field and the codes
// that hold ids themselves have none.
int32_t xrecKindOf(int32_t code) {
  if (code < INT16_MIN || code > INT16_MAX || xrecIsIdCode(code))
    return kindNone;
  return vyDxfValueKind(code);
}

// The value size of a kind whose size does not depend on the value; 0 for the others.
uint32_t xrecFixedValueSize(int32_t k) {
  switch (k) {
  case kindBool:
  case kindInt8:
    return 1;
  case kindInt16:
    return 2;
  case kindInt32:
    return 4;
  case kindPoint:
    return 24;
  case kindReal:
  case kindAngle:
  case kindHandle:
  case kindSoftPointer:
  case kindHardPointer:
  case kindSoftOwner:
  case kindHardOwner:
  case kindInt64:
    return 8;
  default:
    return 0;
  }
}

// ---- Little-endian bytes ------------------------------------------------------------------------

uint16_t xrecGet16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t xrecGet32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t xrecGet64(const uint8_t* p) {
  return uint64_t(xrecGet32(p)) | (uint64_t(xrecGet32(p + 4)) << 32);
}
double xrecGetDouble(const uint8_t* p) {
  const uint64_t bits = xrecGet64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Appends items to a byte array.
class XrecStreamWriter {
public:
  explicit XrecStreamWriter(VyArray<uint8_t>& out) : m_out(out) {}

  void put8(uint8_t v) { m_out.append(v); }
  void put16(uint16_t v) {
    put8(uint8_t(v));
    put8(uint8_t(v >> 8));
  }
  void put32(uint32_t v) {
    put16(uint16_t(v));
    put16(uint16_t(v >> 16));
  }
  void put64(uint64_t v) {
    put32(uint32_t(v));
    put32(uint32_t(v >> 32));
  }
  void putDouble(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    put64(bits);
  }
  void putBytes(const uint8_t* p, uint32_t n) {
    if (n == 0)
      return;
    const uint32_t at = m_out.length();
    m_out.resize(at + n);
    std::memcpy(m_out.asArrayPtr() + at, p, n);
  }
  void code(int32_t c) { put16(uint16_t(int16_t(c))); }

  // A text in the layout; 5 when the layout's count cannot hold it.
  void text(int32_t c, const VyString& s, bool narrow) {
    if (narrow) {
      const VyCodePageId cp = xrecSystemCodePage();
      std::string bytes;
      vyWideToMultiByte(cp, s.c_str(), s.length(), bytes);
      if (bytes.size() > kVyXrecordMaxTextLength)
        vyThrowError(eInvalidInput);
      code(c);
      put16(uint16_t(bytes.size()));
      put8(uint8_t(cp));
      putBytes(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
    } else {
      // The count includes a terminating zero unit, which is written too.
      const int32_t n = s.length();
      if (uint32_t(n) > kVyXrecordMaxTextLength)
        vyThrowError(eInvalidInput);
      code(c);
      put16(uint16_t(n + 1));
      const char16_t* u = s.c_str();
      for (int32_t i = 0; i < n; ++i)
        put16(uint16_t(u[i]));
      put16(0);
    }
  }
  // A binary value; 5 beyond 255 bytes.
  void binary(int32_t c, const uint8_t* p, uint32_t n) {
    if (n > kVyXrecordMaxBinaryLength)
      vyThrowError(eInvalidInput);
    code(c);
    put8(uint8_t(n));
    putBytes(p, n);
  }

  static VyCodePageId xrecSystemCodePage() {
    VyRxSystemServices* services = vyrxSystemServices();
    const VyCodePageId cp = services ? services->systemCodePage() : vyAnsiCodePage();
    return cp >= 0 && cp <= 0xFF ? cp : kVyCodePageAnsi1252;
  }

private:
  VyArray<uint8_t>& m_out;
};

// ---- Reading items ------------------------------------------------------------------------------

struct XrecItem {
  int32_t code = 0;
  int32_t kind = kindNone;
  uint32_t value = 0;     // offset of the value (narrow texts: of their bytes)
  uint32_t valueSize = 0; // bytes of the value (texts: of their bytes or units)
  uint32_t size = 0;      // the whole item
};

// Parses the item at pos: eOk; 28 when it runs past the end; 67 for a code of no kind.
VyResult xrecParse(const uint8_t* data, uint32_t length, uint32_t pos, bool narrow, XrecItem& it) {
  if (pos > length || length - pos < 2)
    return eInvalidIndex;
  it.code = int16_t(xrecGet16(data + pos));
  it.kind = xrecKindOf(it.code);
  const uint32_t left = length - pos - 2;
  const uint8_t* p = data + pos + 2;
  uint64_t head = 0, n = 0;
  if (it.kind == kindNone) {
    return eInvalidGroupCode;
  } else if (xrecIsTextKind(it.kind)) {
    head = narrow ? 3 : 2;
    if (left < head)
      return eInvalidIndex;
    n = xrecGet16(p);
    if (!narrow)
      n *= 2;
  } else if (it.kind == kindBinary) {
    head = 1;
    if (left < head)
      return eInvalidIndex;
    n = p[0];
  } else {
    n = xrecFixedValueSize(it.kind);
  }
  if (head + n > left)
    return eInvalidIndex;
  it.value = pos + 2 + uint32_t(head);
  it.valueSize = uint32_t(n);
  it.size = uint32_t(2 + head + n);
  return eOk;
}

VyString xrecTextOf(const uint8_t* data, const XrecItem& it, bool narrow) {
  const uint8_t* v = data + it.value;
  if (narrow) {
    if (it.valueSize == 0)
      return VyString();
    return VyString(reinterpret_cast<const char*>(v), int32_t(it.valueSize),
                    VyCodePageId(data[it.value - 1]));
  }
  uint32_t n = it.valueSize / 2;
  // The terminating zero unit is not part of the text (data of other writers may lack it).
  if (n > 0 && xrecGet16(v + 2 * (n - 1)) == 0)
    --n;
  std::u16string units(n, u'\0');
  for (uint32_t i = 0; i < n; ++i)
    units[i] = char16_t(xrecGet16(v + 2 * i));
  return VyString(units.data(), int32_t(units.size()));
}

// The item as a new buffer (null for an item without kind).
VySmartPtr<VyResBuf> xrecDecode(const uint8_t* data, const XrecItem& it, bool narrow) {
  if (it.kind == kindNone)
    return VySmartPtr<VyResBuf>();
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(it.code);
  const uint8_t* v = data + it.value;
  switch (it.kind) {
  case kindBool:
    rb->setBool(v[0] != 0);
    break;
  case kindInt8:
    rb->setInt8(int8_t(v[0]));
    break;
  case kindInt16:
    rb->setInt16(int16_t(xrecGet16(v)));
    break;
  case kindInt32:
    rb->setInt32(int32_t(xrecGet32(v)));
    break;
  case kindInt64:
    rb->setInt64(int64_t(xrecGet64(v)));
    break;
  case kindReal:
  case kindAngle:
    rb->setDouble(xrecGetDouble(v));
    break;
  case kindPoint:
    rb->setPoint3d(VyGePoint3d(xrecGetDouble(v), xrecGetDouble(v + 8), xrecGetDouble(v + 16)));
    break;
  case kindBinary: {
    VyArray<uint8_t> bytes;
    bytes.reserve(it.valueSize);
    for (uint32_t i = 0; i < it.valueSize; ++i)
      bytes.append(v[i]);
    rb->setBinaryChunk(bytes);
    break;
  }
  default:
    if (xrecIsTextKind(it.kind))
      rb->setString(xrecTextOf(data, it, narrow));
    else if (xrecIsReferenceKind(it.kind) && it.code <= 4999)
      rb->setHandle(VyDbHandle(xrecGet64(v)));
    break;
  }
  return rb;
}

// Appends the buffer's item. False when the buffer is not stored.
bool xrecEncode(XrecStreamWriter& w, const VyResBuf* rb, bool narrow) {
  const int32_t code = rb->restype();
  const int32_t k = xrecKindOf(code);
  if (k == kindNone || (xrecIsReferenceKind(k) && code > 4999))
    return false;
  if (xrecIsTextKind(k)) {
    w.text(code, rb->getString(), narrow);
    return true;
  }
  if (k == kindBinary) {
    const VyArray<uint8_t> bytes = rb->getBinaryChunk();
    w.binary(code, bytes.getPtr(), bytes.length());
    return true;
  }
  w.code(code);
  switch (k) {
  case kindBool:
    w.put8(rb->getBool() ? 1 : 0);
    break;
  case kindInt8:
    w.put8(uint8_t(rb->getInt8()));
    break;
  case kindInt16:
    w.put16(uint16_t(rb->getInt16()));
    break;
  case kindInt32:
    w.put32(uint32_t(rb->getInt32()));
    break;
  case kindInt64:
    w.put64(uint64_t(rb->getInt64()));
    break;
  case kindReal:
  case kindAngle:
    w.putDouble(rb->getDouble());
    break;
  case kindPoint: {
    const VyGePoint3d p = rb->getPoint3d();
    w.putDouble(p.x);
    w.putDouble(p.y);
    w.putDouble(p.z);
    break;
  }
  default: // references
    w.put64(rb->getHandle().value());
    break;
  }
  return true;
}

// The items of a stream in the other layout; the walk stops at the first item that does not
// decode, so only whole items are ever written. A text the target layout cannot hold: 5.
VyArray<uint8_t> xrecConvertLayout(const VyArray<uint8_t>& src, bool fromNarrow, bool toNarrow) {
  VyArray<uint8_t> out;
  out.reserve(src.length());
  XrecStreamWriter w(out);
  const uint8_t* data = src.getPtr();
  const uint32_t length = src.length();
  XrecItem it;
  for (uint32_t pos = 0; pos < length && xrecParse(data, length, pos, fromNarrow, it) == eOk;
       pos += it.size) {
    if (xrecIsTextKind(it.kind))
      w.text(it.code, xrecTextOf(data, it, fromNarrow), toNarrow);
    else
      w.putBytes(data + pos, it.size);
  }
  return out;
}

// Reads count bytes after checking that the filer can hold them; memory grows with the bytes
// actually read.
VyArray<uint8_t> xrecReadBytes(VyDbDwgFiler* filer, int64_t count) {
  if (count < 0 || uint64_t(count) > kXrecMaxStreamSize)
    vyThrowError(eObjectImproperlyRead);
  if (const VyDwgStream* stream = dynamic_cast<const VyDwgStream*>(filer)) {
    const uint64_t size = stream->sizeInBits(), at = stream->bitPosition();
    if (at > size || uint64_t(count) > (size - at) / 8)
      vyThrowError(eObjectImproperlyRead);
  }
  VyArray<uint8_t> bytes;
  uint32_t done = 0;
  while (done < uint32_t(count)) {
    const uint32_t piece = std::min(kXrecReadPiece, uint32_t(count) - done);
    bytes.resize(done + piece);
    filer->readBytes(bytes.asArrayPtr() + done, piece);
    done += piece;
  }
  return bytes;
}

// The ids held under owner codes, reported to the filer as owned references.
void xrecReportOwnedIds(VyDbDwgFiler* filer, const VyArray<uint8_t>& bytes, bool narrow,
                        VyDbDatabase* db, bool create) {
  if (!db)
    return;
  const uint8_t* data = bytes.getPtr();
  const uint32_t length = bytes.length();
  XrecItem it;
  for (uint32_t pos = 0; pos < length && xrecParse(data, length, pos, narrow, it) == eOk;
       pos += it.size) {
    if (it.kind != kindSoftOwner && it.kind != kindHardOwner)
      continue;
    const VyDbHandle h(xrecGet64(data + it.value));
    if (h.isNull())
      continue;
    const VyDbObjectId id = db->idForHandle(h, create);
    if (!id.isNull())
      filer->addReference(id,
                          it.kind == kindSoftOwner ? kVyDbSoftOwnershipRef : kVyDbHardOwnershipRef);
  }
}

VyDbHostAppServices* xrecHost(const VyDbDatabase* db) {
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  return host ? host : vyDbDefaultHostServices();
}

VyString xrecMessage(const VyDbDatabase* db, int32_t number, ...) {
  va_list args;
  va_start(args, number);
  VyString text = xrecHost(db)->formatMessageV(number, args);
  va_end(args);
  return text;
}

// The version the object is filed in (a class version above the filer's when the object keeps
// its own save version).
int32_t xrecFilerVersion(const VyDbXrecord* x, const VyDbFiler* filer) {
  int32_t version = filer->dwgVersion();
  if (x->hasSaveVersionOverride()) {
    const int32_t own = x->runtimeClass()->classVersion();
    if (own > version)
      version = own;
  }
  return version;
}

// ---- The iterator -------------------------------------------------------------------------------

class XrecIteratorImpl : public VyDbXrecordIterator {
public:
  XrecIteratorImpl(const VyArray<uint8_t>& data, bool narrow) : m_data(data), m_bNarrow(narrow) {}

  bool isDone() const override { return m_pos >= m_data.length(); }
  bool advance() override {
    if (isDone())
      return false;
    m_pos += item().size;
    m_bCached = false;
    return !isDone();
  }
  int32_t restype() const override {
    if (isDone())
      vyThrowError(eInvalidIndex);
    // The code is readable even when the item's value is not.
    if (m_data.length() - m_pos < 2)
      vyThrowError(eInvalidIndex);
    return int16_t(xrecGet16(m_data.getPtr() + m_pos));
  }
  VySmartPtr<VyResBuf> currentItem() const override {
    const XrecItem& it = item();
    return xrecDecode(m_data.getPtr(), it, m_bNarrow);
  }

private:
  // The current item, parsed once; its error thrown.
  const XrecItem& item() const {
    if (!m_bCached) {
      const VyResult r = xrecParse(m_data.getPtr(), m_data.length(), m_pos, m_bNarrow, m_item);
      if (r != eOk)
        vyThrowError(r);
      m_bCached = true;
    }
    return m_item;
  }

  VyArray<uint8_t> m_data;
  uint32_t m_pos = 0;
  bool m_bNarrow;
  mutable bool m_bCached = false;
  mutable XrecItem m_item;
};

} // namespace

// ---- Class records ------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDbXrecordIterator, VyRxObject, nullptr)

void VyDbXrecordIterator::copyFrom(const VyRxObject*) { vyThrowError(eNotApplicable); }

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbXrecord, VyDbObject)

// The record is the fixed-type map's entry 79, the number under which DWG files name the class.
void VyDbXrecord::rxInit() {
  if (g_pDesc)
    vyThrowError(eExtendedError);
  g_pDesc = VyDbDwgClassMap::registerClass(
      VyDbFixedType::kXrecord, VyDbObject::desc(), xrecPseudoConstructor, VyString(u"AcDbXrecord"),
      VyString(u"XRECORD"), vyDwgNumber(VyDwgRelease::kR14), 0, 0x8000, 387);
}
void VyDbXrecord::rxUninit() {
  if (!g_pDesc)
    vyThrowError(eNotInitializedYet);
  VyDbDwgClassMap::unregisterClass(VyDbFixedType::kXrecord);
  g_pDesc = nullptr;
}

// ---- Construction -------------------------------------------------------------------------------

VyDbXrecordImpl::~VyDbXrecordImpl() = default;

VyDbXrecord::VyDbXrecord() : VyDbObject(new VyDbXrecordImpl()) {}
VyDbXrecord::VyDbXrecord(VyDbXrecordImpl* impl) : VyDbObject(impl) {}
VyDbXrecord::~VyDbXrecord() = default;

VyDbXrecordImpl* VyDbXrecord::xrecordImpl() const { return xrecData(this); }

// ---- Item sizes ---------------------------------------------------------------------------------

uint32_t vyXrecordItemSize(const VyResBuf* buffer, bool narrowLayout) {
  if (!buffer)
    return 0;
  const int32_t code = buffer->restype();
  const int32_t k = xrecKindOf(code);
  if (k == kindNone || (xrecIsReferenceKind(k) && code > 4999))
    return 0;
  if (xrecIsTextKind(k)) {
    const VyString s = buffer->getString();
    if (!narrowLayout)
      return 6 + 2 * uint32_t(s.length());
    std::string bytes;
    vyWideToMultiByte(XrecStreamWriter::xrecSystemCodePage(), s.c_str(), s.length(), bytes);
    return 5 + uint32_t(std::min<size_t>(bytes.size(), UINT32_MAX - 5));
  }
  if (k == kindBinary)
    return 3 + buffer->getBinaryChunk().length();
  return 2 + xrecFixedValueSize(k);
}

// ---- Storing and decoding -----------------------------------------------------------------------

VyResult VyDbXrecordImpl::setFromChain(const VyResBuf* chain, bool append) {
  if (chain)
    VyResBuf::lastInChain(chain); // a chain that loops is refused (5) before anything is read
  // Sizes first, so that the stream grows once and oversized values are refused before any item
  // is stored.
  uint64_t total = append ? m_data.length() : 0;
  for (const VyResBuf* rb = chain; rb; rb = rb->next().get()) {
    const int32_t code = rb->restype();
    const int32_t k = xrecKindOf(code);
    if (xrecIsTextKind(k)) {
      const VyString s = rb->getString();
      if (uint32_t(s.length()) > kVyXrecordMaxTextLength)
        vyThrowError(eInvalidInput);
      // Either layout may have to hold the text when the record is saved.
      if (s.length() > kXrecNarrowSafeUnits || m_bNarrowText) {
        std::string bytes;
        vyWideToMultiByte(XrecStreamWriter::xrecSystemCodePage(), s.c_str(), s.length(), bytes);
        if (bytes.size() > kVyXrecordMaxTextLength)
          vyThrowError(eInvalidInput);
        total += m_bNarrowText ? 5 + bytes.size() : 6 + 2 * uint64_t(s.length());
        continue;
      }
    } else if (k == kindBinary && code != VyResBuf::kRtNone) {
      if (rb->getBinaryChunk().length() > kVyXrecordMaxBinaryLength)
        vyThrowError(eInvalidInput);
    }
    if (code != VyResBuf::kRtNone)
      total += vyXrecordItemSize(rb, m_bNarrowText);
  }
  if (total > kXrecMaxStreamSize)
    vyThrowError(eInvalidInput);

  VyArray<uint8_t> data;
  if (append)
    data = m_data;
  data.reserve(uint32_t(total));
  XrecStreamWriter w(data);
  VyResult result = eOk;
  for (const VyResBuf* rb = chain; rb; rb = rb->next().get()) {
    const int32_t code = rb->restype();
    if (code == VyResBuf::kRtNone)
      continue;
    const bool stored = xrecEncode(w, rb, m_bNarrowText);
    if (!stored || code < 1 || code > 4999)
      result = eInvalidGroupCode;
  }
  m_data = data;
  return result;
}

VySmartPtr<VyResBuf> VyDbXrecordImpl::decodeChain(VyResult& result) const {
  result = eOk;
  VySmartPtr<VyResBuf> first, last;
  const uint8_t* data = m_data.getPtr();
  const uint32_t length = m_data.length();
  XrecItem it;
  for (uint32_t pos = 0; pos < length; pos += it.size) {
    result = xrecParse(data, length, pos, m_bNarrowText, it);
    if (result != eOk)
      break;
    VySmartPtr<VyResBuf> rb = xrecDecode(data, it, m_bNarrowText);
    if (!first)
      first = rb;
    else
      last->setNext(rb.get());
    last = rb;
  }
  return first;
}

VySmartPtr<VyResBuf> VyDbXrecord::getDataChain(VyDbDatabase*, VyResult* result) const {
  VyResult r = eOk;
  VySmartPtr<VyResBuf> chain = xrecReadable(this)->decodeChain(r);
  if (result)
    *result = r;
  else if (r != eOk)
    vyThrowError(r);
  return chain;
}

VyResult VyDbXrecord::setDataChain(const VyResBuf* chain, VyDbDatabase*) {
  return xrecWritable(this)->setFromChain(chain, false);
}

VyResult VyDbXrecord::appendDataChain(const VyResBuf* chain, VyDbDatabase*) {
  return xrecWritable(this)->setFromChain(chain, true);
}

VySmartPtr<VyDbXrecordIterator> VyDbXrecord::createIterator(VyDbDatabase*) const {
  const VyDbXrecordImpl* d = xrecReadable(this);
  return VySmartPtr<VyDbXrecordIterator>(
      static_cast<VyDbXrecordIterator*>(
          new VyRxObjectImpl<XrecIteratorImpl>(d->m_data, d->m_bNarrowText)),
      kVyRxObjAttach);
}

bool VyDbXrecord::isNarrowTextLayout() const { return xrecReadable(this)->m_bNarrowText; }
VyArray<uint8_t> VyDbXrecord::dataBytes() const { return xrecReadable(this)->m_data; }

// ---- Flags --------------------------------------------------------------------------------------

int32_t VyDbXrecord::mergeStyle() const { return xrecReadable(this)->mergeStyle(); }
void VyDbXrecord::setMergeStyle(int32_t style) { xrecWritable(this)->setMergeStyleBits(style); }
bool VyDbXrecord::translatesReferences() const {
  return (xrecReadable(this)->m_flags & VyDbXrecordImpl::kTranslateReferences) != 0;
}
void VyDbXrecord::setTranslatesReferences(bool translate) {
  VyDbXrecordImpl* d = xrecWritable(this);
  if (translate)
    d->m_flags |= VyDbXrecordImpl::kTranslateReferences;
  else
    d->m_flags &= uint8_t(~VyDbXrecordImpl::kTranslateReferences);
}

// ---- Result buffers in DWG form -----------------------------------------------------------------

void vyDwgWriteResBuf(VyDbDwgFiler* filer, const VyResBuf* rb, VyDbDatabase* database) {
  const int32_t code = rb->restype();
  filer->writeInt16(int16_t(code));
  if (xrecIsIdCode(code)) {
    filer->writeHardPointerId(rb->getEntityName());
    return;
  }
  const int32_t k = xrecKindOf(code);
  if (xrecIsTextKind(k)) {
    filer->writeString(rb->getString());
    return;
  }
  switch (k) {
  case kindBool:
    filer->writeBool(rb->getBool());
    break;
  case kindInt8:
    filer->writeInt8(rb->getInt8());
    break;
  case kindInt16:
    filer->writeInt16(rb->getInt16());
    break;
  case kindInt32:
    filer->writeInt32(rb->getInt32());
    break;
  case kindInt64:
    filer->writeInt64(rb->getInt64());
    break;
  case kindReal:
  case kindAngle:
    filer->writeDouble(rb->getDouble());
    break;
  case kindPoint:
    filer->writePoint3d(rb->getPoint3d());
    break;
  case kindBinary: {
    const VyArray<uint8_t> bytes = rb->getBinaryChunk();
    filer->writeInt32(int32_t(bytes.length()));
    filer->writeBytes(bytes.getPtr(), bytes.length());
    break;
  }
  case kindHandle:
  case kindSoftPointer:
    filer->writeSoftPointerId(rb->getObjectId(database));
    break;
  case kindHardPointer:
    filer->writeHardPointerId(rb->getObjectId(database));
    break;
  case kindSoftOwner:
    filer->writeSoftOwnershipId(rb->getObjectId(database));
    break;
  case kindHardOwner:
    filer->writeHardOwnershipId(rb->getObjectId(database));
    break;
  default:
    break;
  }
}

VySmartPtr<VyResBuf> vyDwgReadResBuf(VyDbDwgFiler* filer) {
  const int32_t code = filer->readInt16();
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
  if (xrecIsIdCode(code)) {
    rb->setObjectId(filer->readHardPointerId());
    return rb;
  }
  const int32_t k = xrecKindOf(code);
  if (xrecIsTextKind(k)) {
    rb->setString(filer->readString());
    return rb;
  }
  switch (k) {
  case kindBool:
    rb->setBool(filer->readBool());
    break;
  case kindInt8:
    rb->setInt8(filer->readInt8());
    break;
  case kindInt16:
    rb->setInt16(filer->readInt16());
    break;
  case kindInt32:
    rb->setInt32(filer->readInt32());
    break;
  case kindInt64:
    rb->setInt64(filer->readInt64());
    break;
  case kindReal:
  case kindAngle:
    rb->setDouble(filer->readDouble());
    break;
  case kindPoint:
    rb->setPoint3d(filer->readPoint3d());
    break;
  case kindBinary:
    rb->setBinaryChunk(xrecReadBytes(filer, filer->readInt32()));
    break;
  case kindHandle:
  case kindSoftPointer:
    rb->setObjectId(filer->readSoftPointerId());
    break;
  case kindHardPointer:
    rb->setObjectId(filer->readHardPointerId());
    break;
  case kindSoftOwner:
    rb->setObjectId(filer->readSoftOwnershipId());
    break;
  case kindHardOwner:
    rb->setObjectId(filer->readHardOwnershipId());
    break;
  default:
    vyThrowError(eInvalidGroupCode);
  }
  return rb;
}

// ---- DWG fields ---------------------------------------------------------------------------------

VyResult VyDbXrecord::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult base = VyDbObject::readDwgFields(filer);
  if (base != eOk)
    return base;
  VyDbXrecordImpl* d = xrecData(this);
  const int32_t version = xrecFilerVersion(this, filer);
  const VyDbFilerKind kind = filer->filerType();
  const bool translated =
      kind >= kVyDbIdXlateFiler && (d->m_flags & VyDbXrecordImpl::kTranslateReferences);

  if (!translated) {
    VyArray<uint8_t> bytes = xrecReadBytes(filer, filer->readInt32());
    d->m_data = bytes;
    d->m_bNarrowText = vyDwgAtMost(version, VyDwgRelease::k2004);
    if (kind == kVyDbFileFiler)
      xrecReportOwnedIds(filer, d->m_data, d->m_bNarrowText, database(), true);
  } else if (kind != kVyDbPurgeFiler) {
    // Each buffer takes at least one bit of the stream, so an in-memory stream bounds the walk
    // by its size; other filers throw when their data ends.
    uint64_t limit = UINT32_MAX;
    if (const VyDwgStream* stream = dynamic_cast<const VyDwgStream*>(filer))
      limit = stream->sizeInBits() - std::min(stream->sizeInBits(), stream->bitPosition()) + 1;
    VySmartPtr<VyResBuf> first, last;
    for (uint64_t n = 0;; ++n) {
      if (n >= limit)
        vyThrowError(eObjectImproperlyRead);
      VySmartPtr<VyResBuf> rb = vyDwgReadResBuf(filer);
      if (rb->restype() == -1)
        break;
      if (!first)
        first = rb;
      else
        last->setNext(rb.get());
      last = rb;
    }
    if (first)
      d->setFromChain(first.get(), false);
  }
  if (vyDwgAfter(version, VyDwgRelease::kR14))
    d->setMergeStyleBits(filer->readInt16());
  else
    d->setMergeStyleBits(1);
  return eOk;
}

void VyDbXrecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbXrecordImpl* d = xrecReadable(this);
  const int32_t version = xrecFilerVersion(this, filer);
  const VyDbFilerKind kind = filer->filerType();
  const bool translated =
      kind >= kVyDbIdXlateFiler && (d->m_flags & VyDbXrecordImpl::kTranslateReferences);
  VyDbDatabase* db = database();

  if (!translated) {
    const bool narrow = vyDwgAtMost(version, VyDwgRelease::k2004);
    const VyArray<uint8_t> bytes = narrow == d->m_bNarrowText
                                       ? d->m_data
                                       : xrecConvertLayout(d->m_data, d->m_bNarrowText, narrow);
    if (kind == kVyDbFileFiler)
      xrecReportOwnedIds(filer, bytes, narrow, db, false);
    filer->writeInt32(int32_t(bytes.length()));
    filer->writeBytes(bytes.getPtr(), bytes.length());
  } else if (kind == kVyDbPurgeFiler) {
    const uint8_t* data = d->m_data.getPtr();
    const uint32_t length = d->m_data.length();
    XrecItem it;
    for (uint32_t pos = 0;
         pos < length && xrecParse(data, length, pos, d->m_bNarrowText, it) == eOk;
         pos += it.size) {
      if (it.kind < kindHardPointer || it.kind > kindHardOwner || it.code > 4999)
        continue;
      const VyDbHandle h(xrecGet64(data + it.value));
      const VyDbObjectId id = db && !h.isNull() ? db->idForHandle(h, false) : VyDbObjectId();
      if (it.kind == kindHardPointer)
        filer->writeHardPointerId(id);
      else if (it.kind == kindSoftOwner)
        filer->writeSoftOwnershipId(id);
      else
        filer->writeHardOwnershipId(id);
    }
  } else {
    VyResult r = eOk;
    VySmartPtr<VyResBuf> chain = d->decodeChain(r);
    for (VySmartPtr<VyResBuf> rb = chain; rb; rb = rb->next())
      vyDwgWriteResBuf(filer, rb.get(), filer->database() ? filer->database() : db);
    VySmartPtr<VyResBuf> end = VyResBuf::createWithType(-1);
    vyDwgWriteResBuf(filer, end.get(), db);
  }
  if (vyDwgAfter(version, VyDwgRelease::kR14))
    filer->writeInt16(int16_t(d->mergeStyle()));
}

// ---- DXF fields ---------------------------------------------------------------------------------

VyResult VyDbXrecord::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult base = VyDbObject::readDxfFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(u"AcDbXrecord"))
    return eOk;
  VyDbXrecordImpl* d = xrecData(this);
  const int32_t version = xrecFilerVersion(this, filer);
  VyArray<uint8_t> data;
  XrecStreamWriter w(data);
  bool first = vyDwgAfter(version, VyDwgRelease::kR14);
  // Every pass consumes one group; group 0 (the next object) ends the loop.
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0) {
      filer->pushBackItem();
      break;
    }
    if (first) {
      first = false;
      if (code == 280) {
        d->setMergeStyleBits(filer->readInt8());
        continue;
      }
      d->setMergeStyleBits(1);
    }
    const int32_t k = xrecKindOf(code);
    if (xrecIsTextKind(k)) {
      w.text(code, filer->readString(), false);
      continue;
    }
    switch (k) {
    case kindNone:
      break; // no value to read: the group is left out
    case kindBool:
      w.code(code);
      w.put8(filer->readBool() ? 1 : 0);
      break;
    case kindInt8:
      w.code(code);
      w.put8(uint8_t(filer->readInt8()));
      break;
    case kindInt16:
      w.code(code);
      w.put16(uint16_t(filer->readInt16()));
      break;
    case kindInt32:
      w.code(code);
      w.put32(uint32_t(filer->readInt32()));
      break;
    case kindInt64:
      w.code(code);
      w.put64(uint64_t(filer->readInt64()));
      break;
    case kindReal:
      w.code(code);
      w.putDouble(filer->readDouble());
      break;
    case kindAngle:
      w.code(code);
      w.putDouble(filer->readAngle());
      break;
    case kindPoint: {
      const VyGePoint3d p = filer->readPoint3d();
      w.code(code);
      w.putDouble(p.x);
      w.putDouble(p.y);
      w.putDouble(p.z);
      break;
    }
    case kindBinary: {
      // A longer chunk than one item holds becomes consecutive items of the same code, as the
      // file's own chunks are.
      const VyArray<uint8_t> bytes = filer->readBinaryChunk();
      uint32_t at = 0;
      do {
        const uint32_t n = std::min(bytes.length() - at, kVyXrecordMaxBinaryLength);
        w.binary(code, bytes.getPtr() + at, n);
        at += n;
      } while (at < bytes.length());
      break;
    }
    default: { // references
      const VyDbObjectId id = filer->readObjectId();
      w.code(code);
      w.put64(id.isNull() ? 0 : id.getHandleRef().value());
      break;
    }
    }
    if (data.length() > kXrecMaxStreamSize)
      vyThrowError(eInvalidInput);
  }
  d->m_bNarrowText = false;
  d->m_data = data;
  return eOk;
}

void VyDbXrecord::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbXrecordImpl* d = xrecReadable(this);
  const int32_t version = xrecFilerVersion(this, filer);
  filer->writeSubclassMarker(VyString(u"AcDbXrecord"));
  if (vyDwgAfter(version, VyDwgRelease::kR14) && d->mergeStyle() != 0)
    filer->writeInt8(280, int8_t(d->mergeStyle()));
  VyDbDatabase* db = database();
  const bool fileFiler = filer->filerType() == kVyDbFileFiler;
  const uint8_t* data = d->m_data.getPtr();
  const uint32_t length = d->m_data.length();
  const bool narrow = d->m_bNarrowText;
  XrecItem it;
  for (uint32_t pos = 0; pos < length && xrecParse(data, length, pos, narrow, it) == eOk;
       pos += it.size) {
    const int32_t code = it.code;
    const uint8_t* v = data + it.value;
    if (xrecIsTextKind(it.kind)) {
      const VyString s = xrecTextOf(data, it, narrow);
      if (it.kind == kindName) {
        filer->writeName(code, s);
      } else if (it.kind == kindText && fileFiler && s.length() > kXrecDxfLongText) {
        xrecHost(db)->warning(eStringTooLong, objectId());
        for (int32_t at = 0; at < s.length(); at += kXrecDxfPiece)
          filer->writeString(code,
                             VyString(s.c_str() + at, std::min(kXrecDxfPiece, s.length() - at)));
      } else {
        filer->writeString(code, s);
      }
      continue;
    }
    switch (it.kind) {
    case kindBool:
      filer->writeBool(code, v[0] != 0);
      break;
    case kindInt8:
      filer->writeInt8(code, int8_t(v[0]));
      break;
    case kindInt16:
      filer->writeInt16(code, int16_t(xrecGet16(v)));
      break;
    case kindInt32:
      filer->writeInt32(code, int32_t(xrecGet32(v)));
      break;
    case kindInt64:
      filer->writeInt64(code, int64_t(xrecGet64(v)));
      break;
    case kindReal:
      filer->writeDouble(code, xrecGetDouble(v));
      break;
    case kindAngle:
      filer->writeAngle(code, xrecGetDouble(v));
      break;
    case kindPoint:
      filer->writePoint3d(
          code, VyGePoint3d(xrecGetDouble(v), xrecGetDouble(v + 8), xrecGetDouble(v + 16)));
      break;
    case kindBinary:
      filer->writeBinaryChunk(code, v, it.valueSize);
      break;
    default: { // references
      const VyDbHandle h(xrecGet64(v));
      const VyDbObjectId id = db && !h.isNull() ? db->idForHandle(h, false) : VyDbObjectId();
      if (id.isNull() && (it.kind == kindSoftOwner || it.kind == kindHardOwner))
        break; // an owned object the database does not know is not written
      if (id.isNull())
        filer->writeHandle(code, h);
      else
        filer->writeObjectId(code, id);
      break;
    }
    }
  }
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbXrecordImpl::auditObject(VyDbObject* object, VyDbAuditInfo* info) {
  VyDbObjectImpl::auditObject(object, info);
  if (!info)
    return;
  VyDbXrecord* xrecord = static_cast<VyDbXrecord*>(object);
  const bool fix = info->fixErrors();
  const VyDbDatabase* db = m_pDatabase;
  int32_t found = 0;
  if (mergeStyle() > 5) {
    ++found;
    info->printError(xrecord, xrecMessage(db, eDuplicateRecordCloningMergeFlag, mergeStyle()),
                     xrecMessage(db, eNotIntegerInRange, 0, 5), xrecMessage(db, eSetToInteger, 1));
    if (fix)
      setMergeStyleBits(1);
  }
  const uint8_t* data = m_data.getPtr();
  const uint32_t length = m_data.length();
  uint32_t pos = 0;
  VyResult r = eOk;
  XrecItem it;
  while (pos < length && (r = xrecParse(data, length, pos, m_bNarrowText, it)) == eOk)
    pos += it.size;
  if (r != eOk) {
    ++found;
    info->printError(xrecord,
                     r == eInvalidGroupCode ? xrecMessage(db, eXRecordContainsInvalidGroupcode)
                                            : xrecMessage(db, int32_t(r)),
                     xrecMessage(db, eInvalid), xrecMessage(db, eRemoved));
    if (fix)
      m_data.resize(pos);
  }
  info->countErrorsFound(found);
  if (fix)
    info->countErrorsFixed(found);
}

// ---- Older formats ------------------------------------------------------------------------------

bool vyXrecordFitsVersion(const VyDbXrecord* xrecord, int32_t version) {
  const VyDbXrecordImpl* d = xrecReadable(xrecord);
  const uint8_t* data = d->m_data.getPtr();
  const uint32_t length = d->m_data.length();
  XrecItem it;
  for (uint32_t pos = 0; pos < length; pos += it.size) {
    if (xrecParse(data, length, pos, d->m_bNarrowText, it) != eOk)
      return false;
    const int32_t c = it.code;
    const bool tooNew = vyDwgAfter(version, VyDwgRelease::kR14)
                            ? (c >= 420 && c <= 998)
                            : ((c >= 290 && c <= 299) || (c >= 370 && c <= 998));
    if (tooNew)
      return false;
  }
  return true;
}

void VyDbXrecordImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  VyDbXrecord* xrecord = VyDbXrecord::cast(object);
  if (!xrecord)
    return;
  if (vyDwgAtMost(version, VyDwgRelease::kR12)) {
    object->setErased(true);
    return;
  }
  if (vyDwgAfter(version, VyDwgRelease::k2000) || saveType == 0 ||
      vyXrecordFitsVersion(xrecord, version))
    return;
  if (!xrecHost(m_pDatabase)->getSaveRoundTrip()) {
    object->setErased(true);
    return;
  }
  VySmartPtr<VyDbObject> replacement = vyDbIoCall20(object, version, false);
  if (!replacement)
    return;
  object->transferIdentityTo(replacement.get(), true, true);
  replacement->impl()->prepareForOlderSave(replacement.get(), saveType, version);
}

// ---- Opening by key path ------------------------------------------------------------------------

VySmartPtr<VyDbXrecord> vyOpenXrecordByKeys(VyDbObject* object, const VyArray<VyString>& keys,
                                            bool create, int32_t mergeStyle) {
  if (!object || keys.isEmpty())
    vyThrowError(eInvalidInput);
  if (create && object->getExtensionDictionaryId().isNull()) {
    object->promoteToWrite();
    vyDbCreateExtensionDictionary(object);
  }
  VySmartPtr<VyDbObject> opened = object->getExtensionDictionaryId().tryOpenObject(kVyDbForRead);
  VySmartPtr<VyDbDictionary> dict(VyDbDictionary::cast(opened.get()));
  if (!dict)
    return VySmartPtr<VyDbXrecord>();
  const uint32_t last = keys.length() - 1;
  for (uint32_t i = 0; i < last; ++i) {
    const VyDbObjectId id = dict->getIdByKey(keys[i]);
    VySmartPtr<VyDbObject> entry =
        id.isNull() ? VySmartPtr<VyDbObject>() : id.tryOpenObject(kVyDbForRead);
    if (!entry) {
      if (!create)
        return VySmartPtr<VyDbXrecord>();
      VySmartPtr<VyDbDictionary> made(new VyDbDictionary(), kVyRxObjAttach);
      dict->promoteToWrite();
      dict->putEntry(keys[i], made.get());
      dict = made;
      continue;
    }
    VyDbDictionary* nested = VyDbDictionary::cast(entry.get());
    if (!nested)
      throw VyError_NotThatKindOfClass(entry->runtimeClass(), VyDbDictionary::desc());
    dict = VySmartPtr<VyDbDictionary>(nested);
  }
  const VyDbObjectId id = dict->getIdByKey(keys[last]);
  VySmartPtr<VyDbObject> entry =
      id.isNull() ? VySmartPtr<VyDbObject>() : id.tryOpenObject(kVyDbForWrite);
  if (entry) {
    VyDbXrecord* xrecord = VyDbXrecord::cast(entry.get());
    if (!xrecord)
      throw VyError_NotThatKindOfClass(entry->runtimeClass(), VyDbXrecord::desc());
    return VySmartPtr<VyDbXrecord>(xrecord);
  }
  if (!create)
    return VySmartPtr<VyDbXrecord>();
  VySmartPtr<VyDbXrecord> made(new VyDbXrecord(), kVyRxObjAttach);
  made->setMergeStyle(mergeStyle);
  dict->promoteToWrite();
  dict->putEntry(keys[last], made.get());
  return made;
}

VySmartPtr<VyDbXrecord> vyOpenXrecordByKey(VyDbObject* object, const VyString& key, bool create,
                                           int32_t mergeStyle) {
  VyArray<VyString> keys;
  keys.append(key);
  return vyOpenXrecordByKeys(object, keys, create, mergeStyle);
}
