#pragma once
// The kit's general typed value: a type code (a DXF group code or a code of the 5000 range), one
// value whose storage follows from the code, and a counted link to the next buffer, so that
// buffers form chains (extended data, xrecord contents, system-variable values, selection
// filters). Every typed accessor checks the value kind of the code and fails when it does not fit.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyCmColor;
class VyDbDatabase;

// The value kind of a DXF group code or result-buffer type code.
enum VyDxfValueKind : int32_t {
  kindNone = 0,
  kindName = 1,
  kindText = 2,
  kindBool = 3,
  kindInt8 = 4,
  kindInt16 = 5,
  kindInt32 = 6,
  kindReal = 7,
  kindAngle = 8,
  kindPoint = 9,
  kindBinary = 10,
  kindLayerName = 11,
  kindHandleText = 12,
  kindHandle = 13,
  kindSoftPointer = 14,
  kindHardPointer = 15,
  kindSoftOwner = 16,
  kindHardOwner = 17,
  kindInt64 = 18,
};

VyDxfValueKind vyDxfValueKind(int32_t code);

// How a buffer keeps the value of a type code.
enum VyResBufValueStorage : int32_t {
  kResBufStoreId = 0,     // -1, -2, 5006: an object id itself
  kResBufStoreObject = 1, // 5007, 5023: a counted runtime object
  kResBufStoreColor = 2,  // 5011: an owned colour
  kResBufStoreText = 3,   // text kinds
  kResBufStorePoint = 4,  // point kind: an owned point
  kResBufStoreBinary = 5, // binary kind: a shared byte array
  kResBufStorePlain = 6,  // every other code: the value bytes themselves
};

VyResBufValueStorage vyResBufStorageFor(int32_t code);

class VyResBuf : public VyRxObject {
public:
  // Registered as "VyResBuf" (parent VyRxObject).
  VY_RX_DECLARE_MEMBERS(VyResBuf);

  // Special type codes of the 5000 range.
  enum : int32_t {
    kRtNone = 5000,
    kRtEntityName = 5006,
    kRtSelectionSet = 5007,
    kRtColor = 5011,
    kRtResBuf = 5023,
  };

  // Type code 5000, no value, no next buffer.
  VyResBuf();
  ~VyResBuf() override;
  VyResBuf(const VyResBuf&) = delete;
  VyResBuf& operator=(const VyResBuf&) = delete;

  // A new buffer of the type code (no class record needed).
  static VySmartPtr<VyResBuf> createWithType(int32_t code);

  // ---- Runtime object ----
  // Copies one buffer (not its chain). A source of another class: VyError_NotThatKindOfClass.
  void copyFrom(const VyRxObject* source) override;
  VySmartPtr<VyRxObject> clone() const override;
  // Buffers are not orderable (2); equality of objects is identity (see isSameValue).
  int32_t compare(const VyRxObject* other) const override;
  bool isEqualTo(const VyRxObject* other) const override;

  // ---- Type and chain ----
  int32_t restype() const { return m_code; }
  VyDxfValueKind valueKind() const { return vyDxfValueKind(m_code); }
  // Changes the code. A code of another storage gets the new storage's empty value. Between two
  // plain codes the value is kept only when both store it alike (16-bit integers, reals, handles
  // ...); otherwise it becomes zero, so no value is ever read as another type.
  void setRestype(int32_t code);
  VySmartPtr<VyResBuf> next() const;
  // Holds the buffer (null allowed) as the next one and returns it. A buffer cannot be its own
  // next: 5 "Invalid input".
  VySmartPtr<VyResBuf> setNext(VyResBuf* buffer);
  // The last buffer of the chain that starts here. A chain that loops back on itself: 5.
  VySmartPtr<VyResBuf> lastInChain() const;
  // The same for a chain given by its first buffer; null: 20 "Null object pointer".
  static VySmartPtr<VyResBuf> lastInChain(const VyResBuf* chain);
  // Puts the chain between this buffer and its former next; returns the chain. Null: 20.
  VySmartPtr<VyResBuf> insertChain(VyResBuf* chain);

  // ---- Typed getters (68 "Invalid ResBuf" on a code of another kind unless said) ----
  VyString getString() const;
  bool getBool() const;
  int8_t getInt8() const;
  int16_t getInt16() const;
  int32_t getInt32() const;
  int64_t getInt64() const;
  double getDouble() const;
  // Point kind only; other kinds 67 "Invalid group code".
  VyGePoint3d getPoint3d() const;
  // Binary kind only (the shared array); other kinds 67.
  VyArray<uint8_t> getBinaryChunk() const;
  // Text kinds read as hexadecimal (blanks and tabs first skipped; anything else gives the null
  // handle); reference kinds the stored handle; -1, -2, 5006 the held id's handle.
  VyDbHandle getHandle() const;
  // -1, -2, 5006: the held id. Others: the handle looked up in the database (never creating a
  // stub); 122 "No Database" without one.
  VyDbObjectId getObjectId(VyDbDatabase* database) const;
  // -1, -2, 5006 only.
  const VyDbObjectId& getEntityName() const;
  // 5011 only.
  const VyCmColor& getColor() const;
  // 5007 only. The held object (null stays null).
  VySmartPtr<VyRxObject> getSelectionSet() const;
  // 5023 only. The nested chain; an object of another class: VyError_NotThatKindOfClass.
  VySmartPtr<VyResBuf> getResBuf() const;

  // ---- Typed setters (68 on a code of another kind; the buffer is then unchanged) ----
  void setString(const VyString& text);
  void setBool(bool value);
  void setInt8(int8_t value);
  void setInt16(int16_t value);
  void setInt32(int32_t value);
  void setInt64(int64_t value);
  void setDouble(double value);
  void setPoint2d(const VyGePoint2d& point);
  void setPoint3d(const VyGePoint3d& point);
  // Handle-text kinds: upper-case hexadecimal; reference kinds: the value.
  void setHandle(const VyDbHandle& handle);
  // -1, -2, 5006: the id itself; other codes the id's handle through setHandle.
  void setObjectId(const VyDbObjectId& id);
  void setColor(const VyCmColor& color);
  void setSelectionSet(VyRxObject* selectionSet);
  void setResBuf(VyResBuf* chain);
  void setBinaryChunk(const VyArray<uint8_t>& bytes);

  // Value equality: same code and equal values (reals within 1e-10, points within the global
  // tolerance, text case-sensitively). Codes without values compare equal; 67 for a code of no
  // kind that is not special.
  bool isSameValue(const VyResBuf* other) const;

private:
  void constructValue(VyResBufValueStorage storage);
  void destroyValue(VyResBufValueStorage storage);
  template <class T> T plainGet() const;
  template <class T> void plainSet(T value);

  int32_t m_code = kRtNone;
  // The value; its active member follows from the storage of m_code.
  union {
    alignas(8) unsigned char m_raw[8];
    VyDbObjectId m_id;
    VyRxObject* m_pObject;
    VyCmColor* m_pColor;
    VyString m_text;
    VyGePoint3d* m_pPoint;
    VyArray<uint8_t> m_bytes;
  };
  // One counted reference, released without recursion when the buffer goes.
  VyResBuf* m_pNext = nullptr;
};
