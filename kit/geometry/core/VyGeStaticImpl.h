#pragma once
// Implementation objects of the constant entities. Typical use, in one .cpp file:
//
//   static const VyGeLine3dImpl s_xAxisSource(VyGePoint3d::kOrigin, VyGeVector3d::kXAxis);
//   static VyGeStaticImpl<VyGeLine3dImpl> s_xAxisImpl(s_xAxisSource);
//   const VyGeLine3d VyGeLine3d::kXAxis(&s_xAxisImpl);   // after the implementation, so the
//                                                        // handle is destroyed first at exit
#include <cstddef>
#include <new>

// T kept in static storage (constant entities): deleting it, as the handle that owns it does,
// neither destroys nor frees it, so the object stays usable for the life of the process.
template <class T> class VyGeStaticImpl : public T {
public:
  explicit VyGeStaticImpl(const T& source) : T(source) {}
  VyGeStaticImpl(const VyGeStaticImpl&) = delete;
  VyGeStaticImpl& operator=(const VyGeStaticImpl&) = delete;

  // A destroying delete: `delete p` calls this instead of the destructor.
  void operator delete(VyGeStaticImpl*, std::destroying_delete_t) noexcept {}
  // Only in static storage (or placed in storage that is never freed).
  static void* operator new(size_t) = delete;
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};
