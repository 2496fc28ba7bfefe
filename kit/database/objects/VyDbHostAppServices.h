#pragma once
// The services the host gives a database: the message texts of audits and warnings, the
// warnings themselves, and the host-stored system variable "SAVEROUNDTRIP". This host keeps the
// warnings it is given so that callers and tests can read them back.
#include <cstdarg>
#include <cstdint>
#include <mutex>

#include "VyArray.h"
#include "VyDbObjectId.h"
#include "VyMemory.h"
#include "VyString.h"

class VyDbHostAppServices {
public:
  VyDbHostAppServices() = default;
  virtual ~VyDbHostAppServices();
  VyDbHostAppServices(const VyDbHostAppServices&) = delete;
  VyDbHostAppServices& operator=(const VyDbHostAppServices&) = delete;
  VY_HEAP_OPERATORS()

  // "SAVEROUNDTRIP": whether saves to older versions keep round-trip data (default true).
  virtual bool getSaveRoundTrip() const { return m_bSaveRoundTrip; }
  virtual void setSaveRoundTrip(bool on) { m_bSaveRoundTrip = on; }

  // The text of a message number from the kit's message table with "%ls" (const char16_t*) and
  // "%d" (int) arguments filled in. A number without text gives "Unknown message (code: n)".
  VyString formatMessage(int32_t number, ...) const;
  virtual VyString formatMessageV(int32_t number, va_list args) const;

  // Passes a warning text to the host.
  virtual void warning(const VyString& text);
  // The message text of the number, followed by the description of the object behind the id.
  virtual void warning(int32_t number, const VyDbObjectId& id);

  // The warnings received so far, oldest first; and forgetting them.
  VyArray<VyString> warnings() const;
  void clearWarnings();

private:
  bool m_bSaveRoundTrip = true;
  mutable std::mutex m_warningsLock;
  VyArray<VyString> m_warnings;
};

// The process's default host services (used by every database that was given no other).
VyDbHostAppServices* vyDbDefaultHostServices();
