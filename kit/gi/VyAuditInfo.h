#pragma once
// What an audit or a repair while loading collects: whether it fixes what it finds, how many
// entities it looked at, how many errors it found and fixed, and the last item it reported.
// Hosts derive from it to print the messages somewhere.
#include <cstdint>
#include <memory>

#include "kit/runtime/VyString.h"

class VyRxObject;
class VyAuditInfoImpl;

class VyAuditInfo {
public:
  // The last reported item.
  struct MsgInfo {
    VyString name;
    VyString value;
    VyString validation;
    VyString defaultValue;
    uint32_t flags = 0;
  };

  VyAuditInfo();
  virtual ~VyAuditInfo();
  VyAuditInfo(const VyAuditInfo&) = delete;
  VyAuditInfo& operator=(const VyAuditInfo&) = delete;

  // Reports an error of an object under the name of its runtime class ("Null" without one).
  virtual void printError(const VyRxObject* object, const VyString& value,
                          const VyString& validation, const VyString& defaultValue);
  // The printing operations do nothing here; hosts override them.
  virtual void printError(const VyString& name, const VyString& value, const VyString& validation,
                          const VyString& defaultValue);
  virtual void printInfo(const VyString& text);
  virtual const MsgInfo& lastInfo() const;
  virtual void setLastInfo(const MsgInfo& info);

  bool fixErrors() const;
  void setFixErrors(bool on);
  // The errors found less the error-count offset.
  int32_t errorCount() const;
  int32_t numErrors() const;
  int32_t numFixes() const;
  void countErrorsFound(int32_t n);
  void countErrorsFixed(int32_t n);
  // Errors found before the part of the audit that is to be reported are not counted.
  void setErrorCountOffset(int32_t offset);
  bool hasErrors() const;
  void markErrors();
  int32_t numEntities() const;
  void incrementEntities();
  // Where messages go; 3 unless a host says otherwise.
  int32_t printDest() const;
  void setPrintDest(int32_t destination);

private:
  std::unique_ptr<VyAuditInfoImpl> m_pImpl;
};

// Called with every audit information that is being destroyed, before it lets go of anything;
// null (the default) for none. Answers the previous hook.
using VyAuditInfoDestroyedHook = void (*)(VyAuditInfo*);
VyAuditInfoDestroyedHook vySetAuditInfoDestroyedHook(VyAuditInfoDestroyedHook hook);
