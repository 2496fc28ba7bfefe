#pragma once
// Root of every kit object: lifetime, runtime type queries against class records, generic copy
// and comparison. Concrete lifetime comes from VyRxObjectImpl<T> (heap, atomic count) or
// VyStaticRxObject<T> (static or embedded storage).
#include <atomic>
#include <cstdint>

#include "kit/runtime/VyMemory.h"

class VyRxClass;
template <class T> class VySmartPtr;

class VyRxObject {
public:
  virtual ~VyRxObject() = default;
  // Returns this object (or a registered protocol extension) with one reference added, or null.
  virtual VyRxObject* queryProtocol(const VyRxClass* protocolClass) const;
  // As queryProtocol, but a miss throws VyError_NotThatKindOfClass; a null record throws 5.
  virtual VyRxObject* requireProtocol(const VyRxClass* protocolClass) const;
  virtual VyRxClass* runtimeClass() const;
  virtual void addReference() = 0;
  virtual void releaseReference() = 0;
  virtual uint32_t referenceCount() const { return 1; }
  virtual VySmartPtr<VyRxObject> clone() const;
  virtual void copyFrom(const VyRxObject* source);
  virtual int32_t compare(const VyRxObject* other) const;
  virtual bool isEqualTo(const VyRxObject* other) const;

  bool isInstanceOf(const VyRxClass* cls) const;
  bool isKindOf(const VyRxClass* cls) const { return isInstanceOf(cls); }

  // The root record "VyRxObject"; it exists from static initialisation on.
  static VyRxClass* desc();
  static VyRxObject* cast(const VyRxObject* p) { return const_cast<VyRxObject*>(p); }
};

// The common body of queryProtocol for a class C with direct base B (see VY_RX_DECLARE_MEMBERS).
VyRxObject* vyrxQueryProtocolStep(const VyRxObject* self, const VyRxClass* own,
                                  const VyRxClass* wanted, bool& handled);

// Heap object with an atomic reference count; born with count 1, destroyed by the release that
// brings it to 0. TInterface is the type the creation function hands out.
template <class T, class TInterface = T> class VyRxObjectImpl : public T {
  std::atomic<int32_t> m_nRefCounter{1};

public:
  template <class... Args> explicit VyRxObjectImpl(Args&&... args) : T(static_cast<Args&&>(args)...) {}
  VY_HEAP_OPERATORS()

  void addReference() override { m_nRefCounter.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override {
    if (m_nRefCounter.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete this;
  }
  uint32_t referenceCount() const override {
    return static_cast<uint32_t>(m_nRefCounter.load(std::memory_order_acquire));
  }

  // Creates an object and hands over its initial reference.
  template <class... Args> static VySmartPtr<TInterface> createObject(Args&&... args);
};

// Object in static storage or inside another object: counting does nothing and the count reads 1.
template <class T> class VyStaticRxObject : public T {
public:
  using T::T;
  void addReference() override {}
  void releaseReference() override {}
  uint32_t referenceCount() const override { return 1; }
};

// Declares the runtime-type members of a class with a record of its own.
#define VY_RX_DECLARE_MEMBERS(ClassName)                                                           \
public:                                                                                            \
  static VyRxClass* g_pDesc;                                                                       \
  static VyRxClass* desc();                                                                        \
  static ClassName* cast(const VyRxObject* p);                                                     \
  static VySmartPtr<ClassName> createObject();                                                     \
  static void rxInit();                                                                            \
  static void rxUninit();                                                                          \
  VyRxObject* queryProtocol(const VyRxClass* protocolClass) const override;                        \
  VyRxClass* runtimeClass() const override

#include "kit/runtime/VySmartPtr.h"

template <class T, class TInterface>
template <class... Args>
VySmartPtr<TInterface> VyRxObjectImpl<T, TInterface>::createObject(Args&&... args) {
  return VySmartPtr<TInterface>(
      static_cast<TInterface*>(new VyRxObjectImpl<T, TInterface>(static_cast<Args&&>(args)...)),
      kVyRxObjAttach);
}
