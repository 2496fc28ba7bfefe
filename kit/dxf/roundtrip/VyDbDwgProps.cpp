// The drawing properties of a database and their "DWGPROPS" record.
#include "kit/dxf/roundtrip/VyDbDwgProps.h"

#include <map>
#include <memory>
#include <mutex>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/services/VyDbDate.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"

VyDbDatabaseSummaryInfo::~VyDbDatabaseSummaryInfo() = default;

VySmartPtr<VyDbDatabaseSummaryInfo> VyDbDatabaseSummaryInfo::createNew() {
  return VySmartPtr<VyDbDatabaseSummaryInfo>(new VyRxObjectImpl<VyDbDatabaseSummaryInfo>(),
                                             kVyRxObjAttach);
}

void VyDbDatabaseSummaryInfo::getCustomSummaryInfo(int32_t index, VyString& key,
                                                   VyString& value) const {
  if (index < 0 || index >= numCustomInfo())
    throw VyError(eInvalidIndex);
  key = m_keys[static_cast<uint32_t>(index)];
  value = m_values[static_cast<uint32_t>(index)];
}

void VyDbDatabaseSummaryInfo::addCustomSummaryInfo(const VyString& key, const VyString& value) {
  m_keys.append(key);
  m_values.append(value);
}

// ---- Where a database keeps its drawing properties ----------------------------------------------

namespace {

// Holds one database's drawing properties and forgets them when the database goes.
class DwgPropsHolder : public VyDbDatabaseReactor {
public:
  void goodbye(const VyDbDatabase* database) override;
  VySmartPtr<VyDbDatabaseSummaryInfo> m_info;
};

std::mutex& dwgPropsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<const VyDbDatabase*, std::unique_ptr<VyStaticRxObject<DwgPropsHolder>>>&
dwgPropsHolders() {
  static std::map<const VyDbDatabase*, std::unique_ptr<VyStaticRxObject<DwgPropsHolder>>> holders;
  return holders;
}

void DwgPropsHolder::goodbye(const VyDbDatabase* database) {
  std::unique_ptr<VyStaticRxObject<DwgPropsHolder>> self;
  {
    std::lock_guard<std::mutex> lock(dwgPropsMutex());
    auto it = dwgPropsHolders().find(database);
    if (it == dwgPropsHolders().end() || it->second.get() != this)
      return;
    self = std::move(it->second);
    dwgPropsHolders().erase(it);
  }
  const_cast<VyDbDatabase*>(database)->removeReactor(this);
  // self goes here, after the database no longer lists it.
}

void dwgPropsWarn(VyDbDatabase* database, const VyString& text) {
  if (VyDbHostAppServices* host = database->getHostServices())
    host->warning(text);
}

double dwgPropsJulian(const VyDbDate& date) {
  return static_cast<double>(date.julianDay()) +
         static_cast<double>(date.msecsPastMidnight()) / 86400000.0;
}

VySmartPtr<VyResBuf> dwgPropsAppendText(VyResBuf* last, int32_t code, const VyString& text) {
  VySmartPtr<VyResBuf> item = VyResBuf::createWithType(code);
  item->setString(text);
  return last->setNext(item.get());
}

VySmartPtr<VyDbDictionary> dwgPropsNamedObjects(VyDbDatabase* database) {
  VySmartPtr<VyDbObject> object = database->namedObjectsDictionaryId().tryOpenObject(kVyDbForRead);
  return VySmartPtr<VyDbDictionary>(object);
}

} // namespace

VySmartPtr<VyDbDatabaseSummaryInfo> vyDbSummaryInfo(const VyDbDatabase* database) {
  std::lock_guard<std::mutex> lock(dwgPropsMutex());
  auto it = dwgPropsHolders().find(database);
  return it == dwgPropsHolders().end() ? VySmartPtr<VyDbDatabaseSummaryInfo>() : it->second->m_info;
}

void vyDbPutSummaryInfo(VyDbDatabase* database, VyDbDatabaseSummaryInfo* info) {
  if (!database)
    throw VyError(eNullObjectPointer);
  DwgPropsHolder* added = nullptr;
  {
    std::lock_guard<std::mutex> lock(dwgPropsMutex());
    std::unique_ptr<VyStaticRxObject<DwgPropsHolder>>& slot = dwgPropsHolders()[database];
    if (!slot) {
      slot = std::make_unique<VyStaticRxObject<DwgPropsHolder>>();
      added = slot.get();
    }
    slot->m_info = VySmartPtr<VyDbDatabaseSummaryInfo>(info);
  }
  if (added)
    database->addReactor(added);
}

// ---- The record
// ----------------------------------------------------------------------------------

void vyDbWriteDwgProps(VyDbDatabase* database, int32_t /*fileType*/) {
  if (!database)
    throw VyError(eNullObjectPointer);
  VySmartPtr<VyDbDatabaseSummaryInfo> info = vyDbSummaryInfo(database);
  if (!info)
    return;

  VySmartPtr<VyResBuf> chain = VyResBuf::createWithType(1);
  chain->setString(VyString(u"DWGPROPS COOKIE"));
  VySmartPtr<VyResBuf> last = chain;
  last = dwgPropsAppendText(last.get(), 2, info->title());
  last = dwgPropsAppendText(last.get(), 3, info->subject());
  last = dwgPropsAppendText(last.get(), 4, info->author());
  last = dwgPropsAppendText(last.get(), 6, info->comments());
  last = dwgPropsAppendText(last.get(), 7, info->keywords());
  last = dwgPropsAppendText(last.get(), 8, info->lastSavedBy());
  last = dwgPropsAppendText(last.get(), 9, info->revisionNumber());

  const int32_t count = info->numCustomInfo();
  const int32_t written = count > kVyDbDwgPropsCustomSlots ? kVyDbDwgPropsCustomSlots : count;
  for (int32_t i = 0; i < kVyDbDwgPropsCustomSlots; ++i) {
    VyString slot(u"=");
    if (i < written) {
      VyString key, value;
      info->getCustomSummaryInfo(i, key, value);
      if (key.find(u'=') >= 0) {
        // The slot keeps key and value joined by the first "=": such a key cannot come back whole.
        VyString text;
        text.format(u"Drawing property \"%ls\": a key holding \"=\" does not read back intact.",
                    key.c_str());
        dwgPropsWarn(database, text);
      }
      slot = key;
      slot += VyString(u"=");
      slot += value;
    }
    last = dwgPropsAppendText(last.get(), 300 + i, slot);
  }
  if (count > written) {
    VyString text;
    text.format(u"%d custom drawing properties beyond the first %d are not saved in this format.",
                int(count - written), int(kVyDbDwgPropsCustomSlots));
    dwgPropsWarn(database, text);
  }

  VySmartPtr<VyResBuf> item = VyResBuf::createWithType(40);
  item->setDouble(0.0);
  last = last->setNext(item.get());
  item = VyResBuf::createWithType(41);
  item->setDouble(dwgPropsJulian(database->getTDUCREATE()));
  last = last->setNext(item.get());
  item = VyResBuf::createWithType(42);
  item->setDouble(dwgPropsJulian(database->getTDUUPDATE()));
  last = last->setNext(item.get());
  last = dwgPropsAppendText(last.get(), 1, info->hyperlinkBase());
  item = VyResBuf::createWithType(90);
  item->setInt32(written);
  last = last->setNext(item.get());

  VySmartPtr<VyDbDictionary> named = dwgPropsNamedObjects(database);
  if (!named)
    throw VyError(eNullObjectPointer);
  VySmartPtr<VyDbXrecord> record(named->getAtAndOpen(VyString(u"DWGPROPS"), kVyDbForWrite));
  if (!record) {
    record = VySmartPtr<VyDbXrecord>(new VyDbXrecord(), kVyRxObjAttach);
    named->promoteToWrite();
    named->putEntry(VyString(u"DWGPROPS"), record.get());
  }
  record->setDataChain(chain.get());
}

void vyDbReadDwgProps(VyDbDatabase* database, int32_t /*flag*/) {
  if (!database)
    throw VyError(eNullObjectPointer);
  VySmartPtr<VyDbDictionary> named = dwgPropsNamedObjects(database);
  if (!named)
    throw VyError(eNullObjectPointer);
  VySmartPtr<VyDbObject> object = named->getAtAndOpen(VyString(u"DWGPROPS"), kVyDbForWrite);
  if (!object)
    return;
  VySmartPtr<VyDbXrecord> record = VySmartPtr<VyDbXrecord>::query(object.get());
  if (!record) {
    // Not ours to throw away: some other software keeps its own object under this key.
    VyString text;
    text.format(u"The named object \"DWGPROPS\" is not a drawing-properties record and is kept.");
    dwgPropsWarn(database, text);
    return;
  }

  VySmartPtr<VyDbDatabaseSummaryInfo> info = vyDbSummaryInfo(database);
  if (!info) {
    info = VyDbDatabaseSummaryInfo::createNew();
    vyDbPutSummaryInfo(database, info.get());
  }
  info->setDatabase(database);

  VySmartPtr<VyResBuf> item = record->getDataChain(database);
  if (item && item->restype() == 1)
    item = item->next();
  for (; item; item = item->next()) {
    const int32_t code = item->restype();
    switch (code) {
    case 1:
      info->setHyperlinkBase(item->getString());
      break;
    case 2:
      info->setTitle(item->getString());
      break;
    case 3:
      info->setSubject(item->getString());
      break;
    case 4:
      info->setAuthor(item->getString());
      break;
    case 6:
      info->setComments(item->getString());
      break;
    case 7:
      info->setKeywords(item->getString());
      break;
    case 8:
      info->setLastSavedBy(item->getString());
      break;
    case 9:
      info->setRevisionNumber(item->getString());
      break;
    default:
      if (code >= 300 && code <= 309) {
        const VyString text = item->getString();
        const int32_t bar = text.find(u'=');
        if (bar < 0 || text.length() == 1)
          break;
        info->addCustomSummaryInfo(text.left(bar), text.mid(bar + 1));
      }
      break;
    }
  }

  record->setErased(true);
  record = nullptr;
  object = nullptr;
  named->promoteToWrite();
  named->removeByKey(VyString(u"DWGPROPS"));
}
