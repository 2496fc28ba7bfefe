#pragma once
// The kit's way to the operating system: file streams, file tests and times, message texts,
// GUIDs, environment, temporary folder, user name and the lookup of modules. The host creates one
// services object and hands it to the runtime start.
#include <cstdarg>
#include <cstdint>

#include "kit/runtime/VyGUID.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyStreamBuf;
class VyRxModule;

// Access-mode bits of createFile and accessFile.
constexpr uint32_t kVyFileRead = 0x80000000u;
constexpr uint32_t kVyFileWrite = 0x40000000u;
constexpr uint32_t kVyFileTemporary = 0x20000000u;
constexpr uint32_t kVyFileDeleteOnClose = 0x10000000u;
// Share modes.
constexpr uint32_t kVyShareDenyReadWrite = 16;
constexpr uint32_t kVyShareDenyWrite = 32;
constexpr uint32_t kVyShareDenyRead = 48;
constexpr uint32_t kVyShareDenyNo = 64;
// Creation dispositions.
constexpr uint32_t kVyCreateNew = 1;
constexpr uint32_t kVyCreateAlways = 2;
constexpr uint32_t kVyOpenExisting = 3;
constexpr uint32_t kVyOpenAlways = 4;
constexpr uint32_t kVyTruncateExisting = 5;

class VyRxSystemServices : public VyRxObject {
public:
  // A stream on the file, or null when this class serves no files (the base).
  virtual VySmartPtr<VyStreamBuf> createFile(const VyString& fileName,
                                             uint32_t accessMode = kVyFileRead,
                                             uint32_t shareMode = kVyShareDenyNo,
                                             uint32_t creationDisposition = kVyOpenExisting);
  // Whether the file exists and allows the access asked for (false in the base).
  virtual bool accessFile(const VyString& fileName, uint32_t accessMode);
  // Seconds since 1970-01-01 UTC; -1 when not available.
  virtual int64_t fileCreationTime(const VyString& fileName) = 0;
  virtual int64_t fileModificationTime(const VyString& fileName) = 0;
  // Bytes; -1 when the file does not exist.
  virtual int64_t fileSize(const VyString& fileName) = 0;
  // The text of a result code, formatted with the arguments when argList is given.
  virtual VyString formatMessage(uint32_t code, va_list* argList = nullptr) = 0;
  // Passes its arguments to formatMessage, so that a class rewording messages replaces only that.
  virtual VyString formatMessageArgs(uint32_t code, ...);
  virtual int32_t systemCodePage() const = 0;
  // A new GUID in braces: "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
  virtual VyString createGuidText();
  // A new random (version 4) GUID.
  virtual VyGUID createGuid();
  // The module of the static module table under the name (count 0, not yet registered). Unknown
  // names give null when silent and throw VyError_FileNotFound otherwise.
  virtual VyRxModule* loadModuleLibrary(const VyString& moduleName, bool silent);
  virtual void unloadModuleLibrary(VyRxModule* module);
  // The module name of an application name: trimmed, with ".nx" added unless it ends in it.
  virtual VyString moduleFileName(const VyString& applicationName);
  virtual void warning(uint32_t context, const VyString& text);
  virtual void warningText(const VyString& text);
  // Reserved; both answer 3 "Not implemented yet".
  virtual VyResult reservedService26(const void* argument);
  virtual VyResult reservedService27(const void* argument);
  // 0 and the value, or 26 "Key not found" with the value untouched.
  virtual VyResult getEnvVar(const VyString& name, VyString& value) = 0;
  // 0, or 465 "Can not set environment variable". An empty value removes the variable.
  virtual VyResult setEnvVar(const VyString& name, const VyString& value) = 0;
  // The temporary folder ending in "/", or empty when there is none.
  virtual VyString tempPath();
  // Kind 1: the logon name; any other kind: the display name.
  virtual VyString userName(int32_t kind);
  // A new GUID without braces: "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
  virtual VyString createGuidTextPlain();
};

using VyRxSystemServicesPtr = VySmartPtr<VyRxSystemServices>;

// The services of this system on which a host builds its own class.
class RxSystemServicesImpl : public VyRxSystemServices {
public:
  RxSystemServicesImpl();

  VySmartPtr<VyStreamBuf> createFile(const VyString& fileName, uint32_t accessMode = kVyFileRead,
                                     uint32_t shareMode = kVyShareDenyNo,
                                     uint32_t creationDisposition = kVyOpenExisting) override;
  bool accessFile(const VyString& fileName, uint32_t accessMode) override;
  // The file's birth time where the file system records it; -1 where it does not.
  int64_t fileCreationTime(const VyString& fileName) override;
  int64_t fileModificationTime(const VyString& fileName) override;
  // The size of exactly that path; names are never wildcard patterns.
  int64_t fileSize(const VyString& fileName) override;
  VyString formatMessage(uint32_t code, va_list* argList = nullptr) override;
  int32_t systemCodePage() const override { return m_systemCodePage; }
  VyResult getEnvVar(const VyString& name, VyString& value) override;
  VyResult setEnvVar(const VyString& name, const VyString& value) override;

  // The code-page id of a platform code-page number (1252 gives 30); 0 for an unlisted one.
  static int32_t codePageIdOfWindowsCodePage(int32_t windowsCodePage);

private:
  int32_t m_systemCodePage;
};
