#include "kit/runtime/VyRxSystemServices.h"

#include <string>

#include "platform/PlFiles.h"
#include "platform/PlSystem.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFileBuf.h"
#include "kit/runtime/VyResultTable.h"
#include "kit/runtime/VyRxModule.h"

namespace {

// UTF-8 form of a name for the system; false when the name holds a zero unit, which would
// silently name something else.
bool sysSvcSystemName(const VyString& name, std::string& out) {
  const char16_t* p = name.c_str();
  int32_t n = name.length();
  for (int32_t i = 0; i < n; ++i)
    if (p[i] == 0)
      return false;
  out = name.toUtf8();
  return true;
}

// Message texts use "%s" for narrow text, while the kit's wide formatting reads "%s" as wide
// text: make the narrow ones explicit ("%hs") before formatting.
std::u16string sysSvcNarrowPercentS(const char16_t* text) {
  std::u16string out;
  for (const char16_t* p = text; *p; ++p) {
    out += *p;
    if (*p != u'%')
      continue;
    if (p[1] == u'%') {
      out += *++p;
      continue;
    }
    // Flags, width and precision.
    const char16_t* q = p + 1;
    while (*q && (*q == u'-' || *q == u'+' || *q == u' ' || *q == u'#' || *q == u'0' ||
                  *q == u'.' || *q == u'*' || (*q >= u'1' && *q <= u'9')))
      ++q;
    out.append(p + 1, q);
    p = q - 1;
    if (*q == u's') {
      out += u'h';
    }
  }
  return out;
}

} // namespace

// ---- VyRxSystemServices: the behaviour every services class starts from ----

VySmartPtr<VyStreamBuf> VyRxSystemServices::createFile(const VyString&, uint32_t, uint32_t,
                                                       uint32_t) {
  return VySmartPtr<VyStreamBuf>();
}

bool VyRxSystemServices::accessFile(const VyString&, uint32_t) { return false; }

VyString VyRxSystemServices::formatMessageArgs(uint32_t code, ...) {
  va_list args;
  va_start(args, code);
  VyString text;
  try {
    text = formatMessage(code, &args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return text;
}

VyString VyRxSystemServices::createGuidText() { return createGuid().toString(2); }

VyGUID VyRxSystemServices::createGuid() {
  uint8_t b[16];
  if (!plRandomBytes(b, sizeof b))
    throw VyError(VyString(u"The system's random generator is not available"));
  // A random GUID: version 4 in the high nibble of the third part, variant bits 10.
  b[7] = static_cast<uint8_t>((b[7] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  return VyGUID::fromBytes(b);
}

VyRxModule* VyRxSystemServices::loadModuleLibrary(const VyString& moduleName, bool silent) {
  VyRxModule* module = vyrxFindStaticModule(moduleName);
  if (!module && !silent)
    throw VyError_FileNotFound(moduleName);
  return module;
}

void VyRxSystemServices::unloadModuleLibrary(VyRxModule* module) {
  if (module)
    module->deleteModule();
}

VyString VyRxSystemServices::moduleFileName(const VyString& applicationName) {
  VyString name(applicationName);
  name.trimLeft();
  name.trimRight();
  int32_t dot = name.reverseFind(u'.');
  if (dot > 0) {
    VyString ext = name.mid(dot);
    ext.makeLower();
    if (ext == u".nx")
      return name;
  }
  name += u".nx";
  return name;
}

void VyRxSystemServices::warning(uint32_t, const VyString&) {}

void VyRxSystemServices::warningText(const VyString& text) { warning(eOk, text); }

VyResult VyRxSystemServices::reservedService26(const void*) { return eNotImplementedYet; }

VyResult VyRxSystemServices::reservedService27(const void*) { return eNotImplementedYet; }

VyString VyRxSystemServices::tempPath() {
  std::string folder = plTempFolder();
  return VyString::fromUtf8(folder.c_str(), static_cast<int32_t>(folder.size()));
}

VyString VyRxSystemServices::userName(int32_t kind) {
  std::string name = kind == 1 ? plUserLogonName() : plUserDisplayName();
  return VyString::fromUtf8(name.c_str(), static_cast<int32_t>(name.size()));
}

VyString VyRxSystemServices::createGuidTextPlain() { return createGuid().toString(1); }

// ---- RxSystemServicesImpl ----

RxSystemServicesImpl::RxSystemServicesImpl()
    : m_systemCodePage(codePageIdOfWindowsCodePage(vyWindowsCodePage(vyAnsiCodePage()))) {}

int32_t RxSystemServicesImpl::codePageIdOfWindowsCodePage(int32_t windowsCodePage) {
  switch (windowsCodePage) {
  case 874:
    return 37;
  case 932:
    return 38;
  case 936:
    return 39;
  case 949:
    return 40;
  case 950:
    return 41;
  case 1200:
    return 43;
  case 1250:
    return 28;
  case 1251:
    return 29;
  case 1252:
    return 30;
  case 1253:
    return 32;
  case 1254:
    return 33;
  case 1255:
    return 34;
  case 1256:
    return 35;
  case 1257:
    return 36;
  default:
    return 0;
  }
}

VySmartPtr<VyStreamBuf> RxSystemServicesImpl::createFile(const VyString& fileName,
                                                         uint32_t accessMode, uint32_t shareMode,
                                                         uint32_t creationDisposition) {
  // A host class may serve special names before the file system is touched.
  VySmartPtr<VyStreamBuf> served =
      VyRxSystemServices::createFile(fileName, accessMode, shareMode, creationDisposition);
  if (served)
    return served;
  if (fileName.isEmpty() || fileName.c_str()[0] == 0)
    throw VyError(eNoFileName);
  if (accessMode & kVyFileWrite) {
    VySmartPtr<VyWrFileBuf> file = VyRxObjectImpl<VyWrFileBuf>::createObject();
    file->open(fileName, shareMode, accessMode, creationDisposition);
    return VySmartPtr<VyStreamBuf>(file.detach(), kVyRxObjAttach);
  }
  VySmartPtr<VyRdFileBuf> file = VyRxObjectImpl<VyRdFileBuf>::createObject();
  file->open(fileName, shareMode, accessMode, creationDisposition);
  return VySmartPtr<VyStreamBuf>(file.detach(), kVyRxObjAttach);
}

bool RxSystemServicesImpl::accessFile(const VyString& fileName, uint32_t accessMode) {
  // Names of the "rx:" scheme are never files.
  if (fileName.length() >= 3 && fileName.left(3) == u"rx:")
    return VyRxSystemServices::accessFile(fileName, accessMode);
  std::string path;
  if (!sysSvcSystemName(fileName, path))
    return false;
  if (!plAccess(path.c_str(), (accessMode & kVyFileRead) != 0, (accessMode & kVyFileWrite) != 0))
    return false;
  PlFileStatus st;
  return plFileStatus(path.c_str(), st) && !st.isDirectory;
}

int64_t RxSystemServicesImpl::fileCreationTime(const VyString& fileName) {
  std::string path;
  PlFileStatus st;
  if (!sysSvcSystemName(fileName, path) || !plFileStatus(path.c_str(), st) || !st.hasCreationTime)
    return -1;
  return st.creationTime;
}

int64_t RxSystemServicesImpl::fileModificationTime(const VyString& fileName) {
  std::string path;
  PlFileStatus st;
  if (!sysSvcSystemName(fileName, path) || !plFileStatus(path.c_str(), st))
    return -1;
  return st.modificationTime;
}

int64_t RxSystemServicesImpl::fileSize(const VyString& fileName) {
  std::string path;
  PlFileStatus st;
  if (!sysSvcSystemName(fileName, path) || !plFileStatus(path.c_str(), st))
    return -1;
  // A folder's own entry carries no size.
  return st.isDirectory ? 0 : static_cast<int64_t>(st.size);
}

VyString RxSystemServicesImpl::formatMessage(uint32_t code, va_list* argList) {
  const char16_t* text = code < static_cast<uint32_t>(kVyResultCodeCount)
                             ? vyResultText(static_cast<int32_t>(code))
                             : nullptr;
  VyString result;
  if (!text) {
    result.format(u"Unknown message (code: %d)", static_cast<int>(code));
    return result;
  }
  if (!argList)
    return VyString(text);
  std::u16string fmt = sysSvcNarrowPercentS(text);
  va_list args;
  va_copy(args, *argList);
  try {
    result.formatV(fmt.c_str(), args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return result;
}

VyResult RxSystemServicesImpl::getEnvVar(const VyString& name, VyString& value) {
  std::string n, v;
  if (!sysSvcSystemName(name, n) || !plGetEnv(n.c_str(), v))
    return eKeyNotFound;
  value = VyString::fromUtf8(v.c_str(), static_cast<int32_t>(v.size()));
  return eOk;
}

VyResult RxSystemServicesImpl::setEnvVar(const VyString& name, const VyString& value) {
  std::string n, v;
  if (!sysSvcSystemName(name, n) || !sysSvcSystemName(value, v) || !plSetEnv(n.c_str(), v.c_str()))
    return eCanNotSetEnvironmentVariable;
  return eOk;
}
