#pragma once
// The class records the database core module registers when it starts, in the blocks its start
// makes them, and the row tables behind them, which the root module's start uses as well.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxObject.h"

class VyRxClass;

// ---- Row tables ---------------------------------------------------------------------------------

// One class record to make. A row with init functions registers a real class (its own rxInit);
// a row without them makes a bare record of the name, parent and DXF name, for classes whose code
// is not in the kit yet - entered in the DWG fixed-type map at fixedType when that is not -1.
// Parents always come before their children.
struct VyDbClassRow {
  const char16_t* name;
  const char16_t* parent;
  const char16_t* dxfName;
  int32_t fixedType;
  void (*init)();
  void (*uninit)();
};

// A table with the state of its rows: the records of the bare rows and which rows are up. The
// two arrays have count elements.
struct VyDbClassRowTable {
  const VyDbClassRow* rows;
  size_t count;
  VyRxClass** bareRecords;
  bool* up;
};

// Registers rows first..last-1 in order. A record of the name that already exists throws 313
// "Extended error"; any failure takes back what this call registered (a record made by someone
// else stays) and rethrows.
void vyDbRegisterClassRows(const VyDbClassRowTable& table, size_t first, size_t last);
// Deletes rows first..last-1 newest first; a row that is not up is skipped. A failing row does
// not stop the others; the first error is rethrown at the end.
void vyDbUnregisterClassRows(const VyDbClassRowTable& table, size_t first, size_t last);
// Deletes the row of the name: 255 "Not initialized yet" when it is not up (or not in the table).
void vyDbUnregisterClassRow(const VyDbClassRowTable& table, const char16_t* name);
// Deletes every row that is up, newest first, ignoring failures: what a failed start takes back.
void vyDbTakeBackClassRows(const VyDbClassRowTable& table) noexcept;
// The index of the row of the name; count when there is none.
size_t vyDbClassRowIndex(const VyDbClassRowTable& table, const char16_t* name);

// ---- The database core's blocks -----------------------------------------------------------------

// In start order: objects, tables, filers, iterators and the database (kObjects); overrules and
// selection interfaces (kOverrules); scales and object contexts (kContexts); the shared object
// context extension (kContextPE); property matching and layer states (kLayerStates); geographic
// data extensions (kGeoPEs).
enum class VyDbCoreClassBlock {
  kObjects,
  kOverrules,
  kContexts,
  kContextPE,
  kLayerStates,
  kGeoPEs
};

// Registers one block (all or none, 313 when a record of it exists). Needs the blocks before it.
void vyDbRegisterCoreClassBlock(VyDbCoreClassBlock block);
// Removes one block newest first (255 "Not initialized yet" when no record of it is up; a failing
// record does not stop the others, the first error is rethrown).
void vyDbUnregisterCoreClassBlock(VyDbCoreClassBlock block);

// Registers every block in order and attaches the default object-context extension and, when its
// record exists, the hyperlink extension: the class records of the database core without its
// module. A second registration while the group is up throws 313 "Extended error" and changes
// nothing; a failure on the way takes back what this call had registered and rethrows.
void vyDbRegisterCoreClassGroup();
// Removes the group in reverse order. Throws 255 "Not initialized yet" when the group is not up;
// a failing record does not stop the others, the first error is rethrown at the end.
void vyDbUnregisterCoreClassGroup();
bool vyDbCoreClassGroupIsRegistered();

// The group's rows over all blocks, for those who need to walk it (names of record and parent,
// DXF name, and whether the record is made by its class's own registration or is a bare record).
struct VyDbCoreClassRow {
  const char16_t* name;
  const char16_t* parent;
  const char16_t* dxfName;
  bool bare;
};
size_t vyDbCoreClassRowCount();
VyDbCoreClassRow vyDbCoreClassRow(size_t index);

// The interface of protocol extensions that copy properties between entities; only its record
// exists here.
class VyDbMatchProperties : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbMatchProperties);
};

// The steps of a stop: every step runs even when an earlier one failed, so that one missing record
// does not leave the rest registered; finish() then rethrows the first error.
class VyDbStopSteps {
public:
  template <class Step> void operator()(Step&& step) {
    try {
      step();
    } catch (const VyError& err) {
      if (!m_firstError)
        m_firstError.emplace(err);
    }
  }
  void finish() {
    if (m_firstError)
      throw *m_firstError;
  }

private:
  std::optional<VyError> m_firstError;
};
