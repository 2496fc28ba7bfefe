#pragma once
// Error contexts: the immutable, counted records behind a VyError. Each context answers its own
// description and code, and may wrap the context of an earlier error. Subsystems derive their own
// contexts from VyErrorContext.
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyErrorContext : public VyRxObject {
public:
  // The text of this context alone.
  virtual VyString description() const = 0;
  virtual VyResult code() const = 0;

  // The context of the earlier error that this one wraps, or null.
  VyErrorContext* previous() const { return m_pPrevious.get(); }

protected:
  explicit VyErrorContext(const VyErrorContextPtr& previous) : m_pPrevious(previous) {}
  VyErrorContext(const VyErrorContext&) = delete;
  VyErrorContext& operator=(const VyErrorContext&) = delete;

private:
  VyErrorContextPtr m_pPrevious;
};

// A result code; its description is the code's message text.
class VyDefaultErrorContext : public VyErrorContext {
public:
  explicit VyDefaultErrorContext(VyResult code, const VyErrorContextPtr& previous = nullptr)
      : VyErrorContext(previous), m_code(code) {}
  VyString description() const override;
  VyResult code() const override { return m_code; }

private:
  VyResult m_code;
};

// A free text. Its code is 313 "Extended error" unless the text explains a particular code, in
// which case that code is kept.
class VyUserErrorContext : public VyErrorContext {
public:
  explicit VyUserErrorContext(const VyString& text, const VyErrorContextPtr& previous = nullptr,
                              VyResult code = eExtendedError)
      : VyErrorContext(previous), m_text(text), m_code(code) {}
  VyString description() const override { return m_text; }
  VyResult code() const override { return m_code; }

private:
  VyString m_text;
  VyResult m_code;
};

// A file error: "<message of the code>: \"<file name>\". <extra text>".
class VyFileExceptionContext : public VyDefaultErrorContext {
public:
  VyFileExceptionContext(VyResult code, const VyString& fileName, const VyString& extraText)
      : VyDefaultErrorContext(code), m_fileName(fileName), m_extraText(extraText) {}
  VyString description() const override;
  const VyString& fileName() const { return m_fileName; }
  const VyString& extraText() const { return m_extraText; }

private:
  VyString m_fileName;
  VyString m_extraText;
};

// A failed cast between classes; code 63 "Not that kind of class".
class VyError_NotThatKindOfClassContext : public VyErrorContext {
public:
  VyError_NotThatKindOfClassContext(const VyString& objectClassName,
                                    const VyString& wantedClassName)
      : VyErrorContext(nullptr), m_objectClassName(objectClassName),
        m_wantedClassName(wantedClassName) {}
  VyString description() const override;
  VyResult code() const override { return eNotThatKindOfClass; }
  const VyString& objectClassName() const { return m_objectClassName; }
  const VyString& wantedClassName() const { return m_wantedClassName; }

private:
  VyString m_objectClassName;
  VyString m_wantedClassName;
};
