// The canonical text of a drawing database. Symbol table records are listed by name (then by
// handle), blocks as model space, layouts, then the others by name, and each block's entities in
// the block's own order: orders that two file formats of one drawing share.
#include "tests/tools/drawing-dump/DrawingDump.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/database/styles/VyCmColor.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/polylines/VyDb2dVertex.h"
#include "kit/database/tables/VyDbAbstractViewTableRecord.h"
#include "kit/entities/curves/VyDbArc.h"
#include "kit/entities/text/VyDbAttribute.h"
#include "kit/entities/text/VyDbAttributeDefinition.h"
#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/core/VyDbHeaderVars.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/services/VyDbVersionNames.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/runtime/VyDoubleText.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyRxClass.h"

namespace {

constexpr double kDrawingDumpPi = 3.14159265358979323846;
// Entities nest (attributes in a block reference, vertices in a polyline) only this deep in the
// text; deeper owners are a damaged drawing.
constexpr int kDrawingDumpMaxNesting = 4;

std::string drawingDumpHex(uint64_t value) {
  static const char digits[] = "0123456789ABCDEF";
  char buf[17];
  int i = 16;
  buf[16] = '\0';
  do {
    buf[--i] = digits[value & 0xF];
    value >>= 4;
  } while (value && i > 0);
  return std::string(buf + i);
}

// Text in double quotes; quotes, backslashes and control characters escaped, so that a value never
// breaks a line.
std::string drawingDumpQuote(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (c < 0x20 || c == 0x7F) {
        out += "\\x";
        const std::string h = drawingDumpHex(c);
        if (h.size() < 2)
          out += '0';
        out += h;
      } else {
        out += static_cast<char>(c);
      }
    }
  }
  out += '"';
  return out;
}

std::string drawingDumpQuote(const VyString& text) { return drawingDumpQuote(text.toUtf8()); }

std::string drawingDumpPoint(const VyGePoint3d& p) {
  return "(" + drawingDumpReal(p.x) + "," + drawingDumpReal(p.y) + "," + drawingDumpReal(p.z) + ")";
}
std::string drawingDumpPoint(const VyGePoint2d& p) {
  return "(" + drawingDumpReal(p.x) + "," + drawingDumpReal(p.y) + ")";
}
std::string drawingDumpVector(const VyGeVector3d& v) {
  return "(" + drawingDumpReal(v.x) + "," + drawingDumpReal(v.y) + "," + drawingDumpReal(v.z) + ")";
}
std::string drawingDumpDegrees(double radians) {
  return drawingDumpReal(radians * 180.0 / kDrawingDumpPi);
}

// A colour word as its method and value.
std::string drawingDumpColorWord(uint32_t word) {
  const VyCmEntityColor color = VyCmEntityColor::fromRawWord(word);
  switch (color.colorMethod()) {
  case VyCmEntityColor::kByLayer:
    return "bylayer";
  case VyCmEntityColor::kByBlock:
    return "byblock";
  case VyCmEntityColor::kNone:
    return "none";
  case VyCmEntityColor::kByACI:
    return "aci:" + std::to_string(color.colorIndex());
  case VyCmEntityColor::kByColor:
    return "rgb:" + std::to_string(color.red()) + "," + std::to_string(color.green()) + "," +
           std::to_string(color.blue());
  default:
    return "word:" + drawingDumpHex(word);
  }
}

std::string drawingDumpHandle(const VyDbObjectId& id) {
  return id.isNull() ? std::string("0") : drawingDumpHex(id.handle().value());
}

// The name of the symbol table record of the id; empty for a null id, "?" for one that does not
// open as a record.
std::string drawingDumpRecordName(const VyDbObjectId& id) {
  if (id.isNull())
    return std::string();
  try {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForRead);
    if (VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get()))
      return rec->getName().toUtf8();
  } catch (const VyError&) {
  }
  return "?";
}

VySmartPtr<VyDbObject> drawingDumpOpen(const VyDbObjectId& id) {
  if (id.isNull())
    return VySmartPtr<VyDbObject>();
  try {
    return id.openOrThrow(kVyDbForRead);
  } catch (const VyError&) {
    return VySmartPtr<VyDbObject>();
  }
}

std::string drawingDumpClassName(const VyRxObject* object) {
  VyRxClass* cls = object ? object->runtimeClass() : nullptr;
  return cls ? cls->name().toUtf8() : std::string("?");
}

struct DrawingDumpRecordLine {
  std::string name;
  VyString key; // the name as the case-insensitive comparison takes it
  uint64_t handle = 0;
  std::string text;
};

class DrawingDumpWriter {
public:
  explicit DrawingDumpWriter(VyDbDatabase* db) : m_db(db) {}

  std::string run() {
    header();
    tables();
    blocks();
    return std::move(m_out);
  }

private:
  void line(int indent, const std::string& text) {
    m_out.append(size_t(indent) * 2, ' ');
    m_out += text;
    m_out += '\n';
  }

  // ---- Header ----
  void header() {
    const char* release = vyDwgVersionName(m_db->originalFileVersion());
    line(0, std::string("release ") + (release && *release ? release : "?"));
    const char16_t* page = vyCodePageName(m_db->getDWGCODEPAGE());
    line(0, "codepage " + (page ? VyString(page).toUtf8() : std::string("?")));
    auto real = [&](const char* name, double v) {
      line(0, std::string("$") + name + " " + drawingDumpReal(v));
    };
    auto integer = [&](const char* name, int64_t v) {
      line(0, std::string("$") + name + " " + std::to_string(v));
    };
    auto point3 = [&](const char* name, const VyGePoint3d& p) {
      line(0, std::string("$") + name + " " + drawingDumpPoint(p));
    };
    auto point2 = [&](const char* name, const VyGePoint2d& p) {
      line(0, std::string("$") + name + " " + drawingDumpPoint(p));
    };
    auto named = [&](const char* name, const VyDbObjectId& id) {
      line(0, std::string("$") + name + " " + drawingDumpQuote(drawingDumpRecordName(id)));
    };
    point3("INSBASE", m_db->getINSBASE());
    point3("EXTMIN", m_db->getEXTMIN());
    point3("EXTMAX", m_db->getEXTMAX());
    point2("LIMMIN", m_db->getLIMMIN());
    point2("LIMMAX", m_db->getLIMMAX());
    point3("PINSBASE", m_db->getPINSBASE());
    point3("PEXTMIN", m_db->getPEXTMIN());
    point3("PEXTMAX", m_db->getPEXTMAX());
    point2("PLIMMIN", m_db->getPLIMMIN());
    point2("PLIMMAX", m_db->getPLIMMAX());
    integer("LUNITS", m_db->getLUNITS());
    integer("LUPREC", m_db->getLUPREC());
    integer("AUNITS", m_db->getAUNITS());
    integer("AUPREC", m_db->getAUPREC());
    line(0, "$ANGBASE " + drawingDumpDegrees(m_db->getANGBASE()));
    integer("ANGDIR", m_db->getANGDIR() ? 1 : 0);
    integer("INSUNITS", static_cast<int64_t>(m_db->getINSUNITS()));
    integer("MEASUREMENT", static_cast<int64_t>(m_db->getMEASUREMENT()));
    real("LTSCALE", m_db->getLTSCALE());
    integer("PSLTSCALE", m_db->getPSLTSCALE() ? 1 : 0);
    real("CELTSCALE", m_db->getCELTSCALE());
    real("TEXTSIZE", m_db->getTEXTSIZE());
    named("TEXTSTYLE", m_db->getTEXTSTYLE());
    named("CLAYER", m_db->getCLAYER());
    named("CELTYPE", m_db->getCELTYPE());
    line(0, "$CECOLOR " + drawingDumpColorWord(m_db->getCECOLOR().color()));
    integer("CELWEIGHT", static_cast<int64_t>(m_db->getCELWEIGHT()));
    integer("LWDISPLAY", m_db->getLWDISPLAY() ? 1 : 0);
    integer("FILLMODE", m_db->getFILLMODE() ? 1 : 0);
    integer("QTEXTMODE", m_db->getQTEXTMODE() ? 1 : 0);
    integer("MIRRTEXT", m_db->getMIRRTEXT() ? 1 : 0);
    integer("ATTMODE", m_db->getATTMODE());
    integer("PDMODE", m_db->getPDMODE());
    real("PDSIZE", m_db->getPDSIZE());
    real("PLINEWID", m_db->getPLINEWID());
    integer("TILEMODE", m_db->getTILEMODE() ? 1 : 0);
  }

  // ---- Symbol tables ----
  using RecordText = std::string (DrawingDumpWriter::*)(VyDbSymbolTableRecord*);

  void table(const char* title, const VyDbObjectId& tableId, RecordText describe) {
    std::vector<DrawingDumpRecordLine> records;
    VySmartPtr<VyDbObject> obj = drawingDumpOpen(tableId);
    VyDbSymbolTable* tbl = VyDbSymbolTable::cast(obj.get());
    if (tbl) {
      for (VySmartPtr<VyDbSymbolTableIterator> it = tbl->newIterator(); !it->done(); it->step()) {
        VySmartPtr<VyDbObject> recObj = drawingDumpOpen(it->recordId());
        VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(recObj.get());
        if (!rec)
          continue;
        DrawingDumpRecordLine r;
        r.key = rec->getName();
        r.name = r.key.toUtf8();
        r.handle = rec->objectId().handle().value();
        r.text = (this->*describe)(rec);
        records.push_back(std::move(r));
      }
    }
    std::sort(records.begin(), records.end(),
              [](const DrawingDumpRecordLine& a, const DrawingDumpRecordLine& b) {
                const int c = a.key.iCompare(b.key);
                if (c != 0)
                  return c < 0;
                if (a.name != b.name)
                  return a.name < b.name;
                return a.handle < b.handle;
              });
    line(0, std::string("table ") + title + " " + std::to_string(records.size()));
    for (const DrawingDumpRecordLine& r : records)
      line(1, r.text);
  }

  static std::string recordHead(const char* kind, VyDbSymbolTableRecord* rec) {
    return std::string(kind) + " " + drawingDumpQuote(rec->getName()) +
           " handle=" + drawingDumpHandle(rec->objectId());
  }

  std::string layerText(VyDbSymbolTableRecord* rec) {
    std::string t = recordHead("layer", rec);
    if (VyDbLayerTableRecord* layer = VyDbLayerTableRecord::cast(rec)) {
      t += " color=" + drawingDumpColorWord(layer->color().color());
      t += " linetype=" + drawingDumpQuote(drawingDumpRecordName(layer->linetypeObjectId()));
      t += " lineweight=" + std::to_string(layer->lineWeight());
      t += std::string(" off=") + (layer->isOff() ? "1" : "0");
      t += std::string(" frozen=") + (layer->isFrozen() ? "1" : "0");
      t += std::string(" locked=") + (layer->isLocked() ? "1" : "0");
      t += std::string(" plot=") + (layer->isPlottable() ? "1" : "0");
    }
    return t;
  }

  std::string linetypeText(VyDbSymbolTableRecord* rec) {
    std::string t = recordHead("linetype", rec);
    if (VyDbLinetypeTableRecord* lt = VyDbLinetypeTableRecord::cast(rec)) {
      t += " description=" + drawingDumpQuote(lt->comments());
      t += " length=" + drawingDumpReal(lt->patternLength());
      const int32_t dashes = lt->numDashes();
      t += " dashes=" + std::to_string(dashes);
      if (dashes > 0) {
        t += " [";
        for (int32_t i = 0; i < dashes; ++i) {
          if (i)
            t += ' ';
          t += drawingDumpReal(lt->dashLengthAt(i));
        }
        t += "]";
      }
    }
    return t;
  }

  std::string textStyleText(VyDbSymbolTableRecord* rec) {
    std::string t = recordHead("style", rec);
    if (VyDbTextStyleTableRecord* st = VyDbTextStyleTableRecord::cast(rec)) {
      t += " font=" + drawingDumpQuote(st->fileName());
      t += " bigfont=" + drawingDumpQuote(st->bigFontFileName());
      t += " size=" + drawingDumpReal(st->textSize());
      t += " width=" + drawingDumpReal(st->xScale());
      t += " oblique=" + drawingDumpDegrees(st->obliquingAngle());
      t += std::string(" shape=") + (st->isShapeFile() ? "1" : "0");
    }
    return t;
  }

  std::string viewText(VyDbSymbolTableRecord* rec) {
    std::string t = recordHead("view", rec);
    if (VyDbAbstractViewTableRecord* v = VyDbAbstractViewTableRecord::cast(rec)) {
      t += " center=" + drawingDumpPoint(v->centerPoint());
      t += " height=" + drawingDumpReal(v->height());
      t += " width=" + drawingDumpReal(v->width());
      t += " target=" + drawingDumpPoint(v->target());
      t += " direction=" + drawingDumpVector(v->viewDirection());
    }
    return t;
  }

  std::string viewportText(VyDbSymbolTableRecord* rec) {
    std::string t = viewText(rec);
    t.replace(0, 4, "vport");
    if (VyDbViewportTableRecord* vp = VyDbViewportTableRecord::cast(rec)) {
      t += " lower=" + drawingDumpPoint(vp->lowerLeftCorner());
      t += " upper=" + drawingDumpPoint(vp->upperRightCorner());
    }
    return t;
  }

  std::string ucsText(VyDbSymbolTableRecord* rec) { return recordHead("ucs", rec); }
  std::string regAppText(VyDbSymbolTableRecord* rec) { return recordHead("appid", rec); }

  void tables() {
    table("LAYER", m_db->layerTableId(), &DrawingDumpWriter::layerText);
    table("LTYPE", m_db->linetypeTableId(), &DrawingDumpWriter::linetypeText);
    table("STYLE", m_db->textStyleTableId(), &DrawingDumpWriter::textStyleText);
    table("VIEW", m_db->viewTableId(), &DrawingDumpWriter::viewText);
    table("UCS", m_db->UCSTableId(), &DrawingDumpWriter::ucsText);
    table("VPORT", m_db->viewportTableId(), &DrawingDumpWriter::viewportText);
    table("APPID", m_db->regAppTableId(), &DrawingDumpWriter::regAppText);
  }

  // ---- Blocks and entities ----
  struct BlockEntry {
    int rank = 2; // 0 model space, 1 layouts, 2 the others
    std::string name;
    VyString key;
    uint64_t handle = 0;
    VyDbObjectId id;
  };

  void blocks() {
    std::vector<BlockEntry> list;
    VySmartPtr<VyDbObject> obj = drawingDumpOpen(m_db->blockTableId());
    VyDbBlockTable* bt = VyDbBlockTable::cast(obj.get());
    const VyDbObjectId modelId = bt ? bt->modelSpaceIdField() : VyDbObjectId();
    if (bt) {
      for (VySmartPtr<VyDbSymbolTableIterator> it = bt->createIterator(); !it->done(); it->step()) {
        VySmartPtr<VyDbObject> recObj = drawingDumpOpen(it->recordId());
        VyDbBlockTableRecord* rec = VyDbBlockTableRecord::cast(recObj.get());
        if (!rec)
          continue;
        BlockEntry e;
        e.id = rec->objectId();
        e.rank = e.id == modelId ? 0 : (rec->isLayout() ? 1 : 2);
        e.key = rec->getName();
        e.name = e.key.toUtf8();
        e.handle = e.id.handle().value();
        list.push_back(std::move(e));
      }
    }
    std::sort(list.begin(), list.end(), [](const BlockEntry& a, const BlockEntry& b) {
      if (a.rank != b.rank)
        return a.rank < b.rank;
      const int c = a.key.iCompare(b.key);
      if (c != 0)
        return c < 0;
      if (a.name != b.name)
        return a.name < b.name;
      return a.handle < b.handle;
    });
    line(0, "blocks " + std::to_string(list.size()));
    for (const BlockEntry& e : list)
      block(e.id);
  }

  void block(const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> obj = drawingDumpOpen(id);
    VyDbBlockTableRecord* rec = VyDbBlockTableRecord::cast(obj.get());
    if (!rec)
      return;
    std::vector<VyDbObjectId> ids;
    for (VySmartPtr<VyDbObjectIterator> it = rec->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    line(0, "block " + drawingDumpQuote(rec->getName()) + " handle=" + drawingDumpHandle(id) +
                " origin=" + drawingDumpPoint(rec->origin()) +
                " entities=" + std::to_string(ids.size()));
    for (const VyDbObjectId& eid : ids)
      entity(eid, 1, 0);
  }

  void entity(const VyDbObjectId& id, int indent, int depth) {
    VySmartPtr<VyDbObject> obj = drawingDumpOpen(id);
    VyDbEntity* ent = VyDbEntity::cast(obj.get());
    if (!ent) {
      line(indent, "object " + drawingDumpClassName(obj.get()) +
                       " handle=" + drawingDumpHandle(id) + " unreadable");
      return;
    }
    std::string t = "entity " + drawingDumpClassName(ent);
    t += " handle=" + drawingDumpHandle(id);
    t += " owner=" + drawingDumpHandle(ent->ownerId());
    const VyDbObjectId layerId = ent->layerId();
    t += " layer=" +
         drawingDumpQuote(layerId.isNull() ? std::string("0") : drawingDumpRecordName(layerId));
    t += " color=" + drawingDumpColorWord(ent->entityColor().color());
    t += " linetype=" + drawingDumpQuote(linetypeName(ent));
    t += " lineweight=" + std::to_string(ent->lineWeight());
    t += " ltscale=" + drawingDumpReal(ent->linetypeScale());
    if (ent->visibility() != kVyDbVisible)
      t += " invisible";
    line(indent, t);
    details(ent, indent + 1, depth);
  }

  static std::string linetypeName(VyDbEntity* ent) {
    const VyDbObjectId id = ent->linetypeId();
    if (!id.isNull())
      return drawingDumpRecordName(id);
    switch (ent->linetypeKind()) {
    case 0:
      return "ByLayer";
    case 1:
      return "ByBlock";
    case 2:
      return "Continuous";
    default:
      return "?";
    }
  }

  void textPart(VyDbText* text, int indent) {
    std::string t = "text=" + drawingDumpQuote(text->textString());
    t += " position=" + drawingDumpPoint(text->position());
    if (!text->isDefaultAlignment())
      t += " alignment=" + drawingDumpPoint(text->alignmentPoint());
    t += " height=" + drawingDumpReal(text->height());
    t += " rotation=" + drawingDumpDegrees(text->rotation());
    t += " widthfactor=" + drawingDumpReal(text->widthFactor());
    t += " oblique=" + drawingDumpDegrees(text->oblique());
    t += " style=" + drawingDumpQuote(drawingDumpRecordName(text->textStyle()));
    t += " halign=" + std::to_string(static_cast<int32_t>(text->horizontalMode()));
    t += " valign=" + std::to_string(static_cast<int32_t>(text->verticalMode()));
    t += " thickness=" + drawingDumpReal(text->thickness());
    t += " normal=" + drawingDumpVector(text->normal());
    line(indent, t);
  }

  void details(VyDbEntity* ent, int indent, int depth) {
    if (VyDbLine* l = VyDbLine::cast(ent)) {
      line(indent, "start=" + drawingDumpPoint(l->start()) + " end=" + drawingDumpPoint(l->end()) +
                       " thickness=" + drawingDumpReal(l->thickness()) +
                       " normal=" + drawingDumpVector(l->normal()));
    } else if (VyDbArc* a = VyDbArc::cast(ent)) {
      line(indent,
           "center=" + drawingDumpPoint(a->center()) + " radius=" + drawingDumpReal(a->radius()) +
               " start=" + drawingDumpDegrees(a->startAngle()) + " end=" +
               drawingDumpDegrees(a->endAngle()) + " thickness=" + drawingDumpReal(a->thickness()) +
               " normal=" + drawingDumpVector(a->normal()));
    } else if (VyDbCircle* c = VyDbCircle::cast(ent)) {
      line(indent, "center=" + drawingDumpPoint(c->center()) +
                       " radius=" + drawingDumpReal(c->radius()) +
                       " thickness=" + drawingDumpReal(c->thickness()) +
                       " normal=" + drawingDumpVector(c->normal()));
    } else if (VyDbPolyline* p = VyDbPolyline::cast(ent)) {
      const uint32_t n = p->vertexCount();
      line(indent, "vertices=" + std::to_string(n) +
                       " closed=" + (p->isClosed() ? std::string("1") : std::string("0")) +
                       " elevation=" + drawingDumpReal(p->elevation()) +
                       " width=" + drawingDumpReal(p->constantWidth()) +
                       " thickness=" + drawingDumpReal(p->thickness()) +
                       " normal=" + drawingDumpVector(p->normal()));
      for (uint32_t i = 0; i < n; ++i) {
        double sw = 0.0, ew = 0.0;
        p->widthsAt(i, sw, ew);
        line(indent, "vertex " + drawingDumpPoint(p->pointAt2d(i)) +
                         " bulge=" + drawingDumpReal(p->bulgeAt(i)) +
                         " widths=" + drawingDumpReal(sw) + "," + drawingDumpReal(ew));
      }
    } else if (VyDb2dPolyline* p2 = VyDb2dPolyline::cast(ent)) {
      line(indent, "type=" + std::to_string(static_cast<int32_t>(p2->polyType())) +
                       " closed=" + (p2->isClosed() ? std::string("1") : std::string("0")) +
                       " elevation=" + drawingDumpReal(p2->elevation()) +
                       " widths=" + drawingDumpReal(p2->defaultStartWidth()) + "," +
                       drawingDumpReal(p2->defaultEndWidth()) +
                       " thickness=" + drawingDumpReal(p2->thickness()) +
                       " normal=" + drawingDumpVector(p2->normal()));
      if (depth < kDrawingDumpMaxNesting) {
        for (VySmartPtr<VyDbObjectIterator> it = p2->vertexIterator(); !it->done(); it->step())
          entity(it->objectId(), indent, depth + 1);
      }
    } else if (VyDb2dVertex* v = VyDb2dVertex::cast(ent)) {
      line(indent, "position=" + drawingDumpPoint(v->position()) + " bulge=" +
                       drawingDumpReal(v->bulge()) + " widths=" + drawingDumpReal(v->startWidth()) +
                       "," + drawingDumpReal(v->endWidth()) +
                       " type=" + std::to_string(static_cast<int32_t>(v->vertexType())));
    } else if (VyDbAttribute* at = VyDbAttribute::cast(ent)) {
      line(indent, "tag=" + drawingDumpQuote(at->tag()) +
                       " invisible=" + (at->isInvisible() ? std::string("1") : std::string("0")) +
                       " constant=" + (at->isConstant() ? std::string("1") : std::string("0")));
      textPart(at, indent);
    } else if (VyDbAttributeDefinition* ad = VyDbAttributeDefinition::cast(ent)) {
      line(indent, "tag=" + drawingDumpQuote(ad->tag()) +
                       " prompt=" + drawingDumpQuote(ad->prompt()) +
                       " invisible=" + (ad->isInvisible() ? std::string("1") : std::string("0")) +
                       " constant=" + (ad->isConstant() ? std::string("1") : std::string("0")));
      textPart(ad, indent);
    } else if (VyDbText* tx = VyDbText::cast(ent)) {
      textPart(tx, indent);
    } else if (VyDbMText* m = VyDbMText::cast(ent)) {
      line(indent, "contents=" + drawingDumpQuote(m->contents()) +
                       " location=" + drawingDumpPoint(m->location()) + " height=" +
                       drawingDumpReal(m->textHeight()) + " width=" + drawingDumpReal(m->width()) +
                       " attachment=" + std::to_string(m->attachment()) +
                       " direction=" + drawingDumpVector(m->direction()) +
                       " style=" + drawingDumpQuote(drawingDumpRecordName(m->textStyle())) +
                       " normal=" + drawingDumpVector(m->normal()));
    } else if (VyDbBlockReference* br = VyDbBlockReference::cast(ent)) {
      const VyGeScale3d s = br->scaleFactors();
      line(indent, "block=" + drawingDumpQuote(drawingDumpRecordName(br->blockTableRecord())) +
                       " position=" + drawingDumpPoint(br->position()) + " scale=(" +
                       drawingDumpReal(s.sx) + "," + drawingDumpReal(s.sy) + "," +
                       drawingDumpReal(s.sz) + ")" +
                       " rotation=" + drawingDumpDegrees(br->rotation()) +
                       " normal=" + drawingDumpVector(br->normal()));
      if (depth < kDrawingDumpMaxNesting) {
        VyArray<VyDbObjectId> attributes;
        br->attributeIds(attributes);
        for (uint32_t i = 0; i < attributes.size(); ++i)
          entity(attributes[i], indent, depth + 1);
      }
    }
  }

  VyDbDatabase* m_db;
  std::string m_out;
};

} // namespace

std::string drawingDumpReal(double value) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value < 0 ? "-Infinity" : "Infinity";
  // Huge values (the "no extents" markers) in the exponent form rather than a row of zeros.
  if (std::fabs(value) >= 1e15) {
    char buf[64];
    vyFormatDoubleNarrow(buf, value, 'g', 10, 0);
    return buf;
  }
  VyDtoaBuffer digitsBuffer;
  int32_t decpt = 0, sign = 0;
  char* end = nullptr;
  const char* digits = vyDtoa(digitsBuffer, value, 3, 6, &decpt, &sign, &end);
  const size_t n = static_cast<size_t>(end - digits);
  // Nothing left after rounding (or a zero of either sign) is plain 0.
  if (n == 0 || (n == 1 && digits[0] == '0'))
    return "0";
  std::string out;
  if (sign)
    out += '-';
  if (decpt <= 0) {
    out += "0.";
    out.append(size_t(-decpt), '0');
    out.append(digits, n);
  } else if (size_t(decpt) >= n) {
    out.append(digits, n);
    out.append(size_t(decpt) - n, '0');
  } else {
    out.append(digits, size_t(decpt));
    out += '.';
    out.append(digits + decpt, n - size_t(decpt));
  }
  return out;
}

std::string drawingDumpText(VyDbDatabase* database) {
  if (!database)
    throw VyError(eInvalidInput, "no database to dump");
  DrawingDumpWriter writer(database);
  return writer.run();
}

DrawingDumpSummary drawingDumpSummarize(VyDbDatabase* database) {
  if (!database)
    throw VyError(eInvalidInput, "no database to summarize");
  DrawingDumpSummary summary;
  const char* release = vyDwgVersionName(database->originalFileVersion());
  summary.release = release && *release ? release : "?";
  if (VySmartPtr<VyDbObject> obj = drawingDumpOpen(database->layerTableId())) {
    if (VyDbSymbolTable* layers = VyDbSymbolTable::cast(obj.get())) {
      for (VySmartPtr<VyDbSymbolTableIterator> it = layers->newIterator(); !it->done(); it->step())
        ++summary.layerCount;
    }
  }
  VySmartPtr<VyDbObject> ms = drawingDumpOpen(database->modelSpaceId());
  if (VyDbBlockTableRecord* rec = VyDbBlockTableRecord::cast(ms.get())) {
    for (VySmartPtr<VyDbObjectIterator> it = rec->newIterator(); !it->done(); it->step()) {
      VySmartPtr<VyDbEntity> ent = it->entity();
      ++summary.modelSpaceClassCounts[drawingDumpClassName(ent.get())];
      ++summary.modelSpaceEntityCount;
    }
  }
  return summary;
}

std::string drawingDumpSummaryLine(const DrawingDumpSummary& summary) {
  std::string t = "release " + summary.release + ", " + std::to_string(summary.layerCount) +
                  " layers, " + std::to_string(summary.modelSpaceEntityCount) +
                  " model-space entities";
  if (!summary.modelSpaceClassCounts.empty()) {
    t += " (";
    bool first = true;
    for (const auto& [name, count] : summary.modelSpaceClassCounts) {
      if (!first)
        t += ", ";
      first = false;
      t += name + " " + std::to_string(count);
    }
    t += ")";
  }
  return t;
}
