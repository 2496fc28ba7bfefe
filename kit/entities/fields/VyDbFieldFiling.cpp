// The stored forms of the field: DWG and DXF.
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/entities/fields/VyDbField.h"
#include "kit/entities/fields/VyDbFieldImpl.h"

namespace {

const char16_t kFieldFilingMarker[] = u"AcDbField";
// Codes are written in chunks of this many characters.
constexpr int32_t kFieldFilingChunk = 250;
// Room reserved ahead of the ids actually read, whatever count a file claims.
constexpr uint32_t kFieldFilingReserveCap = 4096;

uint32_t fieldFilingReserve(int32_t count) {
  if (count <= 0)
    return 0;
  return uint32_t(count) < kFieldFilingReserveCap ? uint32_t(count) : kFieldFilingReserveCap;
}

// Length of the multibyte escape ("\M+" with a digit and four hexadecimal digits) at i, else 0.
int32_t fieldFilingEscapeAt(const char16_t* s, int32_t n, int32_t i) {
  if (i + 8 > n || s[i] != u'\\' || (s[i + 1] != u'M' && s[i + 1] != u'm') || s[i + 2] != u'+')
    return 0;
  if (s[i + 3] < u'0' || s[i + 3] > u'9')
    return 0;
  for (int32_t k = i + 4; k < i + 8; ++k) {
    const char16_t c = s[k];
    const bool hex =
        (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!hex)
      return 0;
  }
  return 8;
}

// The code in chunks of 250 characters, an escape counting as one and never cut: every chunk
// with more text after it is a group 3, the last one a group 2.
void fieldFilingWriteCode(VyDbDxfFiler* filer, const VyString& code) {
  const char16_t* s = code.c_str();
  const int32_t n = code.length();
  if (n < kFieldFilingChunk) {
    filer->writeString(2, code);
    return;
  }
  int32_t start = 0;
  while (start < n) {
    int32_t i = start;
    int32_t chars = 0;
    while (i < n && chars < kFieldFilingChunk) {
      const int32_t esc = fieldFilingEscapeAt(s, n, i);
      i += esc ? esc : 1;
      ++chars;
    }
    if (i >= n) {
      filer->writeString(2, code.mid(start));
      return;
    }
    filer->writeString(3, code.mid(start, i - start));
    start = i;
  }
  filer->writeString(2, VyString());
}

} // namespace

VyResult VyDbField::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbFieldImpl* d = fieldImpl();
  const int32_t version = filer->dwgVersion();
  d->m_childFieldIds.setPhysicalLength(0);
  d->m_objectIds.setPhysicalLength(0);
  d->m_dataSet.setPhysicalLength(0);
  d->m_evaluatorId = filer->readString();
  d->m_fieldCode = filer->readString();
  // Each id read consumes data: the filer ends a short record with its error.
  const int32_t childCount = filer->readInt32();
  d->m_childFieldIds.reserve(fieldFilingReserve(childCount));
  const bool dropNull = filer->filerType() == kVyDbCopyFiler;
  for (int32_t i = 0; i < childCount; ++i) {
    const VyDbObjectId id = filer->readHardOwnershipId();
    if (!id.isNull() || !dropNull)
      d->m_childFieldIds.append(id);
  }
  const int32_t objectCount = filer->readInt32();
  d->m_objectIds.reserve(fieldFilingReserve(objectCount));
  for (int32_t i = 0; i < objectCount; ++i)
    d->m_objectIds.append(filer->readSoftPointerId());
  if (vyDwgAtMost(version, VyDwgRelease::k2004))
    d->m_format = filer->readString();
  d->m_evaluationOption = filer->readInt32();
  d->m_filingOption = uint32_t(filer->readInt32());
  d->m_state = uint32_t(filer->readInt32());
  d->m_evaluationStatus = uint32_t(filer->readInt32());
  d->m_evaluationErrorCode = filer->readInt32();
  d->m_evaluationErrorMessage = filer->readString();
  d->m_value.readDwgFields(filer);
  d->m_valueKey = VyString(u"ACFD_FIELD_VALUE");
  if (vyDwgAtMost(version, VyDwgRelease::k2004) && !d->m_format.isEmpty())
    d->m_value.setFormat(d->m_format);
  d->m_cachedText = filer->readString();
  filer->readInt32(); // the cached text's length
  const int32_t itemCount = filer->readInt32();
  for (int32_t i = 0; i < itemCount; ++i) {
    VyDbFieldDataItem item;
    item.key = filer->readString();
    item.value.readDwgFields(filer);
    d->m_dataSet.append(item);
  }
  return eOk;
}

void VyDbField::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbFieldImpl* d = static_cast<const VyDbFieldImpl*>(checkReadable());
  const int32_t version = filer->dwgVersion();
  filer->writeString(d->m_evaluatorId);
  filer->writeString(d->m_fieldCode);
  filer->writeInt32(int32_t(d->m_childFieldIds.length()));
  for (uint32_t i = 0; i < d->m_childFieldIds.length(); ++i)
    filer->writeHardOwnershipId(d->m_childFieldIds.at(i));
  filer->writeInt32(int32_t(d->m_objectIds.length()));
  for (uint32_t i = 0; i < d->m_objectIds.length(); ++i)
    filer->writeSoftPointerId(d->m_objectIds.at(i));
  if (vyDwgAtMost(version, VyDwgRelease::k2004))
    filer->writeString(d->m_format);
  filer->writeInt32(d->m_evaluationOption);
  filer->writeInt32(int32_t(d->m_filingOption));
  filer->writeInt32(int32_t(d->m_state));
  filer->writeInt32(int32_t(d->m_evaluationStatus));
  filer->writeInt32(d->m_evaluationErrorCode);
  filer->writeString(d->m_evaluationErrorMessage);
  d->m_value.writeDwgFields(filer);
  filer->writeString(d->m_cachedText);
  filer->writeInt32(d->m_cachedText.length());
  filer->writeInt32(int32_t(d->m_dataSet.length()));
  for (uint32_t i = 0; i < d->m_dataSet.length(); ++i) {
    filer->writeString(d->m_dataSet.at(i).key);
    d->m_dataSet.at(i).value.writeDwgFields(filer);
  }
}

VyResult VyDbField::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(kFieldFilingMarker))
    return eOk;
  VyDbFieldImpl* d = fieldImpl();
  const int32_t version = filer->dwgVersion();
  d->m_childFieldIds.setPhysicalLength(0);
  d->m_objectIds.setPhysicalLength(0);
  d->m_dataSet.setPhysicalLength(0);
  VyString code;
  int32_t childrenLeft = 0;
  // Every pass consumes one group (the value readers at least their own); the end of the object
  // ends the loop.
  int32_t group = 0;
  while (vyDbDxfNextField(filer, group, false)) {
    switch (group) {
    case 1:
      d->m_evaluatorId = filer->readString();
      break;
    case 2:
    case 3:
      code += filer->readString();
      break;
    case 4:
      d->m_format = filer->readString();
      break;
    case 300:
      d->m_evaluationErrorMessage = filer->readString();
      break;
    case 301:
      d->m_cachedText = filer->readString();
      break;
    case 91:
      d->m_evaluationOption = filer->readInt32();
      break;
    case 92:
      d->m_filingOption = uint32_t(filer->readInt32());
      break;
    case 94:
      d->m_state = uint32_t(filer->readInt32());
      break;
    case 95:
      d->m_evaluationStatus = uint32_t(filer->readInt32());
      break;
    case 96:
      d->m_evaluationErrorCode = filer->readInt32();
      break;
    case 90:
      childrenLeft = filer->readInt32();
      d->m_childFieldIds.reserve(d->m_childFieldIds.length() + fieldFilingReserve(childrenLeft));
      break;
    case 360: {
      const VyDbObjectId id = filer->readObjectId();
      if (childrenLeft > 0) {
        --childrenLeft;
        d->m_childFieldIds.append(id);
      }
      break;
    }
    case 97:
      d->m_objectIds.reserve(d->m_objectIds.length() + fieldFilingReserve(filer->readInt32()));
      break;
    case 331:
      d->m_objectIds.append(filer->readObjectId());
      break;
    case 6:
    case 7: {
      VyDbFieldDataItem item;
      item.key = filer->readString();
      if (item.value.readDxfFields(filer) != eOk)
        break;
      if (group == 6) {
        d->m_dataSet.append(item);
      } else {
        d->m_value = item.value;
        d->m_valueKey = item.key;
        if (vyDwgAtMost(version, VyDwgRelease::k2004) && !d->m_format.isEmpty())
          d->m_value.setFormat(d->m_format);
      }
      break;
    }
    default:
      break; // 93, 98 and unknown groups
    }
  }
  d->m_fieldCode = code;
  return eOk;
}

void VyDbField::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbFieldImpl* d = static_cast<const VyDbFieldImpl*>(checkReadable());
  const int32_t version = filer->dwgVersion();
  filer->writeSubclassMarker(VyString(kFieldFilingMarker));
  filer->writeString(1, d->m_evaluatorId);
  fieldFilingWriteCode(filer, d->m_fieldCode);
  if (vyDwgAtMost(version, VyDwgRelease::k2004) &&
      (!d->m_format.isEmpty() || filer->includesDefaultValues()))
    filer->writeString(4, d->m_format);
  filer->writeInt32(90, int32_t(d->m_childFieldIds.length()));
  for (uint32_t i = 0; i < d->m_childFieldIds.length(); ++i)
    filer->writeObjectId(360, d->m_childFieldIds.at(i));
  filer->writeInt32(97, int32_t(d->m_objectIds.length()));
  for (uint32_t i = 0; i < d->m_objectIds.length(); ++i)
    filer->writeObjectId(331, d->m_objectIds.at(i));
  filer->writeInt32(91, d->m_evaluationOption);
  filer->writeInt32(92, int32_t(d->m_filingOption));
  filer->writeInt32(94, int32_t(d->m_state));
  filer->writeInt32(95, int32_t(d->m_evaluationStatus));
  filer->writeInt32(96, d->m_evaluationErrorCode);
  filer->writeString(300, d->m_evaluationErrorMessage);
  filer->writeInt32(93, int32_t(d->m_dataSet.length()));
  for (uint32_t i = 0; i < d->m_dataSet.length(); ++i) {
    filer->writeString(6, d->m_dataSet.at(i).key);
    d->m_dataSet.at(i).value.writeDxfFields(filer);
  }
  filer->writeString(7, d->m_valueKey);
  d->m_value.writeDxfFields(filer);
  filer->writeString(301, d->m_cachedText);
  filer->writeInt32(98, d->m_cachedText.length());
}
