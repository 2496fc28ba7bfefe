#pragma once
// The error context behind VyError_GeNotImplemted.
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyString.h"

class VyGeNotImplementedAtErrorContext : public VyErrorContext {
public:
  // text holds one "%s" placeholder for the message of code 3.
  explicit VyGeNotImplementedAtErrorContext(const VyString& text)
      : VyErrorContext(nullptr), m_text(text) {}
  VyString description() const override;
  VyResult code() const override { return eNotImplementedYet; }
  const VyString& text() const { return m_text; }

private:
  VyString m_text;
};
