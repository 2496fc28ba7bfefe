// The password cache: secrets held in private buffers and wiped when they are let go.
#include "kit/database/services/VyDbPasswordCache.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyMemory.h"

void vyDbSecureZero(void* data, size_t size) {
  // Stores through a volatile pointer are observable behaviour, so they survive optimization;
  // the fence keeps later frees from being moved above them.
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  for (size_t i = 0; i < size; ++i)
    p[i] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

namespace {

// One password in a buffer of its own (never shared the way VyString's text is, so the wipe
// reaches every copy the cache made).
struct PwdCacheSecret {
  char16_t* text = nullptr;
  int32_t length = 0;
};

void pwdCacheWipe(PwdCacheSecret& secret) {
  if (secret.text) {
    vyDbSecureZero(secret.text, sizeof(char16_t) * (size_t(secret.length) + 1));
    vyFreeMemory(secret.text);
  }
  secret.text = nullptr;
  secret.length = 0;
}

bool pwdCacheEquals(const PwdCacheSecret& secret, const VyString& password) {
  const int32_t n = password.length();
  return n == secret.length && std::memcmp(secret.text, password.c_str(), sizeof(char16_t) * size_t(n)) == 0;
}

class VyPwdCacheImpl : public VyPwdCache {
public:
  ~VyPwdCacheImpl() override { clear(); }

  void add(const VyString& password) override {
    const int32_t n = password.length();
    if (n <= 0)
      return;
    std::lock_guard<std::mutex> guard(m_lock);
    for (const PwdCacheSecret& s : m_secrets) {
      if (pwdCacheEquals(s, password))
        return;
    }
    PwdCacheSecret secret;
    secret.text = static_cast<char16_t*>(vyAllocMemory(sizeof(char16_t) * (size_t(n) + 1)));
    std::memcpy(secret.text, password.c_str(), sizeof(char16_t) * size_t(n));
    secret.text[n] = 0;
    secret.length = n;
    // Grow before storing so that a failed growth cannot leave a copy unwiped; growth moves only
    // the pointers, never the secret text itself.
    try {
      m_secrets.push_back(secret);
    } catch (...) {
      pwdCacheWipe(secret);
      throw;
    }
  }

  VySmartPtr<VyPwdIterator> newIterator() override;

  bool remove(const VyString& password) override {
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = 0; i < m_secrets.size(); ++i) {
      if (pwdCacheEquals(m_secrets[i], password)) {
        pwdCacheWipe(m_secrets[i]);
        m_secrets.erase(m_secrets.begin() + std::ptrdiff_t(i));
        return true;
      }
    }
    return false;
  }

  void clear() override {
    std::lock_guard<std::mutex> guard(m_lock);
    for (PwdCacheSecret& s : m_secrets)
      pwdCacheWipe(s);
    m_secrets.clear();
  }

  uint32_t numPasswords() const override {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<uint32_t>(m_secrets.size());
  }

  // The iterator's access: copies the password at a position; false past the end.
  bool copyAt(uint32_t position, VyString& password) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (position >= m_secrets.size())
      return false;
    const PwdCacheSecret& s = m_secrets[position];
    password = VyString(s.text, s.length);
    return true;
  }

private:
  mutable std::mutex m_lock;
  std::vector<PwdCacheSecret> m_secrets;
};

// Walks the cache by position over a counted reference to it, so a cache cleared meanwhile makes
// the iterator done rather than leaving it on freed text.
class VyPwdIteratorImpl : public VyPwdIterator {
public:
  explicit VyPwdIteratorImpl(VyPwdCacheImpl* cache) : m_pCache(cache) {}
  bool done() const override { return m_position >= m_pCache->numPasswords(); }
  void next() override {
    if (m_position < UINT32_MAX)
      ++m_position;
  }
  bool get(VyString& password) const override { return m_pCache->copyAt(m_position, password); }

private:
  VySmartPtr<VyPwdCacheImpl> m_pCache;
  uint32_t m_position = 0;
};

VySmartPtr<VyPwdIterator> VyPwdCacheImpl::newIterator() {
  return VyRxObjectImpl<VyPwdIteratorImpl, VyPwdIterator>::createObject(this);
}

} // namespace

VySmartPtr<VyPwdCache> vyDbCreatePasswordCache() {
  return VyRxObjectImpl<VyPwdCacheImpl, VyPwdCache>::createObject();
}

VyDbPasswordCacheScope::VyDbPasswordCacheScope(VyDbHostAppServices* host) : m_pHost(host) {
  if (m_pHost)
    m_pHost->clearPasswordCache();
}

VyDbPasswordCacheScope::~VyDbPasswordCacheScope() {
  if (m_pHost)
    m_pHost->clearPasswordCache();
}
