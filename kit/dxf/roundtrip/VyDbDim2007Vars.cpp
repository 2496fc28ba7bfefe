// The release-2007 dimension variables of older drawings ("ACAD_2007HEADERVARS_RT").
#include "kit/dxf/roundtrip/VyDbDim2007Vars.h"

#include "kit/runtime/VyArray.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/dxf/roundtrip/VyDbHeaderRestore.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"

namespace {

void dim2007ReportInvalid(VyDbDatabase* database, const char16_t* name) {
  vyDbReportInvalidHeaderVar(database, VyString(name), nullptr);
}

// The colour of a DIMTFILLCLR chunk: the third little-endian 32-bit word. False when the chunk is
// too short or the word names no colour method.
bool dim2007ColorFromChunk(const VyArray<uint8_t>& chunk, VyCmColor& color) {
  if (chunk.length() < 12)
    return false;
  const uint8_t* p = chunk.getPtr() + 8;
  const uint32_t word =
      uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  const uint32_t method = word >> 24;
  if (method < 0xC0 || method > 0xC8 || method == 0xC6)
    return false;
  color.setColor(word);
  return true;
}

enum Dim2007Var : int32_t { kDimfxl, kDimfxlon, kDimarcsym, kDimjogang, kDimtfill, kDimtfillclr };

struct Dim2007Entry {
  const char16_t* key;
  int32_t groupCode;
  Dim2007Var var;
};

constexpr Dim2007Entry kDim2007Entries[] = {
    {u"DIMFXL", 40, kDimfxl},       {u"DIMFXLON", 290, kDimfxlon},
    {u"DIMARCSYM", 70, kDimarcsym}, {u"DIMJOGANG", 40, kDimjogang},
    {u"DIMTFILL", 70, kDimtfill},   {u"DIMTFILLCLR", 1004, kDimtfillclr},
};

// Hands the item's value to the header; a refused value throws.
void dim2007Apply(VyDbDatabase* database, Dim2007Var var, const VyResBuf* item,
                  const VyCmColor& color) {
  switch (var) {
  case kDimfxl:
    database->setDIMFXL(item->getDouble());
    break;
  case kDimfxlon:
    database->setDIMFXLON(item->getBool());
    break;
  case kDimarcsym:
    database->setDIMARCSYM(item->getInt16());
    break;
  case kDimjogang:
    database->setDIMJOGANG(item->getDouble());
    break;
  case kDimtfill:
    database->setDIMTFILL(item->getInt16());
    break;
  case kDimtfillclr:
    database->setDIMTFILLCLR(color);
    break;
  }
}

} // namespace

void vyDbRestore2007DimVars(VyDbDatabase* database) {
  if (!database)
    throw VyError(eNullObjectPointer);
  VySmartPtr<VyDbDictionary> named(database->namedObjectsDictionaryId().openOrThrow(kVyDbForWrite));
  VySmartPtr<VyDbObject> entry =
      named->getAtAndOpen(VyString(u"ACAD_2007HEADERVARS_RT"), kVyDbForWrite);
  if (!entry)
    return;
  VySmartPtr<VyDbDictionary> vars(entry);
  entry = nullptr;

  for (const Dim2007Entry& var : kDim2007Entries) {
    VySmartPtr<VyDbXrecord> record =
        VySmartPtr<VyDbXrecord>::query(vars->getAtAndOpen(VyString(var.key), kVyDbForWrite).get());
    if (!record)
      continue;
    VySmartPtr<VyResBuf> item = record->getDataChain();
    if (!item || item->restype() != var.groupCode)
      continue;
    VyCmColor color;
    if (var.var == kDimtfillclr && !dim2007ColorFromChunk(item->getBinaryChunk(), color)) {
      // A damaged colour record costs this variable only, not the whole read.
      dim2007ReportInvalid(database, var.key);
      continue;
    }
    try {
      dim2007Apply(database, var.var, item.get(), color);
    } catch (const VyError&) {
      dim2007ReportInvalid(database, var.key);
    }
  }

  named->removeByKey(VyString(u"ACAD_2007HEADERVARS_RT"));
  // Unreachable once unlinked: erase the records and the dictionary rather than leave orphans.
  VyArray<VyDbObjectId> ids;
  for (VySmartPtr<VyDbDictionaryIterator> it = vars->createIterator(); !it->done(); it->next())
    ids.append(it->objectId());
  for (uint32_t i = 0; i < ids.length(); ++i)
    if (VySmartPtr<VyDbObject> object = ids[i].tryOpenObject(kVyDbForWrite))
      object->setErased(true);
  vars->setErased(true);
}
