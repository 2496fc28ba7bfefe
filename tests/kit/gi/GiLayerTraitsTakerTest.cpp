#include <gtest/gtest.h>

#include "kit/gi/VyGiLayerTraitsTaker.h"
#include "tests/kit/gi/GiVectorizerTestSupport.h"

namespace {

const VyGePoint3d kTakerLine[2] = {VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0)};

TEST(GiLayerTraitsTakerAlone, FreshDataAreWhatALayerThatSetsNothingLeaves) {
  const VyGiLayerTraitsData d;
  EXPECT_EQ(d.flags, uint32_t(kVyGiLayerPlottable));
  EXPECT_EQ(d.lineWeight, -3);
  EXPECT_EQ(d.plotStyleNameType, 3);
  EXPECT_EQ(d.color.color(), 0xC5000000u);
  EXPECT_EQ(d.transparency, 0x020000FFu);
  EXPECT_EQ(d.lineType, nullptr);
  EXPECT_EQ(d.material, nullptr);
  VyGiLayerTraitsTaker taker;
  EXPECT_EQ(taker.data(), d);
}

TEST(GiLayerTraitsTakerAlone, WithoutAnOwnerItAnswersNeutralValues) {
  VyGiLayerTraitsTaker taker;
  VyGiWorldDraw& wd = taker.worldDraw();
  VyGiViewportDraw& vd = taker.viewportDraw();
  EXPECT_EQ(wd.regenType(), 2);
  EXPECT_FALSE(wd.regenAbort());
  EXPECT_FALSE(wd.isDragging());
  EXPECT_EQ(wd.deviation(0, VyGePoint3d::kOrigin), 0.0);
  EXPECT_EQ(wd.numberOfIsolines(), 4u);
  EXPECT_EQ(wd.context(), nullptr);
  taker.setOwnContext(vyGiDummyContext());
  EXPECT_EQ(vd.context(), vyGiDummyContext());
  EXPECT_EQ(wd.currentGiPath(), nullptr);
  EXPECT_EQ(&wd.subEntityTraits(), &taker.traits());
  EXPECT_EQ(vd.sequenceNumber(), 0u);
  EXPECT_FALSE(vd.isValidId(0));
  EXPECT_EQ(vd.viewportObjectId(), nullptr);
  VyGePoint2d lo, hi;
  vd.viewport().getViewportDcCorners(lo, hi);
  EXPECT_EQ(hi, VyGePoint2d(100, 100));
  VyGeMatrix3d m = VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 2, 3));
  wd.geometry().getModelToWorldTransform(m);
  EXPECT_EQ(m, VyGeMatrix3d::kIdentity);

  const VyGiSubEntityTraits& t = taker.traits();
  EXPECT_EQ(t.layer(), nullptr);
  EXPECT_EQ(t.fillType(), VyGiSubEntityTraits::kFillNever);
  EXPECT_EQ(t.lineTypeScale(), 0.0);
  EXPECT_EQ(t.thickness(), 0.0);
  EXPECT_EQ(t.drawFlags(), 0u);
  EXPECT_EQ(t.extraFlags(), 0u);
  EXPECT_EQ(t.secondaryTrueColor().color(), 0xC5000000u);
  VyGeVector3d normal;
  EXPECT_FALSE(taker.traits().fillPlane(normal));
}

TEST(GiLayerTraitsTakerAlone, BothTraitsInterfacesWriteTheLayerTraits) {
  VyGiLayerTraitsTaker taker;
  auto* lt = static_cast<VyGiLayerTraits*>(&taker.layerTraits());
  lt->setColor(giAci(3));
  lt->setLineWeight(50);
  lt->setPlotStyleName(3, giTestId(7));
  EXPECT_EQ(taker.data().color, giAci(3));
  EXPECT_EQ(taker.data().lineWeight, 50);
  EXPECT_EQ(taker.data().plotStyleNameId, giTestId(7));

  VyGiSubEntityTraits& t = taker.traits();
  t.setColor(5);
  t.setLineType(giTestId(8));
  t.setMaterial(giTestId(9));
  t.setTransparency(0x0200007F);
  // Traits that are not the layer's are dropped.
  t.setThickness(3.0);
  t.setExtraFlags(0x10);
  t.setLayer(giTestId(10));
  EXPECT_EQ(taker.data().color, giAci(5));
  EXPECT_EQ(t.color(), 5);
  EXPECT_EQ(t.lineType(), giTestId(8));
  EXPECT_EQ(taker.layerTraits().material(), giTestId(9));
  EXPECT_EQ(t.transparency(), 0x0200007Fu);
  EXPECT_EQ(t.thickness(), 0.0);
  EXPECT_EQ(t.extraFlags(), 0u);
  EXPECT_EQ(t.layer(), nullptr);
  VyCmEntityColor c;
  taker.layerTraits().trueColor(c);
  EXPECT_EQ(c, giAci(5));
  taker.resetLayerTraits();
  EXPECT_EQ(taker.data(), VyGiLayerTraitsData());
}

class GiLayerTraitsTaker : public GiVectorizerTest {};

TEST_F(GiLayerTraitsTaker, ALayerDrawsIntoTheTakerOfTheVectorizer) {
  VyStaticRxObject<GiFakeLayer> layer;
  layer.color = giAci(6);
  layer.lineWeight = 60;
  layer.transparency = 0x02000010;
  layer.flags = kVyGiLayerPlottable | kVyGiLayerLocked;
  layer.lineType = giTestId(30);
  addLayer(layer, 3);
  // A layer that draws geometry into the taker draws nothing anywhere.
  layer.worldDrawAnswer = false;
  layer.drawStep = [](VyGiWorldDraw* wd) { wd->geometry().polyline(2, kTakerLine, nullptr, 1); };

  EXPECT_EQ(vectorizer->lookupLayerTraits(layer.id), layer.id);
  const VyGiLayerTraitsData& d = *vectorizer->layerTraitsData();
  EXPECT_EQ(d.flags, uint32_t(kVyGiLayerPlottable | kVyGiLayerLocked));
  EXPECT_EQ(d.color, giAci(6));
  EXPECT_EQ(d.lineWeight, 60);
  EXPECT_EQ(d.transparency, 0x02000010u);
  EXPECT_EQ(d.lineType, giTestId(30));
  EXPECT_EQ(d.plotStyleNameType, 3);
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_EQ(layer.worldDrawCalls, 1);
  EXPECT_EQ(layer.viewportDrawCalls, 1) << "a layer may answer in its viewport draw";
}

TEST_F(GiLayerTraitsTaker, ALayerThatSetsNothingLeavesTheInitialValues) {
  VyStaticRxObject<GiFakeLayer> busy, idle;
  busy.color = giAci(1);
  busy.lineWeight = 80;
  addLayer(busy, 3);
  idle.setsNothing = true;
  idle.flags = kVyGiLayerPlottable;
  addLayer(idle, 4);
  vectorizer->lookupLayerTraits(busy.id);
  vectorizer->lookupLayerTraits(idle.id);
  EXPECT_EQ(*vectorizer->layerTraitsData(), VyGiLayerTraitsData());
  // The cache hands back each layer's own values.
  vectorizer->lookupLayerTraits(busy.id);
  EXPECT_EQ(vectorizer->layerTraitsData()->lineWeight, 80);
  EXPECT_EQ(busy.setAttributesCalls, 1);
}

TEST_F(GiLayerTraitsTaker, WithAnOwnerTheQueriesAreTheOwners) {
  VyStaticRxObject<GiFakeLayer> layer;
  addLayer(layer, 3);
  VyGeMatrix3d seen;
  VyGiContext* seenContext = nullptr;
  VyGiSubEntityTraits* seenTraits = nullptr;
  double seenScale = 0.0;
  layer.drawStep = [&](VyGiWorldDraw* wd) {
    wd->geometry().getModelToWorldTransform(seen);
    seenContext = wd->context();
    seenTraits = &wd->subEntityTraits();
    seenScale = wd->subEntityTraits().lineTypeScale();
  };
  vectorizer->setLineTypeScale(4.0);
  vectorizer->pushModelTransform(VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 7, 0)));
  vectorizer->lookupLayerTraits(layer.id);
  vectorizer->popModelTransform();
  EXPECT_EQ(seen, VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 7, 0)));
  EXPECT_EQ(seenContext, &context);
  EXPECT_NE(seenTraits, static_cast<VyGiSubEntityTraits*>(vectorizer))
      << "the layer sets the taker's traits, not the entity's";
  EXPECT_EQ(seenScale, 4.0);
}

} // namespace
