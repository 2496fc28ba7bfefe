#pragma once
// The data part of a text style record: a record data part and a vectorizer text style at once.
#include <cstdint>

#include "kit/database/core/VyDbFileDependencyEntry.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/runtime/VyGiTextStyle.h"

class VyDbTextStyleTableRecord;

class VyDbTextStyleTableRecordImpl : public VyDbSymbolTableRecordImpl, public VyGiTextStyle {
public:
  // The flag-byte bits that belong to the text style, not to the record base.
  enum : uint8_t { kRecordShapeFile = 0x01, kRecordVertical = 0x04, kRecordOwnBits = 0xFA };

  VyDbTextStyleTableRecordImpl();
  ~VyDbTextStyleTableRecordImpl() override;

  static VyDbTextStyleTableRecordImpl* getImpl(const VyDbTextStyleTableRecord* record);

  // The flag byte: the base's bits with the shape-file (1) and vertical (4) bits of the style.
  uint8_t getFlags() const override;
  void setFlags(uint8_t flags) override;
  // Shape files: an empty name, nothing to audit, their own clone and bind names, and the erased
  // mark when they belong to no external reference.
  VyString name() const override;
  void auditName(VyDbSymbolTableRecord* record, VyDbAuditInfo* audit) override;
  bool composeCloneName(int32_t context, int32_t mode, const VyString& baseName, int32_t number,
                        const VyString& prefix) override;
  void bindName(const VyDbIdPair& pair, VyDbIdMapping& idMap, VyDbIdMapping& resultMap) override;
  void setXrefBlockIdFromName(const VyDbSymbolTable* blockTable) override;
  bool allowsEmptyDxfName() const override { return isShapeFile(); }
  // The after-load step also takes the typeface from the "ACAD" extended data, which the object
  // reader delivers after the fields.
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  // The typeface as the record keeps it. The vectorizer style part cannot hold a typeface next to
  // a font file name; it gets the typeface only when no font file is named.
  void setTypeface(const VyString& typeface, uint32_t descriptor);
  // The font file through the style part's setter (which clears the typeface).
  void setFontFileRaw(const VyString& name);
  // The names under which the two files are registered.
  VyString fontFileForDependency() const;
  VyString bigFontFileForDependency() const;
  // Both entries take their current names (registered when the database is given).
  void updateDependencyNames(VyDbDatabase* database);

  VyString m_typeface;
  uint32_t m_ttfDescriptor = 0;
  double m_priorSize = 0.2;
  VyDbFileDependencyEntry m_fontDependency;
  VyDbFileDependencyEntry m_bigFontDependency;
  uint32_t m_changeCount = 0;
};
