#pragma once
// VyArray<T, A>: the kit's growable array. One pointer wide; copies share a buffer until one of
// them writes (copy-on-write); every empty array shares one static buffer; each buffer carries
// its own growth rule (a fixed step when positive, a percentage of the length when not).
//
// A is the element policy: VyMemoryAllocator<T> for plain data (copied bytewise, resized in
// place) or VyObjectsAllocator<T> for elements with constructors and destructors.
//
// This header is included nearly everywhere: keep it free of heavy includes.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

// Header in front of the first element, in the same block as the elements.
struct alignas(16) VyArrayBuffer {
  int32_t m_nRefCounter; // updated atomically
  int32_t m_nGrowBy;     // > 0: step; <= 0: -percent of the length
  uint32_t m_nAllocated; // element slots in the block
  uint32_t m_nLength;    // elements in use

  void addRef() { __atomic_fetch_add(&m_nRefCounter, 1, __ATOMIC_RELAXED); }
  // True when this call dropped the last reference.
  bool releaseRef() { return __atomic_sub_fetch(&m_nRefCounter, 1, __ATOMIC_ACQ_REL) == 0; }
  int32_t refCount() const { return __atomic_load_n(&m_nRefCounter, __ATOMIC_ACQUIRE); }
  bool isShared() const { return refCount() > 1; }
  void* data() { return this + 1; }
};
static_assert(sizeof(VyArrayBuffer) == 16, "the array header is 16 bytes");

// The buffer of every empty array: count 10000, grow-by -200, no slots. Constant-initialised, so
// it exists before any other static initialiser runs; it is never freed.
extern VyArrayBuffer g_vyEmptyArrayBuffer;

// Out of line so that this header needs no error declarations.
[[noreturn]] void vyArrayThrowInvalidIndex(); // VyError_InvalidIndex
[[noreturn]] void vyArrayThrowIndexError();   // a plain VyError 28 (insert and remove)
[[noreturn]] void vyArrayThrowOutOfMemory();  // VyError 9
// The physical length a buffer change to hold n elements gets; throws 9 when it (or the block
// size that it implies) does not fit in 32 bits.
uint32_t vyArrayNewPhysicalLength(const VyArrayBuffer* buf, uint64_t n, bool exact,
                                  uint32_t elementSize);
// A new block of the given slots: count 1, the grow-by given, length 0. Throws 9.
VyArrayBuffer* vyArrayAllocBuffer(uint32_t physicalLength, int32_t growBy, uint32_t elementSize);
// Resizes a block in place; on failure throws 9 and the block is unchanged.
VyArrayBuffer* vyArrayReallocBuffer(VyArrayBuffer* buf, uint32_t physicalLength,
                                    uint32_t elementSize);
void vyArrayFreeBuffer(VyArrayBuffer* buf);

// Plain data: bytes are copied, new elements are left uninitialised, nothing is destroyed.
template <class T> struct VyMemoryAllocator {
  static constexpr bool useRealloc() { return true; }
  static void defaultConstruct(T*, uint32_t) {}
  static void constructFill(T* dst, uint32_t n, const T& value) {
    for (uint32_t i = 0; i < n; ++i)
      std::memcpy(static_cast<void*>(dst + i), &value, sizeof(T));
  }
  static void copyConstruct(T* dst, const T* src, uint32_t n) {
    if (n)
      std::memcpy(static_cast<void*>(dst), src, size_t(n) * sizeof(T));
  }
  static void relocate(T* dst, T* src, uint32_t n) { copyConstruct(dst, src, n); }
  static void construct(T* dst, const T& value) {
    std::memcpy(static_cast<void*>(dst), &value, sizeof(T));
  }
  static void construct(T* dst, T&& value) {
    std::memcpy(static_cast<void*>(dst), &value, sizeof(T));
  }
  // Overlapping move within one buffer.
  static void move(T* dst, T* src, uint32_t n) {
    if (n)
      std::memmove(static_cast<void*>(dst), src, size_t(n) * sizeof(T));
  }
  static void destroy(T*, uint32_t) {}
};

// Elements with constructors and destructors. Trivially copyable types take the bytewise paths,
// which construct and relocate them exactly as their constructors would.
template <class T> struct VyObjectsAllocator {
  static constexpr bool trivial() { return std::is_trivially_copyable_v<T>; }
  // Trivially copyable elements may move with their block.
  static constexpr bool useRealloc() { return trivial(); }

  static void defaultConstruct(T* dst, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
      ::new (static_cast<void*>(dst + i)) T();
  }
  static void constructFill(T* dst, uint32_t n, const T& value) {
    for (uint32_t i = 0; i < n; ++i)
      ::new (static_cast<void*>(dst + i)) T(value);
  }
  // Copy-constructs in order; on an exception the copies made so far are destroyed.
  static void copyConstruct(T* dst, const T* src, uint32_t n) {
    if constexpr (trivial()) {
      if (n)
        std::memcpy(static_cast<void*>(dst), src, size_t(n) * sizeof(T));
    } else {
      uint32_t i = 0;
      try {
        for (; i < n; ++i)
          ::new (static_cast<void*>(dst + i)) T(src[i]);
      } catch (...) {
        destroy(dst, i);
        throw;
      }
    }
  }
  // Moves n elements from a buffer that nobody else shares into fresh storage; the sources are
  // destroyed by the caller's release of the old buffer. Falls back to copying when a move could
  // throw, so that a failure leaves the old buffer whole.
  static void relocate(T* dst, T* src, uint32_t n) {
    if constexpr (trivial() || !std::is_nothrow_move_constructible_v<T>) {
      copyConstruct(dst, src, n);
    } else {
      for (uint32_t i = 0; i < n; ++i)
        ::new (static_cast<void*>(dst + i)) T(std::move(src[i]));
    }
  }
  static void construct(T* dst, const T& value) { ::new (static_cast<void*>(dst)) T(value); }
  static void construct(T* dst, T&& value) { ::new (static_cast<void*>(dst)) T(std::move(value)); }
  // Overlapping move within one buffer between live elements (assignment).
  static void move(T* dst, T* src, uint32_t n) {
    if constexpr (trivial()) {
      if (n)
        std::memmove(static_cast<void*>(dst), src, size_t(n) * sizeof(T));
    } else if (dst < src) {
      for (uint32_t i = 0; i < n; ++i)
        dst[i] = std::move(src[i]);
    } else {
      for (uint32_t i = n; i-- > 0;)
        dst[i] = std::move(src[i]);
    }
  }
  // From the last element to the first.
  static void destroy(T* p, uint32_t n) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (uint32_t i = n; i-- > 0;)
        p[i].~T();
    }
  }
};

template <class T, class A = VyObjectsAllocator<T>> class VyArray {
public:
  using value_type = T;
  using size_type = uint32_t;
  using iterator = T*;
  using const_iterator = const T*;

  VyArray() : m_pData(emptyData()) { g_vyEmptyArrayBuffer.addRef(); }
  // A buffer of physicalLength slots with the given growth rule, length 0.
  explicit VyArray(uint32_t physicalLength, int32_t growLength = 8)
      : m_pData(dataOf(vyArrayAllocBuffer(physicalLength, growLength, sizeof(T)))) {}
  VyArray(std::initializer_list<T> items) : VyArray() {
    if (items.size() == 0)
      return;
    if (items.size() > UINT32_MAX)
      vyArrayThrowOutOfMemory();
    uint32_t n = static_cast<uint32_t>(items.size());
    VyArrayBuffer* b = vyArrayAllocBuffer(n, -200, sizeof(T));
    try {
      A::copyConstruct(static_cast<T*>(b->data()), items.begin(), n);
    } catch (...) {
      vyArrayFreeBuffer(b);
      throw;
    }
    b->m_nLength = n;
    g_vyEmptyArrayBuffer.releaseRef();
    m_pData = dataOf(b);
  }
  VyArray(const VyArray& other) : m_pData(other.m_pData) { buffer()->addRef(); }
  // The source is left empty.
  VyArray(VyArray&& other) noexcept : m_pData(other.m_pData) {
    g_vyEmptyArrayBuffer.addRef();
    other.m_pData = emptyData();
  }
  ~VyArray() { release(buffer()); }

  VyArray& operator=(const VyArray& other) {
    VyArrayBuffer* b = other.buffer();
    b->addRef();
    VyArrayBuffer* old = buffer();
    m_pData = other.m_pData;
    release(old);
    return *this;
  }
  VyArray& operator=(VyArray&& other) noexcept {
    if (this != &other) {
      std::swap(m_pData, other.m_pData);
    }
    return *this;
  }

  // Header reads.
  uint32_t length() const { return buffer()->m_nLength; }
  uint32_t size() const { return buffer()->m_nLength; }
  uint32_t physicalLength() const { return buffer()->m_nAllocated; }
  uint32_t capacity() const { return buffer()->m_nAllocated; }
  int32_t growLength() const { return buffer()->m_nGrowBy; }
  bool isEmpty() const { return length() == 0; }
  bool empty() const { return length() == 0; }
  // How many arrays share this array's buffer (the empty buffer counts every empty array).
  int32_t bufferRefCount() const { return buffer()->refCount(); }

  // The growth rule of this array's buffer; the array first gets a buffer of its own.
  void setGrowLength(int32_t growLength) {
    if (buffer() == &g_vyEmptyArrayBuffer) {
      VyArrayBuffer* b = vyArrayAllocBuffer(0, growLength, sizeof(T));
      g_vyEmptyArrayBuffer.releaseRef();
      m_pData = dataOf(b);
      return;
    }
    unshare();
    buffer()->m_nGrowBy = growLength;
  }

  // Read access; no copy is made.
  const T& at(uint32_t index) const {
    if (index >= length())
      vyArrayThrowInvalidIndex();
    return m_pData[index];
  }
  const T& getAt(uint32_t index) const { return at(index); }
  const T& operator[](uint32_t index) const { return at(index); }
  // Write access: the array first gets a buffer of its own.
  T& at(uint32_t index) {
    if (index >= length())
      vyArrayThrowInvalidIndex();
    unshare();
    return m_pData[index];
  }
  T& operator[](uint32_t index) { return at(index); }
  VyArray& setAt(uint32_t index, const T& value) {
    if (index >= length())
      vyArrayThrowInvalidIndex();
    if (buffer()->isShared()) {
      T copy(value);
      unshare();
      m_pData[index] = std::move(copy);
    } else {
      m_pData[index] = value;
    }
    return *this;
  }
  const T& first() const { return at(0); }
  T& first() { return at(0); }
  const T& last() const { return at(length() - 1); }
  T& last() { return at(length() - 1); }

  // Read-only data (never null; not to be read past length()).
  const T* getPtr() const { return m_pData; }
  const T* asArrayPtr() const { return m_pData; }
  // Writable data after unsharing; null when the array is empty.
  T* asArrayPtr() {
    if (isEmpty())
      return nullptr;
    unshare();
    return m_pData;
  }
  const T* begin() const { return m_pData; }
  const T* end() const { return m_pData + length(); }
  // Writable iteration unshares first.
  T* begin() {
    if (isEmpty())
      return m_pData;
    unshare();
    return m_pData;
  }
  T* end() { return begin() + length(); }

  // Appends a copy; the value may be an element of this array. Returns its index.
  uint32_t append(const T& value) {
    uint32_t n = length();
    VyArrayBuffer* b = buffer();
    if (b->isShared() || n == b->m_nAllocated) {
      T copy(value);
      changeBuffer(uint64_t(n) + 1, !b->isShared(), false);
      A::construct(m_pData + n, std::move(copy));
    } else {
      A::construct(m_pData + n, value);
    }
    buffer()->m_nLength = n + 1;
    return n;
  }
  uint32_t append(T&& value) {
    uint32_t n = length();
    VyArrayBuffer* b = buffer();
    if (b->isShared() || n == b->m_nAllocated) {
      T copy(std::move(value));
      changeBuffer(uint64_t(n) + 1, !b->isShared(), false);
      A::construct(m_pData + n, std::move(copy));
    } else {
      A::construct(m_pData + n, std::move(value));
    }
    buffer()->m_nLength = n + 1;
    return n;
  }
  void push_back(const T& value) { append(value); }
  void push_back(T&& value) { append(std::move(value)); }
  // Appends every element of another array (which may be this one).
  VyArray& append(const VyArray& other) {
    uint32_t m = other.length();
    if (m == 0)
      return *this;
    VyArray keep(other); // keeps the source alive and unchanged while this buffer changes
    uint32_t n = length();
    uint64_t total = uint64_t(n) + m;
    if (buffer()->isShared() || total > physicalLength())
      changeBuffer(total, !buffer()->isShared(), false);
    A::copyConstruct(m_pData + n, keep.m_pData, m);
    buffer()->m_nLength = n + m;
    return *this;
  }

  // Inserts a copy before index; index == length() appends. The value may be an element of
  // this array.
  VyArray& insertAt(uint32_t index, const T& value) {
    uint32_t n = length();
    if (index == n) {
      append(value);
      return *this;
    }
    if (index > n)
      vyArrayThrowIndexError();
    T copy(value);
    VyArrayBuffer* b = buffer();
    if (b->isShared())
      changeBuffer(uint64_t(n) + 1, false, false);
    else if (b->m_nAllocated < uint64_t(n) + 1)
      changeBuffer(uint64_t(n) + 1, true, false);
    T* d = m_pData;
    // The new last slot takes the old last element; the rest shift up by one, last first.
    A::construct(d + n, std::move(d[n - 1]));
    buffer()->m_nLength = n + 1;
    A::move(d + index + 1, d + index, n - 1 - index);
    d[index] = std::move(copy);
    return *this;
  }

  VyArray& removeAt(uint32_t index) {
    uint32_t n = length();
    if (index >= n)
      vyArrayThrowIndexError();
    unshare();
    A::move(m_pData + index, m_pData + index + 1, n - 1 - index);
    A::destroy(m_pData + n - 1, 1);
    buffer()->m_nLength = n - 1;
    return *this;
  }
  // Removes the elements startIndex..endIndex (both included).
  VyArray& removeSubArray(uint32_t startIndex, uint32_t endIndex) {
    uint32_t n = length();
    if (startIndex > endIndex || endIndex >= n)
      vyArrayThrowIndexError();
    eraseRange(startIndex, endIndex + 1);
    return *this;
  }
  VyArray& removeFirst() { return removeAt(0); }
  VyArray& removeLast() { return removeAt(length() - 1); }
  // Removes the first element equal to value; false when there is none.
  bool remove(const T& value, uint32_t start = 0) {
    uint32_t i;
    if (!find(value, i, start))
      return false;
    removeAt(i);
    return true;
  }
  // Removes every element; the array keeps a buffer of its own of the same physical length.
  void clear() { eraseRange(0, length()); }
  void erase(T* first, T* last) {
    uint32_t a = static_cast<uint32_t>(first - m_pData);
    uint32_t b = static_cast<uint32_t>(last - m_pData);
    if (a > b || b > length())
      vyArrayThrowIndexError();
    eraseRange(a, b);
  }

  bool find(const T& value, uint32_t& foundAt, uint32_t start = 0) const {
    uint32_t n = length();
    for (uint32_t i = start; i < n; ++i) {
      if (m_pData[i] == value) {
        foundAt = i;
        return true;
      }
    }
    return false;
  }
  bool contains(const T& value, uint32_t start = 0) const {
    uint32_t i;
    return find(value, i, start);
  }

  // Sets the length. New elements: uninitialised plain data, default-constructed objects.
  VyArray& resize(uint32_t n) {
    uint32_t len = length();
    VyArrayBuffer* b = buffer();
    if (b->isShared())
      changeBuffer(n, false, false);
    else if (n > b->m_nAllocated)
      changeBuffer(n, true, false);
    if (n > len) {
      A::defaultConstruct(m_pData + len, n - len);
    } else if (n < len) {
      // A fresh unshared copy holds only the kept elements.
      uint32_t have = length();
      if (have > n)
        A::destroy(m_pData + n, have - n);
    }
    buffer()->m_nLength = n;
    return *this;
  }
  // As resize; new elements are copies of value, which may be an element of this array.
  VyArray& resize(uint32_t n, const T& value) {
    uint32_t len = length();
    if (n <= len)
      return resize(n);
    T copy(value);
    VyArrayBuffer* b = buffer();
    if (b->isShared())
      changeBuffer(n, false, false);
    else if (n > b->m_nAllocated)
      changeBuffer(n, true, false);
    A::constructFill(m_pData + len, n - len, copy);
    buffer()->m_nLength = n;
    return *this;
  }

  // Exactly n slots (no growth rule); 0 returns the array to the shared empty buffer.
  VyArray& setPhysicalLength(uint32_t n) {
    VyArrayBuffer* b = buffer();
    if (n == 0) {
      g_vyEmptyArrayBuffer.addRef();
      m_pData = emptyData();
      release(b);
    } else if (n != b->m_nAllocated) {
      changeBuffer(n, !b->isShared(), true);
    }
    return *this;
  }
  // At least n slots, in a buffer of this array's own.
  VyArray& reserve(uint32_t n) {
    VyArrayBuffer* b = buffer();
    if (b->isShared())
      changeBuffer(n > b->m_nAllocated ? n : b->m_nAllocated, false, true);
    else if (n > b->m_nAllocated)
      changeBuffer(n, true, true);
    return *this;
  }

  void swap(VyArray& other) noexcept { std::swap(m_pData, other.m_pData); }

  bool operator==(const VyArray& other) const {
    if (m_pData == other.m_pData)
      return true;
    uint32_t n = length();
    if (n != other.length())
      return false;
    for (uint32_t i = 0; i < n; ++i)
      if (!(m_pData[i] == other.m_pData[i]))
        return false;
    return true;
  }

private:
  T* m_pData;

  static T* emptyData() { return static_cast<T*>(g_vyEmptyArrayBuffer.data()); }
  static T* dataOf(VyArrayBuffer* b) {
    static_assert(alignof(T) <= alignof(VyArrayBuffer), "element alignment above 16");
    return static_cast<T*>(b->data());
  }
  VyArrayBuffer* buffer() const {
    return reinterpret_cast<VyArrayBuffer*>(const_cast<T*>(m_pData)) - 1;
  }

  static void release(VyArrayBuffer* b) {
    if (b->releaseRef() && b != &g_vyEmptyArrayBuffer) {
      A::destroy(static_cast<T*>(b->data()), b->m_nLength);
      vyArrayFreeBuffer(b);
    }
  }

  // Gives the array a buffer of its own before a write.
  void unshare() {
    if (buffer()->isShared())
      changeBuffer(physicalLength(), false, false);
  }

  // The one routine behind growth, unsharing and capacity changes: make the buffer hold n
  // elements. On failure (9) the array keeps its buffer and contents.
  void changeBuffer(uint64_t n, bool allowInPlace, bool exact) {
    VyArrayBuffer* old = buffer();
    uint32_t p = vyArrayNewPhysicalLength(old, n, exact, sizeof(T));
    uint32_t keep = old->m_nLength < n ? old->m_nLength : static_cast<uint32_t>(n);
    if (allowInPlace && A::useRealloc() && old->m_nLength != 0 && !old->isShared()) {
      VyArrayBuffer* b = vyArrayReallocBuffer(old, p, sizeof(T));
      b->m_nLength = keep;
      m_pData = dataOf(b);
      return;
    }
    VyArrayBuffer* b = vyArrayAllocBuffer(p, old->m_nGrowBy, sizeof(T));
    T* src = static_cast<T*>(old->data());
    try {
      if (old->isShared())
        A::copyConstruct(dataOf(b), src, keep);
      else
        A::relocate(dataOf(b), src, keep);
    } catch (...) {
      vyArrayFreeBuffer(b);
      throw;
    }
    b->m_nLength = keep;
    m_pData = dataOf(b);
    release(old);
  }

  // Removes [from, to): unshare, destroy, move the tail down, shorten.
  void eraseRange(uint32_t from, uint32_t to) {
    uint32_t n = length();
    if (from >= to)
      return;
    VyArrayBuffer* b = buffer();
    if (b->isShared() && from == 0 && to == n) {
      // Nothing survives: a fresh buffer of the same size, without copying what would go.
      VyArrayBuffer* nb = vyArrayAllocBuffer(b == &g_vyEmptyArrayBuffer ? 0 : b->m_nAllocated,
                                             b->m_nGrowBy, sizeof(T));
      m_pData = dataOf(nb);
      release(b);
      return;
    }
    unshare();
    A::move(m_pData + from, m_pData + to, n - to);
    A::destroy(m_pData + n - (to - from), to - from);
    buffer()->m_nLength = n - (to - from);
  }
};

// Plain-data arrays in common use.
using VyBoolArray = VyArray<bool, VyMemoryAllocator<bool>>;
using VyInt8Array = VyArray<int8_t, VyMemoryAllocator<int8_t>>;
using VyUInt8Array = VyArray<uint8_t, VyMemoryAllocator<uint8_t>>;
using VyInt16Array = VyArray<int16_t, VyMemoryAllocator<int16_t>>;
using VyUInt16Array = VyArray<uint16_t, VyMemoryAllocator<uint16_t>>;
using VyInt32Array = VyArray<int32_t, VyMemoryAllocator<int32_t>>;
using VyUInt32Array = VyArray<uint32_t, VyMemoryAllocator<uint32_t>>;
using VyInt64Array = VyArray<int64_t, VyMemoryAllocator<int64_t>>;
using VyUInt64Array = VyArray<uint64_t, VyMemoryAllocator<uint64_t>>;
using VyDoubleArray = VyArray<double, VyMemoryAllocator<double>>;

// Arrays of the kit's strings and counted objects (element types declared elsewhere).
class VyString;
class VyAnsiString;
class VyRxObject;
template <class T> class VySmartPtr;
using VyStringArray = VyArray<VyString>;
using VyAnsiStringArray = VyArray<VyAnsiString>;
using VyRxObjectPtrArray = VyArray<VySmartPtr<VyRxObject>>;
