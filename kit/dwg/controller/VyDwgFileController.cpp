// The DWG file controller: section locators and the raw text readers and writers.
#include "kit/dwg/controller/VyDwgFileController.h"

#include <string>

#include "kit/runtime/VyCodePage.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/dwg/controller/VyDwgStreamIo.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyTextConv.h"

VY_RX_DEFINE_MEMBERS(VyDwgFileController, VyDbFilerController, nullptr)

void vyDwgFileControllerRxInit() { VyDwgFileController::rxInit(); }
void vyDwgFileControllerRxUninit() { VyDwgFileController::rxUninit(); }

namespace {

VyStreamBuf* dwgCtlStream(const VyDbFilerController* controller) {
  VyStreamBuf* s = controller->stream();
  if (!s)
    throw VyError(eInvalidInput, "The DWG controller has no stream");
  return s;
}

} // namespace

// ---- Section locators ----

const VyDwgFileSectionsInfo::Locator& VyDwgFileSectionsInfo::locator(int32_t record) const {
  if (record < 0 || record >= kRecordCount)
    throw VyError_InvalidIndex();
  return m_locators[record];
}

void VyDwgFileSectionsInfo::setLocator(int32_t record, uint64_t address, uint64_t size) {
  if (record < 0 || record >= kRecordCount)
    throw VyError_InvalidIndex();
  m_locators[record].address = address;
  m_locators[record].size = size;
}

bool VyDwgFileSectionsInfo::isPresent(int32_t record) const {
  const Locator& l = locator(record);
  return l.address != 0 || l.size != 0;
}

int32_t VyDwgFileSectionsInfo::numPresentLocators() const {
  int32_t n = 0;
  for (int32_t i = 0; i < kRecordCount; ++i)
    n += isPresent(i) ? 1 : 0;
  return n;
}

void VyDwgFileSectionsInfo::clearLocators() {
  for (Locator& l : m_locators)
    l = Locator();
}

void VyDwgFileSectionsInfo::readLocators(VyStreamBuf* stream, uint32_t count) {
  if (!stream)
    throw VyError(eInvalidInput);
  if (uint64_t(count) * 9 > vyDwgBytesLeft(stream))
    throw VyError(eDwgFileNeedsRecovery,
                  "The file header names %u section locators but holds fewer", count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t number = 0;
    stream->readBytes(&number, 1);
    const uint32_t address = vyDwgReadUInt32(stream);
    const uint32_t size = vyDwgReadUInt32(stream);
    if (number < kRecordCount)
      setLocator(number, address, size);
  }
}

void VyDwgFileSectionsInfo::writeLocators(VyStreamBuf* stream) const {
  if (!stream)
    throw VyError(eInvalidInput);
  for (int32_t i = 0; i < kRecordCount; ++i) {
    if (!isPresent(i))
      continue;
    const Locator& l = m_locators[i];
    if (l.address > UINT32_MAX || l.size > UINT32_MAX)
      throw VyError(eInvalidInput, "Section locator %d does not fit 32 bits", i);
    const uint8_t number = static_cast<uint8_t>(i);
    stream->writeBytes(&number, 1);
    vyDwgWriteUInt32(stream, static_cast<uint32_t>(l.address));
    vyDwgWriteUInt32(stream, static_cast<uint32_t>(l.size));
  }
}

// ---- Controller ----

VyDwgFileController::VyDwgFileController() = default;
VyDwgFileController::~VyDwgFileController() = default;

int32_t VyDwgFileController::textCodePage() const {
  if (VyDbDatabase* db = database())
    return db->getDWGCODEPAGE();
  return kVyCodePageAnsi;
}

VyString VyDwgFileController::readString16() {
  VyStreamBuf* s = dwgCtlStream(this);
  const int16_t count = static_cast<int16_t>(vyDwgReadUInt16(s));
  if (count < 0)
    throw VyError(eObjectImproperlyRead, "A text claims a negative length (%d)", int(count));
  if (count == 0)
    return VyString();
  if (uint64_t(count) > vyDwgBytesLeft(s))
    throw VyError(eObjectImproperlyRead, "A text of %d bytes runs past the end of the data",
                  int(count));
  std::string bytes(size_t(count), '\0');
  s->readBytes(bytes.data(), uint32_t(count));
  return VyString(bytes.data(), int32_t(count) - 1, textCodePage());
}

VyString VyDwgFileController::readString32() {
  VyStreamBuf* s = dwgCtlStream(this);
  const int32_t count = static_cast<int32_t>(vyDwgReadUInt32(s));
  if (count < 0)
    throw VyError(eObjectImproperlyRead, "A text claims a negative length (%d)", count);
  if (count == 0)
    return VyString();
  if (uint64_t(count) > vyDwgBytesLeft(s))
    throw VyError(eObjectImproperlyRead, "A text of %d bytes runs past the end of the data", count);
  std::string bytes(size_t(count), '\0');
  s->readBytes(bytes.data(), uint32_t(count));
  return VyString(bytes.data(), count, kVyCodePageAnsi);
}

void VyDwgFileController::writeString16(const VyString& text) {
  VyStreamBuf* s = dwgCtlStream(this);
  std::string narrow;
  vyWideToMultiByte(textCodePage(), text.c_str(), text.length(), narrow);
  if (narrow.size() + 1 > 0x7FFF)
    throw VyError(eInvalidInput, "A text of %u bytes is too long for a 16-bit count",
                  unsigned(narrow.size()));
  vyDwgWriteUInt16(s, static_cast<uint16_t>(narrow.size() + 1));
  s->writeBytes(narrow.c_str(), uint32_t(narrow.size() + 1));
}

void VyDwgFileController::writeString32(const VyString& text) {
  VyStreamBuf* s = dwgCtlStream(this);
  std::string narrow;
  vyWideToMultiByte(kVyCodePageAnsi, text.c_str(), text.length(), narrow);
  if (narrow.size() > 0x7FFFFFFF)
    throw VyError(eInvalidInput);
  vyDwgWriteUInt32(s, static_cast<uint32_t>(narrow.size()));
  if (!narrow.empty())
    s->writeBytes(narrow.data(), uint32_t(narrow.size()));
}

void VyDwgFileController::attachDatabase(VyDbDatabase*, void*) { notImplemented(); }
void VyDwgFileController::loadDrawing() { notImplemented(); }
void VyDwgFileController::setPassword(const VyString&) {}
void VyDwgFileController::readThumbnail(VyThumbnailImage&) { notImplemented(); }
void VyDwgFileController::readPreviewSection(VyThumbnailImage&) { notImplemented(); }
void VyDwgFileController::restoreProxyObject(VyDbObject*) { notImplemented(); }
