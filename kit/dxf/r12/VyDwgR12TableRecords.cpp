// The table-record readers of the release-12 DWG loader.
#include "kit/dxf/r12/VyDwgR12TableRecords.h"

#include <cmath>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbBlockTableRecordImpl.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLayerTableRecordImpl.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbTextStyleTableRecordImpl.h"
#include "kit/database/tables/VyDbVXTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecordImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

constexpr uint8_t kR12DeletedEntry = 0x80;
constexpr uint8_t kR12Dependent = 0x10;
constexpr uint8_t kR12Resolved = 0x20;
// "AC1006": later drawings carry the xref block index and the layer's third word.
constexpr int32_t kR12Ac1006 = 13;
// "AC1004": earlier drawings stop their view entries after the view direction.
constexpr int32_t kR12Ac1004 = 11;
constexpr int32_t kR12MaxDashes = 12;
constexpr double kR12Pi = 3.14159265358979323846;

const char16_t* const kR12RecordClassNames[kR12TableCount] = {
    u"AcDbSymbolTableRecord",   u"AcDbBlockTableRecord",     u"AcDbLinetypeTableRecord",
    u"AcDbLayerTableRecord",    u"AcDbTextStyleTableRecord", u"AcDbViewTableRecord",
    u"AcDbUCSTableRecord",      u"AcDbViewportTableRecord",  u"AcDbRegAppTableRecord",
    u"AcDbDimStyleTableRecord", u"AcDbVXTableRecord",
};

void r12CheckTable(int32_t table) {
  if (table < 0 || table >= kR12TableCount)
    throw VyError(eInvalidIndex);
}

// Whether the name holds "|" after its first character (a name of an external reference).
bool r12HasBarAfterFirst(const VyString& name) {
  return name.length() > 1 && name.find(u'|', 1) > 0;
}

// A repair of the read: an audit line in recover runs, else the host's warning.
void r12Report(VyDbDatabase* database, VyDbAuditInfo* audit, const VyDbObject* object,
               const VyString& value, const VyString& validation, const VyString& fix) {
  if (audit) {
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    audit->printError(object, value, validation, fix);
    return;
  }
  VyDbHostAppServices* host = database ? database->getHostServices() : nullptr;
  if (!host)
    return;
  VyString text = vyDbObjectDescription(object);
  text += VyString(u": ");
  text += value;
  if (!fix.isEmpty()) {
    text += VyString(u" - ");
    text += fix;
  }
  host->warning(text);
}

} // namespace

// ---- File state --------------------------------------------------------------------------------

int32_t DwgR12TableList::indexOfId(const VyDbObjectId& id) const {
  if (id.isNull())
    return -1;
  for (uint32_t i = 0; i < m_ids.length(); ++i)
    if (m_ids[i].isSameObject(id))
      return static_cast<int32_t>(i);
  return -1;
}

DwgR12FileInfo::~DwgR12FileInfo() = default;

void DwgR12FileInfo::addTableRecord(int32_t table, const VyDbObjectId& id, const VyString& name) {
  r12CheckTable(table);
  DwgR12TableList& list = m_tables[table].records;
  list.m_names.append(name);
  list.m_ids.append(id);
  list.m_used.append(0);
}

bool DwgR12FileInfo::tableRecordId(int32_t table, int32_t entry, VyDbObjectId& id) {
  r12CheckTable(table);
  DwgR12TableList& list = m_tables[table].records;
  if (entry < 0 || static_cast<uint32_t>(entry) >= list.m_ids.length()) {
    id.setNull();
    return false;
  }
  if (static_cast<uint32_t>(entry) >= list.m_used.length())
    throw VyError(eInvalidIndex);
  list.m_used[static_cast<uint32_t>(entry)] = 1;
  id = list.m_ids[static_cast<uint32_t>(entry)];
  return !id.isNull();
}

const DwgR12TableList& DwgR12FileInfo::recordList(int32_t table) const {
  r12CheckTable(table);
  return m_tables[table].records;
}

DwgR12FileInfo::TableInfo& DwgR12FileInfo::tableInfo(int32_t table) {
  r12CheckTable(table);
  return m_tables[table];
}

// ---- The loader's record readers ---------------------------------------------------------------

const VyDwgR12FileLoader::RecordReader VyDwgR12FileLoader::recordReaders[kR12TableCount] = {
    &VyDwgR12FileLoader::readBaseRecord,      &VyDwgR12FileLoader::readBlockRecord,
    &VyDwgR12FileLoader::readLinetypeRecord,  &VyDwgR12FileLoader::readLayerRecord,
    &VyDwgR12FileLoader::readTextStyleRecord, &VyDwgR12FileLoader::readViewRecord,
    &VyDwgR12FileLoader::readUcsRecord,       &VyDwgR12FileLoader::readViewportRecord,
    &VyDwgR12FileLoader::readRegAppRecord,    &VyDwgR12FileLoader::readDimStyleRecord,
    &VyDwgR12FileLoader::readVxRecord,
};

const char16_t* VyDwgR12FileLoader::recordClassName(int32_t table) {
  return table >= 0 && table < kR12TableCount ? kR12RecordClassNames[table] : nullptr;
}

VyDwgR12FileLoader::~VyDwgR12FileLoader() = default;

VyString VyDwgR12FileLoader::readFixedText(VyDbDwgFiler* filer, uint32_t n) const {
  char buffer[72];
  if (n > sizeof(buffer))
    throw VyError(eInvalidInput);
  filer->readBytes(buffer, n);
  uint32_t length = 0;
  while (length < n && buffer[length] != 0)
    ++length;
  const VyCodePageId codePage = m_pDatabase ? m_pDatabase->getDWGCODEPAGE() : kVyCodePageUndefined;
  return VyString(buffer, static_cast<int32_t>(length), codePage);
}

VyDbObjectId VyDwgR12FileLoader::readTableRecord(int32_t table, VyDbDwgFiler* filer,
                                                 VyDbSymbolTable* symbolTable, int32_t entry) {
  r12CheckTable(table);
  VySmartPtr<VyRxObject> made = vyrxCreateObject(VyString(kR12RecordClassNames[table]));
  if (!made)
    throw VyError(eNotImplementedYet); // the record class of this table is not built yet
  VySmartPtr<VyDbSymbolTableRecord> record(made);
  readRecordHeader(filer, record.get());
  settleRecordName(symbolTable, record.get(), table, entry);
  const VyDbObjectId id = symbolTable->add(record.get());
  const RecordReader reader = recordReaders[table];
  (this->*reader)(filer, record.get());
  addTableRecord(table, id, record->getName());
  return id;
}

VyDbObjectId VyDwgR12FileLoader::recordId(int32_t table, int32_t entry) {
  VyDbObjectId id;
  if (tableRecordId(table, entry, id))
    return id;
  if (m_tables[table].records.length() != 0)
    throw VyError(eInvalidIndex);
  // No record list (a partial read): the database table's record at that position.
  if (!m_pDatabase || entry < 0 || entry > 0xFFFF)
    return VyDbObjectId();
  const VyDbObjectId tableIds[kR12TableCount] = {
      VyDbObjectId(),
      m_pDatabase->blockTableId(),
      m_pDatabase->linetypeTableId(),
      m_pDatabase->layerTableId(),
      m_pDatabase->textStyleTableId(),
      m_pDatabase->viewTableId(),
      m_pDatabase->UCSTableId(),
      m_pDatabase->viewportTableId(),
      m_pDatabase->regAppTableId(),
      m_pDatabase->dimStyleTableId(),
      m_pDatabase->VXTableId(),
  };
  VySmartPtr<VyDbObject> object = tableIds[table].tryOpenObject(kVyDbForRead);
  VySmartPtr<VyDbSymbolTable> symbols = VySmartPtr<VyDbSymbolTable>::query(object.get());
  if (!symbols || static_cast<uint32_t>(entry) >= symbols->numItems())
    return VyDbObjectId();
  return symbols->idAt(static_cast<uint16_t>(entry));
}

void VyDwgR12FileLoader::readRecordHeader(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record) {
  VyDbSymbolTableRecordImpl* impl = record->recordImpl();
  impl->setFlags(filer->readUInt8());
  impl->setFlags(static_cast<uint8_t>(impl->getFlags() & ~kR12Resolved));
  const VyString name = readFixedText(filer, 32);
  impl->setNameRaw(name);
  if (m_version <= kR12Ac1006)
    return;
  const int16_t index = filer->readInt16();
  if (index < 0 || !r12HasBarAfterFirst(name))
    return;
  VyDbObjectId blockId;
  if (tableRecordId(kR12Blocks, index, blockId))
    impl->setXrefBlockId(blockId, record);
}

void VyDwgR12FileLoader::settleRecordName(VyDbSymbolTable* table, VyDbSymbolTableRecord* record,
                                          int32_t tableIndex, int32_t entry) {
  if (tableIndex == kR12VxHeaders)
    return;
  const VyString name = record->recordImpl()->name();
  if (tableIndex == kR12Blocks) {
    VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(record);
    if (!block)
      vyrxThrowNotThatKindOfClass(record, VyDbBlockTableRecord::desc());
    if (name.isEmpty()) {
      block->setNameAndKeyRaw(VyString(u"*U"), VyString(u"*U"));
      block->setIsAnonymous(true);
    } else {
      block->setNameForVersion(name, m_version);
    }
    // Every "*" name is numbered by the block table when it is added.
    static_cast<VyDbBlockTableRecordImpl*>(record->recordImpl())->m_blockFlags |=
        VyDbBlockTableRecord::kNameNotNormalised;
    if (record->recordImpl()->name().find(u'*') == 0)
      return;
    resolveDuplicateName(table, record, entry);
    return;
  }
  if (name.isEmpty()) {
    VyString temp;
    temp.format(u"%ls%d", u"$TEMP_REC", int(entry));
    record->recordImpl()->setNameRaw(temp);
  }
  if (tableIndex == kR12ViewportConfigs)
    return;
  resolveDuplicateName(table, record, entry);
}

void VyDwgR12FileLoader::resolveDuplicateName(VyDbSymbolTable* table, VyDbSymbolTableRecord* record,
                                              int32_t entry) {
  const VyString name = record->recordImpl()->name();
  VySmartPtr<VyDbSymbolTableRecord> existing = table->openByName(name, kVyDbForWrite);
  if (!existing)
    return;
  VyString candidate = name;
  // Each round makes the name longer, and the table holds finitely many names; the bound keeps
  // a damaged table from making it long without end.
  for (uint32_t round = 0; table->containsName(candidate); ++round) {
    if (round > table->numItems())
      throw VyError(eInvalidInput);
    VyString next;
    next.format(u"%ls_%d", candidate.c_str(), int(entry));
    candidate = next;
  }
  const bool existingDeleted = (existing->flags() & kR12DeletedEntry) != 0;
  const bool newDeleted = (record->recordImpl()->getFlags() & kR12DeletedEntry) != 0;
  if (existingDeleted)
    existing->setName(candidate);
  else
    record->recordImpl()->setNameRaw(candidate);
  if (existingDeleted || newDeleted)
    return;
  VyDbHostAppServices* host = m_pDatabase ? m_pDatabase->getHostServices() : nullptr;
  const VyString value = host ? host->formatMessage(eDuplicateRecordNameAudit, name.c_str())
                              : VyString(u"Duplicate record name \"") + name + VyString(u"\"");
  const VyString invalid = host ? host->formatMessage(eInvalid) : VyString(u"Invalid");
  const VyString repaired = host ? host->formatMessage(eRepaired) : VyString(u"Repaired");
  if (m_pAudit) {
    m_pAudit->countErrorsFound(1);
    m_pAudit->countErrorsFixed(1);
    m_pAudit->printError(record, value, invalid, repaired);
  } else if (host) {
    VyString text = vyDbObjectDescription(record);
    text += VyString(u": ");
    text += value;
    text += VyString(u" - ");
    text += repaired;
    host->warning(text);
  }
}

void VyDwgR12FileLoader::readBlockRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord*) {
  const uint32_t offset = static_cast<uint32_t>(filer->readInt32());
  m_blockOffsets.append(offset & 0x3FFFFFFFu);
}

void vyDbLinetypeSetPlainDash(VyDbLinetypeTableRecord* linetype, int32_t k, double length) {
  VyDbLinetypeTableRecordImpl* impl = VyDbLinetypeTableRecordImpl::getImpl(linetype);
  if (k < 0 || static_cast<size_t>(k) >= impl->m_dashes.size())
    throw VyError(eInvalidIndex);
  impl->m_linetypeFlags &= ~VyDbLinetypeTableRecordImpl::kPatternLengthValid;
  impl->m_dashes[static_cast<size_t>(k)] = VyDbLinetypeDash();
  impl->m_dashes[static_cast<size_t>(k)].length = length;
}

void VyDwgR12FileLoader::readLinetypeRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record) {
  VyDbLinetypeTableRecord* linetype = VyDbLinetypeTableRecord::cast(record);
  if (!linetype)
    vyrxThrowNotThatKindOfClass(record, VyDbLinetypeTableRecord::desc());
  VyDbLinetypeTableRecordImpl* impl = VyDbLinetypeTableRecordImpl::getImpl(linetype);
  impl->m_description = readFixedText(filer, 48);
  impl->m_alignment = filer->readUInt8();
  int32_t count = filer->readUInt8();
  if (count > kR12MaxDashes)
    count = kR12MaxDashes;
  if (count > 0) {
    impl->m_linetypeFlags &= ~VyDbLinetypeTableRecordImpl::kPatternLengthValid;
    impl->m_dashes.resize(static_cast<size_t>(count));
  }
  const double pattern = filer->readDouble();
  impl->m_patternLength = pattern;
  if (pattern > 1e-10 || pattern < -1e-10)
    impl->m_linetypeFlags |= VyDbLinetypeTableRecordImpl::kPatternLengthValid;
  else
    impl->m_linetypeFlags &= ~VyDbLinetypeTableRecordImpl::kPatternLengthValid;
  for (int32_t k = 0; k < static_cast<int32_t>(impl->m_dashes.size()) && k < kR12MaxDashes; ++k)
    vyDbLinetypeSetPlainDash(linetype, k, filer->readDouble());
}

void VyDwgR12FileLoader::readLayerRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record) {
  VyDbLayerTableRecord* layer = VyDbLayerTableRecord::cast(record);
  if (!layer)
    vyrxThrowNotThatKindOfClass(record, VyDbLayerTableRecord::desc());
  int16_t c = filer->readInt16();
  if (c < 0) {
    layer->setIsOff(true);
    c = static_cast<int16_t>(-static_cast<int32_t>(c));
  }
  if (record->flags() & kR12DeletedEntry) {
    c = 7;
  } else if (c < 1 || c > 255) {
    VyString value;
    value.format(u"Color index %d", int(c));
    VyString fix;
    fix.format(u"Set to %d", 7);
    if (m_pAudit)
      r12Report(m_pDatabase, m_pAudit, record, value, VyString(u"Not 1..255"), fix);
    else
      r12Report(m_pDatabase, nullptr, record, value, VyString(), VyString());
    c = 7;
  }
  VyCmColor color;
  color.setColorIndex(c);
  layer->setColor(color);

  const int16_t lt = filer->readInt16();
  const bool ignoreLinetype =
      m_pDatabase && !m_pDatabase->getVISRETAIN() && r12HasBarAfterFirst(record->getName());
  if (!ignoreLinetype && lt >= 0) {
    VyDbObjectId linetypeId;
    if (lt == 32766 && m_pDatabase)
      linetypeId = m_pDatabase->byBlockLinetypeId();
    else if (lt == 32767 && m_pDatabase)
      linetypeId = m_pDatabase->byLayerLinetypeId();
    else
      tableRecordId(kR12Linetypes, lt, linetypeId);
    if (!linetypeId.isNull())
      layer->setLinetypeObjectId(linetypeId);
  }
  if (m_version > kR12Ac1006)
    filer->readInt16();
}

void VyDwgR12FileLoader::readTextStyleRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record) {
  VyDbTextStyleTableRecord* style = VyDbTextStyleTableRecord::cast(record);
  if (!style)
    vyrxThrowNotThatKindOfClass(record, VyDbTextStyleTableRecord::desc());
  style->setTextSize(filer->readDouble());
  const double width = filer->readDouble();
  style->setXScale(width > 0.0 ? width : 1.0);
  double angle = std::fmod(filer->readDouble(), 2.0 * kR12Pi);
  if (angle < 0.0)
    angle += 2.0 * kR12Pi;
  if (angle > 1.4835298641951802 && angle < 4.799655442984406)
    angle = 0.0;
  style->setObliquingAngle(angle);
  const uint8_t generation = filer->readUInt8();
  style->setIsBackwards((generation & 2) != 0);
  style->setIsUpsideDown((generation & 4) != 0);
  // Stored as read: the record's own setter refuses sizes that are not positive.
  style->textStyleImpl()->m_priorSize = filer->readDouble();
  style->setFileName(readFixedText(filer, 64));
  if (!style->isShapeFile())
    style->setBigFontFileName(readFixedText(filer, 64));
}

void VyDwgR12FileLoader::readViewRecord(VyDbDwgFiler*, VyDbSymbolTableRecord*) {
  // View records are not built yet (their class cannot be created, so no record reaches here).
  throw VyError(eNotImplementedYet);
}

void VyDwgR12FileLoader::readUcsRecord(VyDbDwgFiler*, VyDbSymbolTableRecord*) {
  throw VyError(eNotImplementedYet);
}

void VyDwgR12FileLoader::readViewportRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record) {
  VyDbViewportTableRecord* viewport = VyDbViewportTableRecord::cast(record);
  if (!viewport)
    vyrxThrowNotThatKindOfClass(record, VyDbViewportTableRecord::desc());
  VyDbViewportTableRecordImpl* impl = VyDbViewportTableRecordImpl::getImpl(viewport);
  impl->m_bUcsPerViewport = false;
  impl->m_lowerLeft = filer->readPoint2d();
  impl->m_upperRight = filer->readPoint2d();
  impl->m_target = filer->readPoint3d();
  impl->m_viewDirection = filer->readVector3d();
  impl->m_viewTwist = filer->readDouble();
  impl->m_height = filer->readDouble();
  impl->m_center = filer->readPoint2d();
  const double ratio = filer->readDouble();
  impl->m_width = (ratio > 1e-10 || ratio < -1e-10) ? impl->m_height / ratio : impl->m_height;
  impl->m_lensLength = filer->readDouble();
  impl->m_frontClip = filer->readDouble();
  impl->m_backClip = filer->readDouble();
  impl->m_viewMode = static_cast<uint8_t>((filer->readInt16() & 0xFF) ^ 0x10);
  impl->m_circleZoom = filer->readInt16();
  impl->m_bFastZoom = filer->readInt16() != 0;
  const int16_t icon = filer->readInt16();
  impl->m_bIconOn = (icon & 1) != 0;
  impl->m_bIconAtOrigin = (icon & 2) != 0;
  impl->m_bSnapOn = filer->readInt16() != 0;
  impl->m_bGridOn = filer->readInt16() != 0;
  impl->m_bIsoSnap = filer->readInt16() != 0;
  impl->m_snapIsoPair = filer->readInt16();
  impl->m_snapAngle = filer->readDouble();
  impl->m_snapBase = filer->readPoint2d();
  impl->m_snapSpacing = filer->readPoint2d();
  impl->m_gridSpacing = filer->readPoint2d();
  impl->checkCorners(filer, record);
}

void VyDwgR12FileLoader::readRegAppRecord(VyDbDwgFiler*, VyDbSymbolTableRecord* record) {
  VyDbSymbolTableRecordImpl* impl = record->recordImpl();
  impl->setFlags(static_cast<uint8_t>(impl->getFlags() & ~(kR12Dependent | kR12Resolved)));
}

void VyDwgR12FileLoader::readDimStyleRecord(VyDbDwgFiler*, VyDbSymbolTableRecord*) {
  // Dimension style records are not built yet.
  throw VyError(eNotImplementedYet);
}

void VyDwgR12FileLoader::readVxRecord(VyDbDwgFiler* filer, VyDbSymbolTableRecord* record) {
  VyDbVXTableRecord* vx = VyDbVXTableRecord::cast(record);
  if (!vx)
    vyrxThrowNotThatKindOfClass(record, VyDbVXTableRecord::desc());
  int32_t offset = filer->readInt32();
  const int16_t number = filer->readInt16();
  VyString name;
  if (offset != -1) {
    if (offset < 0) {
      const int64_t moved = int64_t(offset & 0x7FFFFFFF) + int64_t(m_extraEntityStart);
      offset = static_cast<int32_t>(moved);
    }
    if (number != 0)
      name.format(u"%d", int(number));
  }
  vx->setName(name);
  VxEntry entry;
  entry.id = record->objectId();
  entry.offset = offset;
  m_vxEntries.append(entry);
}
