// The drawn text of a drawing: the drawing context over a loaded database, the recording sink
// that prints each primitive, and the walk over model space.
#include "tests/tools/draw-dump/DrawDump.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"
#include "kit/gi/VyGiConveyorContext.h"
#include "kit/gi/VyGiConveyorGeometry.h"
#include "kit/gi/VyGiDefaultContext.h"
#include "kit/gi/VyGiGeometrySimplifier.h"
#include "kit/gi/VyGiPolyline.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"
#include "tests/tools/draw-dump/DrawDumpVectorizer.h"
#include "tests/tools/drawing-dump/DrawingDump.h"

namespace {

// ---- Drawing context ----------------------------------------------------------------------------

// The context of a drawing: its database, and its objects opened by id as drawables; display
// output (no plot), white background.
class DrawDumpContext : public VyStaticRxObject<VyGiDefaultContext> {
public:
  explicit DrawDumpContext(VyDbDatabase* database) : m_database(database) {}

  uint32_t paletteBackground() const override { return m_background; }
  void setPaletteBackground(uint32_t color) override { m_background = color; }
  bool isPlotGeneration() const override { return m_plot; }
  void setPlotGeneration(bool on) override { m_plot = on; }

  VyDbBaseDatabase* database() const override { return m_database; }
  VySmartPtr<VyGiDrawable> openDrawable(VyDbStub* id) const override {
    if (!id)
      return VySmartPtr<VyGiDrawable>();
    VySmartPtr<VyDbObject> object = VyDbObjectId(id).tryOpenObject(kVyDbForRead);
    return VySmartPtr<VyGiDrawable>(object.get());
  }

private:
  VyDbDatabase* m_database;
  uint32_t m_background = 0xFFFFFF;
  bool m_plot = false;
};

// ---- Text ---------------------------------------------------------------------------------------

std::string drawDumpPoint(const VyGePoint3d& p) {
  return "(" + drawingDumpReal(p.x) + "," + drawingDumpReal(p.y) + "," + drawingDumpReal(p.z) + ")";
}
std::string drawDumpVector(const VyGeVector3d& v) {
  return "(" + drawingDumpReal(v.x) + "," + drawingDumpReal(v.y) + "," + drawingDumpReal(v.z) + ")";
}

std::string drawDumpColor(const VyCmEntityColor& color) {
  switch (color.colorMethod()) {
  case VyCmEntityColor::kByLayer:
    return "bylayer";
  case VyCmEntityColor::kByBlock:
    return "byblock";
  case VyCmEntityColor::kForeground:
    return "fg";
  case VyCmEntityColor::kByACI:
    return "i" + std::to_string(color.colorIndex());
  case VyCmEntityColor::kByColor:
    return "rgb" + std::to_string(color.red()) + "," + std::to_string(color.green()) + "," +
           std::to_string(color.blue());
  case VyCmEntityColor::kByPen:
    return "pen" + std::to_string(color.colorIndex());
  case VyCmEntityColor::kNone:
    return "none";
  default:
    return "method" + std::to_string(int(color.colorMethod()));
  }
}

std::string drawDumpQuote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      static const char digits[] = "0123456789ABCDEF";
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// ---- Recording sink -----------------------------------------------------------------------------

// The lines of the text: each primitive with the traits the conveyor context says are in force.
class DrawDumpPrinter {
public:
  void attach(const VyGiConveyorContext* context) { m_context = context; }
  std::string& text() { return m_text; }

  // The name of a symbol table record by its id, "" for none, "?" for one that does not open.
  const std::string& name(VyDbStub* id) {
    auto found = m_names.find(id);
    if (found != m_names.end())
      return found->second;
    std::string text;
    if (id) {
      text = "?";
      VySmartPtr<VyDbObject> object = VyDbObjectId(id).tryOpenObject(kVyDbForRead);
      if (VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object.get()))
        text = record->getName().toUtf8();
    }
    return m_names.emplace(id, text).first->second;
  }

  std::string start(const char* op) {
    std::string line = "  ";
    line += op;
    if (!m_context)
      return line;
    const VyGiSubEntityTraitsData& t = m_context->effectiveTraits();
    line += " color=" + drawDumpColor(t.color);
    line += " layer=" + drawDumpQuote(name(t.layer));
    line += " linetype=" + drawDumpQuote(name(t.lineType));
    line += " lineweight=" + std::to_string(t.lineWeight);
    return line;
  }
  void finish(const std::string& line) {
    m_text += line;
    m_text += '\n';
  }
  static std::string pointsText(int32_t count, const VyGePoint3d* points) {
    std::string out;
    for (int32_t i = 0; points && i < count; ++i)
      out += " " + drawDumpPoint(points[i]);
    return out;
  }
  static std::string extrusionText(const VyGeVector3d* extrusion) {
    return extrusion ? " extrusion=" + drawDumpVector(*extrusion) : std::string();
  }
  static std::string arcTypeText(VyGiArcType type) {
    return type == kVyGiArcSector ? " sector" : type == kVyGiArcChord ? " chord" : "";
  }

private:
  const VyGiConveyorContext* m_context = nullptr;
  std::string m_text;
  std::map<VyDbStub*, std::string> m_names;
};

// Prints every primitive as it arrives.
class DrawDumpRecorder : public VyGiConveyorGeometry {
public:
  explicit DrawDumpRecorder(DrawDumpPrinter& out) : m_out(out) {}

  void plineProc(const VyGiPolyline& pl, const VyGeMatrix3d* transform, uint32_t fromIndex,
                 uint32_t bound) override {
    VyGeVector3d normal;
    pl.normal(normal);
    VyGeMatrix3d m = VyGeMatrix3d::planeToWorldFrame(normal);
    if (transform)
      m = *transform * m;
    std::string line = m_out.start("pline");
    const uint32_t n = pl.numVerts();
    line += pl.isClosed() ? " closed" : " open";
    if (fromIndex != 0 || bound != 0)
      line += " segments=" + std::to_string(fromIndex) + ".." + std::to_string(bound);
    if (pl.getConstantWidth() != 0.0)
      line += " width=" + drawingDumpReal(pl.getConstantWidth());
    if (pl.thickness() != 0.0)
      line += " thickness=" + drawingDumpReal(pl.thickness());
    line += ":";
    for (uint32_t i = 0; i < n; ++i) {
      VyGePoint2d p;
      pl.getPointAt(i, p);
      line += " " + drawDumpPoint(m * VyGePoint3d(p.x, p.y, pl.elevation()));
      double bulge = 0.0;
      pl.getBulgeAt(i, bulge);
      if (bulge != 0.0)
        line += " b=" + drawingDumpReal(bulge);
      if (pl.hasWidth()) {
        double s = 0.0, e = 0.0;
        pl.getWidthsAt(i, s, e);
        if (s != 0.0 || e != 0.0)
          line += " w=" + drawingDumpReal(s) + "," + drawingDumpReal(e);
      }
    }
    m_out.finish(line);
  }
  void polylineProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d*,
                    const VyGeVector3d* extrusion, int32_t) override {
    m_out.finish(m_out.start("polyline") + DrawDumpPrinter::extrusionText(extrusion) + ":" +
                 DrawDumpPrinter::pointsText(count, points));
  }
  void polygonProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d*,
                   const VyGeVector3d* extrusion) override {
    m_out.finish(m_out.start("polygon") + DrawDumpPrinter::extrusionText(extrusion) + ":" +
                 DrawDumpPrinter::pointsText(count, points));
  }
  void xlineProc(const VyGePoint3d& a, const VyGePoint3d& b) override { xlineProc2(a, b - a); }
  void rayProc(const VyGePoint3d& a, const VyGePoint3d& b) override { rayProc2(a, b - a); }
  void xlineProc2(const VyGePoint3d& base, const VyGeVector3d& dir) override {
    m_out.finish(m_out.start("xline") + ": " + drawDumpPoint(base) + " dir=" + drawDumpVector(dir));
  }
  void rayProc2(const VyGePoint3d& base, const VyGeVector3d& dir) override {
    m_out.finish(m_out.start("ray") + ": " + drawDumpPoint(base) + " dir=" + drawDumpVector(dir));
  }
  void meshProc(int32_t rows, int32_t columns, const VyGePoint3d* vertices, const VyGiEdgeData*,
                const VyGiFaceData*, const VyGiVertexData*) override {
    m_out.finish(m_out.start("mesh") + " " + std::to_string(rows) + "x" + std::to_string(columns) +
                 ":" + DrawDumpPrinter::pointsText(rows * columns, vertices));
  }
  void shellProc(int32_t count, const VyGePoint3d* vertices, int32_t faceListSize,
                 const int32_t* faceList, const VyGiEdgeData*, const VyGiFaceData*,
                 const VyGiVertexData*) override {
    std::string line =
        m_out.start("shell") + ":" + DrawDumpPrinter::pointsText(count, vertices) + " faces=";
    for (int32_t i = 0; faceList && i < faceListSize; ++i)
      line += (i ? "," : "") + std::to_string(faceList[i]);
    m_out.finish(line);
  }
  void circleProc(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& c,
                  const VyGeVector3d* extrusion) override {
    m_out.finish(m_out.start("circle3") + DrawDumpPrinter::extrusionText(extrusion) + ": " +
                 drawDumpPoint(a) + " " + drawDumpPoint(b) + " " + drawDumpPoint(c));
  }
  void circleProc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                  const VyGeVector3d* extrusion) override {
    m_out.finish(m_out.start("circle") + DrawDumpPrinter::extrusionText(extrusion) +
                 ": center=" + drawDumpPoint(center) + " radius=" + drawingDumpReal(radius) +
                 " normal=" + drawDumpVector(normal));
  }
  void circleProc2(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                   const VyGeVector3d&, const VyGeVector3d* extrusion) override {
    circleProc(center, radius, normal, extrusion);
  }
  void circularArcProc(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& c,
                       VyGiArcType type, const VyGeVector3d* extrusion) override {
    m_out.finish(m_out.start("arc3") + DrawDumpPrinter::arcTypeText(type) +
                 DrawDumpPrinter::extrusionText(extrusion) + ": " + drawDumpPoint(a) + " " +
                 drawDumpPoint(b) + " " + drawDumpPoint(c));
  }
  void circularArcProc(const VyGePoint3d& center, double radius, const VyGeVector3d& normal,
                       const VyGeVector3d& startVector, double sweep, VyGiArcType type,
                       const VyGeVector3d* extrusion) override {
    VyGeVector3d s = startVector;
    if (!s.isZeroLength())
      s.normalize();
    const VyGePoint3d from = center + s * radius;
    const VyGePoint3d to =
        center + (s * std::cos(sweep) + normal.crossProduct(s) * std::sin(sweep)) * radius;
    m_out.finish(m_out.start("arc") + DrawDumpPrinter::arcTypeText(type) +
                 DrawDumpPrinter::extrusionText(extrusion) + ": center=" + drawDumpPoint(center) +
                 " radius=" + drawingDumpReal(radius) + " normal=" + drawDumpVector(normal) +
                 " from=" + drawDumpPoint(from) + " to=" + drawDumpPoint(to) +
                 " sweep=" + drawingDumpReal(sweep * 180.0 / M_PI));
  }
  void ellipArcProc(const VyGeEllipArc3d& arc, const VyGePoint3d* ends, VyGiArcType type,
                    const VyGeVector3d* extrusion) override {
    std::string line = m_out.start("ellipse") + DrawDumpPrinter::arcTypeText(type) +
                       DrawDumpPrinter::extrusionText(extrusion) +
                       ": center=" + drawDumpPoint(arc.center()) +
                       " major=" + drawDumpVector(arc.majorAxis() * arc.majorRadius()) +
                       " minor=" + drawDumpVector(arc.minorAxis() * arc.minorRadius()) +
                       " start=" + drawingDumpReal(arc.startAngle() * 180.0 / M_PI) +
                       " end=" + drawingDumpReal(arc.endAngle() * 180.0 / M_PI);
    if (ends)
      line += " ends=" + drawDumpPoint(ends[0]) + " " + drawDumpPoint(ends[1]);
    m_out.finish(line);
  }
  void nurbsProc(const VyGeNurbCurve3d& curve) override {
    std::string line = m_out.start("nurbs") + " degree=" + std::to_string(curve.degree()) + ":";
    for (int i = 0; i < curve.numControlPoints(); ++i)
      line += " " + drawDumpPoint(curve.controlPointAt(i));
    m_out.finish(line);
  }
  void textProc(const VyGePoint3d& position, const VyGeVector3d& u, const VyGeVector3d& v,
                const char16_t* chars, int32_t length, bool raw, const VyGiTextStyle*,
                const VyGeVector3d* extrusion) override {
    VyString s;
    if (chars && length > 0)
      s = VyString(chars, length);
    else if (chars && length < 0)
      s = VyString(chars);
    m_out.finish(m_out.start("text") + (raw ? " raw" : "") +
                 DrawDumpPrinter::extrusionText(extrusion) + ": " + drawDumpPoint(position) +
                 " u=" + drawDumpVector(u) + " v=" + drawDumpVector(v) + " " +
                 drawDumpQuote(s.toUtf8()));
  }
  void shapeProc(const VyGePoint3d& position, const VyGeVector3d& u, const VyGeVector3d& v,
                 int32_t shapeNumber, const VyGiTextStyle*, const VyGeVector3d*) override {
    m_out.finish(m_out.start("shape") + ": " + drawDumpPoint(position) + " u=" + drawDumpVector(u) +
                 " v=" + drawDumpVector(v) + " number=" + std::to_string(shapeNumber));
  }
  void rasterImageProc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                       const VyGiRasterImage*, const VyGePoint2d*, uint32_t boundaryCount, bool,
                       double, double, double) override {
    m_out.finish(m_out.start("image") + ": " + drawDumpPoint(origin) + " u=" + drawDumpVector(u) +
                 " v=" + drawDumpVector(v) + " boundary=" + std::to_string(boundaryCount));
  }
  void metafileProc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                    const VyGiMetafile*, bool, bool) override {
    m_out.finish(m_out.start("metafile") + ": " + drawDumpPoint(origin) +
                 " u=" + drawDumpVector(u) + " v=" + drawDumpVector(v));
  }
  void polypointProc(int32_t count, const VyGePoint3d* points, const VyCmEntityColor*,
                     const uint32_t*, const VyGeVector3d*, const VyGeVector3d*, const int32_t*,
                     int32_t) override {
    m_out.finish(m_out.start("points") + ":" + DrawDumpPrinter::pointsText(count, points));
  }
  void rowOfDotsProc(int32_t count, const VyGePoint3d& first, const VyGeVector3d& step) override {
    m_out.finish(m_out.start("dots") + " " + std::to_string(count) + ": " + drawDumpPoint(first) +
                 " step=" + drawDumpVector(step));
  }
  void edgeProc(const VyArray<VyGeCurve2d*>& edges, const VyGeMatrix3d*) override {
    m_out.finish(m_out.start("edge") + " " + std::to_string(edges.length()) + " curves");
  }

private:
private:
  DrawDumpPrinter& m_out;
};

// Curves come out as the polylines the geometry simplifier samples them into; what it does not
// reduce to polylines (text, shapes, unbounded lines, images) prints as it arrives.
class DrawDumpSampledRecorder : public VyGiGeometrySimplifier {
public:
  DrawDumpSampledRecorder(DrawDumpPrinter& out, double deviation) : m_out(out), m_plain(out) {
    // Every kind of deviation the simplifier asks for.
    VyArray<double> values{deviation, deviation, deviation, deviation, deviation};
    setDeviation(values);
  }

  using VyGiGeometrySimplifier::polylineOut;
  void polylineOut(int32_t count, const VyGePoint3d* points) override {
    m_out.finish(m_out.start("polyline") + ":" + DrawDumpPrinter::pointsText(count, points));
  }
  void polygonOut(int32_t count, const VyGePoint3d* points, const VyGeVector3d*) override {
    m_out.finish(m_out.start("polygon") + ":" + DrawDumpPrinter::pointsText(count, points));
  }
  void textProc(const VyGePoint3d& position, const VyGeVector3d& u, const VyGeVector3d& v,
                const char16_t* chars, int32_t length, bool raw, const VyGiTextStyle* style,
                const VyGeVector3d* extrusion) override {
    m_plain.textProc(position, u, v, chars, length, raw, style, extrusion);
  }
  void textProc2(const VyGePoint3d& position, const VyGeVector3d& u, const VyGeVector3d& v,
                 const char16_t* chars, int32_t length, bool raw, const VyGiTextStyle* style,
                 const VyGeVector3d* extrusion, const VyGeExtents3d*) override {
    m_plain.textProc(position, u, v, chars, length, raw, style, extrusion);
  }
  void shapeProc(const VyGePoint3d& position, const VyGeVector3d& u, const VyGeVector3d& v,
                 int32_t shapeNumber, const VyGiTextStyle* style,
                 const VyGeVector3d* extrusion) override {
    m_plain.shapeProc(position, u, v, shapeNumber, style, extrusion);
  }
  void xlineProc2(const VyGePoint3d& base, const VyGeVector3d& dir) override {
    m_plain.xlineProc2(base, dir);
  }
  void rayProc2(const VyGePoint3d& base, const VyGeVector3d& dir) override {
    m_plain.rayProc2(base, dir);
  }
  void rasterImageProc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                       const VyGiRasterImage* image, const VyGePoint2d* boundary,
                       uint32_t boundaryCount, bool transparency, double brightness,
                       double contrast, double fade) override {
    m_plain.rasterImageProc(origin, u, v, image, boundary, boundaryCount, transparency, brightness,
                            contrast, fade);
  }

private:
  DrawDumpPrinter& m_out;
  DrawDumpRecorder m_plain;
};

std::string drawDumpClassName(const VyRxObject* object) {
  VyRxClass* cls = object ? object->runtimeClass() : nullptr;
  return cls ? cls->name().toUtf8() : std::string("?");
}

} // namespace

bool drawDumpParseArguments(const std::vector<std::string>& arguments, DrawDumpOptions& options,
                            std::vector<std::string>& files, std::string& error) {
  options = DrawDumpOptions();
  files.clear();
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--deviation") {
      if (i + 1 >= arguments.size()) {
        error = "--deviation needs a value";
        return false;
      }
      const std::string& value = arguments[++i];
      double d = 0.0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
      if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(d) ||
          d <= 0.0) {
        error = "--deviation takes a positive number, not \"" + value + "\"";
        return false;
      }
      options.deviation = d;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    error = "no drawing given";
    return false;
  }
  return true;
}

DrawDumpResult drawDumpModelSpace(VyDbDatabase* database, const DrawDumpOptions& options) {
  if (!database)
    throw VyError(eInvalidInput, "no database to draw");
  DrawDumpResult result;
  DrawDumpContext context(database);
  DrawDumpPrinter recorder;
  DrawDumpRecorder plain(recorder);
  DrawDumpVectorizer::Classes classes;
  DrawDumpVectorizer vectorizer;
  vectorizer.setContext(&context);
  recorder.attach(&vectorizer);
  std::unique_ptr<DrawDumpSampledRecorder> sampled;
  if (options.deviation > 0.0) {
    sampled = std::make_unique<DrawDumpSampledRecorder>(recorder, options.deviation);
    sampled->setDrawContext(&vectorizer);
    vectorizer.output().setDestination(*sampled);
  } else {
    vectorizer.output().setDestination(plain);
  }
  vectorizer.setSkipNotice([&result](const VyGiDrawable* drawable) {
    if (VyDbEntity::cast(drawable))
      ++result.skipped[drawDumpClassName(drawable)];
  });

  VySmartPtr<VyDbObject> ms = database->modelSpaceId().openOrThrow(kVyDbForRead);
  VyDbBlockTableRecord* modelSpace = VyDbBlockTableRecord::cast(ms.get());
  if (!modelSpace)
    throw VyError(eWrongObjectType, "the model space is no block");
  vectorizer.beginViewVectorization();
  struct ViewEnd {
    DrawDumpVectorizer& v;
    ~ViewEnd() { v.endViewVectorization(); }
  } viewEnd{vectorizer};
  for (VySmartPtr<VyDbObjectIterator> it = modelSpace->newIterator(); !it->done(); it->step()) {
    VySmartPtr<VyDbEntity> entity = it->entity();
    if (!entity)
      continue;
    const std::string cls = drawDumpClassName(entity.get());
    const size_t mark = recorder.text().size();
    recorder.text() += cls + "\n";
    const size_t header = recorder.text().size();
    vectorizer.draw(entity.get());
    if (recorder.text().size() == header)
      recorder.text().resize(mark);
    else
      ++result.drawn[cls];
  }
  result.text = std::move(recorder.text());
  return result;
}

std::string drawDumpSkippedText(const DrawDumpResult& result) {
  std::string text;
  for (const auto& [name, count] : result.skipped)
    text += "skipped: " + name + " (" + std::to_string(count) + ")\n";
  return text;
}
