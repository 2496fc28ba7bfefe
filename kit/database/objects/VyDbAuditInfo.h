#pragma once
// The audit information of an audit or of a repair while loading: whether errors are to be fixed,
// the counts of errors found and fixed, and the messages the checks print. This form keeps the
// printed messages so that callers and tests can read them back.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyString.h"

class VyDbObject;

class VyDbAuditInfo {
public:
  // One printed error: the object's description, the value found, the check and the fix.
  struct Message {
    VyString name;
    VyString value;
    VyString validation;
    VyString defaultValue;
  };

  VyDbAuditInfo() = default;
  explicit VyDbAuditInfo(bool fixErrors) : m_bFixErrors(fixErrors) {}
  virtual ~VyDbAuditInfo();
  VyDbAuditInfo(const VyDbAuditInfo&) = delete;
  VyDbAuditInfo& operator=(const VyDbAuditInfo&) = delete;
  VY_HEAP_OPERATORS()

  // Whether the audit applies its fixes.
  bool fixErrors() const { return m_bFixErrors; }
  bool fixesErrors() const { return m_bFixErrors; }
  void setFixErrors(bool on) { m_bFixErrors = on; }

  // Add n to the counts (a negative n is ignored: counts never go down).
  void countErrorsFound(int32_t n = 1);
  void countErrorsFixed(int32_t n = 1);
  int32_t numErrors() const { return m_nErrorsFound; }
  int32_t numFixes() const { return m_nErrorsFixed; }

  // The first flag byte, which checks set to ask the caller for a follow-up.
  uint8_t requestFlag() const { return m_requestFlag; }
  void setRequestFlag(uint8_t flag) { m_requestFlag = flag; }

  // Records one audit message. The object form describes the object by its class name and
  // handle ("Null" for no object).
  virtual void printError(const VyDbObject* object, const VyString& value,
                          const VyString& validation, const VyString& defaultValue);
  virtual void printError(const VyString& name, const VyString& value, const VyString& validation,
                          const VyString& defaultValue);
  // An information line.
  virtual void printInfo(const VyString& text);

  const VyArray<Message>& messages() const { return m_messages; }
  const VyArray<VyString>& infoLines() const { return m_infoLines; }

private:
  bool m_bFixErrors = false;
  uint8_t m_requestFlag = 0;
  int32_t m_nErrorsFound = 0;
  int32_t m_nErrorsFixed = 0;
  VyArray<Message> m_messages;
  VyArray<VyString> m_infoLines;
};
