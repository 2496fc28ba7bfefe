#pragma once
// The entries that a save to an older version keeps for a layer in its round-trip xrecord.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyString.h"

class VyDbLayerTableRecord;

// One entry: the key (group 102) and its value item.
struct VyDbLayerRoundTripEntry {
  VyString key;
  int32_t group = 0; // the value item's group: 280, 1, 70, 90 or 340
  int32_t integer = 0;
  VyString text;
  VyDbObjectId id;
};

// The entries, in file order, for a save to the version: lineweight, plot style name and
// plottable bit up to version 21, true colour and colour name up to 23, material up to 25.
VyArray<VyDbLayerRoundTripEntry> vyDbLayerRoundTripEntries(const VyDbLayerTableRecord* layer,
                                                           int32_t version);
