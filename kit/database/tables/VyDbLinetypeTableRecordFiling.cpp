// The linetype record's DWG and DXF forms with their text area, the values repaired while
// reading them, the record's audit and its steps around saves to older versions.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecordImpl.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyTextConv.h"

namespace {

// Sizes of the text area of the DWG forms: narrow text up to version 25, 16-bit text after.
constexpr uint32_t kLinetypeFileNarrowArea = 256;
constexpr uint32_t kLinetypeFileWideArea = 512;
constexpr int32_t kLinetypeFileWideFrom = 26;

VyDbLinetypeTableRecordImpl* linetypeFileData(const VyDbLinetypeTableRecord* lt) {
  return static_cast<VyDbLinetypeTableRecordImpl*>(lt->impl());
}

VyDbAuditInfo* linetypeFileAudit(const VyDbFiler* filer) {
  if (VyDbAuditInfo* audit = filer->controllerAuditInfo())
    return audit;
  VyDbDatabase* db = filer->database();
  return db ? db->auditInfo() : nullptr;
}

// A value read from a file that is not a finite number becomes 0: reported as an audit error
// (found and fixed) when an audit listens, else as a host warning.
double linetypeFileFinite(double value, const VyDbFiler* filer, const VyDbObject* object,
                          const char16_t* what) {
  if (std::isfinite(value))
    return value;
  VyDbDatabase* db = filer->database();
  VyString text;
  text.format(u"%ls not finite", what);
  if (VyDbAuditInfo* audit = linetypeFileAudit(filer)) {
    audit->printError(object, text, vyDbSymtabMessage(db, eInvalid, u"Invalid"),
                      vyDbSymtabMessage(db, eOk, u"Set to %d", 0));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else {
    vyDbSymtabHost(db)->warning(vyDbObjectDescription(object) + u": " + text);
  }
  return 0.0;
}

// A dash count read from a file: 0..127, anything else is refused before memory is used.
size_t linetypeFileCount(int32_t count) {
  if (count < 0 || count > VyDbLinetypeTableRecord::kMaxDashes)
    throw VyError(eInvalidInput);
  return static_cast<size_t>(count);
}

VyCodePageId linetypeFileCodePage(const VyDbFiler* filer) {
  VyDbDatabase* db = filer->database();
  return db ? static_cast<VyCodePageId>(vyDbSymtabCodePage(db)) : kVyCodePageAnsi;
}

// The text area of a file filer's DWG form and the position field of every dash. A text that
// does not fit points at the area's last unit, which is always zero: it reads back empty.
struct LinetypeFileArea {
  std::vector<uint8_t> bytes;
  std::vector<int16_t> positions;
  bool anyText = false;
};

LinetypeFileArea linetypeFileBuildArea(const VyDbLinetypeTableRecordImpl* d, int32_t version,
                                       VyCodePageId codePage) {
  LinetypeFileArea area;
  const bool wide = version >= kLinetypeFileWideFrom;
  const uint32_t size = wide ? kLinetypeFileWideArea : kLinetypeFileNarrowArea;
  area.bytes.assign(size, 0);
  area.positions.reserve(d->m_dashes.size());
  uint32_t pos = 0;
  for (const VyDbLinetypeDash& dash : d->m_dashes) {
    if (!(dash.flags & VyDbLinetypeTableRecord::kDashText)) {
      area.positions.push_back(dash.shapeNumber);
      continue;
    }
    area.anyText = true;
    const uint32_t lastUnit = wide ? size / 2 - 1 : size - 1;
    if (wide) {
      const uint32_t len = static_cast<uint32_t>(dash.text.length());
      if (pos + 2 * len + 2 < size) {
        const char16_t* s = dash.text.c_str();
        for (uint32_t i = 0; i < len; ++i) {
          area.bytes[pos + 2 * i] = static_cast<uint8_t>(s[i] & 0xFF);
          area.bytes[pos + 2 * i + 1] = static_cast<uint8_t>(s[i] >> 8);
        }
        area.positions.push_back(static_cast<int16_t>(pos / 2));
        pos += 2 * len + 2;
      } else {
        area.positions.push_back(static_cast<int16_t>(lastUnit));
      }
    } else {
      std::string narrow;
      vyWideToMultiByte(codePage, dash.text.c_str(), dash.text.length(), narrow);
      const uint32_t len = static_cast<uint32_t>(narrow.size());
      if (pos + len + 1 < size) {
        std::copy(narrow.begin(), narrow.end(), area.bytes.begin() + pos);
        area.positions.push_back(static_cast<int16_t>(pos));
        pos += len + 1;
      } else {
        area.positions.push_back(static_cast<int16_t>(lastUnit));
      }
    }
  }
  return area;
}

// The text at a position of the area read from a file; empty when the position lies outside or
// no terminating zero follows inside the area.
VyString linetypeFileAreaText(const std::vector<uint8_t>& bytes, int16_t position, bool wide) {
  if (position < 0)
    return VyString();
  if (wide) {
    const size_t units = bytes.size() / 2;
    const size_t start = static_cast<size_t>(position);
    std::u16string text;
    for (size_t u = start; u < units; ++u) {
      const char16_t ch = static_cast<char16_t>(bytes[2 * u] | (bytes[2 * u + 1] << 8));
      if (ch == 0)
        return VyString(text.c_str());
      text.push_back(ch);
    }
    return VyString();
  }
  const size_t start = static_cast<size_t>(position);
  for (size_t b = start; b < bytes.size(); ++b) {
    if (bytes[b] != 0)
      continue;
    std::u16string text;
    vyMultiByteToWide(kVyCodePageAnsi, reinterpret_cast<const char*>(bytes.data() + start),
                      static_cast<int32_t>(b - start), text);
    return VyString(text.c_str());
  }
  return VyString();
}

} // namespace

// ---- DWG ----------------------------------------------------------------------------------------

VyResult VyDbLinetypeTableRecord::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbLinetypeTableRecordImpl* d = linetypeFileData(this);
  d->m_description = filer->readString();
  d->setPatternLength(linetypeFileFinite(filer->readDouble(), filer, this, u"Pattern length"));
  d->m_alignment = filer->readUInt8();
  const size_t count = linetypeFileCount(filer->readUInt8());
  d->m_dashes.assign(count, VyDbLinetypeDash());
  const bool file = filer->filerType() == kVyDbFileFiler;
  bool anyText = false;
  for (VyDbLinetypeDash& dash : d->m_dashes) {
    dash.length = linetypeFileFinite(filer->readDouble(), filer, this, u"Dash length");
    if (file) {
      dash.shapeNumber = filer->readInt16();
      dash.offset = filer->readVector2d();
      dash.shapeScale = linetypeFileFinite(filer->readDouble(), filer, this, u"Shape scale");
      dash.shapeRotation = linetypeFileFinite(filer->readDouble(), filer, this, u"Shape rotation");
      dash.flags = filer->readInt16();
      dash.shapeStyleId = filer->readHardPointerId();
      anyText = anyText || (dash.flags & kDashText);
      continue;
    }
    dash.flags = filer->readUInt8();
    if (dash.flags & (kDashShape | kDashText)) {
      dash.offset = filer->readVector2d();
      dash.shapeScale = filer->readDouble();
      dash.shapeRotation = filer->readDouble();
      dash.shapeStyleId = filer->readHardPointerId();
      if (dash.flags & kDashShape)
        dash.shapeNumber = filer->readInt16();
      else
        dash.text = filer->readString();
    }
  }
  if (!file)
    return eOk;
  const bool wide = filer->dwgVersion() >= kLinetypeFileWideFrom;
  if (wide && !anyText)
    return eOk;
  std::vector<uint8_t> area(wide ? kLinetypeFileWideArea : kLinetypeFileNarrowArea, 0);
  filer->readBytes(area.data(), static_cast<uint32_t>(area.size()));
  for (VyDbLinetypeDash& dash : d->m_dashes) {
    if (!(dash.flags & kDashText))
      continue;
    dash.text = linetypeFileAreaText(area, dash.shapeNumber, wide);
    dash.shapeNumber = 0;
  }
  return eOk;
}

void VyDbLinetypeTableRecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbSymbolTableRecord::writeDwgFields(filer);
  const VyDbLinetypeTableRecordImpl* d =
      static_cast<const VyDbLinetypeTableRecordImpl*>(checkReadable());
  filer->writeString(d->m_description);
  filer->writeDouble(d->patternLengthValue());
  filer->writeUInt8(d->m_alignment);
  filer->writeUInt8(static_cast<uint8_t>(d->m_dashes.size()));
  if (filer->filerType() != kVyDbFileFiler) {
    for (const VyDbLinetypeDash& dash : d->m_dashes) {
      filer->writeDouble(dash.length);
      filer->writeUInt8(static_cast<uint8_t>(dash.flags & 0xFF));
      if (!(dash.flags & (kDashShape | kDashText)))
        continue;
      filer->writeVector2d(dash.offset);
      filer->writeDouble(dash.shapeScale);
      filer->writeDouble(dash.shapeRotation);
      filer->writeHardPointerId(dash.shapeStyleId);
      if (dash.flags & kDashShape)
        filer->writeInt16(dash.shapeNumber);
      else
        filer->writeString(dash.text);
    }
    return;
  }
  const int32_t version = filer->dwgVersion();
  const LinetypeFileArea area = linetypeFileBuildArea(d, version, linetypeFileCodePage(filer));
  for (size_t i = 0; i < d->m_dashes.size(); ++i) {
    const VyDbLinetypeDash& dash = d->m_dashes[i];
    filer->writeDouble(dash.length);
    filer->writeInt16(area.positions[i]);
    filer->writeVector2d(dash.offset);
    filer->writeDouble(dash.shapeScale);
    filer->writeDouble(dash.shapeRotation);
    filer->writeInt16(dash.flags);
    filer->writeHardPointerId(dash.shapeStyleId);
  }
  // The reader takes the 16-bit area whenever a dash holds text, so it is written then too.
  if (version < kLinetypeFileWideFrom || area.anyText)
    filer->writeBytes(area.bytes.data(), static_cast<uint32_t>(area.bytes.size()));
}

// ---- DXF ----------------------------------------------------------------------------------------

VyResult VyDbLinetypeTableRecord::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbLinetypeTableRecord"))
    return eOk;
  VyDbLinetypeTableRecordImpl* d = linetypeFileData(this);
  VyDbLinetypeDash working;
  bool haveWorking = false;
  int32_t index = -1;
  auto storeWorking = [&]() {
    if (!haveWorking)
      return;
    if (index < 0 || static_cast<size_t>(index) >= d->m_dashes.size())
      throw VyError(eInvalidIndex);
    d->m_dashes[static_cast<size_t>(index)] = working;
  };
  // Every pass consumes one group; the end of the object's data ends the loop.
  while (!vyDbDxfAtFieldsEnd(filer, true)) {
    switch (filer->nextItem()) {
    case 2:
      d->setNameRaw(filer->readString());
      break;
    case 3:
      d->m_description = filer->readString();
      break;
    case 70:
      d->setFlags(static_cast<uint8_t>(filer->readInt16()));
      break;
    case 72:
      d->m_alignment = static_cast<uint8_t>(filer->readInt16());
      break;
    case 73:
      d->m_dashes.resize(linetypeFileCount(filer->readInt16()));
      break;
    case 40:
      d->setPatternLength(linetypeFileFinite(filer->readDouble(), filer, this, u"Pattern length"));
      break;
    case 49:
      storeWorking();
      working = VyDbLinetypeDash();
      working.length = linetypeFileFinite(filer->readDouble(), filer, this, u"Dash length");
      haveWorking = true;
      ++index;
      if (static_cast<size_t>(index) >= d->m_dashes.size())
        throw VyError(eInvalidIndex);
      break;
    case 74:
      working.flags = filer->readInt16();
      break;
    case 75:
      working.shapeNumber = filer->readInt16();
      break;
    case 46:
      working.shapeScale = linetypeFileFinite(filer->readDouble(), filer, this, u"Shape scale");
      break;
    case 50:
      working.shapeRotation =
          linetypeFileFinite(filer->readAngle(), filer, this, u"Shape rotation");
      break;
    case 44:
      working.offset.x = linetypeFileFinite(filer->readDouble(), filer, this, u"Shape offset");
      break;
    case 45:
      working.offset.y = linetypeFileFinite(filer->readDouble(), filer, this, u"Shape offset");
      break;
    case 9:
      working.text = filer->readString();
      break;
    case 340:
      working.shapeStyleId = filer->readObjectId();
      break;
    default:
      break;
    }
  }
  storeWorking();
  if (filer->filerType() == kVyDbFileFiler)
    d->clearDependencyWithoutBar();
  return eOk;
}

namespace {
// The groups both DXF forms open the pattern with. Every dash is written afterwards: a reader
// sizes the pattern by group 73.
void ltypeWriteDxfPatternHead(VyDbDxfFiler* filer, const VyDbLinetypeTableRecordImpl* d) {
  filer->writeString(3, d->m_description);
  filer->writeInt16(72, d->m_alignment);
  filer->writeInt16(73, static_cast<int16_t>(d->m_dashes.size()));
  filer->writeDouble(40, d->patternLengthValue());
}
} // namespace

void VyDbLinetypeTableRecord::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbSymbolTableRecord::writeDxfFields(filer);
  const VyDbLinetypeTableRecordImpl* d =
      static_cast<const VyDbLinetypeTableRecordImpl*>(checkReadable());
  ltypeWriteDxfPatternHead(filer, d);
  for (const VyDbLinetypeDash& dash : d->m_dashes) {
    filer->writeDouble(49, dash.length);
    filer->writeInt16(74, dash.flags);
    if (dash.flags == 0)
      continue;
    filer->writeInt16(75, (dash.flags & kDashText) ? int16_t(0) : dash.shapeNumber);
    filer->writeObjectId(340, dash.shapeStyleId);
    filer->writeDouble(46, dash.shapeScale);
    filer->writeAngle(50, dash.shapeRotation);
    filer->writeDouble(44, dash.offset.x);
    filer->writeDouble(45, dash.offset.y);
    if (dash.flags & kDashText)
      filer->writeString(9, dash.text);
  }
}

VyResult VyDbLinetypeTableRecord::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbLinetypeTableRecordImpl* d = linetypeFileData(this);
  int32_t index = -1;
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 2:
      d->setNameRaw(filer->readString());
      break;
    case 3:
      d->m_description = filer->readString();
      break;
    case 40:
      d->setPatternLength(linetypeFileFinite(filer->readDouble(), filer, this, u"Pattern length"));
      break;
    case 70:
      d->setFlags(static_cast<uint8_t>(filer->readInt16()));
      break;
    case 72:
      d->m_alignment = static_cast<uint8_t>(filer->readInt16());
      break;
    case 73:
      d->m_dashes.resize(linetypeFileCount(filer->readInt16()));
      break;
    case 49: {
      ++index;
      if (static_cast<size_t>(index) >= d->m_dashes.size())
        throw VyError(eInvalidIndex);
      VyDbLinetypeDash dash;
      dash.length = linetypeFileFinite(filer->readDouble(), filer, this, u"Dash length");
      d->m_dashes[static_cast<size_t>(index)] = dash;
      d->m_linetypeFlags &= ~VyDbLinetypeTableRecordImpl::kPatternLengthValid;
      break;
    }
    default:
      break;
    }
  }
  if (filer->filerType() == kVyDbFileFiler)
    d->clearDependencyWithoutBar();
  return eOk;
}

void VyDbLinetypeTableRecord::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VyDbSymbolTableRecord::writeDxfFieldsR12(filer);
  const VyDbLinetypeTableRecordImpl* d =
      static_cast<const VyDbLinetypeTableRecordImpl*>(checkReadable());
  ltypeWriteDxfPatternHead(filer, d);
  for (const VyDbLinetypeDash& dash : d->m_dashes)
    filer->writeDouble(49, dash.length);
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbLinetypeTableRecord::audit(VyDbAuditInfo* audit) {
  VyDbSymbolTableRecord::audit(audit);
  if (!audit)
    return;
  VyDbLinetypeTableRecordImpl* d = static_cast<VyDbLinetypeTableRecordImpl*>(checkReadable());
  VyDbDatabase* db = database();
  const bool fix = audit->fixErrors();
  const VyString invalid = vyDbSymtabMessage(db, eInvalid, u"Invalid");
  // Fixes write the data directly: the audit owns the record while it runs.
  auto report = [&](const VyString& value, const VyString& validation, const VyString& fixText) {
    vyDbSymtabAuditReport(audit, this, value, validation, fixText);
    if (fix)
      promoteToWrite();
    return fix;
  };

  if (d->m_dashes.size() == 1 &&
      report(VyString(u"Dash count less than 2"), invalid, VyString(u"Continuous"))) {
    d->m_dashes.clear();
    d->setPatternLength(0.0);
  }
  for (VyDbLinetypeDash& dash : d->m_dashes) {
    if (static_cast<uint16_t>(dash.flags) <= 15)
      continue;
    VyString notAbove, setTo;
    notAbove.format(u"Not <= %d", 15);
    setTo.format(u"Set to %d", 0);
    if (report(VyString(u"Bad complex LineType element type"), notAbove, setTo))
      dash = VyDbLinetypeDash();
  }
  if (d->m_dashes.empty() && d->patternLengthValue() != 0.0) {
    VyString notValue, setTo;
    notValue.format(u"Not %g", 0.0);
    setTo.format(u"Set to %g", 0.0);
    if (report(VyString(u"Continuous pattern length is not zero"), notValue, setTo))
      d->setPatternLength(0.0);
  }
  const VyString& text = d->m_description;
  VyString printable;
  bool unprintable = false;
  for (int32_t i = 0; i < text.length(); ++i) {
    const char16_t ch = text.getAt(i);
    if (ch >= 1 && ch <= 31)
      unprintable = true;
    else
      printable += ch;
  }
  if (unprintable &&
      report(VyString(u"Description unprintable"), fix ? printable : text, VyString()))
    d->m_description = printable;
}

namespace {
const char16_t* const kLinetypeRoundTripKey = u"ACAD_ROUNDTRIP_2011_LINETYPE";
constexpr uint32_t kLinetypeRoundTripBlockMax = 255;
} // namespace

// ---- Older versions -----------------------------------------------------------------------------

void VyDbLinetypeTableRecordImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                                      int32_t version) {
  VyDbSymbolTableRecordImpl::prepareForOlderSave(object, saveType, version);
  VyDbLinetypeTableRecord* lt = VyDbLinetypeTableRecord::cast(object);
  if (!lt || saveType == 0)
    return;
  const VyString exempt(u"ACAD_EXEMPT_FROM_CAD_STANDARDS");
  if (vyDwgAtMost(version, VyDwgRelease::kR14) && lt->hasXData(exempt))
    lt->setXDataGroup(exempt, VyUInt8Array());
  if (vyDwgAtLeast(version, VyDwgRelease::k2013))
    return;
  const bool flag8 = std::any_of(m_dashes.begin(), m_dashes.end(), [](const VyDbLinetypeDash& d) {
    return (d.flags & VyDbLinetypeTableRecord::kDashFlag8) != 0;
  });
  if (!flag8)
    return;
  // Flag 8 travels in the round-trip xrecord, after what it already holds.
  const VyArray<uint8_t> block = vyDbLinetypeFlagsBlock(lt);
  // An xrecord item holds at most 255 bytes (62 dashes); longer patterns keep the flag in the
  // dashes rather than lose it in a refused item.
  if (block.length() > kLinetypeRoundTripBlockMax)
    return;
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(lt, VyString(kVyDbRoundTripKey), true);
  if (!x)
    return;
  VySmartPtr<VyResBuf> head = vyDbRtText(102, VyString(kLinetypeRoundTripKey));
  VySmartPtr<VyResBuf> bytes = VyResBuf::createWithType(310);
  bytes->setBinaryChunk(block);
  head->setNext(bytes.get());
  x->appendDataChain(head.get(), lt->database());
  for (VyDbLinetypeDash& dash : m_dashes)
    dash.flags = static_cast<int16_t>(dash.flags & ~VyDbLinetypeTableRecord::kDashFlag8);
}

void VyDbLinetypeTableRecordImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                        int32_t version) {
  VyDbSymbolTableRecordImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDbLinetypeTableRecord* lt = VyDbLinetypeTableRecord::cast(object);
  if (!lt || !m_pDatabase || object->getExtensionDictionaryId().isNull())
    return;
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(lt, VyString(kVyDbRoundTripKey), false);
  if (!x) {
    vyDbRtDropEmptyDictionary(lt);
    return;
  }
  VyResult decoded = eOk;
  VyDbRoundTripItems items = vyDbRtItemsOf(x->rbChain(m_pDatabase, &decoded).get());
  const int32_t at = vyDbRtFindKey(items, VyString(kLinetypeRoundTripKey));
  if (at < 0)
    return;
  const uint32_t pos = static_cast<uint32_t>(at);
  if (pos + 1 >= items.length() || items[pos + 1]->restype() != 310)
    return;
  vyDbLinetypeApplyFlagsBlock(lt, items[pos + 1]->getBinaryChunk());
  items.removeSubArray(pos, pos + 1);
  if (items.isEmpty()) {
    x.release();
    vyDbRtRemoveEntry(lt, VyString(kVyDbRoundTripKey));
  } else {
    VySmartPtr<VyResBuf> rest = vyDbRtChainOf(items);
    x->setFromRbChain(rest.get(), m_pDatabase);
  }
}
