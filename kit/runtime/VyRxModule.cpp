#include "kit/runtime/VyRxModule.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyRxModule, VyRxObject, nullptr)

namespace {
const VyRxStaticModuleEntry* g_rxModuleStaticTable = nullptr;

// True when name equals request exactly, or name followed by ".nx" does.
bool rxModuleTableNameMatches(const char16_t* name, const VyString& request) {
  const char16_t* r = request.c_str();
  int32_t i = 0;
  while (name[i] != 0 && name[i] == r[i])
    ++i;
  if (name[i] != 0)
    return false;
  if (r[i] == 0)
    return i == request.length(); // an embedded zero in the request is not a match
  static const char16_t kExt[] = u".nx";
  for (int32_t k = 0; k < 3; ++k)
    if (r[i + k] != kExt[k])
      return false;
  return i + 3 == request.length();
}
} // namespace

void vyrxSetStaticModuleTable(const VyRxStaticModuleEntry* table) { g_rxModuleStaticTable = table; }

const VyRxStaticModuleEntry* vyrxStaticModuleTable() { return g_rxModuleStaticTable; }

VyRxModule* vyrxFindStaticModule(const VyString& request) {
  for (const VyRxStaticModuleEntry* e = g_rxModuleStaticTable; e && e->name; ++e) {
    if (rxModuleTableNameMatches(e->name, request))
      return e->entry ? e->entry(request) : nullptr;
  }
  return nullptr;
}
