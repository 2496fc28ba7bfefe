// The system-variable registry: its dictionaries and the registration steps.
#include "kit/database/services/VySysVarRegistry.h"

#include "kit/database/services/VyDbSysVarAccessors.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"

const char16_t* const kVySysVarDictionaryKey = u"VYDB_SYSVARDICT";
const char16_t* const kVySetVarDictionaryKey = u"VYDB_SETVARDICT";

namespace {

// Written only at module start and stop, on the thread that starts the kit.
VySmartPtr<VyRxDictionary>& sysVarRegistryHandle() {
  static VySmartPtr<VyRxDictionary> s_dictionary;
  return s_dictionary;
}

} // namespace

VyRxDictionary* vyDbSysVarDictionary() { return sysVarRegistryHandle().get(); }

VySmartPtr<VySysVarInfo> vyDbRegisterSysVar(const VyString& name, VySysVarGetter getter,
                                            VySysVarSetter setter,
                                            VySysVarConverter converter) {
  VyRxDictionary* dict = vyDbSysVarDictionary();
  if (dict == nullptr)
    throw VyError(eNotInitializedYet);
  VySmartPtr<VySysVarInfo> info = VyRxObjectImpl<VySysVarInfo>::createObject();
  info->m_getter = getter;
  info->m_setter = setter;
  info->m_converter = converter;
  VyString key(name);
  key.makeUpper();
  dict->putByKey(key, info.get());
  return info;
}

VySmartPtr<VySysVarInfo> vyDbSysVarRecordByName(const VyString& name) {
  VyRxDictionary* dict = vyDbSysVarDictionary();
  if (dict == nullptr)
    return VySmartPtr<VySysVarInfo>();
  VySmartPtr<VyRxObject> obj = dict->getByKey(name);
  // Only records are ever put into the registry.
  return VySmartPtr<VySysVarInfo>(static_cast<VySysVarInfo*>(obj.get()));
}

void vyDbRegisterSysVars() {
  VyRxDictionary* registry = vyrxSystemRegistry();
  if (registry == nullptr)
    throw VyError(eNotInitializedYet);
  VySmartPtr<VyRxDictionary> variables = vyrxNewCaseInsensitiveDictionary();
  sysVarRegistryHandle() = variables;
  registry->putByKey(VyString(kVySysVarDictionaryKey), variables.get());
  VySmartPtr<VyRxDictionary> formatters = vyrxNewCaseInsensitiveDictionary();
  registry->putByKey(VyString(kVySetVarDictionaryKey), formatters.get());

  vyDbSysVarRegisterDimVars();
  vyDbRegisterHeaderSysVars();
}

void vyDbRegisterHeaderSysVars() {
  vyDbSysVarRegisterHeaderVars();
  vyDbSysVarRegisterDatabaseVars();
  vyDbRegisterViewportSysVars();
}

void vyDbRegisterViewportSysVars() { vyDbSysVarRegisterViewportVars(); }

void vyDbUnregisterSysVars() {
  if (VyRxDictionary* registry = vyrxSystemRegistry()) {
    registry->removeByKey(VyString(kVySysVarDictionaryKey));
    registry->removeByKey(VyString(kVySetVarDictionaryKey));
  }
  sysVarRegistryHandle() = nullptr;
}
