#pragma once
// The registry of system variables by name: one record per variable name (getter, setter or
// none for a read-only variable, converter or none) in a case-insensitive runtime dictionary that
// the system registry holds under "VYDB_SYSVARDICT", and a second dictionary under
// "VYDB_SETVARDICT" where command modules may register display formatters. Keys are stored in
// upper case; a name registered again replaces the earlier record.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyResBuf;
class VyRxDictionary;
class VyString;

// A new buffer holding the variable's value (null for a null database).
using VySysVarGetter = VySmartPtr<VyResBuf> (*)(const VyDbDatabase* database);
// Writes the buffer's value into the database.
using VySysVarSetter = void (*)(VyDbDatabase* database, const VyResBuf* value);
// Rewrites the buffer in place: direction 1 from the form users type to the stored form, any
// other direction back.
using VySysVarConverter = void (*)(VyDbDatabase* database, VyResBuf* value, int32_t direction);

// One registered variable. Heap records are VyRxObjectImpl<VySysVarInfo>; the functions may be
// changed after registration (the change is seen by every database at once).
class VySysVarInfo : public VyRxObject {
public:
  VySysVarGetter m_getter = nullptr;
  VySysVarSetter m_setter = nullptr;
  VySysVarConverter m_converter = nullptr;
};

// The registry keys in the system registry.
extern const char16_t* const kVySysVarDictionaryKey;   // "VYDB_SYSVARDICT"
extern const char16_t* const kVySetVarDictionaryKey;   // "VYDB_SETVARDICT"

// Registration, in this order, by the start of the core database module: the first creates both
// dictionaries (publishing them in the system registry), registers the dimension variables,
// replaces the DIMADEC setter and calls the second; the second registers the header variables and
// the variables of the database's own state, then calls the third; the third registers the
// variables that depend on the current layout and viewport. Needs a running runtime (else 255
// "Not initialized yet").
void vyDbRegisterSysVars();
void vyDbRegisterHeaderSysVars();
void vyDbRegisterViewportSysVars();
// Removes both dictionaries from the system registry and clears the registry handle. Nothing
// happens when they are not registered.
void vyDbUnregisterSysVars();

// The registry (no reference added); null before the registration and after the removal.
VyRxDictionary* vyDbSysVarDictionary();
// Puts a new record under the name in upper case and returns it. 255 "Not initialized yet" when
// the registry does not exist.
VySmartPtr<VySysVarInfo> vyDbRegisterSysVar(const VyString& name, VySysVarGetter getter,
                                            VySysVarSetter setter,
                                            VySysVarConverter converter = nullptr);
// The record of the name (any case); null when it is not registered or the registry is down.
VySmartPtr<VySysVarInfo> vyDbSysVarRecordByName(const VyString& name);
