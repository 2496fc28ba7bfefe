#pragma once
// The DWG bit stream of data that stays in this process (an object's fields copied in memory):
// an object id is its stub's address, in eight bytes after the 2-bit reference kind. Only this
// stream turns bytes into a stub pointer; streams over file data read handles or no ids at all.
#include <cstdint>

#include "kit/database/filers/VyDwgStream.h"

class VyDwgMemoryStream : public VyDwgStream {
public:
  VyDbObjectId readSoftOwnershipId() override;
  VyDbObjectId readHardOwnershipId() override;
  VyDbObjectId readHardPointerId() override;
  VyDbObjectId readSoftPointerId() override;
  void writeSoftOwnershipId(const VyDbObjectId& id) override;
  void writeHardOwnershipId(const VyDbObjectId& id) override;
  void writeSoftPointerId(const VyDbObjectId& id) override;
  void writeHardPointerId(const VyDbObjectId& id) override;

  // An id reference; its 2-bit kind code (VyDbReferenceKind) through kindOut.
  VyDbObjectId readIdWithKind(int32_t* kindOut = nullptr);

private:
  void writeIdOfKind(const VyDbObjectId& id, VyDbReferenceKind kind);
};
