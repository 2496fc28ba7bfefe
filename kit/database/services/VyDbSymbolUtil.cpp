#include "kit/database/services/VyDbSymbolUtil.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr VyDbNameCharRange kSymUtilNameChars[] = {
    {0x21, 0x21},     {0x23, 0x29},     {0x2B, 0x2B},     {0x2D, 0x2E},     {0x30, 0x39},
    {0x40, 0x5B},     {0x5D, 0x5F},     {0x61, 0x7B},     {0x7D, 0x7E},     {0xA0, 0x5FF},
    {0x604, 0x6DC},   {0x6DE, 0x70E},   {0x710, 0x17B3},  {0x17B6, 0x200A}, {0x2010, 0x2029},
    {0x202F, 0x205F}, {0x2065, 0x2069}, {0x2070, 0x2070}, {0x2072, 0x207E}, {0x2080, 0x208F},
    {0x2095, 0x2101}, {0x2103, 0x2106}, {0x2108, 0x2109}, {0x2114, 0x2114}, {0x2116, 0x2118},
    {0x211E, 0x2123}, {0x2125, 0x2125}, {0x2127, 0x2127}, {0x2129, 0x2129}, {0x212E, 0x212E},
    {0x213A, 0x213B}, {0x2140, 0x2144}, {0x214A, 0x214D}, {0x214F, 0x217F}, {0x2189, 0x2BFF},
    {0x2C2F, 0x2C2F}, {0x2C5F, 0x2C5F}, {0x2C70, 0x2C70}, {0x2C7E, 0x2C7F}, {0x2CE5, 0x2CFF},
    {0x2D26, 0x2D2F}, {0x2D66, 0x2D6E}, {0x2D70, 0x2D7F}, {0x2D97, 0x2D9F}, {0x2DA7, 0x2DA7},
    {0x2DAF, 0x2DAF}, {0x2DB7, 0x2DB7}, {0x2DBF, 0x2DBF}, {0x2DC7, 0x2DC7}, {0x2DCF, 0x2DCF},
    {0x2DD7, 0x2DD7}, {0x2DDF, 0xD7FF}, {0xE000, 0xFEFE}, {0xFF00, 0xFFF8}, {0xFFFC, 0xFFFF},
};
static_assert(sizeof(kSymUtilNameChars) / sizeof(kSymUtilNameChars[0]) == 55);

// The space only inside a name; the vertical bar only inside and only when bars are allowed.
constexpr VyDbNamePositionRange kSymUtilNamePositions[] = {
    {0x2, 0x20, 0x20},
    {0x10, 0x7C, 0x7C},
};

VySmartPtr<VyDbSymbolTable> symUtilOpenTable(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(mode, false);
  // Throws VyError_NotThatKindOfClass for an object of another class.
  return VySmartPtr<VyDbSymbolTable>(object);
}

VyDbObjectId symUtilRecordByName(const VyDbObjectId& tableId, const char16_t* name) {
  if (tableId.isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbSymbolTable> table = symUtilOpenTable(tableId, kVyDbForRead);
  VyDbObjectId id;
  table->getAt(VyString(name), id);
  return id;
}

} // namespace

const VyDbNameCharRange* vyDbNameCharTable(uint32_t& count) {
  count = sizeof(kSymUtilNameChars) / sizeof(kSymUtilNameChars[0]);
  return kSymUtilNameChars;
}

const VyDbNamePositionRange* vyDbNamePositionTable(uint32_t& count) {
  count = sizeof(kSymUtilNamePositions) / sizeof(kSymUtilNamePositions[0]);
  return kSymUtilNamePositions;
}

bool vyDbNameCharAllowed(char16_t ch) {
  // Binary search over the sorted ranges.
  size_t lo = 0, hi = sizeof(kSymUtilNameChars) / sizeof(kSymUtilNameChars[0]);
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (ch < kSymUtilNameChars[mid].first)
      hi = mid;
    else if (ch > kSymUtilNameChars[mid].last)
      lo = mid + 1;
    else
      return true;
  }
  return false;
}

int32_t vyDbFirstInvalidNameChar(const char16_t* name, bool allowVerticalBar,
                                 const VyDbNameCharRange* table, uint32_t tableCount,
                                 const VyDbNamePositionRange* positionTable,
                                 uint32_t positionCount) {
  if (!name || name[0] == 0)
    return 0;
  for (int32_t i = 0; i < kVyDbNameCheckLimit && name[i] != 0; ++i) {
    const char16_t ch = name[i];
    uint32_t position = i == 0 ? 1u : (name[i + 1] == 0 ? 4u : 2u);
    if (allowVerticalBar)
      position |= position << 3;
    bool allowed = false;
    for (uint32_t r = 0; r < tableCount && !allowed; ++r)
      allowed = ch >= table[r].first && ch <= table[r].last;
    for (uint32_t r = 0; r < positionCount && !allowed; ++r)
      allowed = (positionTable[r].mask & position) != 0 && ch >= positionTable[r].first &&
                ch <= positionTable[r].last;
    if (!allowed)
      return i;
  }
  return -1;
}

int32_t vyDbFirstInvalidNameChar(const char16_t* name, bool allowVerticalBar) {
  uint32_t n = 0, m = 0;
  const VyDbNameCharRange* table = vyDbNameCharTable(n);
  const VyDbNamePositionRange* positions = vyDbNamePositionTable(m);
  return vyDbFirstInvalidNameChar(name, allowVerticalBar, table, n, positions, m);
}

VyResult vyDbValidateSymbolName(const VyString& name, const VyDbDatabase*, bool allowVerticalBar) {
  return vyDbFirstInvalidNameChar(name.c_str(), allowVerticalBar) == -1 ? eOk : eInvalidInput;
}

VyDbObjectId vyDbStandardMLineStyleId(VyDbDatabase* database) {
  if (!database)
    throw VyError(eNoDatabase);
  const VyDbObjectId nodId = database->namedObjectsDictionaryId();
  if (nodId.isNull())
    throw VyError(eInvalidDrawing);
  static const VyString kKey(u"ACAD_MLINESTYLE");
  VyDbObjectId styles;
  {
    VySmartPtr<VyDbDictionary> nod(nodId.openOrThrow(kVyDbForRead, false));
    styles = nod->getAt(kKey);
  }
  if (styles.isNull()) {
    VySmartPtr<VyDbDictionary> nod(nodId.openOrThrow(kVyDbForWrite, false));
    VySmartPtr<VyDbDictionary> made(new VyDbDictionary(), kVyRxObjAttach);
    styles = nod->putEntry(kKey, made.get());
  }
  VySmartPtr<VyDbDictionary> dict(styles.openOrThrow(kVyDbForRead, false));
  if (dict->entryCount() == 0)
    throw VyError(eInvalidDrawing);
  return dict->getAt(VyString(u"Standard"));
}

VyDbObjectId vyDbStandardTextStyleId(VyDbDatabase* database) {
  // The id is looked up on every call: the database keeps no cache for it yet.
  if (!database)
    return VyDbObjectId();
  return symUtilRecordByName(database->textStyleTableId(), u"Standard");
}

int32_t vyDbMeasurementOf(const VyDbDatabase* database) {
  // The database does not hold its MEASUREMENT setting yet: every drawing counts as imperial.
  (void)database;
  return 0;
}

VyDbObjectId vyDbStandardDimStyleId(VyDbDatabase* database, int32_t measurement) {
  if (!database)
    return VyDbObjectId();
  return symUtilRecordByName(database->dimStyleTableId(),
                             measurement != 0 ? u"ISO-25" : u"Standard");
}

VyDbObjectId vyDbStandardDimStyleId(VyDbDatabase* database) {
  return vyDbStandardDimStyleId(database, vyDbMeasurementOf(database));
}

VyDbObjectId vyDbLayerIdCreate(VyDbDatabase* database, const VyString& name) {
  if (name.compare(u".") == 0 || !database || database->layerTableId().isNull())
    return VyDbObjectId();
  const VyDbObjectId tableId = database->layerTableId();
  VyDbObjectId id;
  {
    VySmartPtr<VyDbSymbolTable> table = symUtilOpenTable(tableId, kVyDbForRead);
    if (table->getAt(name, id) == eOk)
      return id;
  }
  try {
    VySmartPtr<VyDbSymbolTable> table = symUtilOpenTable(tableId, kVyDbForWrite);
    VySmartPtr<VyDbLayerTableRecord> layer(new VyDbLayerTableRecord(), kVyRxObjAttach);
    layer->setName(name);
    id = table->add(layer.get());
  } catch (const VyError&) {
    // A name the table refuses, or a record that cannot be made: no layer.
    id = VyDbObjectId();
  }
  return id;
}
