#pragma once
// Start and stop of the runtime, and the ways into the system registry. Start and stop nest:
// only the outermost pair does the work.
#include "kit/runtime/VySmartPtr.h"

class VyRxDictionary;
class VyRxSystemServices;
class VyString;

// True when this call started the runtime; false when it was running already (one more start
// is then counted). A failed start takes back everything it had done and throws.
bool vyrxInitialize(VyRxSystemServices* services);
// Undoes one start; the last one stops the runtime. Throws 255 when the runtime is down, and a
// free-text error listing the modules still in use (the runtime then stays up).
void vyrxUninitialize();

// The system registry; null while the runtime is down. No reference is added.
VyRxDictionary* vyrxSystemRegistry();
// The registry's "ClassDictionary" and "ServiceDictionary"; null while the runtime is down.
VySmartPtr<VyRxDictionary> vyrxClassDictionary();
VySmartPtr<VyRxDictionary> vyrxServiceDictionary();
// The host's services kept by the linker; null while the runtime is down. No reference is added.
VyRxSystemServices* vyrxSystemServices();
// A new dictionary made through the "VyRxDictionary" record; 255 before that record exists.
VySmartPtr<VyRxDictionary> vyrxCreateDictionary();

// The registry key under which text styles find the font services ("VyDbFontServices" while the
// runtime is up, empty otherwise).
const VyString& vyrxFontServicesName();
