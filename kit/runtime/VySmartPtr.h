#pragma once
// Counted pointer to a runtime object. A non-null pointer owns one reference. Conversions between
// classes go through queryProtocol: the query form yields null on a mismatch, the require form
// (converting constructors and assignment) throws VyError_NotThatKindOfClass.
#include <cstddef>
#include <utility>

class VyRxObject;
class VyRxClass;

enum VyRxObjMod { kVyRxObjAttach };

// Throws VyError_NotThatKindOfClass(object's class, wanted). Out of line to keep this header light.
[[noreturn]] void vyrxThrowNotThatKindOfClass(const VyRxObject* obj, const VyRxClass* wanted);
VyRxObject* vyrxQueryOrNull(const VyRxObject* obj, const VyRxClass* wanted);

template <class T> class VySmartPtr {
  T* m_p = nullptr;

  template <class U> static T* requireFrom(const U* obj);
  template <class U> friend class VySmartPtr;

public:
  VySmartPtr() = default;
  VySmartPtr(std::nullptr_t) {}
  VySmartPtr(T* p) : m_p(p) {
    if (m_p)
      m_p->addReference();
  }
  VySmartPtr(T* p, VyRxObjMod) : m_p(p) {}
  VySmartPtr(const VySmartPtr& o) : m_p(o.m_p) {
    if (m_p)
      m_p->addReference();
  }
  VySmartPtr(VySmartPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
  // Require form from a smart pointer of another type.
  template <class U> VySmartPtr(const VySmartPtr<U>& o) : m_p(requireFrom(o.get())) {}
  // Require form from any object.
  template <class U> explicit VySmartPtr(const U* p) : m_p(requireFrom(p)) {}
  ~VySmartPtr() {
    if (m_p)
      m_p->releaseReference();
  }

  // Query form: null on a mismatch, never throws.
  static VySmartPtr query(const VyRxObject* p) {
    if (!p)
      return VySmartPtr();
    return VySmartPtr(static_cast<T*>(vyrxQueryOrNull(p, T::desc())), kVyRxObjAttach);
  }

  VySmartPtr& operator=(const VySmartPtr& o) {
    if (o.m_p)
      o.m_p->addReference();
    T* old = m_p;
    m_p = o.m_p;
    if (old)
      old->releaseReference();
    return *this;
  }
  VySmartPtr& operator=(VySmartPtr&& o) noexcept {
    if (this != &o) {
      T* old = m_p;
      m_p = o.m_p;
      o.m_p = nullptr;
      if (old)
        old->releaseReference();
    }
    return *this;
  }
  VySmartPtr& operator=(T* p) {
    if (p == m_p)
      return *this;
    if (p)
      p->addReference();
    T* old = m_p;
    m_p = p;
    if (old)
      old->releaseReference();
    return *this;
  }
  VySmartPtr& operator=(std::nullptr_t) {
    release();
    return *this;
  }
  // The held object is released first; a failed conversion leaves the pointer null.
  template <class U> VySmartPtr& operator=(const VySmartPtr<U>& o) {
    release();
    m_p = requireFrom(o.get());
    return *this;
  }

  void attach(T* p) {
    T* old = m_p;
    m_p = p;
    if (old)
      old->releaseReference();
  }
  T* detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  void release() {
    if (m_p) {
      T* old = m_p;
      m_p = nullptr;
      old->releaseReference();
    }
  }

  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  bool isNull() const { return m_p == nullptr; }
  bool operator==(const VySmartPtr& o) const { return m_p == o.m_p; }
  bool operator==(const T* p) const { return m_p == p; }
  bool operator==(std::nullptr_t) const { return m_p == nullptr; }
};

template <class T>
template <class U>
T* VySmartPtr<T>::requireFrom(const U* obj) {
  if (!obj)
    return nullptr;
  const VyRxObject* o = obj;
  VyRxObject* r = vyrxQueryOrNull(o, T::desc());
  if (!r)
    vyrxThrowNotThatKindOfClass(o, T::desc());
  return static_cast<T*>(r);
}

using VyRxObjectPtr = VySmartPtr<VyRxObject>;
