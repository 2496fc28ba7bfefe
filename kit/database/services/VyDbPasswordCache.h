#pragma once
// The cache of drawing passwords that the DWG reader tries before it asks the host. Passwords are
// secrets: the cache keeps them in buffers of its own that it overwrites with zeros when an entry
// is removed, the cache is cleared or the cache goes away, and it never writes them anywhere. A
// cache serves one conversion: VyDbPasswordCacheScope empties the host's cache around one, so a
// password given for one drawing is never tried on the drawings of a later conversion.
#include <cstddef>
#include <cstdint>

#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbHostAppServices;

// Overwrites the bytes with zeros in a way the compiler may not drop as a dead store.
void vyDbSecureZero(void* data, size_t size);

class VyPwdIterator : public VyRxObject {
public:
  // True when the position is at or past the number of passwords.
  virtual bool done() const = 0;
  virtual void next() = 0;
  // Copies the password at the position into the text; false and nothing copied past the end.
  virtual bool get(VyString& password) const = 0;
};

class VyPwdCache : public VyRxObject {
public:
  // Appends a password (an empty one, or one already held, is not added again).
  virtual void add(const VyString& password) = 0;
  // A new iterator at the first password.
  virtual VySmartPtr<VyPwdIterator> newIterator() = 0;
  // Removes and wipes one password; false when it was not held.
  virtual bool remove(const VyString& password) = 0;
  // Removes and wipes every password.
  virtual void clear() = 0;
  virtual uint32_t numPasswords() const = 0;
};

// A new, empty cache (count 1).
VySmartPtr<VyPwdCache> vyDbCreatePasswordCache();

// Empties the host's password cache when it begins and again when it ends: the scope of one
// conversion. A null host is allowed and does nothing.
class VyDbPasswordCacheScope {
public:
  explicit VyDbPasswordCacheScope(VyDbHostAppServices* host);
  ~VyDbPasswordCacheScope();
  VyDbPasswordCacheScope(const VyDbPasswordCacheScope&) = delete;
  VyDbPasswordCacheScope& operator=(const VyDbPasswordCacheScope&) = delete;

private:
  VyDbHostAppServices* m_pHost;
};
