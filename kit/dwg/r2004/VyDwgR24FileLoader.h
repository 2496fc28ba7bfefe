#pragma once
// The loader of paged DWG files of releases 2010, 2013 and 2018 ("AC1024", "AC1027", "AC1032"):
// the layout and load order of release 2004, with the header variables and classes in the split
// form of release 2007, objects in the split form of release 2010, UTF-16 file-level texts and
// the later free-space, application-info and revision-history records.
#include "kit/dwg/r2004/VyDwgR18FileLoader.h"

class VyDwgR24FileLoader : public VyDwgR18FileLoader {
  VY_RX_DECLARE_MEMBERS(VyDwgR24FileLoader);

public:
  VyDwgR24FileLoader();
  ~VyDwgR24FileLoader() override;

  // uint16 character count including a closing zero, then UTF-16LE characters.
  VyString readString16() override;
  // int32 byte count (below 2: empty text), then count / 2 UTF-16LE characters.
  VyString readString32() override;

  void readClasses() override;
  void readHeaderVariables() override;
  void readFreeSpace(uint64_t offset) override;
  VySmartPtr<VyDbObject> readObjectAt(uint64_t address) override;

  void readAppInfo(const uint8_t* data, uint64_t size) override;
  void readAppInfoList(const uint8_t* data, uint64_t size) override;
  void readRevHistory(const uint8_t* data, uint64_t size) override;
};

// Create and delete the class record "VyDwgR24FileLoader" (313 when created twice, 255 when
// absent). Needs the class record of VyDwgR18FileLoader.
void vyDwgR24FileLoaderRxInit();
void vyDwgR24FileLoaderRxUninit();
