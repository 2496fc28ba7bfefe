// Releases before 2018 keep the columns and the frame of a multiline text as extra multiline texts
// and closed polylines, tied to the first text by blocks of its "ACAD" extended data. After such a
// file is read, the blocks are taken back and the stand-ins folded into the first text.
#include <cmath>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyResultTable.h"

namespace {

const char16_t* const kMTextRtApp = u"ACAD";
const char16_t* const kColumnInfoBegin = u"ACAD_MTEXT_COLUMN_INFO_BEGIN";
const char16_t* const kColumnInfoEnd = u"ACAD_MTEXT_COLUMN_INFO_END";
const char16_t* const kColumnsBegin = u"ACAD_MTEXT_COLUMNS_BEGIN";
const char16_t* const kColumnsEnd = u"ACAD_MTEXT_COLUMNS_END";
const char16_t* const kBordersBegin = u"ACAD_MTEXT_TEXT_BORDERS_BEGIN";
const char16_t* const kBordersEnd = u"ACAD_MTEXT_TEXT_BORDERS_END";
const char16_t* const kHeightBegin = u"ACAD_MTEXT_DEFINED_HEIGHT_BEGIN";
const char16_t* const kHeightEnd = u"ACAD_MTEXT_DEFINED_HEIGHT_END";

constexpr double kMTextRtTol = 1e-10;

// The texts whose restore step is running on this thread: a column record that names one of them
// (directly or through a loop of records) must not fold it into another text.
thread_local std::vector<const VyDbObject*> t_restoring;

class RestoringGuard {
public:
  explicit RestoringGuard(const VyDbObject* object) { t_restoring.push_back(object); }
  ~RestoringGuard() { t_restoring.pop_back(); }
  RestoringGuard(const RestoringGuard&) = delete;
  RestoringGuard& operator=(const RestoringGuard&) = delete;
};

bool isRestoring(const VyDbObject* object) {
  for (const VyDbObject* o : t_restoring)
    if (o == object)
      return true;
  return false;
}

VyDbHostAppServices* mtextRtHost(const VyDbObject* object) {
  VyDbDatabase* db = object ? object->database() : nullptr;
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  return host ? host : vyDbDefaultHostServices();
}

void mtextRtWarn(const VyDbObject* object, const VyString& what) {
  VyString line = vyDbObjectDescription(object);
  line += u": ";
  line += what;
  mtextRtHost(object)->warning(line);
}

void mtextRtWarn(const VyDbObject* object, const char16_t* what, VyResult code) {
  VyString text(what);
  text += u": ";
  text += vyResultMessage(code);
  mtextRtWarn(object, text);
}

// 0 left, 1 centred, 2 right-aligned.
int horizontalSide(uint8_t attachment) { return attachment == 0 ? 0 : (attachment - 1) % 3; }

bool sameId(const VyDbObjectId& a, const VyDbObjectId& b) { return a.handle() == b.handle(); }

} // namespace

// Walks the body of one block: the items after its begin marker up to its end marker.
class VyDbMTextRtCursor {
public:
  VyDbMTextRtCursor(VyXDataIterator* it, const char16_t* endMarker) : m_it(it), m_end(endMarker) {}

  // At the end marker, or at the end of the items when the marker is missing.
  bool atBlockEnd() const {
    return m_it->atEnd() || (m_it->restype() == 1000 && m_it->getString().compare(m_end) == 0);
  }
  int32_t restype() const { return m_it->restype(); }
  void next() { m_it->next(); }

  int16_t int16Value() {
    expect(1070);
    const int16_t v = m_it->getInt16();
    m_it->next();
    return v;
  }
  double doubleValue() {
    expect(1040);
    const double v = m_it->getDouble();
    m_it->next();
    return v;
  }
  VyDbHandle handleValue() {
    expect(1005);
    const VyDbHandle v = m_it->getHandle();
    m_it->next();
    return v;
  }
  // Passes over the value of a code the block does not know; the end marker stays.
  void skipValue() {
    if (!atBlockEnd())
      m_it->next();
  }
  // Moves past the end marker (or to the end of the items).
  void finish() {
    while (!atBlockEnd())
      m_it->next();
    if (!m_it->atEnd())
      m_it->next();
  }

private:
  // A missing value (the block or the items end first) or one of another kind is a damaged block.
  void expect(int32_t code) const {
    if (atBlockEnd() || m_it->restype() != code)
      throw VyError(eInvalidResBuf);
  }
  VyXDataIterator* m_it;
  const char16_t* m_end;
};

void VyDbMTextImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) {
  TextStyleRef<VyDbEntityImpl>::restoreAfterOlderLoad(object, saveType, version);
  VyDbMText* mtext = VyDbMText::cast(object);
  if (!mtext || vyDwgAfter(version, VyDwgRelease::k2013) || isRestoring(object))
    return;
  RestoringGuard guard(object);
  restoreColumnsAndFrame(mtext, saveType, version);
}

void VyDbMTextImpl::restoreColumnsAndFrame(VyDbMText* mtext, int32_t saveType, int32_t version) {
  std::vector<VyDbObjectId> framePolylines;
  VyUInt8Array items;
  if (mtext->xDataGroup(VyString(kMTextRtApp), items) && !items.isEmpty())
    readRoundTripBlocks(mtext, items, version, framePolylines);
  eraseFramePolylines(mtext, framePolylines);
  joinColumnTexts(mtext, saveType, version);

  // Dynamic columns: the reference width is one column's, measured from the first column.
  if (m_columns.columnType == 2) {
    double q = m_data.width - m_columns.columnWidth;
    if (std::fabs(q) > kMTextRtTol) {
      const int side = horizontalSide(m_data.attachment);
      q = side == 1 ? q / 2 : side == 2 ? q : 0.0;
      m_data.width = m_columns.columnWidth;
      moveAlongDirection(-q);
    }
  }
}

void VyDbMTextImpl::readRoundTripBlocks(VyDbMText* mtext, const VyUInt8Array& items,
                                        int32_t version,
                                        std::vector<VyDbObjectId>& framePolylines) {
  const VyXDataLayout layout = m_pXData ? m_pXData->layout() : VyDbXDataBuffer().layout();
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(layout, items);
  bool changed = false;
  it->start();
  while (!it->atEnd()) {
    const uint32_t start = it->position();
    if (it->restype() != 1000) {
      it->next();
      continue;
    }
    const VyString marker = it->getString();
    const char16_t* end = nullptr;
    int kind = 0;
    if (marker.compare(kColumnInfoBegin) == 0) {
      end = kColumnInfoEnd;
      kind = 1;
    } else if (marker.compare(kColumnsBegin) == 0) {
      end = kColumnsEnd;
      kind = 2;
    } else if (marker.compare(kBordersBegin) == 0) {
      end = kBordersEnd;
      kind = 3;
    } else if (marker.compare(kHeightBegin) == 0) {
      end = kHeightEnd;
      kind = 4;
    } else {
      it->next();
      continue;
    }
    it->next();
    VyDbMTextRtCursor cursor(it.get(), end);
    try {
      if (kind == 1)
        readColumnInfoRoundTrip(cursor);
      else if (kind == 2)
        readColumnsRoundTrip(cursor, mtext->database());
      else if (kind == 3)
        readTextBordersRoundTrip(cursor, mtext->database(), framePolylines);
      else
        readDefinedHeightRoundTrip(cursor, vyDwgAtMost(version, VyDwgRelease::k2004));
    } catch (const VyError& error) {
      // A damaged block counts as absent: what it set goes back to the defaults and the blocks
      // after it are still read.
      if (kind == 1)
        m_columns = VyDbMTextColumnData();
      else if (kind == 2)
        m_columns.columnTextIds.clear();
      else if (kind == 3)
        framePolylines.clear();
      mtextRtWarn(mtext, marker.c_str(), error.code());
    }
    cursor.finish();
    it->removeBytes(start, it->position());
    changed = true;
  }
  if (changed) {
    VyUInt8Array left = it->buffer();
    mtext->setXDataGroup(VyString(kMTextRtApp), left);
  }
}

void VyDbMTextImpl::readColumnInfoRoundTrip(VyDbMTextRtCursor& cursor) {
  while (!cursor.atBlockEnd()) {
    if (cursor.restype() == 1000) {
      cursor.next();
      continue;
    }
    switch (cursor.int16Value()) {
    case 48:
      m_columns.columnWidth = cursor.doubleValue();
      break;
    case 49:
      m_columns.gutter = cursor.doubleValue();
      break;
    case 75:
      m_columns.columnType = cursor.int16Value();
      break;
    case 76:
      m_columns.columnCount = cursor.int16Value();
      break;
    case 78:
      m_columns.flowReversed = cursor.int16Value() == 1;
      break;
    case 79:
      m_columns.autoHeight = cursor.int16Value() == 1;
      break;
    case 50: {
      const int16_t count = cursor.int16Value();
      for (int16_t i = 0; i < count; ++i)
        m_columns.columnHeights.append(cursor.doubleValue());
      break;
    }
    default:
      cursor.skipValue();
      break;
    }
  }
}

void VyDbMTextImpl::readColumnsRoundTrip(VyDbMTextRtCursor& cursor, VyDbDatabase* db) {
  while (!cursor.atBlockEnd()) {
    if (cursor.restype() == 1005) {
      const VyDbObjectId id = db ? db->idForHandle(cursor.handleValue()) : VyDbObjectId();
      if (!id.isNull())
        m_columns.columnTextIds.append(id);
      continue;
    }
    if (cursor.int16Value() == 47)
      cursor.int16Value(); // the column count, which the column settings hold as well
  }
}

void VyDbMTextImpl::readTextBordersRoundTrip(VyDbMTextRtCursor& cursor, VyDbDatabase* db,
                                             std::vector<VyDbObjectId>& polylines) {
  while (!cursor.atBlockEnd()) {
    switch (cursor.int16Value()) {
    case 5: {
      const VyDbObjectId id = db ? db->idForHandle(cursor.handleValue()) : VyDbObjectId();
      if (!id.isNull())
        polylines.push_back(id);
      break;
    }
    case 46: {
      const double factor = cursor.doubleValue();
      if (m_backgroundFlags & kBackgroundFrame)
        m_backgroundScaleFactor = factor;
      break;
    }
    case 80:
      if (cursor.int16Value() & kBackgroundFrame)
        m_backgroundFlags = uint8_t(m_backgroundFlags | kBackgroundFrame);
      else
        m_backgroundFlags = uint8_t(m_backgroundFlags & ~kBackgroundFrame);
      break;
    case 81:
      cursor.int16Value();
      break;
    default:
      throw VyError(eInvalidResBuf);
    }
  }
}

void VyDbMTextImpl::readDefinedHeightRoundTrip(VyDbMTextRtCursor& cursor, bool apply) {
  while (!cursor.atBlockEnd()) {
    if (cursor.int16Value() != 46) {
      cursor.skipValue();
      continue;
    }
    const double height = cursor.doubleValue();
    if (apply)
      m_data.definedHeight = height;
  }
}

// Only a closed polyline of the text's own block stands in for its frame: a record that names
// any other entity leaves that entity alone.
void VyDbMTextImpl::eraseFramePolylines(VyDbMText* mtext,
                                        const std::vector<VyDbObjectId>& polylines) {
  std::vector<VyDbObjectId> done;
  for (const VyDbObjectId& id : polylines) {
    bool seen = false;
    for (const VyDbObjectId& d : done)
      seen = seen || sameId(d, id);
    if (seen || id.isErased())
      continue;
    VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForWrite);
    VyDbPolyline* polyline = VyDbPolyline::cast(object.get());
    if (!polyline || !polyline->isClosed() || !sameId(polyline->ownerId(), mtext->ownerId())) {
      mtextRtWarn(mtext, VyString().format(u"frame record names handle %ls, which is no frame "
                                           u"polyline of this text: kept",
                                           id.handle().ascii().c_str()));
      continue;
    }
    polyline->erase();
    done.push_back(id);
  }
}

void VyDbMTextImpl::joinColumnTexts(VyDbMText* mtext, int32_t saveType, int32_t version) {
  VyDbMTextColumnData& col = m_columns;
  if (col.columnType != 0 && col.columnTextIds.isEmpty() &&
      vyDwgAtMost(version, VyDwgRelease::k2004) && col.columnType == 2 && !col.autoHeight) {
    if (col.columnHeights.isEmpty() || m_data.textHeight * 0.5 > col.columnHeights[0])
      col.columnType = 0;
  }
  if (col.columnType == 0 || col.columnTextIds.isEmpty()) {
    col.columnTextIds.clear();
    return;
  }

  const VyArray<VyDbObjectId> ids = col.columnTextIds;
  col.columnTextIds.clear();
  col.columnContents.clear();
  col.columnContents.append(m_data.contents);
  VyDbDatabase* db = mtext->database();
  VyDbAuditInfo* audit = db ? db->auditInfo() : nullptr;
  std::vector<VyDbObjectId> claimed;
  for (uint32_t i = 0; i < ids.length(); ++i) {
    const VyDbObjectId id = ids[i];
    bool seen = sameId(id, mtext->objectId());
    for (const VyDbObjectId& c : claimed)
      seen = seen || sameId(c, id);
    VySmartPtr<VyDbObject> object =
        seen || id.isErased() ? VySmartPtr<VyDbObject>() : id.tryOpenObject(kVyDbForWrite);
    VyDbMText* piece = VyDbMText::cast(object.get());
    if (piece && !isRestoring(piece) && sameId(piece->ownerId(), mtext->ownerId())) {
      // The stand-in gets its own older-release data back first; one that turns out to hold
      // columns itself is a text of its own.
      piece->restoreAfterOlderLoadOnce(saveType, version, audit);
      if (piece->isErased() || getImpl(piece)->m_columns.columnType != 0)
        piece = nullptr;
    } else {
      piece = nullptr;
    }
    if (!piece) {
      mtextRtWarn(mtext, VyString().format(u"column record names handle %ls, which is no column "
                                           u"text of this text: kept",
                                           id.handle().ascii().c_str()));
      continue;
    }
    const VyString h = getImpl(piece)->m_data.contents;
    col.columnContents.append(h);
    piece->erase();
    claimed.push_back(id);
    m_data.contents += h;
  }
  clearLayoutCache();

  // The first column stood at the left edge of the whole text: put the location back where the
  // attachment wants it.
  const int32_t n = col.columnCount;
  const double total = (n - 1) * col.gutter + n * col.columnWidth;
  const int side = horizontalSide(m_data.attachment);
  moveAlongDirection(side == 1   ? total / 2 - col.columnWidth / 2
                     : side == 2 ? total - col.columnWidth
                                 : 0.0);
}

void VyDbMTextImpl::moveAlongDirection(double distance) {
  const double length = m_data.direction.length();
  if (std::fabs(distance) > kMTextRtTol && length > kMTextRtTol)
    m_data.location = m_data.location + m_data.direction / length * distance;
}
