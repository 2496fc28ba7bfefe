#pragma once
// The audit information of an audit or of a repair while loading: whether errors are to be fixed,
// the counts of errors found and fixed, and the messages the checks print. This form keeps the
// printed messages so that callers and tests can read them back.
#include <cstdint>

#include "kit/gi/VyAuditInfo.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyString.h"

class VyDbObject;

class VyDbAuditInfo : public VyAuditInfo {
public:
  // One printed error: the object's description, the value found, the check and the fix.
  struct Message {
    VyString name;
    VyString value;
    VyString validation;
    VyString defaultValue;
  };

  VyDbAuditInfo() = default;
  explicit VyDbAuditInfo(bool fixErrors) { setFixErrors(fixErrors); }
  virtual ~VyDbAuditInfo();
  VyDbAuditInfo(const VyDbAuditInfo&) = delete;
  VyDbAuditInfo& operator=(const VyDbAuditInfo&) = delete;
  VY_HEAP_OPERATORS()

  // Whether the audit applies its fixes.
  bool fixesErrors() const { return fixErrors(); }

  // Add n to the counts (a negative n is ignored: counts never go down).
  void countErrorsFound(int32_t n = 1);
  void countErrorsFixed(int32_t n = 1);

  // The first flag byte, which checks set to ask the caller for a follow-up.
  uint8_t requestFlag() const { return m_requestFlag; }
  void setRequestFlag(uint8_t flag) { m_requestFlag = flag; }

  // Records one audit message. The object forms describe the object by its class name and
  // handle ("Null" for no object).
  using VyAuditInfo::printError;
  void printError(const VyRxObject* object, const VyString& value, const VyString& validation,
                  const VyString& defaultValue) override;
  virtual void printError(const VyDbObject* object, const VyString& value,
                          const VyString& validation, const VyString& defaultValue);
  void printError(const VyString& name, const VyString& value, const VyString& validation,
                  const VyString& defaultValue) override;
  // An information line.
  void printInfo(const VyString& text) override;

  const VyArray<Message>& messages() const { return m_messages; }
  const VyArray<VyString>& infoLines() const { return m_infoLines; }

private:
  uint8_t m_requestFlag = 0;
  VyArray<Message> m_messages;
  VyArray<VyString> m_infoLines;
};
