#pragma once
// The drawing properties of a database and their record in drawings of versions 17 to 23: an
// xrecord "DWGPROPS" in the named-objects dictionary, written before such a save and moved back
// into the drawing properties after a read.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;

// Eight texts and an ordered list of custom properties (key, value). Keys may repeat: appending
// does not look for an equal key.
class VyDbDatabaseSummaryInfo : public VyRxObject {
public:
  VyDbDatabaseSummaryInfo() = default;
  ~VyDbDatabaseSummaryInfo() override;

  // Eight empty texts, no custom properties and no database; the caller holds the one reference.
  static VySmartPtr<VyDbDatabaseSummaryInfo> createNew();

  const VyString& title() const { return m_texts[kTitle]; }
  const VyString& subject() const { return m_texts[kSubject]; }
  const VyString& author() const { return m_texts[kAuthor]; }
  const VyString& keywords() const { return m_texts[kKeywords]; }
  const VyString& comments() const { return m_texts[kComments]; }
  const VyString& lastSavedBy() const { return m_texts[kLastSavedBy]; }
  const VyString& revisionNumber() const { return m_texts[kRevisionNumber]; }
  const VyString& hyperlinkBase() const { return m_texts[kHyperlinkBase]; }
  void setTitle(const VyString& text) { m_texts[kTitle] = text; }
  void setSubject(const VyString& text) { m_texts[kSubject] = text; }
  void setAuthor(const VyString& text) { m_texts[kAuthor] = text; }
  void setKeywords(const VyString& text) { m_texts[kKeywords] = text; }
  void setComments(const VyString& text) { m_texts[kComments] = text; }
  void setLastSavedBy(const VyString& text) { m_texts[kLastSavedBy] = text; }
  void setRevisionNumber(const VyString& text) { m_texts[kRevisionNumber] = text; }
  void setHyperlinkBase(const VyString& text) { m_texts[kHyperlinkBase] = text; }

  int32_t numCustomInfo() const { return static_cast<int32_t>(m_keys.length()); }
  // The pair at the index; 28 "Invalid index" outside the list.
  void getCustomSummaryInfo(int32_t index, VyString& key, VyString& value) const;
  void addCustomSummaryInfo(const VyString& key, const VyString& value);

  VyDbDatabase* database() const { return m_pDatabase; }
  void setDatabase(VyDbDatabase* database) { m_pDatabase = database; }

private:
  enum Text : int32_t {
    kTitle = 0,
    kSubject,
    kAuthor,
    kKeywords,
    kComments,
    kLastSavedBy,
    kRevisionNumber,
    kHyperlinkBase,
    kTextCount
  };
  VyString m_texts[kTextCount];
  VyArray<VyString> m_keys;
  VyArray<VyString> m_values;
  VyDbDatabase* m_pDatabase = nullptr;
};

// The database's drawing-properties object (null until one is set) and setting it (null clears).
// Kept beside the database until the database record has a place of its own for it; the entry
// goes when the database says goodbye.
VySmartPtr<VyDbDatabaseSummaryInfo> vyDbSummaryInfo(const VyDbDatabase* database);
void vyDbPutSummaryInfo(VyDbDatabase* database, VyDbDatabaseSummaryInfo* info);

// The number of custom properties the record has slots for.
constexpr int32_t kVyDbDwgPropsCustomSlots = 10;

// Builds the record from the drawing properties (nothing without a drawing-properties object).
// Custom properties beyond the ten slots, and keys holding "=" (which cannot be read back
// apart), are reported to the host; the drawing properties themselves are not changed. A null
// database: 20 "Null object pointer"; an entry "DWGPROPS" that is not an xrecord:
// VyError_NotThatKindOfClass, nothing written. The file type is not used.
void vyDbWriteDwgProps(VyDbDatabase* database, int32_t fileType);

// Moves the record into the drawing properties (created when the database has none), then erases
// the record and removes its entry; the named-objects dictionary must be open for write by the
// caller or openable for write. An entry "DWGPROPS" that is not an xrecord is left as it is and
// reported. The flag is not used.
void vyDbReadDwgProps(VyDbDatabase* database, int32_t flag);
