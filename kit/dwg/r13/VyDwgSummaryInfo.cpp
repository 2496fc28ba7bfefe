// Summary information and file-dependency records.
#include "kit/dwg/r13/VyDwgSummaryInfo.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbFileDependencyManager.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/dwg/controller/VyDwgStreamIo.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {

VyStreamBuf* summaryStream(VyDwgFileController* controller) {
  VyStreamBuf* s = controller ? controller->stream() : nullptr;
  if (!s)
    throw VyError(eInvalidInput, "The controller has no stream");
  return s;
}

} // namespace

void vyDwgReadSummaryInfo(VyDwgFileController* controller, VyDwgSummaryInfo& info) {
  VyStreamBuf* s = summaryStream(controller);
  VyString* texts[] = {&info.title,          &info.subject,      &info.author,
                       &info.keywords,       &info.comments,     &info.lastSavedBy,
                       &info.revisionNumber, &info.hyperlinkBase};
  for (VyString* text : texts)
    *text = controller->readString16();
  // Editing time and the creation and update dates: the database keeps its own.
  for (int i = 0; i < 6; ++i)
    (void)vyDwgReadUInt32(s);
  const uint16_t count = vyDwgReadUInt16(s);
  // Every property takes at least its two 16-bit text counts.
  const uint64_t position = s->tell();
  const uint64_t length = s->length();
  if (position > length || uint64_t(count) * 4 > length - position)
    throw VyError(eDwgFileNeedsRecovery,
                  "The summary information lists %u custom properties, more than its data holds",
                  uint32_t(count));
  info.customProperties.clear();
  info.customProperties.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    VyString name = controller->readString16();
    VyString value = controller->readString16();
    info.customProperties.emplace_back(name, value);
  }
}

void vyDwgWriteSummaryInfo(VyDwgFileController* controller, const VyDwgSummaryInfo& info,
                           const VyDwgJulianDate& created, const VyDwgJulianDate& updated) {
  VyStreamBuf* s = summaryStream(controller);
  if (info.customProperties.size() > 0xFFFF)
    throw VyError(eInvalidInput, "Too many custom properties for the record");
  const VyString* texts[] = {&info.title,          &info.subject,      &info.author,
                             &info.keywords,       &info.comments,     &info.lastSavedBy,
                             &info.revisionNumber, &info.hyperlinkBase};
  for (const VyString* text : texts)
    controller->writeString16(*text);
  vyDwgWriteUInt32(s, 0);
  vyDwgWriteUInt32(s, 0);
  vyDwgWriteUInt32(s, uint32_t(created.day));
  vyDwgWriteUInt32(s, uint32_t(created.milliseconds));
  vyDwgWriteUInt32(s, uint32_t(updated.day));
  vyDwgWriteUInt32(s, uint32_t(updated.milliseconds));
  vyDwgWriteUInt16(s, uint16_t(info.customProperties.size()));
  for (const auto& [name, value] : info.customProperties) {
    controller->writeString16(name);
    controller->writeString16(value);
  }
  vyDwgWriteUInt32(s, 0);
  vyDwgWriteUInt32(s, 0);
}

void vyDwgWriteFileDependencies(VyDwgFileController* controller, VyDbDatabase* database,
                                int32_t version) {
  VyStreamBuf* s = summaryStream(controller);
  VyFileDependencyManager* manager = database ? database->fileDependencyManager() : nullptr;
  if (manager) {
    std::vector<VySmartPtr<VyFileDependencyInfo>> entries;
    manager->iteratorInitialize();
    // The walk ends with the list; the bound only guards against a list that changes under it.
    const uint32_t bound = manager->countEntries() + 1;
    for (uint32_t n = 0; n < bound; ++n) {
      const int32_t index = manager->iteratorNext();
      if (index == 0)
        break;
      manager->updateEntry(index);
      VySmartPtr<VyFileDependencyInfo> entry;
      if (manager->getEntry(index, entry, true) == eOk && entry)
        entries.push_back(entry);
    }
    VyArray<VyString> features;
    manager->getFeatures(features);
    if (features.length() > 0 && !entries.empty()) {
      vyDwgWriteUInt32(s, features.length());
      for (uint32_t i = 0; i < features.length(); ++i)
        controller->writeString32(features[i]);
      vyDwgWriteUInt32(s, uint32_t(entries.size()));
      for (const auto& e : entries) {
        controller->writeString32(e->fullFileName);
        controller->writeString32(e->foundPath);
        controller->writeString32(e->fingerprintGuid);
        controller->writeString32(e->versionGuid);
        uint32_t featureIndex = 0;
        for (uint32_t i = 0; i < features.length(); ++i)
          if (features[i].iCompare(e->feature) == 0) {
            featureIndex = i;
            break;
          }
        vyDwgWriteUInt32(s, featureIndex);
        vyDwgWriteUInt32(s, uint32_t(e->timestamp));
        vyDwgWriteUInt32(s, uint32_t(e->fileSize));
        vyDwgWriteUInt16(s, e->affectsGraphics ? 1 : 0);
        vyDwgWriteUInt32(s, uint32_t(e->referenceCount.load()));
      }
      return;
    }
  }
  if (vyDwgAfter(version, VyDwgRelease::k2013)) {
    vyDwgWriteUInt32(s, 0);
    vyDwgWriteUInt32(s, 0);
    return;
  }
  vyDwgWriteUInt32(s, 1);
  controller->writeString32(VyString(u"Acad:Text"));
  vyDwgWriteUInt32(s, 1);
  controller->writeString32(VyString(u"txt.shx"));
  controller->writeString32(VyString());
  controller->writeString32(VyString());
  controller->writeString32(VyString());
  vyDwgWriteUInt32(s, 0);
  vyDwgWriteUInt32(s, 0xFFFFFFFFu);
  vyDwgWriteUInt32(s, 0);
  vyDwgWriteUInt16(s, 0);
  vyDwgWriteUInt32(s, 1);
}
