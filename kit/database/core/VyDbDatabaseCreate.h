#pragma once
// Creating a drawing database with its default content.
#include <cstdint>

#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyDbHostAppServices;

// The host's creation of a new database: with createDefaults the default content of the
// measurement system (0 imperial, any other value metric) is made; without, only DWGCODEPAGE is
// set to the system code page. A null host means the process's default host services.
VySmartPtr<VyDbDatabase> vyDbCreateDatabase(VyDbHostAppServices* host, bool createDefaults,
                                            int32_t measurement);

// The worker behind VyDbDatabase::initialize and initializeWhileLoading.
void vyDbInitializeDatabase(VyDbDatabase* database, int32_t measurement, bool loading,
                            int32_t fileVersion, bool fromDxf);
