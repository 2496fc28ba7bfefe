#include "kit/dwg/records/VyXDataR12Iterator.h"

#include <cstring>
#include <string>

#include "kit/runtime/VyCodePage.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyTextConv.h"

namespace {

constexpr uint32_t kXR12MaxText = 255;

uint16_t xr12Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void xr12Store16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

VyDwgR12XDataContext::~VyDwgR12XDataContext() = default;

// ---- Plain tables -------------------------------------------------------------------------------

VyString VyDwgR12XDataTables::appName(uint32_t index) {
  if (index >= m_appNames.length())
    throw VyError(eInvalidIndex, "Application %u is not in the file's list of %u", index,
                  m_appNames.length());
  while (m_appUsed.length() < m_appNames.length())
    m_appUsed.append(0);
  m_appUsed[index] = 1;
  return m_appNames[index];
}

int32_t VyDwgR12XDataTables::appIndex(const VyString& name) const {
  if (name.isEmpty())
    return -1;
  for (uint32_t i = 0; i < m_appNames.length(); ++i)
    if (m_appNames[i] == name)
      return static_cast<int32_t>(i);
  return -1;
}

VyDbObjectId VyDwgR12XDataTables::layerId(uint32_t index) const {
  return index < m_layerIds.length() ? m_layerIds[index] : VyDbObjectId();
}

int32_t VyDwgR12XDataTables::layerIndex(VyDbHandle handle) const {
  if (handle.isNull())
    return -1;
  for (uint32_t i = 0; i < m_layerIds.length(); ++i)
    if (!m_layerIds[i].isNull() && m_layerIds[i].getHandleRef() == handle)
      return static_cast<int32_t>(i);
  return -1;
}

// ---- Iterator -----------------------------------------------------------------------------------

VyDwgR12XDataIteratorImpl::VyDwgR12XDataIteratorImpl(const VyUInt8Array& buffer, uint32_t endOffset,
                                                     VyDwgR12XDataContext* context)
    : VyXDataIteratorImpl(buffer, endOffset), m_pContext(context) {}

uint32_t VyDwgR12XDataIteratorImpl::valueSize() const {
  if (m_cachedSize)
    return m_cachedSize;
  const uint32_t lim = limit();
  if (m_position >= lim)
    throw VyError(eInvalidIndex, "No extended data item at offset %u", m_position);
  const uint8_t* p = m_buffer.getPtr() + m_position;
  const int32_t code = 1000 + p[0];
  const VyXDataValueKind kind = vyXDataValueKind(code);
  uint32_t size;
  if (code == 1001 || code == 1003) {
    size = 2;
  } else if (code == 1002) {
    size = 1;
  } else if (kind == kVyXDataKindText || kind == kVyXDataKindName) {
    if (lim - m_position < 2)
      throw VyError(eInvalidIndex, "Extended data item at offset %u is cut off before its count",
                    m_position);
    size = 1u + p[1];
  } else {
    return VyXDataIteratorImpl::valueSize();
  }
  if (uint64_t(size) + 1 > lim - m_position)
    throw VyError(eInvalidIndex,
                  "Extended data item at offset %u (group code %d) needs %u bytes, but only %u "
                  "remain",
                  m_position, code, size + 1, lim - m_position);
  m_cachedSize = size;
  m_cachedKind = kind;
  return size;
}

VyString VyDwgR12XDataIteratorImpl::getText() const {
  const uint8_t* v = valueOfKind(kVyXDataKindText, kVyXDataKindName, "a text");
  const int32_t code = groupCode();
  if (code == 1002)
    return VyString(v[0] ? u"}" : u"{");
  if (code == 1001) {
    if (!m_pContext)
      throw VyError(eInvalidIndex, "No application list for the application index %u",
                    uint32_t(xr12Load16(v)));
    return m_pContext->appName(xr12Load16(v));
  }
  const uint8_t n = v[0];
  const void* zero = std::memchr(v + 1, 0, n);
  const int32_t len = zero ? int32_t(static_cast<const uint8_t*>(zero) - (v + 1)) : int32_t(n);
  std::u16string wide;
  vyMultiByteToWide(m_codePage, reinterpret_cast<const char*>(v + 1), len, wide);
  return VyString(wide.data(), static_cast<int32_t>(wide.size()));
}

void VyDwgR12XDataIteratorImpl::setText(int32_t code, const VyString& text) {
  const VyXDataValueKind kind = vyXDataValueKind(code);
  if (kind != kVyXDataKindText && kind != kVyXDataKindName)
    throw VyError(eInvalidGroupCode, "Group code %d cannot hold a text", code);
  if (code == 1002) {
    const uint8_t b = (!text.isEmpty() && text.c_str()[0] == u'}') ? 1 : 0;
    uint8_t* v = reserve(1);
    setGroupCode(code);
    v[0] = b;
    return;
  }
  if (code == 1001) {
    const int32_t index = m_pContext ? m_pContext->appIndex(text) : -1;
    uint8_t* v = reserve(2);
    setGroupCode(code);
    xr12Store16(v, index < 0 || index > 0xFFFF ? 0u : uint32_t(index));
    return;
  }
  std::string narrow;
  vyWideToMultiByte(m_codePage, text.c_str(), text.length(), narrow);
  const uint32_t n = narrow.size() > kXR12MaxText ? kXR12MaxText : uint32_t(narrow.size());
  uint8_t* v = reserve(n + 1);
  setGroupCode(code);
  v[0] = static_cast<uint8_t>(n);
  if (n)
    std::memcpy(v + 1, narrow.data(), n);
}

VyDbHandle VyDwgR12XDataIteratorImpl::getHandle() const {
  if (groupCode() != 1003)
    return VyXDataIteratorImpl::getHandle();
  const uint8_t* v = valueOfKind(kVyXDataKindLayer, kVyXDataKindHandle, "a layer");
  if (!m_pContext)
    return VyDbHandle();
  const VyDbObjectId id = m_pContext->layerId(xr12Load16(v));
  return id.isNull() ? VyDbHandle() : id.getHandleRef();
}

void VyDwgR12XDataIteratorImpl::setHandle(int32_t code, VyDbHandle handle) {
  if (code != 1003) {
    VyXDataIteratorImpl::setHandle(code, handle);
    return;
  }
  const int32_t index = m_pContext && !handle.isNull() ? m_pContext->layerIndex(handle) : -1;
  uint8_t* v = reserve(2);
  setGroupCode(code);
  xr12Store16(v, index < 0 || index > 0xFFFF ? 0u : uint32_t(index));
}
