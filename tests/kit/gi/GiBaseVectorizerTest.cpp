#include <gtest/gtest.h>

#include <cmath>

#include "kit/gi/VyGiDefaultContext.h"
#include "kit/gi/VyGiPolyline.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiImageBGRA32.h"
#include "kit/runtime/VyGiRasterImage.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyGsView.h"
#include "tests/kit/gi/GiVectorizerTestSupport.h"

namespace {

constexpr double kPi = 3.141592653589793;

class GiBaseVectorizer : public GiVectorizerTest {};

// A polyline that is never read: the vectorizer hands it on untouched.
class GiUnreadPolyline : public VyGiPolyline {
public:
  uint32_t numVerts() const override { return 6; }
  bool isClosed() const override { return false; }
  void normal(VyGeVector3d& n) const override { n = VyGeVector3d::kZAxis; }
  double thickness() const override { return 0.0; }
  double getConstantWidth() const override { return 0.0; }
  bool hasWidth() const override { return false; }
  bool hasPlinegen() const override { return false; }
  double elevation() const override { return 0.0; }
  SegType segType(uint32_t) const override { return kLine; }
  void getLineSegAt(uint32_t, VyGeLineSeg2d&) const override {}
  void getLineSegAt(uint32_t, VyGeLineSeg3d&) const override {}
  void getArcSegAt(uint32_t, VyGeCircArc2d&) const override {}
  void getArcSegAt(uint32_t, VyGeCircArc3d&) const override {}
  void getPointAt(uint32_t, VyGePoint2d&) const override {}
  void getBulgeAt(uint32_t, double&) const override {}
  void getWidthsAt(uint32_t, double&, double&) const override {}
  const VyRxObject* sourceObject() const override { return nullptr; }
};

const VyGePoint3d kLine[2] = {VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0)};

TEST(GiBaseVectorizerClasses, ConstructionNeedsTheProcessorClass) {
  VyStaticRxObject<RxSystemServicesImpl> services;
  vyrxInitialize(&services);
  GiNodeClasses nodes;
  int code = -1;
  try {
    VyGiBaseVectorizer vectorizer;
  } catch (const VyError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, eNotInitializedYet);
  vyrxUninitialize();
}

TEST_F(GiBaseVectorizer, StartsAsAWorldDrawOnlyVectorizer) {
  VyGiBaseVectorizer fresh;
  EXPECT_EQ(fresh.vectorizerFlags(), uint32_t(kVyGiVectorizeWorldOnly));
  EXPECT_EQ(fresh.drawContextFlags(), 0u);
  EXPECT_EQ(fresh.changedTraits(), uint32_t(kVyGiAllChanged));
  EXPECT_EQ(fresh.context(), vyGiStaticDefaultContext());
  EXPECT_EQ(fresh.regenType(), 2);
  EXPECT_EQ(fresh.currentGiPath(), nullptr);
  EXPECT_EQ(fresh.traitsCapabilities(), 3u);
  fresh.beginViewVectorization();
  EXPECT_EQ(fresh.drawContextFlags(), uint32_t(kVyGiDrawContextViewStart));
  EXPECT_EQ(fresh.effectiveTraits().color.color(), 0xC5000000u);
  fresh.endViewVectorization();

  EXPECT_EQ(vectorizer->context(), &context);
  EXPECT_EQ(&vectorizer->giContext(), &context);
  vectorizer->setContext(nullptr);
  EXPECT_EQ(vectorizer->context(), vyGiStaticDefaultContext());
}

TEST_F(GiBaseVectorizer, ViewportDrawOnlyWithoutTheWorldOnlyFlag) {
  const struct {
    uint32_t vectorizerFlags;
    bool worldDrawAnswer;
    int viewportDraws;
  } cases[] = {{1, false, 0}, {1, true, 0}, {0, false, 1}, {0, true, 0}};
  for (const auto& c : cases) {
    VyStaticRxObject<GiFakeEntity> e;
    e.worldDrawAnswer = c.worldDrawAnswer;
    vectorizer->setVectorizerFlags(c.vectorizerFlags);
    vectorizer->draw(&e);
    EXPECT_EQ(e.worldDrawCalls, 1);
    EXPECT_EQ(e.viewportDrawCalls, c.viewportDraws)
        << c.vectorizerFlags << " " << c.worldDrawAnswer;
  }
}

TEST_F(GiBaseVectorizer, PolylineMarkersPerSegment) {
  const VyGePoint3d pts[4] = {VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0), VyGePoint3d(1, 1, 0),
                              VyGePoint3d(0, 1, 0)};
  const struct {
    const char* name;
    bool flag;
    int32_t count;
    int32_t marker;
    std::vector<int32_t> primitiveMarkers;
    std::vector<int32_t> selectionMarkers;
  } cases[] = {
      {"per segment", true, 4, 5, {-1, -1, -1}, {5, 6, 7}},
      {"without the flag", false, 4, 5, {5}, {0}},
      {"marker 0 keeps the polyline", true, 4, 0, {0}, {0}},
      {"one point", true, 1, 9, {-1}, {9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vectorizer->setMarkerValue(0);
    vectorizer->setDrawContextFlags(kVyGiDrawContextPolylineMarkers, c.flag);
    sink.clear();
    sink.markers.clear();
    vectorizer->polyline(c.count, pts, nullptr, c.marker);
    std::vector<int32_t> primitive;
    for (const GiSinkCall& call : sink.calls)
      primitive.push_back(call.marker);
    EXPECT_EQ(primitive, c.primitiveMarkers);
    EXPECT_EQ(sink.markers, c.selectionMarkers);
    if (c.primitiveMarkers.size() == 3) {
      EXPECT_EQ(sink.calls[1].points, (std::vector<VyGePoint3d>{pts[1], pts[2]}));
    }
  }
}

TEST_F(GiBaseVectorizer, PlineSegmentCountBecomesABound) {
  VyStaticRxObject<GiUnreadPolyline> pl;
  const struct {
    uint32_t from, count, bound;
  } cases[] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 5}, {0, 1, 1}};
  for (const auto& c : cases) {
    sink.clear();
    vectorizer->pline(pl, c.from, c.count);
    ASSERT_EQ(sink.ops(), std::vector<std::string>{"pline"});
    EXPECT_EQ(sink.calls[0].object, &pl);
    EXPECT_FALSE(sink.calls[0].hasMatrix);
    EXPECT_EQ(sink.calls[0].fromIndex, c.from);
    EXPECT_EQ(sink.calls[0].bound, c.bound) << c.from << "+" << c.count;
  }
}

TEST_F(GiBaseVectorizer, TextBasis) {
  const struct {
    const char* name;
    double height, width, obliquing;
    bool backward, upsideDown;
    VyGeVector3d u, v;
  } cases[] = {
      {"plain", 2.0, 0.5, 0.0, false, false, VyGeVector3d(1, 0, 0), VyGeVector3d(0, 2, 0)},
      {"oblique 80 degrees", 2.0, 1.0, 80 * kPi / 180, false, false, VyGeVector3d(2, 0, 0),
       VyGeVector3d(2 * std::tan(80 * kPi / 180), 2, 0)},
      {"oblique 90 degrees is ignored", 2.0, 1.0, kPi / 2, false, false, VyGeVector3d(2, 0, 0),
       VyGeVector3d(0, 2, 0)},
      {"oblique -10 degrees", 1.0, 1.0, 350 * kPi / 180, false, false, VyGeVector3d(1, 0, 0),
       VyGeVector3d(std::tan(350 * kPi / 180), 1, 0)},
      {"backward", 2.0, 1.0, 0.0, true, false, VyGeVector3d(-2, 0, 0), VyGeVector3d(0, 2, 0)},
      {"upside down", 2.0, 1.0, 0.0, false, true, VyGeVector3d(2, 0, 0), VyGeVector3d(0, -2, 0)},
      {"zero width factor", 2.0, 0.0, 0.0, false, false, VyGeVector3d(2, 0, 0),
       VyGeVector3d(0, 2, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VyGiTextStyle style;
    style.setTextSize(c.height);
    style.setXScale(c.width > 0 ? c.width : 1.0);
    style.setObliquingAngle(c.obliquing);
    style.setBackward(c.backward);
    style.setUpsideDown(c.upsideDown);
    sink.clear();
    vectorizer->text(VyGePoint3d(1, 2, 3), VyGeVector3d::kZAxis, VyGeVector3d(3, 0, 0), u"A", 1,
                     false, style);
    ASSERT_EQ(sink.ops(), std::vector<std::string>{"text"});
    EXPECT_TRUE(giNear(sink.calls[0].direction, c.u));
    EXPECT_TRUE(giNear(sink.calls[0].upVector, c.v));
    // The style handed on is the scratch copy with the basis taken out.
    const auto* scratch = static_cast<const VyGiTextStyle*>(sink.calls[0].object);
    ASSERT_NE(scratch, nullptr);
    EXPECT_NE(scratch, &style);
    EXPECT_EQ(scratch->textSize(), 1.0);
    EXPECT_EQ(scratch->xScale(), 1.0);
    EXPECT_EQ(scratch->obliquingAngle(), 0.0);
    EXPECT_FALSE(scratch->isBackward());
    EXPECT_FALSE(scratch->isUpsideDown());
  }
}

TEST_F(GiBaseVectorizer, TextOfHeightZeroGetsATinyBasis) {
  sink.clear();
  vectorizer->text(VyGePoint3d::kOrigin, VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, 0.0, 3.0, 0.0,
                   VyString(u"AB"));
  ASSERT_EQ(sink.ops(), std::vector<std::string>{"text"});
  EXPECT_NEAR(sink.calls[0].direction.length(), 1.1e-10, 1e-14);
  EXPECT_NEAR(sink.calls[0].upVector.length(), 1.1e-10, 1e-14);
  EXPECT_EQ(sink.calls[0].text, u"AB");
  EXPECT_TRUE(sink.calls[0].raw);
  EXPECT_EQ(static_cast<const VyGiTextStyle*>(sink.calls[0].object)->textSize(), 1.0);
}

TEST_F(GiBaseVectorizer, ExtrusionFromTheEffectiveThickness) {
  const struct {
    double thickness;
    bool extruded;
  } cases[] = {{0.0, false}, {1e-11, false}, {3.0, true}, {-2.0, true}};
  for (const auto& c : cases) {
    vectorizer->setThickness(c.thickness);
    sink.clear();
    vectorizer->circle(VyGePoint3d::kOrigin, 1.0, VyGeVector3d(0, 0, 2));
    vectorizer->circle(VyGePoint3d(0, 0, 0), VyGePoint3d(0, 1, 0), VyGePoint3d(1, 0, 0));
    vectorizer->polygon(2, kLine, &VyGeVector3d::kZAxis);
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[0].hasExtrusion, c.extruded);
    EXPECT_EQ(sink.calls[1].hasExtrusion, c.extruded);
    EXPECT_FALSE(sink.calls[2].hasExtrusion) << "polygons are never extruded";
    if (c.extruded) {
      EXPECT_TRUE(giNear(sink.calls[0].extrusion, VyGeVector3d(0, 0, c.thickness)));
      // The plane through the three points faces down.
      EXPECT_TRUE(giNear(sink.calls[1].extrusion, VyGeVector3d(0, 0, -c.thickness)));
    }
  }
}

TEST_F(GiBaseVectorizer, EmptyPrimitivesAreDropped) {
  vectorizer->polyline(0, kLine, nullptr, kVyGiNoMarker);
  vectorizer->polyline(2, nullptr, nullptr, kVyGiNoMarker);
  vectorizer->polygon(0, kLine);
  vectorizer->mesh(0, 3, kLine, nullptr, nullptr, nullptr);
  vectorizer->edge(VyArray<VyGeCurve2d*>());
  vectorizer->polypoint(0, kLine, nullptr, nullptr, nullptr, nullptr, 0);
  vectorizer->rowOfDots(0, VyGePoint3d::kOrigin, VyGeVector3d::kXAxis);
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(GiBaseVectorizer, EveryPathReachesTheOutput) {
  vectorizer->xline(VyGePoint3d(1, 1, 0), VyGePoint3d(2, 3, 0));
  vectorizer->polylineEye(2, kLine);
  vectorizer->polylineDc(2, kLine);
  vectorizer->polygonDc(2, kLine);
  // The recording sink takes the direction form through its default (base, base + direction).
  ASSERT_EQ(sink.ops(), (std::vector<std::string>{"xline", "polyline", "polyline", "polygon"}));
  EXPECT_TRUE(giNear(sink.calls[0].points[1], VyGePoint3d(2, 3, 0)));
}

TEST_F(GiBaseVectorizer, RegenAbortStopsEverything) {
  context.aborted = true;
  VyStaticRxObject<GiFakeEntity> e;
  vectorizer->draw(&e);
  vectorizer->polyline(2, kLine, nullptr, kVyGiNoMarker);
  EXPECT_EQ(e.setAttributesCalls, 0);
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(GiBaseVectorizer, SuppressingClipBoundaryStopsPrimitivesUntilThePop) {
  VyGiClipBoundary everything;
  for (const VyGePoint2d& p :
       {VyGePoint2d(-9, -9), VyGePoint2d(9, -9), VyGePoint2d(9, 9), VyGePoint2d(-9, 9)})
    everything.points.push_back(p);
  // Front plane before the back plane: no depth is visible.
  VyGiClipBoundary nothing = everything;
  nothing.clipFront = nothing.clipBack = true;
  nothing.frontClipZ = 0.0;
  nothing.backClipZ = 1.0;
  vectorizer->setDrawFlags(0x40000);

  vectorizer->pushClipBoundary(&everything);
  vectorizer->polyline(2, kLine, nullptr, kVyGiNoMarker);
  EXPECT_EQ(sink.calls.size(), 1u);
  vectorizer->pushClipBoundary(&nothing);
  EXPECT_EQ(vectorizer->drawFlags(), 0xC0000u);
  VyStaticRxObject<GiFakeEntity> e;
  vectorizer->draw(&e);
  EXPECT_EQ(e.setAttributesCalls, 0) << "nothing is drawn under a suppressing boundary";
  vectorizer->polyline(2, kLine, nullptr, kVyGiNoMarker);
  vectorizer->polylineEye(2, kLine);
  EXPECT_EQ(sink.calls.size(), 1u);
  // A further suppressing boundary changes nothing; only the matching pop restores.
  vectorizer->pushClipBoundary(&nothing);
  vectorizer->popClipBoundary();
  vectorizer->polyline(2, kLine, nullptr, kVyGiNoMarker);
  EXPECT_EQ(sink.calls.size(), 1u);

  vectorizer->setDrawFlags(vectorizer->drawFlags() | 0x20000);
  vectorizer->popClipBoundary();
  EXPECT_EQ(vectorizer->drawFlags() & 0xC0000u, 0u);
  vectorizer->polyline(2, kLine, nullptr, kVyGiNoMarker);
  vectorizer->polylineEye(2, kLine);
  EXPECT_EQ(sink.calls.size(), 3u);
  vectorizer->popClipBoundary();
}

TEST_F(GiBaseVectorizer, ClipBoundaryOutlines) {
  const struct {
    const char* name;
    std::vector<VyGePoint2d> points;
    bool drawBoundary;
    uint32_t vectorizerFlags;
    uint32_t drawFlags;
    size_t segments;
  } cases[] = {
      {"rectangle from two corners", {{0, 0}, {2, 1}}, true, 1, 0, 4},
      {"triangle closed", {{0, 0}, {2, 0}, {1, 1}}, true, 1, 0, 3},
      {"single point draws nothing", {{0, 0}}, true, 1, 0, 0},
      {"not asked", {{0, 0}, {2, 1}}, false, 1, 0, 0},
      {"asked by the vectorizer", {{0, 0}, {2, 1}}, false, 1 | 0x2, 0, 4},
      {"drawing flag 0x40000 prevents it", {{0, 0}, {2, 1}}, true, 1, 0x40000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VyGiClipBoundary b;
    for (const VyGePoint2d& p : c.points)
      b.points.push_back(p);
    b.drawBoundary = c.drawBoundary;
    vectorizer->setVectorizerFlags(c.vectorizerFlags);
    vectorizer->setDrawFlags(c.drawFlags);
    sink.clear();
    vectorizer->pushClipBoundary(&b);
    vectorizer->popClipBoundary();
    EXPECT_EQ(sink.calls.size(), c.segments);
    for (const GiSinkCall& call : sink.calls)
      EXPECT_EQ(call.points.size(), 2u);
    if (c.segments == 4) {
      EXPECT_TRUE(giNear(sink.calls[0].points[1], VyGePoint3d(0, 1, 0)));
      EXPECT_TRUE(giNear(sink.calls[3].points[1], VyGePoint3d(0, 0, 0)));
    }
  }
}

TEST_F(GiBaseVectorizer, NestedDrawablesKeepAPathAndTheirTransform) {
  VyStaticRxObject<GiFakeEntity> block, inner;
  block.id = giTestId(50);
  inner.id = giTestId(51);
  block.drawLine = false;
  block.nested = {&inner};
  block.nestedTransform = VyGeMatrix3d::makeTranslation(VyGeVector3d(5, 0, 0));
  block.drawableFlags = kVyGiDrawableByBlockContents;
  // The path lives only while the drawable draws: read it there.
  bool sawPath = false;
  VyDbStub* seenId = nullptr;
  VyDbStub* seenParent = nullptr;
  VyGePoint3d worldLine[2] = {VyGePoint3d(5, 0, 0), VyGePoint3d(6, 1, 0)};
  inner.drawStep = [&](VyGiWorldDraw* wd) {
    const VyGiPathNode* path = wd->currentGiPath();
    sawPath = path != nullptr;
    seenId = path ? path->persistentDrawableId() : nullptr;
    seenParent = path && path->parent() ? path->parent()->persistentDrawableId() : nullptr;
    const auto* desc = static_cast<const VyGiLocalDrawableDesc*>(vectorizer->currentDrawableDesc());
    ASSERT_NE(desc->modelToWorld(), nullptr);
    EXPECT_TRUE(giNear(desc->modelToWorld()->translationPart(), VyGeVector3d(5, 0, 0)));
    EXPECT_EQ(vectorizer->currentDrawable(), &inner);
    wd->geometry().worldLine(worldLine);
  };
  vectorizer->draw(&block);
  ASSERT_TRUE(sawPath);
  EXPECT_EQ(seenId, inner.id);
  EXPECT_EQ(seenParent, block.id);
  EXPECT_EQ(vectorizer->currentDrawableDesc(), nullptr);
  // The world line stays where it is in the world; the model line moves with the block.
  ASSERT_EQ(sink.calls.size(), 2u);
  EXPECT_TRUE(giNear(sink.calls[0].points[0], VyGePoint3d(5, 0, 0)));
  EXPECT_TRUE(giNear(sink.calls[0].points[1], VyGePoint3d(6, 1, 0)));
  EXPECT_TRUE(giNear(sink.calls[1].points[0], VyGePoint3d(5, 0, 0)));
  EXPECT_TRUE(giNear(sink.calls[1].points[1], VyGePoint3d(6, 0, 0)));
}

TEST_F(GiBaseVectorizer, NestedFlag0x100IsReportedToTheParent) {
  VyStaticRxObject<GiFakeEntity> block, inner;
  block.drawLine = false;
  block.nested = {&inner};
  inner.drawableFlags = kVyGiDrawableReportToParent;
  uint32_t parentFlags = 0;
  block.drawStep = [&](VyGiWorldDraw*) {};
  inner.drawStep = [&](VyGiWorldDraw*) {
    parentFlags = vectorizer->currentDrawableDesc()->pParent->nDrawableFlags;
  };
  // The report arrives after the nested drawable ends: check it from a second nested one.
  VyStaticRxObject<GiFakeEntity> second;
  second.drawLine = false;
  second.drawStep = [&](VyGiWorldDraw*) {
    parentFlags = vectorizer->currentDrawableDesc()->pParent->nDrawableFlags;
  };
  block.nested = {&inner, &second};
  vectorizer->draw(&block);
  EXPECT_TRUE(parentFlags & kVyGiDrawableReportToParent);
}

TEST_F(GiBaseVectorizer, AttributeSegmentsNumberTheNestedDrawables) {
  VyStaticRxObject<GiFakeEntity> block, a, b;
  block.drawLine = false;
  std::vector<int32_t> seen;
  block.drawStep = [](VyGiWorldDraw* wd) { wd->geometry().startAttributesSegment(); };
  a.drawStep =
      b.drawStep = [&](VyGiWorldDraw*) { seen.push_back(vectorizer->currentSelectionMarker()); };
  a.drawLine = b.drawLine = false;
  block.nested = {&a, &b};
  vectorizer->draw(&block);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(vectorizer->vectorizerFlags() & kVyGiVectorizeAttributesSegment);
  // Under attribute segments the traits interface does not move the marker.
  vectorizer->startAttributesSegment();
  vectorizer->setSelectionMarker(40);
  EXPECT_NE(vectorizer->currentSelectionMarker(), 40);
}

TEST_F(GiBaseVectorizer, XrefOverrideFlagFollowsTheContext) {
  for (const bool over : {false, true}) {
    context.xrefOverride = over;
    VyStaticRxObject<GiFakeEntity> xref, inner;
    xref.drawableFlags = kVyGiDrawableXrefOverride;
    xref.drawLine = false;
    xref.nested = {&inner};
    uint32_t seenFlags = 0;
    inner.drawStep = [&](VyGiWorldDraw*) { seenFlags = vectorizer->vectorizerFlags(); };
    vectorizer->draw(&xref);
    EXPECT_EQ((seenFlags & kVyGiVectorizeLayerOverride) != 0, over);
    EXPECT_FALSE(vectorizer->vectorizerFlags() & kVyGiVectorizeLayerOverride)
        << "cleared when no enclosing drawable asks for it";
  }
}

// Notes what arrives with each raster image while the image is alive.
class GiImageSink : public GiRecordingSink {
public:
  struct Seen {
    uint32_t width = 0, height = 0, depth = 0, lineSize = 0;
    const uint8_t* pixels = nullptr;
    int32_t mode = 0;
    uint32_t boundaryCount = 99;
    bool hasBoundary = true;
    bool transparency = false;
    double brightness = 0, contrast = 0, fade = -1;
  };
  std::vector<Seen> seen;

  void rasterImageProc(const VyGePoint3d& origin, const VyGeVector3d& u, const VyGeVector3d& v,
                       const VyGiRasterImage* image, const VyGePoint2d* boundary, uint32_t count,
                       bool transparency, double brightness, double contrast,
                       double fade) override {
    Seen s;
    if (image) {
      s.width = image->pixelWidth();
      s.height = image->pixelHeight();
      s.depth = image->colorDepth();
      s.lineSize = image->scanLineSize();
      s.pixels = image->scanLinesData();
      s.mode = image->imageMode();
    }
    s.boundaryCount = count;
    s.hasBoundary = boundary != nullptr;
    s.transparency = transparency;
    s.brightness = brightness;
    s.contrast = contrast;
    s.fade = fade;
    seen.push_back(s);
    GiRecordingSink::rasterImageProc(origin, u, v, image, boundary, count, transparency,
                                     brightness, contrast, fade);
  }
};

TEST_F(GiBaseVectorizer, ImagesInMemoryEnterAsBGRA32RasterImages) {
  GiImageSink images;
  vectorizer->output().setDestination(images);
  const uint8_t pixels[2 * 3 * 4] = {};
  const VyGiImageBGRA32 record(3, 2, pixels);
  const struct {
    VyGiTransparencyMode mode;
    bool transparency;
  } cases[] = {{kVyGiTransparencyDefault, false},
               {kVyGiTransparencyOff, true},
               {kVyGiTransparency1Bit, true},
               {kVyGiTransparency8Bit, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    images.clear();
    images.seen.clear();
    vectorizer->image(record, VyGePoint3d(1, 2, 0), VyGeVector3d(3, 0, 0), VyGeVector3d(0, 2, 0),
                      c.mode);
    ASSERT_EQ(images.ops(), std::vector<std::string>{"image"});
    EXPECT_TRUE(giNear(images.calls[0].points[0], VyGePoint3d(1, 2, 0)));
    EXPECT_TRUE(giNear(images.calls[0].direction, VyGeVector3d(3, 0, 0)));
    EXPECT_TRUE(giNear(images.calls[0].upVector, VyGeVector3d(0, 2, 0)));
    const GiImageSink::Seen& s = images.seen[0];
    EXPECT_EQ(s.width, 3u);
    EXPECT_EQ(s.height, 2u);
    EXPECT_EQ(s.depth, 32u);
    EXPECT_EQ(s.lineSize, 12u);
    EXPECT_EQ(s.pixels, pixels) << "the caller's pixels are handed on, not copied";
    EXPECT_EQ(s.mode, int32_t(c.mode));
    EXPECT_FALSE(s.hasBoundary);
    EXPECT_EQ(s.boundaryCount, 0u);
    EXPECT_EQ(s.transparency, c.transparency);
    EXPECT_EQ(s.brightness, 50.0);
    EXPECT_EQ(s.contrast, 50.0);
    EXPECT_EQ(s.fade, 0.0);
  }
  // Like every primitive, an image drawn while the regeneration is aborted goes nowhere.
  images.clear();
  context.aborted = true;
  vectorizer->image(record, VyGePoint3d::kOrigin, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis,
                    kVyGiTransparency8Bit);
  EXPECT_TRUE(images.calls.empty());
  context.aborted = false;
  vectorizer->output().setDestination(sink);
}

TEST_F(GiBaseVectorizer, InterfaceQueries) {
  VyGiWorldDraw& wd = *vectorizer;
  EXPECT_EQ(&wd.subEntityTraits(), static_cast<VyGiSubEntityTraits*>(vectorizer));
  EXPECT_EQ(&wd.geometry(), static_cast<VyGiWorldGeometry*>(vectorizer));
  VyGiViewportDraw& vd = *vectorizer;
  EXPECT_EQ(&vd.geometry(), static_cast<VyGiViewportGeometry*>(vectorizer));
  EXPECT_EQ(vd.sequenceNumber(), 0u);
  EXPECT_FALSE(vd.isValidId(1));
  VyGiSubEntityTraits& traits = *vectorizer;
  EXPECT_EQ(traits.queryProtocol(VyGiSubEntityTraits::desc()),
            static_cast<VyRxObject*>(static_cast<VyGiSubEntityTraits*>(vectorizer)));
  EXPECT_EQ(traits.queryProtocol(VyGiViewportGeometry::desc()),
            static_cast<VyRxObject*>(static_cast<VyGiViewportGeometry*>(vectorizer)));
  EXPECT_EQ(traits.queryProtocol(VyGsView::desc()), nullptr);
  EXPECT_EQ(VyGiSubEntityTraits::cast(&traits), &traits);
}

TEST_F(GiBaseVectorizer, EyeToOutputTransformReachesProcessorAndDevicePath) {
  const VyGeMatrix3d m = VyGeMatrix3d::makeTranslation(VyGeVector3d(10, 20, 0));
  vectorizer->setEyeToOutputTransform(m);
  EXPECT_EQ(vectorizer->eyeToOutputTransform(), m);
  EXPECT_EQ(vectorizer->mvProcessor().eyeToOutputTransform(), m);
  sink.clear();
  vectorizer->polylineDc(2, kLine);
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_TRUE(giNear(sink.calls[0].points[0], VyGePoint3d(10, 20, 0)));
}

TEST_F(GiBaseVectorizer, BeginAndEndOfAView) {
  vectorizer->setColor(1);
  vectorizer->setDrawContextFlags(kVyGiDrawContextViewStart, false);
  vectorizer->endViewVectorization();
  vectorizer->beginViewVectorization();
  EXPECT_EQ(vectorizer->setTraits(), VyGiSubEntityTraitsData());
  EXPECT_EQ(vectorizer->changedTraits(), uint32_t(kVyGiAllChanged));
  EXPECT_EQ(vectorizer->drawContextFlags() & 0xF, 0xFu);
  EXPECT_EQ(vectorizer->materialTraitsCache().mode(), uint32_t(VyGiMaterialTraitsCache::kOn));
}

} // namespace
