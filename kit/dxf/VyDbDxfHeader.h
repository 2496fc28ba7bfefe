#pragma once
// The HEADER section of a DXF file: the table of the header variables it carries (group code,
// value kind, the versions that carry each one, and how a read value is stored), the pre-scan
// that finds the file's version and handle seed, the reader that puts the variables into a
// database and the writer of the section. The C++ type of every variable stays with the
// database's typed getters and setters; the table only adds what the file format needs.
#include <cstdint>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbDxfFiler;
class VyDbAuditInfo;

// How a value sits in the file; it decides the filer operation.
enum class VyDbDxfHeaderKind : uint8_t {
  kText,
  kName,
  kInt8,
  kInt16,
  kInt32,
  kInt64,
  kBool,
  kDouble,
  kAngle,
  kPoint2d,
  kPoint3d,
  kHandle,
  kId
};

// How a read value reaches the database.
enum class VyDbDxfHeaderStore : uint8_t {
  kSetter,  // the typed setter, which validates
  kDirect,  // the database's storage, unchecked
  kColor,   // a colour index through the setter
  kDerived, // DIMFIT / DIMUNIT through their derived setters
  kSummary, // the drawing's summary information
  kPending, // a name resolved after the last section
  kView,    // a view setting for a new active viewport record
  kOwnRule, // own handling ($ACADMAINTVER, $DWGCODEPAGE)
  kNotKept, // read and dropped
  kSkipped  // nothing read
};

// The value of one variable as the file holds it.
struct VyDbDxfHeaderValue {
  int64_t integer = 0;
  double real = 0.0;
  VyGePoint3d point;
  VyString text;
  VyDbHandle handle;
};

// Read adjustments of a row.
enum VyDbDxfHeaderReadFlag : uint8_t {
  kVyDxfHdrNone = 0,
  kVyDxfHdrBool01 = 1,   // any value other than 0 is 1
  kVyDxfHdrLow8Bool = 2, // 1 when the low 8 bits are not 0
  kVyDxfHdrLow8 = 4,     // the low 8 bits of the value
  kVyDxfHdrUnsigned16 = 8
};

// Bounds of a row's releases that are no release: the last release of a row written for every
// release from its first one on; the last release of a row that is only read; the split of a row
// with one group code and kind throughout (no row changes form at the first release).
constexpr VyDwgRelease kVyDxfHdrLatest = vyDwgRelease(0x7fff);
constexpr VyDwgRelease kVyDxfHdrNotWritten = vyDwgRelease(-1);
constexpr VyDwgRelease kVyDxfHdrNoSplit = VyDwgRelease::kR1;

struct VyDbDxfHeaderVar;
using VyDbDxfHeaderApplyFn = void (*)(VyDbDatabase* db, const VyDbDxfHeaderValue& value,
                                      int32_t fileVersion);
// Fills the value to write; false when the row is not written this time.
using VyDbDxfHeaderFetchFn = bool (*)(VyDbDatabase* db, VyDbDxfHeaderValue& value, int32_t version);

// One row of the table.
struct VyDbDxfHeaderVar {
  const char16_t* name;   // "$" included, upper case
  int16_t code;           // group code below splitVersion
  int16_t codeFrom;       // group code from splitVersion on
  VyDbDxfHeaderKind kind; // kind below splitVersion
  VyDbDxfHeaderKind kindFrom;
  VyDwgRelease firstVersion; // written for the releases firstVersion..lastVersion
  VyDwgRelease lastVersion;  // kVyDxfHdrNotWritten: read only
  VyDwgRelease splitVersion; // kVyDxfHdrNoSplit: one code and kind for every release
  VyDbDxfHeaderStore store;
  uint8_t readFlags;          // VyDbDxfHeaderReadFlag bits
  int8_t decimals;            // -1: the filer's precision
  VyDbDxfHeaderApplyFn apply; // null: the reader handles the row itself
  VyDbDxfHeaderFetchFn fetch; // null: the writer handles the row itself

  bool isReadOnly() const { return lastVersion == kVyDxfHdrNotWritten; }
  bool writtenFor(int32_t version) const {
    return !isReadOnly() && vyDwgAtLeast(version, firstVersion) &&
           vyDwgAtMost(version, lastVersion);
  }
  bool isSplitFor(int32_t version) const {
    return splitVersion != kVyDxfHdrNoSplit && vyDwgAtLeast(version, splitVersion);
  }
  int16_t codeFor(int32_t version) const { return isSplitFor(version) ? codeFrom : code; }
  VyDbDxfHeaderKind kindFor(int32_t version) const { return isSplitFor(version) ? kindFrom : kind; }
};

// The rows in writing order (the read-only ones at the end).
const VyDbDxfHeaderVar* vyDbDxfHeaderVars(uint32_t* count);
// The row of an upper-case name ("$" included); null when the table has none.
const VyDbDxfHeaderVar* vyDbDxfFindHeaderVar(const VyString& upperName);

// What the pre-scan finds.
struct VyDbDxfHeaderScan {
  int32_t version = vyDwgNumber(VyDwgRelease::kR12);
  VyDbHandle handseed;
  int64_t position = 0; // 0: no HEADER section
  int64_t counter = 0;
};

// Reads from the filer's position (the start of the file) up to the first group 0 that does not
// open a HEADER section, taking $ACADVER and $HANDSEED. Leaves the filer where it stopped.
void vyDbDxfScanHeaderSection(VyDbDxfFiler* filer, VyDbDxfHeaderScan& scan);

// The names and view settings that wait for the tables.
struct VyDbDxfPendingHeader {
  VyString clayer, celtype, cmlstyle;
  VyString dimblk, dimblk1, dimblk2, dimldrblk;
  VyString dimstyle, dimtxsty;
  VyString pucsbase, pucsname, pucsorthoref;
  VyString textstyle;
  VyString ucsbase, ucsname, ucsorthoref;
  VyString dimltype, dimltex1, dimltex2;
  // $PUCSORGTOP..BACK, applied with the paper-space UCS; hasPucsOrg tells which were read.
  VyGePoint3d pucsOrg[6];
  bool hasPucsOrg[6] = {false, false, false, false, false, false};
  VyGePoint2d viewCenter;
  double viewHeight = 0.0;
  VyGePoint3d viewDirection;
  int16_t snapMode = 0;
  VyGePoint2d snapUnit, snapBase;
  double snapAngle = 0.0;
  int16_t snapStyle = 0, snapIsoPair = 0, gridMode = 0;
  VyGePoint2d gridUnit;
  int16_t fastZoom = 0;
  // Summary variables read (there is no summary information object in the database yet).
  VyArray<VyString> summaryNames, summaryValues;
  VyString customPropertyKey;
};

// Reads the variables of a HEADER section into a database, from just after 2 "HEADER" up to
// the end of the section. Each variable is handled on its own: an unknown name is skipped with
// its value items up to the next group 0 or 9, a refused value leaves the variable as it was;
// both are reported to the audit information (recovering reads) or as a host warning, and kept
// in warnings(). A group other than 9 inside the section throws 67 "Invalid group code".
class VyDbDxfHeaderReader {
public:
  VyDbDxfHeaderReader(VyDbDxfFiler* filer, VyDbDatabase* database, int32_t fileVersion,
                      VyDbAuditInfo* audit = nullptr);
  void read();
  VyDbDxfPendingHeader& pending() { return m_pending; }
  const VyArray<VyString>& warnings() const { return m_warnings; }

private:
  void readOne(const VyDbDxfHeaderVar& row, const VyString& name);
  void report(const VyString& name, const VyString& text, const VyString& validation);
  void skipUnknown(int32_t currentCode);

  VyDbDxfFiler* m_pFiler;
  VyDbDatabase* m_pDb;
  int32_t m_version;
  VyDbAuditInfo* m_pAudit;
  VyDbDxfPendingHeader m_pending;
  VyArray<VyString> m_warnings;
};

// Writes 0 SECTION, 2 HEADER, every row the version carries, 0 ENDSEC.
void vyDbDxfWriteHeaderSection(VyDbDxfFiler* filer, VyDbDatabase* database, int32_t version);

// After the last section: turns the pending names into database settings.
void vyDbDxfResolveHeaderReferences(VyDbDatabase* database, const VyDbDxfPendingHeader& pending);

// The $ACADVER text of a release number (empty when it has none) and the number of a text
// (VyDwgRelease::kUnknown when unknown).
VyString vyDbDxfVersionName(int32_t version);
int32_t vyDbDxfVersionFromName(const VyString& text);
// The $DWGCODEPAGE names by code-page id (0..45); an unknown name gives 0.
const char16_t* vyDbDxfCodePageName(int32_t id);
int32_t vyDbDxfCodePageFromName(const VyString& name);
