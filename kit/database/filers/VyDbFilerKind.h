#pragma once
// What stands behind a filer, and how an object id is referenced from filed data.
#include <cstdint>

// The value of VyDbFiler::filerType (filerKind). Objects that file extra state for some filers
// ask for it.
enum VyDbFilerKind : int32_t {
  kVyDbFileFiler = 0,        // DWG file streams, DXF filers, the proxy filer
  kVyDbCopyFiler = 1,        // VyDwgStream, the flat filer, in-memory copy filers
  kVyDbUndoFiler = 2,        // the undo recorder and its companions
  kVyDbBagFiler = 3,         // filers that collect fields as result buffers
  kVyDbIdXlateFiler = 4,     // filers that translate or remove ids
  kVyDbPageFiler = 5,        // reported by no filer here; carries in-memory view pointers
  kVyDbDeepCloneFiler = 6,   // the deep-clone filer
  kVyDbIdFiler = 7,          // filers that only collect references
  kVyDbPurgeFiler = 8,       // the purge and reference-count filers
  kVyDbWblockCloneFiler = 9, // the wblock-clone filer
};

// Equal to the low two bits of the DWG handle-reference code.
enum VyDbReferenceKind : int32_t {
  kVyDbSoftPointerRef = 0,   // DWG handle code 4
  kVyDbHardPointerRef = 1,   // DWG handle code 5
  kVyDbSoftOwnershipRef = 2, // DWG handle code 2
  kVyDbHardOwnershipRef = 3, // DWG handle code 3
};

// The DWG handle-reference code of a reference kind (2, 3, 4 or 5).
constexpr int32_t vyDbHandleCodeOf(VyDbReferenceKind kind) {
  return kind < kVyDbSoftOwnershipRef ? kind + 4 : kind;
}
