#pragma once
// The data part of an xrecord: its flags, the layout of its item stream and the stream itself.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbXrecord;
class VyDbAuditInfo;
class VyResBuf;

class VyDbXrecordImpl : public VyDbObjectImpl {
public:
  enum : uint8_t {
    kMergeStyleMask = 0x0F,
    kTranslateReferences = 0x80,
  };

  VyDbXrecordImpl() = default;
  ~VyDbXrecordImpl() override;

  // Stores the chain after the existing items (append) or in their place. Item results as
  // VyDbXrecord::setDataChain answers them; oversized values refuse the whole chain (5).
  VyResult setFromChain(const VyResBuf* chain, bool append);
  // The decoded chain; the first decoding error (or eOk) in result.
  VySmartPtr<VyResBuf> decodeChain(VyResult& result) const;

  int32_t mergeStyle() const { return m_flags & kMergeStyleMask; }
  void setMergeStyleBits(int32_t style) {
    m_flags = uint8_t((m_flags & ~kMergeStyleMask) | (style & kMergeStyleMask));
  }

  // The object's checks, then the merge style and the items (VyDbObject::audit has made the
  // xrecord writable when fixing).
  void auditObject(VyDbObject* object, VyDbAuditInfo* info) override;
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;

  uint8_t m_flags = 0x81;
  bool m_bNarrowText = false;
  VyArray<uint8_t> m_data;
};
