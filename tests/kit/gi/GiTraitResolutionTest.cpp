#include <gtest/gtest.h>

#include "tests/kit/gi/GiVectorizerTestSupport.h"

namespace {

constexpr uint32_t kForeground = 0xC5000000u;

class GiTraitResolution : public GiVectorizerTest {
protected:
  void SetUp() override {
    GiVectorizerTest::SetUp();
    layerZero.flags = kVyGiLayerZero | kVyGiLayerPlottable;
    layerZero.color = giAci(2);
    addLayer(layerZero, 1);
    blockLayer.color = giAci(3);
    blockLayer.lineWeight = 70;
    addLayer(blockLayer, 2);
    otherLayer.color = giAci(4);
    otherLayer.lineWeight = 35;
    addLayer(otherLayer, 3);
  }

  // Draws the entity, inside the block reference when asked; answers the traits its line had.
  VyGiSubEntityTraitsData drawnTraits(GiFakeEntity& entity, GiFakeEntity* block) {
    sink.traits.clear();
    if (block) {
      block->drawLine = false;
      block->nested = {&entity};
      block->drawableFlags |= kVyGiDrawableByBlockContents;
      vectorizer->draw(block);
    } else {
      vectorizer->draw(&entity);
    }
    EXPECT_EQ(sink.traits.size(), 1u);
    return sink.traits.empty() ? VyGiSubEntityTraitsData() : sink.traits.back();
  }

  VyStaticRxObject<GiFakeLayer> layerZero, blockLayer, otherLayer;
};

TEST_F(GiTraitResolution, ColourComesFromEntityBlockOrLayer) {
  const VyCmEntityColor byLayer = VyCmEntityColor::fromRawWord(0xC0000000u);
  const VyCmEntityColor byBlock = VyCmEntityColor::fromRawWord(0xC1000000u);
  const struct {
    const char* name;
    VyCmEntityColor entityColor;
    uintptr_t entityLayer;
    bool inBlock;
    VyCmEntityColor blockColor;
    uint32_t extraFlags;
    uint32_t vectorizerFlags;
    uint32_t expected;
  } cases[] = {
      {"index 0 takes the block's colour", giAci(0), 3, true, giAci(1), 0, 1, giAci(1).color()},
      {"index 0 outside a block is foreground", giAci(0), 3, false, giAci(1), 0, 1, kForeground},
      {"by block takes the block's colour", byBlock, 3, true, giAci(6), 0, 1, giAci(6).color()},
      {"by layer takes its layer's colour", byLayer, 3, true, giAci(1), 0, 1, giAci(4).color()},
      {"index 256 takes its layer's colour", giAci(256), 3, false, giAci(1), 0, 1,
       giAci(4).color()},
      {"explicit colour stays", giAci(5), 3, true, giAci(1), 0, 1, giAci(5).color()},
      {"extra flag 0x1 forces the block's colour", giAci(5), 3, true, giAci(1), 0x1, 1,
       giAci(1).color()},
      {"layer override takes the layer's colour", giAci(5), 3, false, giAci(1), 0,
       1 | kVyGiVectorizeLayerOverride, giAci(4).color()},
      {"block by layer resolves on the block's layer", byBlock, 3, true, byLayer, 0, 1,
       giAci(3).color()},
      {"layer zero contents take the block's layer", byLayer, 1, true, giAci(1), 0, 1,
       giAci(3).color()},
      {"extra flag 0x20 keeps layer zero", byLayer, 1, true, giAci(1), 0x20, 1, giAci(2).color()},
      {"other layers keep their own", byLayer, 3, true, giAci(1), 0, 1, giAci(4).color()},
      {"extra flag 0x10 gives every content the block's layer", byLayer, 3, true, giAci(1), 0x10, 1,
       giAci(3).color()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vectorizer->setVectorizerFlags(c.vectorizerFlags);
    VyStaticRxObject<GiFakeEntity> entity, block;
    entity.color = c.entityColor;
    entity.layer = giTestId(c.entityLayer);
    block.color = c.blockColor;
    block.layer = blockLayer.id;
    block.extraFlags = c.extraFlags;
    const VyGiSubEntityTraitsData t = drawnTraits(entity, c.inBlock ? &block : nullptr);
    EXPECT_EQ(t.color.color(), c.expected);
  }
}

TEST_F(GiTraitResolution, LineweightChainsEndAtTheContextDefault) {
  context.defaultLineweight = 25;
  const struct {
    const char* name;
    int32_t entityLineweight;
    uintptr_t entityLayer;
    bool inBlock;
    int32_t blockLineweight;
    uint32_t extraFlags;
    int32_t expected;
  } cases[] = {
      {"explicit", 13, 3, false, 50, 0, 13},
      {"by layer", -1, 3, false, 50, 0, 35},
      {"by layer on a by-layer layer", -1, 4, false, 50, 0, 25},
      {"default", -3, 3, false, 50, 0, 25},
      {"by block inside a block", -2, 3, true, 50, 0, 50},
      {"by block outside a block", -2, 3, false, 50, 0, 25},
      {"by block, block by layer", -2, 3, true, -1, 0, 70},
      {"extra flag 0x2 forces the block's", 13, 3, true, 50, 0x2, 50},
  };
  VyStaticRxObject<GiFakeLayer> byLayerLayer;
  byLayerLayer.lineWeight = -1;
  addLayer(byLayerLayer, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VyStaticRxObject<GiFakeEntity> entity, block;
    entity.lineWeight = c.entityLineweight;
    entity.layer = giTestId(c.entityLayer);
    block.lineWeight = c.blockLineweight;
    block.layer = blockLayer.id;
    block.extraFlags = c.extraFlags;
    EXPECT_EQ(drawnTraits(entity, c.inBlock ? &block : nullptr).lineWeight, c.expected);
  }
}

TEST_F(GiTraitResolution, TransparencyAndPlotStyleByBlockAndByLayer) {
  otherLayer.transparency = 0x02000040;
  const struct {
    const char* name;
    uint32_t transparency;
    int32_t plotStyleType;
    bool inBlock;
    uint32_t vectorizerFlags;
    uint32_t expectedTransparency;
    int32_t expectedPlotStyleType;
  } cases[] = {
      {"by layer", 0x00000000, 0, false, 1, 0x02000040, 3},
      {"by block inside a block", 0x01000000, 1, true, 1, 0x02000011, 2},
      {"by block outside a block", 0x01000000, 1, false, 1, 0x020000FF, 2},
      {"explicit", 0x02000022, 2, false, 1, 0x02000022, 2},
      {"explicit under the layer override", 0x02000022, 2, false, 1 | 0x80, 0x02000040, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vectorizer->setVectorizerFlags(c.vectorizerFlags);
    VyStaticRxObject<GiFakeEntity> entity, block;
    entity.layer = otherLayer.id;
    entity.drawStep = [&c](VyGiWorldDraw* wd) {
      wd->subEntityTraits().setTransparency(c.transparency);
      wd->subEntityTraits().setPlotStyleName(c.plotStyleType, nullptr);
    };
    block.layer = blockLayer.id;
    block.drawStep = [](VyGiWorldDraw* wd) {
      wd->subEntityTraits().setTransparency(0x02000011);
      wd->subEntityTraits().setPlotStyleName(2, nullptr);
    };
    const VyGiSubEntityTraitsData t = drawnTraits(entity, c.inBlock ? &block : nullptr);
    EXPECT_EQ(t.transparency, c.expectedTransparency);
    EXPECT_EQ(t.plotStyleNameType, c.expectedPlotStyleType);
  }
}

TEST_F(GiTraitResolution, DrawableVisibilityRules) {
  const struct {
    const char* name;
    uint32_t layerFlags;
    bool plotGeneration;
    uint32_t drawableFlags;
    uint32_t vectorizerFlags;
    bool visible;
  } cases[] = {
      {"plain layer", kVyGiLayerPlottable, false, 0, 1, true},
      {"hidden drawable", kVyGiLayerPlottable, false, 0x10, 1, false},
      {"hidden drawable, asked for", kVyGiLayerPlottable, false, 0x10, 1 | 0x2, true},
      {"frozen", kVyGiLayerPlottable | kVyGiLayerFrozen, false, 0, 1, false},
      {"frozen is not exempt by 0x2", kVyGiLayerPlottable | kVyGiLayerFrozen, false, 0x2, 1, false},
      {"frozen, drawn on request", kVyGiLayerPlottable | kVyGiLayerFrozen, false, 0, 1 | 0x8, true},
      {"not plottable on screen", 0, false, 0, 1, true},
      {"not plottable in plot output", 0, true, 0, 1, false},
      {"off", kVyGiLayerPlottable | kVyGiLayerOff, false, 0, 1, false},
      {"off, drawn on request", kVyGiLayerPlottable | kVyGiLayerOff, false, 0, 1 | 0x4, true},
      {"off, exempt by 0x2", kVyGiLayerPlottable | kVyGiLayerOff, false, 0x2, 1, true},
      {"off, exempt by 0x4", kVyGiLayerPlottable | kVyGiLayerOff, false, 0x4, 1, true},
      {"off, block-like exempt by 0x4", kVyGiLayerPlottable | kVyGiLayerOff, false, 0x85, 1, true},
      {"off, strict block-like needs 0x2", kVyGiLayerPlottable | kVyGiLayerOff, false, 0x85,
       1 | 0x20, false},
      {"off, strict block-like with 0x2", kVyGiLayerPlottable | kVyGiLayerOff, false, 0x87,
       1 | 0x20, true},
      {"off, strict only for block-like", kVyGiLayerPlottable | kVyGiLayerOff, false, 0x4, 1 | 0x20,
       true},
  };
  int n = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VyStaticRxObject<GiFakeLayer> layer;
    layer.flags = c.layerFlags;
    addLayer(layer, ++n);
    context.plotGeneration = c.plotGeneration;
    vectorizer->setVectorizerFlags(c.vectorizerFlags);
    vectorizer->setLayer(layer.id);
    EXPECT_EQ(vectorizer->checkDrawableVisible(c.drawableFlags), c.visible);
    context.drawables.erase(layer.id);
  }
}

TEST_F(GiTraitResolution, PrimitivesOnHiddenLayersReachNothing) {
  const struct {
    uint32_t layerFlags;
    uint32_t vectorizerFlags;
    size_t lines;
  } cases[] = {
      {kVyGiLayerPlottable, 1, 1},
      {kVyGiLayerPlottable | kVyGiLayerOff, 1, 0},
      {kVyGiLayerPlottable | kVyGiLayerOff, 1 | 0x4, 1},
      {kVyGiLayerPlottable | kVyGiLayerFrozen, 1, 0},
      {kVyGiLayerPlottable | kVyGiLayerFrozen, 1 | 0x8, 1},
  };
  int n = 10;
  for (const auto& c : cases) {
    VyStaticRxObject<GiFakeLayer> layer;
    layer.flags = c.layerFlags;
    addLayer(layer, ++n);
    vectorizer->setVectorizerFlags(c.vectorizerFlags);
    vectorizer->setLayer(layer.id);
    sink.clear();
    const VyGePoint3d line[2] = {VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0)};
    vectorizer->polyline(2, line, nullptr, kVyGiNoMarker);
    EXPECT_EQ(sink.calls.size(), c.lines) << std::hex << c.layerFlags << " " << c.vectorizerFlags;
    context.drawables.erase(layer.id);
  }
}

TEST_F(GiTraitResolution, DrawingFlagsAloneDoNotReResolveTheColour) {
  vectorizer->setLayer(otherLayer.id);
  vectorizer->setTrueColor(VyCmEntityColor::fromRawWord(0xC0000000u));
  EXPECT_EQ(vectorizer->effectiveTraits().color.color(), giAci(4).color());

  // A colour change whose bit is withdrawn, and a change of the drawing flags.
  vectorizer->setColor(1);
  vectorizer->setTraitsChanged(kVyGiColorChanged, false);
  vectorizer->setDrawFlags(0x10);
  EXPECT_EQ(vectorizer->changedTraits(), uint32_t(kVyGiDrawFlagsChanged));
  EXPECT_EQ(vectorizer->effectiveTraits().drawFlags, 0x10u);
  EXPECT_EQ(vectorizer->effectiveTraits().color.color(), giAci(4).color());
  EXPECT_EQ(vectorizer->changedTraits(), 0u);

  vectorizer->setTraitsChanged(kVyGiColorChanged, true);
  EXPECT_EQ(vectorizer->effectiveTraits().color.color(), giAci(1).color());
}

TEST_F(GiTraitResolution, ChangeBitsOfSetters) {
  vectorizer->effectiveTraits();
  const struct {
    const char* name;
    std::function<void(VyGiBaseVectorizer&)> set;
    uint32_t bits;
  } cases[] = {
      {"same colour",
       [](VyGiBaseVectorizer& v) { v.setTrueColor(VyCmEntityColor::fromRawWord(kForeground)); }, 0},
      {"colour", [](VyGiBaseVectorizer& v) { v.setColor(3); }, kVyGiColorChanged},
      {"suppression bits of the drawing flags",
       [](VyGiBaseVectorizer& v) { v.setDrawFlags(0x90000); }, 0},
      {"other drawing flags", [](VyGiBaseVectorizer& v) { v.setDrawFlags(0x10); },
       kVyGiDrawFlagsChanged},
      {"extra flags", [](VyGiBaseVectorizer& v) { v.setExtraFlags(0x1); }, 0},
      {"thickness", [](VyGiBaseVectorizer& v) { v.setThickness(2.0); }, kVyGiThicknessChanged},
      {"selection flags", [](VyGiBaseVectorizer& v) { v.setSelectionFlags(3); },
       kVyGiSelectionFlagsChanged},
      {"plot style", [](VyGiBaseVectorizer& v) { v.setPlotStyleName(0, nullptr); },
       kVyGiPlotStyleChanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vectorizer->setTraitsChanged(kVyGiAllChanged, false);
    c.set(*vectorizer);
    EXPECT_EQ(vectorizer->changedTraits(), c.bits);
  }
  // A true colour always counts as changed when an index is set.
  vectorizer->setTrueColor(VyCmEntityColor(10, 20, 30));
  vectorizer->setTraitsChanged(kVyGiAllChanged, false);
  vectorizer->setColor(vectorizer->color());
  EXPECT_EQ(vectorizer->changedTraits(), uint32_t(kVyGiColorChanged));
}

TEST_F(GiTraitResolution, EachDrawableStartsWithoutTheTraitsThatDoNotCarryOver) {
  VyStaticRxObject<GiFakeEntity> first;
  VyStaticRxObject<GiFakeDrawableBase> second; // sets nothing
  first.drawLine = false;
  first.drawStep = [](VyGiWorldDraw* wd) {
    VyGiSubEntityTraits& t = wd->subEntityTraits();
    t.setDrawFlags(0xFFFFFFFFu);
    t.setExtraFlags(0x1FF);
    t.setFillType(VyGiSubEntityTraits::kFillAlways);
    t.setPlotStyleName(3, giTestId(77));
    t.setSelectionFlags(5);
    t.setSelectionGeom(true);
    t.setThickness(4.0);
  };
  vectorizer->draw(&first);
  vectorizer->setTraitsChanged(kVyGiAllChanged, false);
  vectorizer->setAttributes(&second);
  const VyGiSubEntityTraitsData& s = vectorizer->setTraits();
  EXPECT_EQ(s.drawFlags, 0x102F00A5u);
  EXPECT_EQ(s.extraFlags, 0x1Fu);
  EXPECT_EQ(s.fillType, VyGiSubEntityTraits::kFillNever);
  EXPECT_EQ(s.plotStyleNameType, 3);
  EXPECT_EQ(s.plotStyleNameId, nullptr);
  EXPECT_EQ(s.selectionBits, 0);
  EXPECT_EQ(s.thickness, 4.0) << "thickness carries over";
  const uint32_t c = vectorizer->changedTraits();
  for (uint32_t bit :
       {kVyGiDrawFlagsChanged, kVyGiExtraFlagsChanged, kVyGiFillTypeChanged, kVyGiPlotStyleChanged,
        kVyGiSelectionFlagsChanged, kVyGiSelectionGeomChanged, kVyGiSectionableChanged})
    EXPECT_TRUE(c & bit) << std::hex << bit;
  EXPECT_FALSE(c & kVyGiThicknessChanged);
}

TEST_F(GiTraitResolution, DrawableWithFlag4ResetsTheTraitsOfTheNext) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset);
    VyStaticRxObject<GiFakeEntity> first;
    first.drawLine = false;
    first.drawableFlags = reset ? kVyGiDrawableByBlockContents : 0;
    first.drawStep = [](VyGiWorldDraw* wd) { wd->subEntityTraits().setThickness(4.0); };
    vectorizer->draw(&first);
    // The next drawable sets nothing.
    VyStaticRxObject<GiFakeDrawableBase> second;
    vectorizer->setAttributes(&second);
    EXPECT_EQ(vectorizer->setTraits().thickness, reset ? 0.0 : 4.0);
    vectorizer->setThickness(0.0);
  }
}

TEST_F(GiTraitResolution, LayersAreOpenedOncePerView) {
  VyStaticRxObject<GiFakeEntity> a, b, c;
  a.layer = otherLayer.id;
  b.layer = blockLayer.id;
  c.layer = otherLayer.id;
  for (GiFakeEntity* e : {&a, &b, &c, &a})
    vectorizer->draw(e);
  EXPECT_EQ(otherLayer.setAttributesCalls, 1);
  EXPECT_EQ(blockLayer.setAttributesCalls, 1);
  ASSERT_EQ(sink.traits.size(), 4u);
  EXPECT_EQ(sink.traits[2].color.color(), giAci(4).color());
  EXPECT_EQ(sink.traits[3].lineWeight, 35);

  // A new view forgets the cache.
  vectorizer->endViewVectorization();
  vectorizer->beginViewVectorization();
  vectorizer->draw(&a);
  EXPECT_EQ(otherLayer.setAttributesCalls, 2);
}

TEST_F(GiTraitResolution, UnopenableLayerGetsTheDefaults) {
  vectorizer->lookupLayerTraits(otherLayer.id);
  EXPECT_EQ(vectorizer->lookupLayerTraits(giTestId(999)), nullptr);
  EXPECT_EQ(*vectorizer->layerTraitsData(), VyGiLayerTraitsData());
  VyStaticRxObject<GiFakeEntity> e;
  e.layer = giTestId(999);
  vectorizer->draw(&e);
  ASSERT_EQ(sink.traits.size(), 1u);
  EXPECT_EQ(sink.traits[0].color.color(), kForeground);
  EXPECT_EQ(sink.traits[0].lineWeight, int32_t(context.defaultLineweight));
  EXPECT_EQ(sink.traits[0].visibilityFlags, 0);
}

TEST_F(GiTraitResolution, MaterialFlagsResolveByBlockAndByLayer) {
  VyStaticRxObject<GiFakeMaterial> byBlock, byLayer, plain, blockMaterial, layerMaterial;
  byBlock.flags = kVyGiMaterialByBlock;
  byLayer.flags = kVyGiMaterialByLayer;
  VyStaticRxObject<GiFakeMaterial>* all[] = {&byBlock, &byLayer, &plain, &blockMaterial,
                                             &layerMaterial};
  uintptr_t n = 100;
  for (auto* m : all) {
    m->id = giTestId(++n);
    context.drawables[m->id] = m;
  }
  otherLayer.material = layerMaterial.id;
  const struct {
    const char* name;
    VyDbStub* entityMaterial;
    bool inBlock;
    VyDbStub* expected;
  } cases[] = {
      {"by block inside a block", byBlock.id, true, blockMaterial.id},
      {"by block outside a block keeps its id", byBlock.id, false, byBlock.id},
      {"by layer", byLayer.id, false, layerMaterial.id},
      {"by layer inside a block", byLayer.id, true, layerMaterial.id},
      {"plain", plain.id, true, plain.id},
      {"none", nullptr, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VyStaticRxObject<GiFakeEntity> entity, block;
    entity.material = c.entityMaterial;
    entity.layer = otherLayer.id;
    block.material = blockMaterial.id;
    block.layer = blockLayer.id;
    EXPECT_EQ(drawnTraits(entity, c.inBlock ? &block : nullptr).material, c.expected);
  }
  // Once known, the by-block and by-layer ids are not opened again.
  EXPECT_EQ(byBlock.setAttributesCalls, 1);
  EXPECT_EQ(byLayer.setAttributesCalls, 1);
}

TEST_F(GiTraitResolution, MaterialFlagsOfKnownIdsFollowTheirDatabase) {
  VyStaticRxObject<GiFakeMaterial> byBlock, byLayer, foreign;
  byBlock.flags = kVyGiMaterialByBlock;
  byLayer.flags = kVyGiMaterialByLayer;
  foreign.flags = kVyGiMaterialByLayer;
  uintptr_t n = 200;
  for (GiFakeMaterial* m : {&byBlock, &byLayer, &foreign}) {
    m->id = giTestId(++n);
    context.drawables[m->id] = m;
  }
  EXPECT_EQ(vectorizer->materialFlags(byBlock.id), uint32_t(kVyGiMaterialByBlock));
  EXPECT_EQ(vectorizer->materialFlags(byLayer.id), uint32_t(kVyGiMaterialByLayer));
  // With both known ids in one database, an id of that database means neither.
  VyStaticRxObject<GiTestContext> db, otherDb;
  context.databases = {{byBlock.id, &db}, {byLayer.id, &db}, {foreign.id, &db}};
  EXPECT_EQ(vectorizer->materialFlags(foreign.id), 0u);
  EXPECT_EQ(foreign.setAttributesCalls, 0);
  EXPECT_EQ(vectorizer->materialFlags(byBlock.id), uint32_t(kVyGiMaterialByBlock));
  // An id of another database is opened and asked.
  context.databases[foreign.id] = &otherDb;
  EXPECT_EQ(vectorizer->materialFlags(foreign.id), uint32_t(kVyGiMaterialByLayer));
  EXPECT_EQ(foreign.setAttributesCalls, 1);
  // An id that cannot be opened has no flags.
  EXPECT_EQ(vectorizer->materialFlags(giTestId(999)), 0u);
}

TEST_F(GiTraitResolution, MaterialTraitsAreCachedForRedirectingMaterials) {
  VyStaticRxObject<GiFakeMaterial> plain, byBlock;
  plain.channels = 25;
  byBlock.flags = kVyGiMaterialByBlock;
  byBlock.channels = 50;
  plain.id = giTestId(301);
  byBlock.id = giTestId(302);
  context.drawables[plain.id] = &plain;
  context.drawables[byBlock.id] = &byBlock;

  vectorizer->setMaterial(plain.id);
  EXPECT_EQ(vectorizer->currentMaterialTraits().channelFlags, 25);
  const int plainCalls = plain.setAttributesCalls;
  EXPECT_EQ(vectorizer->currentMaterialTraits().channelFlags, 25);
  EXPECT_EQ(plain.setAttributesCalls, plainCalls) << "the current material is kept";

  // Outside a block a by-block material stays itself; its traits are cached by its flags.
  vectorizer->setMaterial(byBlock.id);
  EXPECT_EQ(vectorizer->currentMaterialTraits().channelFlags, 50);
  EXPECT_EQ(vectorizer->materialTraitsCache().size(), 1u);
  EXPECT_EQ(vectorizer->materialTraitsCache().lastFlags(), uint32_t(kVyGiMaterialByBlock));
  const int byBlockCalls = byBlock.setAttributesCalls;

  vectorizer->setMaterial(plain.id);
  EXPECT_EQ(vectorizer->currentMaterialTraits().channelFlags, 25);
  EXPECT_GT(plain.setAttributesCalls, plainCalls) << "a plain material is not kept in mode 1";
  vectorizer->setMaterial(byBlock.id);
  vectorizer->currentMaterialTraits();
  EXPECT_EQ(byBlock.setAttributesCalls, byBlockCalls) << "a cached material is not opened";

  VyGiMaterialTraitsData forced;
  forced.channelFlags = 75;
  vectorizer->setMaterial(plain.id);
  vectorizer->currentMaterialTraits();
  vectorizer->setCurrentMaterialTraits(plain.id, forced, false);
  EXPECT_EQ(vectorizer->currentMaterialTraits().channelFlags, 25) << "same id without force";
  vectorizer->setCurrentMaterialTraits(plain.id, forced, true);
  EXPECT_EQ(vectorizer->currentMaterialTraits().channelFlags, 75);

  vectorizer->setMaterial(nullptr);
  EXPECT_EQ(vectorizer->currentMaterialTraits(), VyGiMaterialTraitsData());
  vectorizer->endViewVectorization();
  EXPECT_EQ(vectorizer->materialTraitsCache().size(), 0u);
  vectorizer->beginViewVectorization();
}

TEST_F(GiTraitResolution, AColourIndexBeyond257IsIgnored) {
  vectorizer->setLayer(otherLayer.id);
  vectorizer->setColor(5);
  vectorizer->effectiveTraits();
  for (uint16_t index : {uint16_t(258), uint16_t(1000), uint16_t(0xFFFF)}) {
    SCOPED_TRACE(index);
    EXPECT_NO_THROW(vectorizer->setColor(index));
    EXPECT_EQ(vectorizer->trueColor(), giAci(5));
    EXPECT_EQ(vectorizer->changedTraits(), 0u);
  }
  // 257 (none) is still an index.
  vectorizer->setColor(257);
  EXPECT_EQ(vectorizer->color(), 257);
  EXPECT_EQ(vectorizer->changedTraits(), uint32_t(kVyGiColorChanged));
}

TEST_F(GiTraitResolution, SwitchingTheLayerOverrideReResolvesTheTraits) {
  vectorizer->setLayer(otherLayer.id);
  vectorizer->setColor(5);
  EXPECT_EQ(vectorizer->effectiveTraits().color, giAci(5));
  vectorizer->setVectorizerFlags(1 | kVyGiVectorizeLayerOverride);
  EXPECT_EQ(vectorizer->effectiveTraits().color, giAci(4)) << "no setter ran in between";
  vectorizer->setVectorizerFlags(1);
  EXPECT_EQ(vectorizer->effectiveTraits().color, giAci(5));
}

TEST_F(GiTraitResolution, EnteringAndLeavingAnOverriddenXrefReResolvesTheTraits) {
  context.xrefOverride = true;
  // Every drawable sets the same traits, so only the override itself can change the result.
  VyStaticRxObject<GiFakeEntity> before, xref, inside, after;
  for (GiFakeEntity* e : {&before, &xref, &inside, &after}) {
    e->color = giAci(5);
    e->layer = otherLayer.id;
  }
  xref.drawLine = false;
  xref.drawableFlags = kVyGiDrawableXrefOverride;
  xref.nested = {&inside};
  sink.traits.clear();
  vectorizer->draw(&before);
  vectorizer->draw(&xref);
  vectorizer->draw(&after);
  ASSERT_EQ(sink.traits.size(), 3u);
  EXPECT_EQ(sink.traits[0].color, giAci(5));
  EXPECT_EQ(sink.traits[1].color, giAci(4)) << "inside the xref the layer's colour wins";
  EXPECT_EQ(sink.traits[2].color, giAci(5)) << "after it the entity's own colour is back";
  EXPECT_FALSE(vectorizer->vectorizerFlags() & kVyGiVectorizeLayerOverride);
}

TEST_F(GiTraitResolution, AMaterialStartsFromDefaultTraits) {
  VyStaticRxObject<GiFakeMaterial> plain;
  plain.channels = 25;
  plain.id = giTestId(311);
  context.drawables[plain.id] = &plain;
  vectorizer->setMaterial(plain.id);
  EXPECT_EQ(vectorizer->currentMaterialTraits().channelFlags, 25);
  // One that cannot be opened does not keep what the previous material set.
  vectorizer->setMaterial(giTestId(312));
  EXPECT_EQ(vectorizer->currentMaterialTraits(), VyGiMaterialTraitsData());
}

TEST_F(GiTraitResolution, ByBlockSaveStateRestoresWhatTheContentsChanged) {
  vectorizer->setLayer(blockLayer.id);
  vectorizer->setColor(1);
  vectorizer->setExtraFlags(0x1);
  const VyGiSubEntityTraitsData before = vectorizer->setTraits();
  {
    VySmartPtr<VyGiByBlockSaveState> state = vectorizer->makeByBlockSaveState();
    ASSERT_NE(vectorizer->byBlockTraits(), nullptr);
    EXPECT_EQ(vectorizer->byBlockTraits()->color.color(), giAci(1).color());
    vectorizer->setColor(5);
    vectorizer->setLayer(otherLayer.id);
    VyGiMapper mapper;
    mapper.uTiling = 3;
    vectorizer->setMapper(&mapper);
    EXPECT_EQ(vectorizer->effectiveTraits().color.color(), giAci(1).color())
        << "extra flag 0x1 of the block forces its colour";
  }
  EXPECT_EQ(vectorizer->byBlockTraits(), nullptr);
  EXPECT_EQ(vectorizer->setTraits(), before);
}

TEST_F(GiTraitResolution, ByBlockSaveStateKeepsPendingChangesOfTheOuterTraits) {
  vectorizer->setLayer(otherLayer.id);
  vectorizer->setColor(2);
  // Not resolved before the state opens; the contents resolve (and clear the bits) inside.
  {
    VySmartPtr<VyGiByBlockSaveState> state = vectorizer->makeByBlockSaveState();
    vectorizer->setColor(6);
    EXPECT_EQ(vectorizer->effectiveTraits().color, giAci(6));
  }
  EXPECT_EQ(vectorizer->effectiveTraits().color, giAci(2));
}

TEST_F(GiTraitResolution, SetEffectiveTraitsSetsEveryTrait) {
  VyGiSubEntityTraitsData record;
  record.color = giAci(3);
  record.lineWeight = 18;
  record.lineTypeScale = 2.5;
  record.thickness = 1.5;
  record.plotStyleNameType = 2;
  record.transparency = 0x0200007F;
  record.drawFlags = 0x10;
  record.selectionBits = 0x304;
  record.shadowFlags = 2;
  record.fillType = VyGiSubEntityTraits::kFillAlways;
  const VyGiSubEntityTraitsData& e = vectorizer->setEffectiveTraits(record);
  EXPECT_EQ(e, record);
  EXPECT_EQ(vectorizer->changedTraits(), 0u);
}

TEST_F(GiTraitResolution, EffectivelyVisibleFollowsTheVisibilityFlags) {
  VyStaticRxObject<GiFakeLayer> off, frozen;
  off.flags = kVyGiLayerPlottable | kVyGiLayerOff;
  frozen.flags = kVyGiLayerPlottable | kVyGiLayerFrozen;
  addLayer(off, 21);
  addLayer(frozen, 22);
  const struct {
    VyDbStub* layer;
    uint32_t vectorizerFlags;
    bool visible;
  } cases[] = {{otherLayer.id, 1, true}, {off.id, 1, false},    {off.id, 1 | 0x4, true},
               {off.id, 1 | 0x8, false}, {frozen.id, 1, false}, {frozen.id, 1 | 0x8, true}};
  for (const auto& c : cases) {
    vectorizer->setLayer(c.layer);
    vectorizer->setVectorizerFlags(c.vectorizerFlags);
    EXPECT_EQ(vectorizer->effectivelyVisible(), c.visible);
  }
}

} // namespace
