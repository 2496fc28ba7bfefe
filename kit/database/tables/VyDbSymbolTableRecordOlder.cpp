// The record's steps around saves to release 14 and before and after loading older files: short,
// clean and unique names, the long name's round trip, and the dependent records a load drops.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableOlderFormats.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"

namespace {

constexpr int32_t kSymOldMaxCounterDigits = 7;

// Whether the character survives the trip to the code page and back.
bool symOldValidInCodePage(char16_t ch, int32_t codePage) {
  if (ch < 0x80)
    return ch != 0;
  uint16_t code = 0;
  if (vyWideCharToCodePageChar(ch, codePage, code, false) != eOk)
    return false;
  char16_t back = 0;
  return vyCodePageCharToWide(code, codePage, back) == eOk && back == ch;
}

// Letters and digits. ASCII by its classes; beyond it, characters with a case of their own, the
// ideographic and syllabic scripts, and the letters without case of the Latin-1 range.
bool symOldIsAlnum(char16_t ch) {
  if (ch < 0x80)
    return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
  if (ch == 0xAA || ch == 0xB5 || ch == 0xBA || ch == 0xDF)
    return true;
  if (ch < 0xC0 || ch == 0xD7 || ch == 0xF7)
    return false;
  // Punctuation and symbol blocks.
  if ((ch >= 0x2000 && ch <= 0x2BFF) || (ch >= 0x3000 && ch <= 0x303F) ||
      (ch >= 0xFF00 && ch <= 0xFF0F) || (ch >= 0xFF1A && ch <= 0xFF20) ||
      (ch >= 0xFF3B && ch <= 0xFF40) || (ch >= 0xFF5B && ch <= 0xFF65) || ch >= 0xFFF0)
    return false;
  if (ch >= 0x3040)
    return true;
  VyString upper(1, ch), lower(1, ch);
  upper.makeUpper();
  lower.makeLower();
  return upper.getAt(0) != ch || lower.getAt(0) != ch;
}

// Advances the suffix counter: "0" .. "9", "A" .. "Z", then a carry.
void symOldAdvanceCounter(VyString& counter) {
  char16_t* s = counter.getBuffer(counter.length());
  int32_t n = counter.length();
  int32_t i = n - 1;
  for (; i >= 0; --i) {
    if (s[i] == u'9') {
      s[i] = u'A';
      break;
    }
    if (s[i] != u'Z') {
      ++s[i];
      break;
    }
    s[i] = u'0';
  }
  counter.releaseBuffer(n);
  if (i < 0) {
    if (n >= kSymOldMaxCounterDigits)
      throw VyError(eOutOfRange);
    counter.insert(0, u'0');
  }
}

VySmartPtr<VyDbSymbolTable> symOldOwnerTable(const VyDbSymbolTableRecord* record,
                                             VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> owner = record->getOwnerId().tryOpenObject(mode, true);
  return VySmartPtr<VyDbSymbolTable>(VyDbSymbolTable::cast(owner.get()));
}

bool symOldStubMarked(const VyDbObjectId& id) {
  return id.stub() && id.stub()->hasFlags(kVyDbLongXrefNameMark);
}

} // namespace

// ---- Names --------------------------------------------------------------------------------------

VyString vyDbCleanOlderRecordName(const VyString& name, int32_t codePage) {
  VyString out = name;
  const int32_t n = out.length();
  if (n == 0)
    return out;
  char16_t* s = out.getBuffer(n);
  for (int32_t i = 0; i < n; ++i) {
    const char16_t ch = s[i];
    if (i == 0 && ch == u'*')
      continue;
    const bool kept = symOldValidInCodePage(ch, codePage) &&
                      (symOldIsAlnum(ch) || ch == u'$' || ch == u'-' || ch == u'_' || ch == u'|');
    if (!kept)
      s[i] = u'_';
  }
  out.releaseBuffer(n);
  out.makeUpper();
  return out;
}

void vyDbMakeUniqueRecordName(const VyDbSymbolTableRecord* record, VyString& name, int32_t) {
  VySmartPtr<VyDbSymbolTable> table = symOldOwnerTable(record, kVyDbForRead);
  if (!table)
    return;
  const int32_t length = name.length();
  VyString candidate = name;
  VyString counter(u"0");
  // Every candidate differs from the ones before it, so at most one more candidate than the
  // table has records is ever needed.
  const uint64_t bound = static_cast<uint64_t>(table->numItems()) + 1;
  uint64_t tried = 0;
  while (table->containsName(candidate)) {
    if (++tried > bound)
      throw VyError(eOutOfRange);
    const int32_t s = counter.length();
    if (length + s <= 25)
      candidate = name + counter;
    else if (length <= s)
      candidate = counter;
    else
      candidate = name.left(length - s) + counter;
    symOldAdvanceCounter(counter);
  }
  name = candidate;
}

void vyDbCollectLongXrefNames(const VyDbSymbolTable* table, VyArray<VyDbObjectId>& blockIds) {
  if (!table)
    return;
  table->checkReadable();
  const VyArray<VyDbObjectId> items = table->tableImpl()->m_items;
  for (uint32_t i = 0; i < items.length(); ++i) {
    const VyDbObjectId id = items[i];
    if (vyDbSymtabItemErased(id))
      continue;
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
    const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
    if (!rec)
      continue;
    const VyDbSymbolTableRecordImpl* d = rec->recordImpl();
    if (!(d->getFlags() & VyDbSymbolTableRecordImpl::kDependent) || d->name().length() < 32)
      continue;
    const VyDbObjectId block = d->m_xrefBlockId;
    if (!block.stub() || symOldStubMarked(block))
      continue;
    block.stub()->setFlags(kVyDbLongXrefNameMark);
    blockIds.append(block);
  }
}

// ---- Round-trip data ----------------------------------------------------------------------------

VySmartPtr<VyResBuf> vyDbPrependExtNames(VyResBuf* chain, const VyString& savedName,
                                         const VyString& longName) {
  VySmartPtr<VyResBuf> head = VyResBuf::createWithType(102);
  head->setString(VyString(u"EXTNAMES"));
  VySmartPtr<VyResBuf> saved = VyResBuf::createWithType(1);
  saved->setString(savedName);
  VySmartPtr<VyResBuf> full = VyResBuf::createWithType(2);
  full->setString(longName);
  head->setNext(saved.get());
  saved->setNext(full.get());
  full->setNext(chain);
  return head;
}

VySmartPtr<VyResBuf> vyDbTakeExtNames(VyResBuf* chain, VyString& savedName, VyString& longName,
                                      bool& found) {
  found = false;
  VySmartPtr<VyResBuf> head(chain);
  VySmartPtr<VyResBuf> previous;
  if (chain)
    VyResBuf::lastInChain(chain); // a chain that loops back on itself throws 5 here
  for (VySmartPtr<VyResBuf> item(chain); item; previous = item, item = item->next()) {
    if (item->restype() != 102 || item->getString().compare(u"EXTNAMES") != 0)
      continue;
    VySmartPtr<VyResBuf> saved = item->next();
    VySmartPtr<VyResBuf> full = saved ? saved->next() : VySmartPtr<VyResBuf>();
    if (!saved || saved->restype() != 1 || !full || full->restype() != 2) {
      // Malformed: everything from "EXTNAMES" on is dropped.
      if (previous) {
        previous->setNext(nullptr);
        return head;
      }
      return VySmartPtr<VyResBuf>();
    }
    savedName = saved->getString();
    longName = full->getString();
    found = true;
    VySmartPtr<VyResBuf> rest = full->next();
    full->setNext(nullptr);
    if (previous) {
      previous->setNext(rest.get());
      return head;
    }
    return rest;
  }
  return head;
}

// ---- The record's steps -------------------------------------------------------------------------

void VyDbSymbolTableRecordImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                                    int32_t version) {
  VyDbObjectImpl::prepareForOlderSave(object, saveType, version);
  if (vyDwgAfter(version, VyDwgRelease::kR14))
    return;
  VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object);
  if (!record)
    return;
  VyDbDatabase* db = object->database();
  const int32_t codePage = vyDbSymtabCodePage(db);
  const VyString original = name();
  const int32_t bar = original.find(u'|');

  VyString shortened;
  if (bar > 4) {
    VyString prefix;
    VySmartPtr<VyDbObject> block = m_xrefBlockId.tryOpenObject(kVyDbForRead);
    if (const VyDbSymbolTableRecord* b = VyDbSymbolTableRecord::cast(block.get()))
      prefix = b->recordImpl()->name();
    else
      prefix = original.left(4);
    prefix = prefix.left(symOldStubMarked(m_xrefBlockId) ? 4 : 26);
    int32_t restLength = 30 - prefix.length();
    if (restLength > 26)
      restLength = 26;
    shortened = prefix + u"|" + original.mid(bar + 1).left(restLength < 0 ? 0 : restLength);
  } else if (bar >= 1) {
    shortened = original.left(31);
  } else {
    shortened = original.left(symOldStubMarked(m_id) ? 4 : 26);
  }

  VyString result = vyDbCleanOlderRecordName(shortened, codePage);
  VyString upperOriginal = original;
  upperOriginal.makeUpper();
  if (result.compare(upperOriginal) != 0)
    vyDbMakeUniqueRecordName(record, result, codePage);
  if (result.compare(original) == 0)
    return;

  const VyString longName = original;
  try {
    setName(record, result);
  } catch (const VyError& e) {
    if (e.code() != eDuplicateRecordName)
      throw;
    vyDbMakeUniqueRecordName(record, result, codePage);
    setName(record, result);
  }
  const bool roundTrip = saveType == 0 && vyDwgAfter(version, VyDwgRelease::kR12) &&
                         vyDbSymtabHost(db) && vyDbSymtabHost(db)->getSaveRoundTrip();
  if (!roundTrip)
    return;
  // The long name goes in front of whatever round-trip data the record already keeps.
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(record, VyString(kVyDbRoundTripKey), true);
  if (!x)
    return;
  VySmartPtr<VyResBuf> chain = x->rbChain(db);
  VySmartPtr<VyResBuf> full = vyDbPrependExtNames(chain.get(), name(), longName);
  x->setFromRbChain(full.get(), db);
}

void VyDbSymbolTableRecordImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                      int32_t version) {
  VyDbDatabase* db = object->database();
  if (getFlags() & kDependent) {
    setFlags(getFlags() & ~kResolved);
    const bool external = !m_xrefBlockId.isNull() || m_name.find(u'|') >= 1;
    if (external && !vyDbSymtabVisRetain(db)) {
      object->erase(true);
      return;
    }
    if (!external)
      setFlags(getFlags() & ~kDependent);
  }
  VyDbObjectImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object);
  if (!record || object->getExtensionDictionaryId().isNull())
    return;
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(record, VyString(kVyDbRoundTripKey), false);
  if (x) {
    VyResult decoded = eOk;
    VySmartPtr<VyResBuf> chain = x->rbChain(db, &decoded);
    VyString savedName;
    VyString longName;
    bool found = false;
    VySmartPtr<VyResBuf> rest = vyDbTakeExtNames(chain.get(), savedName, longName, found);
    if (found && name().compare(savedName) == 0) {
      // The block record's own setter is bypassed too: the long name is what the file had.
      setNameRaw(longName);
      vyDbMarkOwnerIndexUnsorted(object->objectId());
    }
    if (!rest) {
      x.release();
      vyDbRtRemoveEntry(record, VyString(kVyDbRoundTripKey));
    } else {
      x->setFromRbChain(rest.get(), db);
    }
  }
  vyDbRtDropEmptyDictionary(record);
}
