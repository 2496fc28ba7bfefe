// Material textures and tone-operator parameters: records and creation by class, defaults,
// equality within a class only, whole copies, accepted ranges and the brightness-exposure curve.
#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <cmath>
#include <limits>
#include <new>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiMaterialTexture.h"
#include "kit/runtime/VyGiRasterImage.h"
#include "kit/runtime/VyGiVariant.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

void vyTestFailNextAllocations(int n);

namespace {

// The least raster image there is: it only has to be counted and told apart.
class TextureTestImage : public VyGiRasterImage {
public:
  uint32_t pixelWidth() const override { return 1; }
  uint32_t pixelHeight() const override { return 1; }
  uint32_t colorDepth() const override { return 32; }
  uint32_t numColors() const override { return 0; }
  uint32_t color(uint32_t) const override { return 0; }
  uint32_t paletteDataSize() const override { return 0; }
  void paletteData(uint8_t*) const override {}
  void scanLines(uint8_t*, uint32_t, uint32_t) const override {}
  const uint8_t* scanLinesData() const override { return nullptr; }
  void pixelFormat(PixelFormatInfo& format) const override { format.setBGRA(); }
  uint32_t scanLinesAlignment() const override { return 4; }
};

VySmartPtr<TextureTestImage> textureTestImage() {
  return VyRxObjectImpl<TextureTestImage>::createObject();
}

template <class T> VySmartPtr<T> textureTestMake() {
  VySmartPtr<VyRxObject> o = T::desc()->create();
  return VySmartPtr<T>(o);
}

VyGiMaterialColor textureTestColor(int32_t method, double factor, uint8_t red) {
  VyGiMaterialColor c;
  c.setMethod(method);
  c.setFactor(factor);
  c.setColor(VyCmEntityColor(red, 0, 0));
  return c;
}

class MaterialTextureTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VyGiMaterialTexture::desc()) {
      vyGiInitTextureAndStyleClasses();
      m_own = true;
    }
  }
  void TearDown() override {
    if (m_own && VyGiMaterialTexture::desc())
      vyGiUninitTextureAndStyleClasses();
  }

private:
  bool m_own = false;
};

TEST_F(MaterialTextureTest, GroupRecordsRegisterOnceAndRemoveWhole) {
  EXPECT_EQ(vyTestErrorCode([] { vyGiInitTextureAndStyleClasses(); }), eExtendedError);
  ASSERT_TRUE(VyGiPhotographicExposureParameters::desc());
  EXPECT_EQ(VyGiPhotographicExposureParameters::desc()->myParent(),
            VyGiToneOperatorParameters::desc());
  EXPECT_EQ(VyGiGenericTexture::desc()->myParent(), VyGiProceduralTexture::desc());

  vyGiUninitTextureAndStyleClasses();
  EXPECT_FALSE(VyGiMaterialTexture::desc());
  EXPECT_FALSE(VyGiVariant::desc());
  EXPECT_FALSE(VyGiPhotographicExposureParameters::desc());
  EXPECT_EQ(vyTestErrorCode([] { vyGiUninitTextureAndStyleClasses(); }), eNotInitializedYet);

  // A record that is already there stops the group, and the group takes back what it made.
  VyGiVariant::rxInit();
  EXPECT_EQ(vyTestErrorCode([] { vyGiInitTextureAndStyleClasses(); }), eExtendedError);
  EXPECT_FALSE(VyGiMaterialTexture::desc());
  EXPECT_FALSE(VyGiMarbleTexture::desc());
  EXPECT_TRUE(VyGiVariant::desc());
  // Uninit removes what it finds and reports the missing ones.
  EXPECT_EQ(vyTestErrorCode([] { vyGiUninitTextureAndStyleClasses(); }), eNotInitializedYet);
  EXPECT_FALSE(VyGiVariant::desc());

  vyGiInitTextureAndStyleClasses();
  EXPECT_TRUE(VyGiMaterialTexture::desc());
}

TEST_F(MaterialTextureTest, CreationByClassGivesDefaults) {
  const VyRxClass* creatable[] = {VyGiImageFileTexture::desc(),
                                  VyGiRasterImageTexture::desc(),
                                  VyGiWoodTexture::desc(),
                                  VyGiMarbleTexture::desc(),
                                  VyGiGenericTexture::desc(),
                                  VyGiToneOperatorParameters::desc(),
                                  VyGiPhotographicExposureParameters::desc()};
  for (const VyRxClass* cls : creatable) {
    VySmartPtr<VyRxObject> o = cls->create();
    ASSERT_TRUE(o) << cls->name().toUtf8().c_str();
    EXPECT_EQ(o->runtimeClass(), cls);
    EXPECT_EQ(o->referenceCount(), 1u);
  }
  const VyRxClass* abstract[] = {VyGiMaterialTexture::desc(), VyGiImageTexture::desc(),
                                 VyGiProceduralTexture::desc()};
  for (const VyRxClass* cls : abstract)
    EXPECT_EQ(vyTestErrorCode([&] { cls->create(); }), eNotApplicable);

  VySmartPtr<VyGiWoodTexture> wood = textureTestMake<VyGiWoodTexture>();
  EXPECT_EQ(wood->proceduralKind(), VyGiProceduralTexture::kWood);
  for (const VyGiMaterialColor* c : {&wood->color1(), &wood->color2()}) {
    EXPECT_EQ(c->method(), 0);
    EXPECT_EQ(c->factor(), 1.0);
    EXPECT_EQ(c->color().color(), 0xC2000000u);
  }
  EXPECT_EQ(wood->param1(), 0.0);
  EXPECT_EQ(wood->param3(), 0.0);
  EXPECT_EQ(textureTestMake<VyGiMarbleTexture>()->proceduralKind(), VyGiProceduralTexture::kMarble);
  EXPECT_EQ(textureTestMake<VyGiGenericTexture>()->proceduralKind(),
            VyGiProceduralTexture::kGeneric);
  EXPECT_TRUE(textureTestMake<VyGiImageFileTexture>()->fileName().isEmpty());
  EXPECT_FALSE(textureTestMake<VyGiRasterImageTexture>()->rasterImage());
}

TEST_F(MaterialTextureTest, ImageFileTextureAnswersForItsAncestors) {
  VySmartPtr<VyGiImageFileTexture> t = textureTestMake<VyGiImageFileTexture>();
  VyRxObject* r = t->queryProtocol(VyGiMaterialTexture::desc());
  ASSERT_EQ(r, t.get());
  EXPECT_EQ(t->referenceCount(), 2u);
  r->releaseReference();
  EXPECT_FALSE(t->isKindOf(VyGiProceduralTexture::desc()));
}

TEST_F(MaterialTextureTest, AllocationFailureOnCreationIsBadAllocation) {
  vyTestFailNextAllocations(1);
  EXPECT_THROW(VyGiWoodTexture::desc()->create(), std::bad_alloc);
}

TEST_F(MaterialTextureTest, EqualityHoldsWithinOneClassOnly) {
  VySmartPtr<VyGiWoodTexture> wood = textureTestMake<VyGiWoodTexture>();
  VySmartPtr<VyGiMarbleTexture> marble = textureTestMake<VyGiMarbleTexture>();
  EXPECT_FALSE(*wood == *marble);
  EXPECT_FALSE(*marble == *wood);

  VySmartPtr<VyGiWoodTexture> other = textureTestMake<VyGiWoodTexture>();
  EXPECT_TRUE(*wood == *other);
  other->setParam3(1e-300);
  EXPECT_FALSE(*wood == *other);
  other->setParam3(0.0);
  VyGiMaterialColor c = textureTestColor(0, 1.0, 0);
  c.setFactor(std::nextafter(1.0, 2.0));
  other->setColor2(c);
  EXPECT_FALSE(*wood == *other);

  VySmartPtr<VyGiImageFileTexture> a = textureTestMake<VyGiImageFileTexture>();
  VySmartPtr<VyGiImageFileTexture> b = textureTestMake<VyGiImageFileTexture>();
  a->setFileName(u"Wood.png");
  b->setFileName(u"wood.png");
  EXPECT_FALSE(*a == *b);
  b->setFileName(u"Wood.png");
  EXPECT_TRUE(*a == *b);

  // Raster textures compare the image objects, not their contents.
  VySmartPtr<TextureTestImage> image1 = textureTestImage();
  VySmartPtr<TextureTestImage> image2 = textureTestImage();
  VySmartPtr<VyGiRasterImageTexture> r1 = textureTestMake<VyGiRasterImageTexture>();
  VySmartPtr<VyGiRasterImageTexture> r2 = textureTestMake<VyGiRasterImageTexture>();
  EXPECT_TRUE(*r1 == *r2);
  r1->setRasterImage(image1.get());
  r2->setRasterImage(image2.get());
  EXPECT_FALSE(*r1 == *r2);
  r2->setRasterImage(image1.get());
  EXPECT_TRUE(*r1 == *r2);
}

TEST_F(MaterialTextureTest, GenericEqualityTellsNoDefinitionFromAnUndefinedOne) {
  VySmartPtr<VyGiGenericTexture> a = textureTestMake<VyGiGenericTexture>();
  VySmartPtr<VyGiGenericTexture> b = textureTestMake<VyGiGenericTexture>();
  EXPECT_TRUE(*a == *b);
  b->setDefinition(*VyGiVariant::createObject());
  EXPECT_FALSE(*a == *b);
  EXPECT_FALSE(*b == *a);
  a->setDefinition(*VyGiVariant::createObject());
  EXPECT_TRUE(*a == *b);
  a->setDefinition(*VyGiVariant::createObject(3));
  EXPECT_FALSE(*a == *b);
}

TEST_F(MaterialTextureTest, RasterImageIsHeldWithOneReference) {
  VySmartPtr<TextureTestImage> image = textureTestImage();
  {
    VySmartPtr<VyGiRasterImageTexture> t = textureTestMake<VyGiRasterImageTexture>();
    t->setRasterImage(image.get());
    EXPECT_EQ(image->referenceCount(), 2u);
    t->setRasterImage(image.get());
    EXPECT_EQ(image->referenceCount(), 2u);
    EXPECT_EQ(t->rasterImage(), image.get());

    VySmartPtr<VyGiRasterImageTexture> copy = textureTestMake<VyGiRasterImageTexture>();
    copy->copyFrom(t.get());
    EXPECT_EQ(copy->rasterImage(), image.get());
    EXPECT_EQ(image->referenceCount(), 3u);
    copy->setRasterImage(nullptr);
    EXPECT_EQ(image->referenceCount(), 2u);
  }
  EXPECT_EQ(image->referenceCount(), 1u);
}

TEST_F(MaterialTextureTest, CopyComesOnlyFromTheSameClass) {
  VySmartPtr<VyGiWoodTexture> wood = textureTestMake<VyGiWoodTexture>();
  wood->setColor1(textureTestColor(1, 0.5, 200));
  wood->setColor2(textureTestColor(2, 0.25, 100));
  wood->setParam1(1.5);
  wood->setParam2(-2.5);
  wood->setParam3(3.5);

  VySmartPtr<VyGiMarbleTexture> marble = textureTestMake<VyGiMarbleTexture>();
  EXPECT_EQ(vyTestErrorCode([&] { marble->copyFrom(wood.get()); }), eNotApplicable);
  EXPECT_TRUE(*marble == *textureTestMake<VyGiMarbleTexture>());
  EXPECT_EQ(vyTestErrorCode([&] { marble->copyFrom(nullptr); }), eNotApplicable);

  VySmartPtr<VyGiWoodTexture> copy = textureTestMake<VyGiWoodTexture>();
  copy->copyFrom(wood.get());
  EXPECT_TRUE(*copy == *wood);
  EXPECT_EQ(copy->color2().color().red(), 100);
  EXPECT_EQ(copy->param2(), -2.5);

  VySmartPtr<VyGiMarbleTexture> marble2 = textureTestMake<VyGiMarbleTexture>();
  marble2->setColor1(textureTestColor(1, 2.0, 9));
  marble2->setParam2(7.0);
  marble->copyFrom(marble2.get());
  EXPECT_TRUE(*marble == *marble2);

  VySmartPtr<VyGiImageFileTexture> file = textureTestMake<VyGiImageFileTexture>();
  file->setFileName(u"a.jpg");
  VySmartPtr<VyGiImageFileTexture> fileCopy = textureTestMake<VyGiImageFileTexture>();
  fileCopy->copyFrom(file.get());
  EXPECT_EQ(fileCopy->fileName(), VyString(u"a.jpg"));
  EXPECT_EQ(vyTestErrorCode([&] { fileCopy->copyFrom(wood.get()); }), eNotApplicable);
}

TEST_F(MaterialTextureTest, GenericCopyHoldsItsOwnDefinition) {
  VySmartPtr<VyGiGenericTexture> source = textureTestMake<VyGiGenericTexture>();
  VyGiVariantPtr def = VyGiVariant::createObject();
  def->setElem(u"scale", *VyGiVariant::createObject(2.0));
  source->setDefinition(*def);

  VySmartPtr<VyGiGenericTexture> target = textureTestMake<VyGiGenericTexture>();
  target->copyFrom(source.get());
  EXPECT_TRUE(*target == *source);

  VyGiVariantPtr held;
  source->definitionObject(held);
  held->getElem(u"scale")->set(3.0);
  EXPECT_FALSE(*target == *source);
  VyGiVariantPtr targetDef;
  target->definition(targetDef);
  EXPECT_EQ(targetDef->getElem(u"scale")->asDouble(), 2.0);

  // A second copy assigns into the definition the target already holds.
  VyGiVariantPtr targetHeld;
  target->definitionObject(targetHeld);
  target->copyFrom(source.get());
  VyGiVariantPtr targetHeldAfter;
  target->definitionObject(targetHeldAfter);
  EXPECT_EQ(targetHeld.get(), targetHeldAfter.get());
  EXPECT_TRUE(*target == *source);

  // A source without a definition leaves none: the copy equals its source.
  VySmartPtr<VyGiGenericTexture> empty = textureTestMake<VyGiGenericTexture>();
  target->copyFrom(empty.get());
  VyGiVariantPtr none;
  target->definitionObject(none);
  EXPECT_FALSE(none);
  EXPECT_TRUE(*target == *empty);
}

TEST_F(MaterialTextureTest, DefinitionGivesFreshCopies) {
  VySmartPtr<VyGiGenericTexture> t = textureTestMake<VyGiGenericTexture>();
  VyGiVariantPtr out = VyGiVariant::createObject(9);
  VyGiVariant* previous = out.get();
  t->definition(out);
  ASSERT_TRUE(out);
  EXPECT_NE(out.get(), previous);
  EXPECT_EQ(out->type(), VyGiVariant::kUndefined);
  VyGiVariantPtr object;
  t->definitionObject(object);
  EXPECT_FALSE(object);

  VyGiVariantPtr v = VyGiVariant::createObject(u"def");
  t->setDefinition(*v);
  t->definitionObject(object);
  ASSERT_TRUE(object);
  EXPECT_NE(object.get(), v.get());
  VyGiVariantPtr copy1;
  VyGiVariantPtr copy2;
  t->definition(copy1);
  t->definition(copy2);
  EXPECT_NE(copy1.get(), object.get());
  EXPECT_NE(copy1.get(), copy2.get());
  EXPECT_EQ(copy1->asString(), VyString(u"def"));

  // The texture's own definition can be handed back to it.
  t->setDefinition(*object);
  EXPECT_EQ(object->asString(), VyString(u"def"));
}

TEST_F(MaterialTextureTest, ToneOperatorDefaultsAndRanges) {
  VySmartPtr<VyGiToneOperatorParameters> p = textureTestMake<VyGiToneOperatorParameters>();
  EXPECT_TRUE(p->isActive());
  EXPECT_FALSE(p->chromaticAdaptation());
  EXPECT_FALSE(p->colorDifferentiation());
  EXPECT_EQ(p->whiteColor().color(), 0xC2FFFFFFu);
  EXPECT_FALSE(p->processBackground());
  EXPECT_EQ(p->brightness(), 65.0);
  EXPECT_EQ(p->contrast(), 50.0);
  EXPECT_EQ(p->midTones(), 1.0);
  EXPECT_EQ(p->exteriorDaylight(), VyGiToneOperatorParameters::kDaylightAuto);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    bool (VyGiToneOperatorParameters::*set)(double);
    double (VyGiToneOperatorParameters::*get)() const;
    double value;
    bool accepted;
  };
  using P = VyGiToneOperatorParameters;
  const Case cases[] = {
      {&P::setBrightness, &P::brightness, 0.0, true},
      {&P::setBrightness, &P::brightness, 200.0, true},
      {&P::setBrightness, &P::brightness, -0.1, false},
      {&P::setBrightness, &P::brightness, 200.5, false},
      {&P::setBrightness, &P::brightness, nan, false},
      {&P::setContrast, &P::contrast, 100.0, true},
      {&P::setContrast, &P::contrast, 100.01, false},
      {&P::setContrast, &P::contrast, -1.0, false},
      {&P::setMidTones, &P::midTones, 0.01, true},
      {&P::setMidTones, &P::midTones, 0.005, false},
      {&P::setMidTones, &P::midTones, 20.0, true},
      {&P::setMidTones, &P::midTones, 20.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    VySmartPtr<P> fresh = textureTestMake<P>();
    const double before = ((*fresh).*c.get)();
    EXPECT_EQ(((*fresh).*c.set)(c.value), c.accepted);
    EXPECT_EQ(((*fresh).*c.get)(), c.accepted ? c.value : before);
  }

  for (int32_t mode : {3, -1, 1000}) {
    EXPECT_FALSE(p->setExteriorDaylight(static_cast<P::ExteriorDaylightMode>(mode)));
    EXPECT_EQ(p->exteriorDaylight(), P::kDaylightAuto);
  }
  EXPECT_TRUE(p->setExteriorDaylight(P::kDaylightOff));
  EXPECT_EQ(p->exteriorDaylight(), P::kDaylightOff);
}

TEST_F(MaterialTextureTest, ToneOperatorsCopyByAssignmentOnly) {
  VySmartPtr<VyGiToneOperatorParameters> a = textureTestMake<VyGiToneOperatorParameters>();
  VySmartPtr<VyGiToneOperatorParameters> b = textureTestMake<VyGiToneOperatorParameters>();
  EXPECT_TRUE(*a == *b);
  a->setWhiteColor(VyCmEntityColor(1, 2, 3));
  a->setProcessBackground(true);
  a->setContrast(10.0);
  EXPECT_FALSE(*a == *b);
  EXPECT_EQ(vyTestErrorCode([&] { b->copyFrom(a.get()); }), eNotApplicable);
  *b = *a;
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(b->referenceCount(), 1u);

  VySmartPtr<VyGiPhotographicExposureParameters> x =
      textureTestMake<VyGiPhotographicExposureParameters>();
  VySmartPtr<VyGiPhotographicExposureParameters> y =
      textureTestMake<VyGiPhotographicExposureParameters>();
  EXPECT_EQ(x->exposure(), 8.8);
  EXPECT_EQ(x->whitePoint(), 6500.0);
  x->setWhitePoint(1000.0);
  EXPECT_FALSE(*x == *y);
  EXPECT_FALSE(x->setWhitePoint(20000.5));
  EXPECT_FALSE(x->setExposure(-6.5));
  EXPECT_FALSE(x->setExposure(21.5));
  *y = *x;
  EXPECT_TRUE(*x == *y);
  EXPECT_EQ(y->whitePoint(), 1000.0);
}

TEST_F(MaterialTextureTest, PhotographicBrightnessSetsTheExposure) {
  VySmartPtr<VyGiPhotographicExposureParameters> p =
      textureTestMake<VyGiPhotographicExposureParameters>();
  const struct {
    double brightness;
    double exposure;
    double tolerance;
  } cases[] = {
      {200.0, -6.0, 0.0},
      {0.0, 21.0, 0.0},
      {103.7037, 7.0, 1e-5},
      {88.466, 7.5, 1e-5},
      {65.0, 8.80442, 1e-4},
      // On the even first part of the curve, 27 steps of half an exposure over 100.
      {150.0, 0.75, 1e-4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brightness);
    EXPECT_TRUE(p->setBrightness(c.brightness));
    EXPECT_EQ(p->brightness(), c.brightness);
    EXPECT_NEAR(p->exposure(), c.exposure, c.tolerance);
  }
  EXPECT_FALSE(p->setBrightness(250.0));
  EXPECT_EQ(p->brightness(), 150.0);
  EXPECT_TRUE(p->setExposure(12.0));
  EXPECT_EQ(p->brightness(), 150.0);

  // Through the base class the photographic setter still runs.
  VyGiToneOperatorParameters& base = *p;
  EXPECT_TRUE(base.setBrightness(0.0));
  EXPECT_EQ(p->exposure(), 21.0);
}

TEST_F(MaterialTextureTest, BrightnessToExposureClampsAndFallsBack) {
  using P = VyGiPhotographicExposureParameters;
  EXPECT_EQ(P::brightnessToExposure(-50.0), 21.0);
  EXPECT_EQ(P::brightnessToExposure(1e9), -6.0);
  EXPECT_EQ(P::brightnessToExposure(std::numeric_limits<double>::quiet_NaN()), 8.8);
  // Falling brightness, rising exposure, all the way along the curve.
  double last = P::brightnessToExposure(200.0);
  for (int b = 199; b >= 0; --b) {
    const double e = P::brightnessToExposure(b);
    EXPECT_GE(e, last) << b;
    last = e;
  }
}

} // namespace
