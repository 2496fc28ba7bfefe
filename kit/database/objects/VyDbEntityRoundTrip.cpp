// Newer entity properties carried through files of older releases as extended data of the
// application "ACAD", and taken back after loading such a file.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyError.h"

namespace {

const char16_t* const kDbEntRtApp = u"ACAD";

VyXDataLayout dbEntRtLayout(const VyDbObjectImpl* impl) {
  return impl->m_pXData ? impl->m_pXData->layout() : VyDbXDataBuffer().layout();
}

// Items of one block, built in an iterator of the entity's layout.
class DbEntRtBlock {
public:
  explicit DbEntRtBlock(VyXDataLayout layout) : m_it(VyXDataIterator::create(layout)) {}
  void text(const char16_t* value) {
    m_it->setString(1000, VyString(value));
    step();
  }
  void int16(int16_t value) {
    m_it->setInt16(1070, value);
    step();
  }
  void int32(int32_t value) {
    m_it->setInt32(1071, value);
    step();
  }
  void handle(const VyDbObjectId& id) {
    m_it->setHandle(1005, id.handle());
    step();
  }
  const VyUInt8Array& items() const { return m_it->buffer(); }

private:
  void step() { m_it->setPosition(m_it->buffer().length()); }
  VySmartPtr<VyXDataIterator> m_it;
};

// Puts a block right after the group's 1001 item, that is in front of its items.
void dbEntRtInsert(VyDbEntity* e, const DbEntRtBlock& block) {
  VyUInt8Array items;
  e->xDataGroup(VyString(kDbEntRtApp), items);
  VyUInt8Array joined(block.items());
  joined.append(items);
  e->setXDataGroup(VyString(kDbEntRtApp), joined);
}

} // namespace

void VyDbEntity::prepareForOlderSave(int32_t saveKind, int32_t version, bool roundTripWanted) {
  VyDbEntityImpl* impl = writableImpl();
  if (saveKind == 0 && vyDwgAfter(version, VyDwgRelease::kR12) && roundTripWanted) {
    const VyXDataLayout layout = dbEntRtLayout(impl);
    if (vyDwgAtMost(version, VyDwgRelease::kR14) &&
        impl->m_lineweightIndex != VyDbEntityImpl::kLineweightByLayerIndex) {
      DbEntRtBlock b(layout);
      b.text(u"RTLwPs");
      b.int16(int16_t(impl->m_lineweightIndex + 128));
      dbEntRtInsert(this, b);
    }
    if (vyDwgAtMost(version, VyDwgRelease::k2000) &&
        (impl->m_color >> 24) == VyCmEntityColor::kByColor) {
      const VyCmEntityColor c(uint8_t(impl->m_color >> 16), uint8_t(impl->m_color >> 8),
                              uint8_t(impl->m_color));
      const uint16_t index = VyCmEntityColor::lookupAci(c.red(), c.green(), c.blue());
      DbEntRtBlock b(layout);
      b.text(u"RTTcAl");
      b.int16(int16_t(uint16_t(index + 0x9200u)));
      b.int32(int32_t(impl->m_color));
      b.text(u"$$NoName$$");
      dbEntRtInsert(this, b);
    }
    if (vyDwgAtMost(version, VyDwgRelease::k2004) && !impl->m_materialId.isNull()) {
      DbEntRtBlock b(layout);
      b.text(u"RTMaterial");
      b.handle(impl->m_materialId);
      dbEntRtInsert(this, b);
    }
    if (vyDwgAtMost(version, VyDwgRelease::k2004) && (impl->m_propertyBits & 3u) != 0) {
      DbEntRtBlock b(layout);
      b.text(u"RTShadowFlags");
      b.int16(int16_t(impl->m_propertyBits & 3u));
      dbEntRtInsert(this, b);
    }
    if (vyDwgAtMost(version, VyDwgRelease::k2007)) {
      const char16_t* const markers[3] = {u"RTVisualStyle", u"RTFaceStyle", u"RTEdgeStyle"};
      for (int kind = 0; kind < 3; ++kind) {
        if (impl->m_visualStyleIds[kind].isNull())
          continue;
        DbEntRtBlock b(layout);
        b.text(markers[kind]);
        b.handle(impl->m_visualStyleIds[kind]);
        dbEntRtInsert(this, b);
      }
    }
  }
  impl->m_flags &= ~uint32_t(VyDbObjectImpl::kModifiedGraphics);
}

void VyDbEntityImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) {
  VyDbObjectImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDbEntity* e = VyDbEntity::cast(object);
  if (!e)
    return;
  e->restoreRoundTripXData();
  if (m_pDatabase && isAnnotative(object))
    m_pDatabase->dbImpl()->annotativeObjectAdded();
}

namespace {

// Whether the items hold a 1000 item with that text.
bool dbEntRtHasMarker(VyXDataIterator* it, const char16_t* marker) {
  for (it->start(); !it->atEnd(); it->next())
    if (it->restype() == 1000 && it->getString().compare(marker) == 0)
      return true;
  return false;
}

} // namespace

int32_t VyDbEntity::restoreRoundTripXData() {
  VyDbEntityImpl* impl = writableImpl();
  int32_t malformed = 0;
  VyUInt8Array items;
  if (xDataGroup(VyString(kDbEntRtApp), items) && !items.isEmpty()) {
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(dbEntRtLayout(impl), items);
    VyDbDatabase* db = database();
    bool consumed = false;
    auto idOf = [db](VyDbHandle h) { return db ? db->idForHandle(h) : VyDbObjectId(); };
    auto warn = [&](int32_t code) {
      ++malformed;
      if (db)
        db->getHostServices()->warning(code, objectId());
    };
    // Bounds blocks of a hatch stay with the hatch, which reads them itself.
    const bool boundsWanted = !dbEntRtHasMarker(it.get(), u"HATCH");
    // One pass: each item is looked at once, and a consumed block is removed in place, so the
    // walk always moves on.
    it->start();
    while (!it->atEnd()) {
      const uint32_t start = it->position();
      if (it->restype() != 1000) {
        it->next();
        continue;
      }
      const VyString marker = it->getString();
      it->next();
      auto nextIs = [&](int32_t code) { return !it->atEnd() && it->restype() == code; };
      bool done = false;
      int32_t failure = eInvalidResBuf;
      if (marker.compare(u"RTLwPs") == 0) {
        if (nextIs(1070)) {
          const int32_t index = it->getInt16() - 128;
          // An index outside the lineweight table would turn into a lineweight nobody can draw.
          if (index >= 0 && index <= 31) {
            impl->m_lineweightIndex = uint8_t(index);
            it->next();
            done = true;
          }
        }
      } else if (marker.compare(u"ASC_BOUNDS") == 0) {
        if (!boundsWanted)
          continue;
        if (!it->atEnd())
          it->next(); // the item after the marker carries no reference
        for (; !it->atEnd(); it->next()) {
          if (it->restype() == 1002 && it->getString().compare(u"}") == 0) {
            it->next();
            break;
          }
          if (it->restype() == 1005) {
            const VyDbObjectId id = idOf(it->getHandle());
            if (!id.isNull())
              addPersistentReactor(id);
          }
        }
        done = true;
      } else if (marker.compare(u"RTTcAl") == 0) {
        try {
          if (!nextIs(1070))
            throw VyError(eInvalidResBuf);
          const uint16_t u = uint16_t(it->getInt16());
          it->next();
          if (!nextIs(1071))
            throw VyError(eInvalidResBuf);
          const uint32_t word = uint32_t(it->getInt32());
          it->next();
          if (nextIs(1000))
            it->next(); // a colour name needs a colour entry, which this kit does not build yet
          if (int32_t(VyCmEntityColor::colorIndex(impl->m_color)) == int32_t(u & 0xFFu))
            impl->m_color = word;
          done = true;
        } catch (const VyError& err) {
          failure = int32_t(err.code());
        }
      } else if (marker.compare(u"RTMaterial") == 0) {
        if (nextIs(1005)) {
          impl->setMaterialRef(idOf(it->getHandle()));
          it->next();
          done = true;
        }
      } else if (marker.compare(u"RTShadowFlags") == 0) {
        if (nextIs(1070)) {
          impl->m_propertyBits =
              uint8_t((impl->m_propertyBits & ~3u) | (uint32_t(it->getInt16()) & 3u));
          it->next();
          done = true;
        }
      } else {
        const char16_t* const markers[3] = {u"RTVisualStyle", u"RTFaceStyle", u"RTEdgeStyle"};
        int kind = -1;
        for (int k = 0; k < 3; ++k)
          if (marker.compare(markers[k]) == 0)
            kind = k;
        if (kind < 0) {
          continue; // not a round-trip marker
        }
        if (nextIs(1005)) {
          impl->m_visualStyleIds[kind] = idOf(it->getHandle());
          it->next();
          done = true;
        }
      }
      if (done) {
        it->removeBytes(start, it->position());
        consumed = true;
      } else {
        warn(failure);
        it->setPosition(start);
        it->next();
      }
    }
    if (consumed)
      setXDataGroup(VyString(kDbEntRtApp), it->buffer());
  }
  impl->m_flags &= ~uint32_t(VyDbObjectImpl::kModifiedGraphics);
  return malformed;
}
