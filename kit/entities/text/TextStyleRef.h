#pragma once
// The implementation base of the entities that refer to a text style (single-line text, multiline
// text and the other text entities): the style id, and its resolution. A null id stands for the
// first text style of the drawing that is not erased; every reader of the id resolves it first,
// so a text never stays without a style once it belongs to a database.
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbDxfFiler;
class VyDbObject;

// The first record of the database's text style table that is not erased; null when there is
// none (or no table).
VyDbObjectId vyDbFirstLiveTextStyleId(VyDbDatabase* database);
// The name of the text style record behind the id; empty when it does not open as a text style.
VyString vyDbTextStyleNameOf(const VyDbObjectId& styleId);
// Looks a style name up in the text style table of the database (else the filer's database;
// neither throws 122 "No Database"). Found: true with the id. Not found: false, and when the
// filer carries audit information one repaired error is reported for the object ("TextStyle
// (name)", "Invalid", "Set to Default").
bool vyDbTextStyleIdByName(VyDbDatabase* database, VyDbDxfFiler* filer, const VyDbObject* object,
                           const VyString& name, VyDbObjectId& styleId);

template <class TBase> class TextStyleRef : public TBase {
public:
  // The stored id without resolution.
  const VyDbObjectId& storedTextStyleId() const { return m_textStyleId; }
  // A text that belongs to no database yet takes the style's, as layers and linetypes do.
  void setTextStyleId(const VyDbObjectId& styleId) {
    m_textStyleId = styleId;
    if (!this->m_pDatabase && !styleId.isNull())
      this->m_pDatabase = styleId.database();
  }

  // A null id becomes the first live text style of the record's database (when it has one).
  const VyDbObjectId& resolveTextStyle() const {
    if (m_textStyleId.isNull() && this->m_pDatabase)
      m_textStyleId = vyDbFirstLiveTextStyleId(this->m_pDatabase);
    return m_textStyleId;
  }
  // Whether the resolved style is the first record of the table; 122 without database.
  bool isDefaultTextStyle() const {
    if (!this->m_pDatabase)
      throw VyError(eNoDatabase);
    return resolveTextStyle() == vyDbFirstLiveTextStyleId(this->m_pDatabase);
  }
  // The name of the resolved style, for DXF output.
  VyString textStyleName() const { return vyDbTextStyleNameOf(resolveTextStyle()); }
  // A name that the table does not hold keeps the id as it was (and is reported).
  void setTextStyleByName(const VyString& name, VyDbDxfFiler* filer, const VyDbObject* object) {
    VyDbObjectId found;
    if (vyDbTextStyleIdByName(this->m_pDatabase, filer, object, name, found))
      m_textStyleId = found;
  }

protected:
  mutable VyDbObjectId m_textStyleId;
};
