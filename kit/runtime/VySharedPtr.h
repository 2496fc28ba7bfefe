#pragma once
// VySharedPtr<T>: shared ownership of a plain object (not a runtime object) through a separately
// allocated counter. The counter is atomic, so copies may live on different threads. The object
// is destroyed with the type it was handed over as, even when the last holder sees it through a
// base class.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "kit/runtime/VyMemory.h"

// The shared counter block; kit memory, so the application's memory functions see it.
struct VySharedPtrCounter {
  std::atomic<int32_t> m_nRefs;
  void (*m_pDestroy)(void* object);
  void* m_pObject;
};

template <class T> class VySharedPtr {
  T* m_pObject = nullptr;
  VySharedPtrCounter* m_pCounter = nullptr;

  template <class U> friend class VySharedPtr;

  template <class U> static void destroyAs(void* object) { delete static_cast<U*>(object); }

  void addRef() const {
    if (m_pCounter)
      m_pCounter->m_nRefs.fetch_add(1, std::memory_order_relaxed);
  }
  static void releaseCounter(VySharedPtrCounter* counter) {
    if (counter && counter->m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      void (*destroy)(void*) = counter->m_pDestroy;
      void* object = counter->m_pObject;
      vyFreeMemory(counter);
      destroy(object);
    }
  }

public:
  VySharedPtr() = default;
  VySharedPtr(std::nullptr_t) {}
  // Takes over the object. When the counter cannot be allocated the object is deleted and
  // VyBadAlloc is thrown.
  template <class U> explicit VySharedPtr(U* object) {
    if (!object)
      return;
    void* block = vyAllocMemory(sizeof(VySharedPtrCounter));
    if (!block) {
      delete object;
      throw VyBadAlloc();
    }
    m_pCounter = ::new (block) VySharedPtrCounter{{1}, &destroyAs<U>, object};
    m_pObject = object;
  }
  VySharedPtr(const VySharedPtr& other) : m_pObject(other.m_pObject), m_pCounter(other.m_pCounter) {
    addRef();
  }
  VySharedPtr(VySharedPtr&& other) noexcept
      : m_pObject(other.m_pObject), m_pCounter(other.m_pCounter) {
    other.m_pObject = nullptr;
    other.m_pCounter = nullptr;
  }
  // From a pointer to a derived class: shares the counter.
  template <class U>
  VySharedPtr(const VySharedPtr<U>& other)
      : m_pObject(other.m_pObject), m_pCounter(other.m_pCounter) {
    addRef();
  }
  ~VySharedPtr() { releaseCounter(m_pCounter); }

  VySharedPtr& operator=(const VySharedPtr& other) {
    other.addRef();
    VySharedPtrCounter* old = m_pCounter;
    m_pObject = other.m_pObject;
    m_pCounter = other.m_pCounter;
    releaseCounter(old);
    return *this;
  }
  VySharedPtr& operator=(VySharedPtr&& other) noexcept {
    if (this != &other) {
      VySharedPtrCounter* old = m_pCounter;
      m_pObject = other.m_pObject;
      m_pCounter = other.m_pCounter;
      other.m_pObject = nullptr;
      other.m_pCounter = nullptr;
      releaseCounter(old);
    }
    return *this;
  }
  VySharedPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // Drops this holder's share.
  void reset() {
    VySharedPtrCounter* old = m_pCounter;
    m_pObject = nullptr;
    m_pCounter = nullptr;
    releaseCounter(old);
  }

  T* get() const { return m_pObject; }
  T* operator->() const { return m_pObject; }
  T& operator*() const { return *m_pObject; }
  explicit operator bool() const { return m_pObject != nullptr; }
  bool isNull() const { return m_pObject == nullptr; }
  // Number of holders; 0 for a null pointer.
  int32_t useCount() const {
    return m_pCounter ? m_pCounter->m_nRefs.load(std::memory_order_acquire) : 0;
  }
  bool operator==(std::nullptr_t) const { return m_pObject == nullptr; }
  template <class U> bool operator==(const VySharedPtr<U>& other) const {
    return m_pObject == other.get();
  }
};
