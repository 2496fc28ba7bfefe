#include "kit/runtime/VyGiMaterialTexture.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiRasterImage.h"
#include "kit/runtime/VyGiVariant.h"
#include "kit/runtime/VyGiVisualStyle.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiMaterialTexture, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiImageTexture, VyGiMaterialTexture, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiImageFileTexture, VyGiImageTexture,
                     vyrxPseudoConstructor<VyGiImageFileTexture>)
VY_RX_DEFINE_MEMBERS(VyGiRasterImageTexture, VyGiImageTexture,
                     vyrxPseudoConstructor<VyGiRasterImageTexture>)
VY_RX_DEFINE_MEMBERS(VyGiProceduralTexture, VyGiMaterialTexture, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiWoodTexture, VyGiProceduralTexture, vyrxPseudoConstructor<VyGiWoodTexture>)
VY_RX_DEFINE_MEMBERS(VyGiMarbleTexture, VyGiProceduralTexture,
                     vyrxPseudoConstructor<VyGiMarbleTexture>)
VY_RX_DEFINE_MEMBERS(VyGiGenericTexture, VyGiProceduralTexture,
                     vyrxPseudoConstructor<VyGiGenericTexture>)
VY_RX_DEFINE_MEMBERS(VyGiToneOperatorParameters, VyRxObject,
                     vyrxPseudoConstructor<VyGiToneOperatorParameters>)
VY_RX_DEFINE_MEMBERS(VyGiPhotographicExposureParameters, VyGiToneOperatorParameters,
                     vyrxPseudoConstructor<VyGiPhotographicExposureParameters>)

namespace {

// The same class as this texture (or one of its children), or null.
template <class T> VySmartPtr<T> textureQuery(const VyRxObject* source) {
  VySmartPtr<T> p = VySmartPtr<T>::query(source);
  if (!p)
    throw VyError(eNotApplicable);
  return p;
}

bool textureSameClass(const VyRxObject& a, const VyRxObject& b) {
  return a.runtimeClass() == b.runtimeClass();
}

bool textureInRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

} // namespace

// ---- Image file ----

void VyGiImageFileTexture::setFileName(const VyString& fileName) { m_fileName = fileName; }

VyString VyGiImageFileTexture::fileName() const { return m_fileName; }

void VyGiImageFileTexture::copyFrom(const VyRxObject* source) {
  VySmartPtr<VyGiImageFileTexture> src = textureQuery<VyGiImageFileTexture>(source);
  setFileName(src->fileName());
}

bool VyGiImageFileTexture::equals(const VyGiMaterialTexture& other) const {
  if (!textureSameClass(*this, other))
    return false;
  return m_fileName == static_cast<const VyGiImageFileTexture&>(other).m_fileName;
}

// ---- Raster image ----

VyGiRasterImageTexture::VyGiRasterImageTexture() = default;

VyGiRasterImageTexture::~VyGiRasterImageTexture() {
  if (m_pImage)
    m_pImage->releaseReference();
}

void VyGiRasterImageTexture::setRasterImage(const VyGiRasterImage* image) {
  if (image == m_pImage)
    return;
  // The image is shared, never changed through this texture.
  VyGiRasterImage* fresh = const_cast<VyGiRasterImage*>(image);
  if (fresh)
    fresh->addReference();
  VyGiRasterImage* old = m_pImage;
  m_pImage = fresh;
  if (old)
    old->releaseReference();
}

const VyGiRasterImage* VyGiRasterImageTexture::rasterImage() const { return m_pImage; }

void VyGiRasterImageTexture::copyFrom(const VyRxObject* source) {
  VySmartPtr<VyGiRasterImageTexture> src = textureQuery<VyGiRasterImageTexture>(source);
  setRasterImage(src->rasterImage());
}

bool VyGiRasterImageTexture::equals(const VyGiMaterialTexture& other) const {
  if (!textureSameClass(*this, other))
    return false;
  return m_pImage == static_cast<const VyGiRasterImageTexture&>(other).m_pImage;
}

// ---- Wood ----

void VyGiWoodTexture::setColor1(const VyGiMaterialColor& color) { m_color1 = color; }
const VyGiMaterialColor& VyGiWoodTexture::color1() const { return m_color1; }
void VyGiWoodTexture::setColor2(const VyGiMaterialColor& color) { m_color2 = color; }
const VyGiMaterialColor& VyGiWoodTexture::color2() const { return m_color2; }
void VyGiWoodTexture::setParam1(double value) { m_param1 = value; }
double VyGiWoodTexture::param1() const { return m_param1; }
void VyGiWoodTexture::setParam2(double value) { m_param2 = value; }
double VyGiWoodTexture::param2() const { return m_param2; }
void VyGiWoodTexture::setParam3(double value) { m_param3 = value; }
double VyGiWoodTexture::param3() const { return m_param3; }

void VyGiWoodTexture::copyFrom(const VyRxObject* source) {
  VySmartPtr<VyGiWoodTexture> src = textureQuery<VyGiWoodTexture>(source);
  setColor1(src->color1());
  setColor2(src->color2());
  setParam1(src->param1());
  setParam2(src->param2());
  setParam3(src->param3());
}

bool VyGiWoodTexture::equals(const VyGiMaterialTexture& other) const {
  if (!textureSameClass(*this, other))
    return false;
  const auto& o = static_cast<const VyGiWoodTexture&>(other);
  return m_color1 == o.m_color1 && m_color2 == o.m_color2 && m_param1 == o.m_param1 &&
         m_param2 == o.m_param2 && m_param3 == o.m_param3;
}

// ---- Marble ----

void VyGiMarbleTexture::setColor1(const VyGiMaterialColor& color) { m_color1 = color; }
const VyGiMaterialColor& VyGiMarbleTexture::color1() const { return m_color1; }
void VyGiMarbleTexture::setColor2(const VyGiMaterialColor& color) { m_color2 = color; }
const VyGiMaterialColor& VyGiMarbleTexture::color2() const { return m_color2; }
void VyGiMarbleTexture::setParam1(double value) { m_param1 = value; }
double VyGiMarbleTexture::param1() const { return m_param1; }
void VyGiMarbleTexture::setParam2(double value) { m_param2 = value; }
double VyGiMarbleTexture::param2() const { return m_param2; }

void VyGiMarbleTexture::copyFrom(const VyRxObject* source) {
  VySmartPtr<VyGiMarbleTexture> src = textureQuery<VyGiMarbleTexture>(source);
  setColor1(src->color1());
  setColor2(src->color2());
  setParam1(src->param1());
  setParam2(src->param2());
}

bool VyGiMarbleTexture::equals(const VyGiMaterialTexture& other) const {
  if (!textureSameClass(*this, other))
    return false;
  const auto& o = static_cast<const VyGiMarbleTexture&>(other);
  return m_color1 == o.m_color1 && m_color2 == o.m_color2 && m_param1 == o.m_param1 &&
         m_param2 == o.m_param2;
}

// ---- Generic ----

VyGiGenericTexture::VyGiGenericTexture() = default;

VyGiGenericTexture::~VyGiGenericTexture() {
  if (m_pDefinition)
    m_pDefinition->releaseReference();
}

void VyGiGenericTexture::setDefinition(const VyGiVariant& definition) {
  if (m_pDefinition) {
    *m_pDefinition = definition;
    return;
  }
  m_pDefinition = VyGiVariant::createObject(definition).detach();
}

void VyGiGenericTexture::definition(VySmartPtr<VyGiVariant>& definition) const {
  definition =
      m_pDefinition ? VyGiVariant::createObject(*m_pDefinition) : VyGiVariant::createObject();
}

void VyGiGenericTexture::definitionObject(VySmartPtr<VyGiVariant>& definition) const {
  definition = m_pDefinition;
}

void VyGiGenericTexture::copyFrom(const VyRxObject* source) {
  VySmartPtr<VyGiGenericTexture> src = textureQuery<VyGiGenericTexture>(source);
  VySmartPtr<VyGiVariant> def;
  src->definitionObject(def);
  if (def) {
    setDefinition(*def);
  } else if (m_pDefinition) {
    // The copy is whole: no definition in the source, none here.
    VyGiVariant* old = m_pDefinition;
    m_pDefinition = nullptr;
    old->releaseReference();
  }
}

bool VyGiGenericTexture::equals(const VyGiMaterialTexture& other) const {
  if (!textureSameClass(*this, other))
    return false;
  const VyGiVariant* a = m_pDefinition;
  const VyGiVariant* b = static_cast<const VyGiGenericTexture&>(other).m_pDefinition;
  if (!a || !b)
    return a == b;
  return *a == *b;
}

// ---- Tone operator ----

void VyGiToneOperatorParameters::setIsActive(bool active) { m_isActive = active; }
bool VyGiToneOperatorParameters::isActive() const { return m_isActive; }

void VyGiToneOperatorParameters::setChromaticAdaptation(bool enable) {
  m_chromaticAdaptation = enable;
}
bool VyGiToneOperatorParameters::chromaticAdaptation() const { return m_chromaticAdaptation; }

void VyGiToneOperatorParameters::setColorDifferentiation(bool enable) {
  m_colorDifferentiation = enable;
}
bool VyGiToneOperatorParameters::colorDifferentiation() const { return m_colorDifferentiation; }

void VyGiToneOperatorParameters::setWhiteColor(const VyCmEntityColor& color) {
  m_whiteColor = color;
}
const VyCmEntityColor& VyGiToneOperatorParameters::whiteColor() const { return m_whiteColor; }

void VyGiToneOperatorParameters::setProcessBackground(bool enable) { m_processBackground = enable; }
bool VyGiToneOperatorParameters::processBackground() const { return m_processBackground; }

bool VyGiToneOperatorParameters::setBrightness(double brightness) {
  if (!textureInRange(brightness, 0.0, 200.0))
    return false;
  m_brightness = brightness;
  return true;
}
double VyGiToneOperatorParameters::brightness() const { return m_brightness; }

bool VyGiToneOperatorParameters::setContrast(double contrast) {
  if (!textureInRange(contrast, 0.0, 100.0))
    return false;
  m_contrast = contrast;
  return true;
}
double VyGiToneOperatorParameters::contrast() const { return m_contrast; }

bool VyGiToneOperatorParameters::setMidTones(double midTones) {
  if (!textureInRange(midTones, 0.01, 20.0))
    return false;
  m_midTones = midTones;
  return true;
}
double VyGiToneOperatorParameters::midTones() const { return m_midTones; }

bool VyGiToneOperatorParameters::setExteriorDaylight(ExteriorDaylightMode mode) {
  if (static_cast<uint32_t>(mode) > uint32_t(kDaylightAuto))
    return false;
  m_exteriorDaylight = mode;
  return true;
}
VyGiToneOperatorParameters::ExteriorDaylightMode
VyGiToneOperatorParameters::exteriorDaylight() const {
  return m_exteriorDaylight;
}

bool VyGiToneOperatorParameters::operator==(const VyGiToneOperatorParameters& other) const {
  return m_isActive == other.m_isActive && m_chromaticAdaptation == other.m_chromaticAdaptation &&
         m_colorDifferentiation == other.m_colorDifferentiation &&
         m_whiteColor == other.m_whiteColor && m_processBackground == other.m_processBackground &&
         m_brightness == other.m_brightness && m_contrast == other.m_contrast &&
         m_midTones == other.m_midTones && m_exteriorDaylight == other.m_exteriorDaylight;
}

VyGiToneOperatorParameters&
VyGiToneOperatorParameters::operator=(const VyGiToneOperatorParameters& source) {
  m_isActive = source.m_isActive;
  m_chromaticAdaptation = source.m_chromaticAdaptation;
  m_colorDifferentiation = source.m_colorDifferentiation;
  m_whiteColor = source.m_whiteColor;
  m_processBackground = source.m_processBackground;
  m_brightness = source.m_brightness;
  m_contrast = source.m_contrast;
  m_midTones = source.m_midTones;
  m_exteriorDaylight = source.m_exteriorDaylight;
  return *this;
}

// ---- Photographic exposure ----

namespace {

// The brightness-exposure curve: exposure -6 + 0.5 i against brightness, both in single
// precision. The first 27 brightnesses fall evenly from 200; the rest are measured.
struct ToneCurveTable {
  float brightness[55];
  constexpr ToneCurveTable() : brightness() {
    for (int i = 0; i <= 26; ++i)
      brightness[i] = static_cast<float>(200.0 - i * 100.0 / 27.0);
    constexpr float kMeasured[28] = {88.466f,  75.6747f, 68.4415f, 62.7889f, 57.9874f, 53.7397f,
                                     49.8893f, 46.342f,  43.0358f, 39.9275f, 36.9851f, 34.1847f,
                                     31.5075f, 28.9385f, 26.4656f, 24.0788f, 21.7696f, 19.531f,
                                     17.3568f, 15.2417f, 13.1813f, 11.1714f, 9.20854f, 7.28954f,
                                     5.41159f, 3.57217f, 1.76899f, 0.0f};
    for (int i = 0; i < 28; ++i)
      brightness[27 + i] = kMeasured[i];
  }
};

constexpr ToneCurveTable kToneCurve;

constexpr float toneCurveExposure(int i) { return -6.0f + 0.5f * static_cast<float>(i); }

} // namespace

double VyGiPhotographicExposureParameters::brightnessToExposure(double brightness) {
  double clamped = brightness;
  if (clamped < 0.0)
    clamped = 0.0;
  else if (clamped > 200.0)
    clamped = 200.0;
  const float b = static_cast<float>(clamped);
  for (int i = 54; i >= 1; --i) {
    const float lo = kToneCurve.brightness[i];
    const float hi = kToneCurve.brightness[i - 1];
    if (lo <= b && b <= hi) {
      const float f = (b - lo) / (hi - lo);
      const float e = toneCurveExposure(i);
      return static_cast<double>(e) +
             static_cast<double>(f) * static_cast<double>(toneCurveExposure(i - 1) - e);
    }
  }
  // Only a NaN gets here.
  return 8.8;
}

bool VyGiPhotographicExposureParameters::setBrightness(double brightness) {
  if (!VyGiToneOperatorParameters::setBrightness(brightness))
    return false;
  return setExposure(brightnessToExposure(brightness));
}

bool VyGiPhotographicExposureParameters::setExposure(double exposure) {
  if (!textureInRange(exposure, -6.0, 21.0))
    return false;
  m_exposure = exposure;
  return true;
}
double VyGiPhotographicExposureParameters::exposure() const { return m_exposure; }

bool VyGiPhotographicExposureParameters::setWhitePoint(double whitePoint) {
  if (!textureInRange(whitePoint, 1000.0, 20000.0))
    return false;
  m_whitePoint = whitePoint;
  return true;
}
double VyGiPhotographicExposureParameters::whitePoint() const { return m_whitePoint; }

bool VyGiPhotographicExposureParameters::operator==(
    const VyGiPhotographicExposureParameters& other) const {
  return VyGiToneOperatorParameters::operator==(other) && m_exposure == other.m_exposure &&
         m_whitePoint == other.m_whitePoint;
}

VyGiPhotographicExposureParameters&
VyGiPhotographicExposureParameters::operator=(const VyGiPhotographicExposureParameters& source) {
  VyGiToneOperatorParameters::operator=(source);
  m_exposure = source.m_exposure;
  m_whitePoint = source.m_whitePoint;
  return *this;
}

// ---- Class records ----

namespace {

struct TextureClassStep {
  void (*init)();
  void (*uninit)();
};

// Start order; every parent comes before its children.
const TextureClassStep kTextureClassSteps[] = {
    {VyGiMaterialTexture::rxInit, VyGiMaterialTexture::rxUninit},
    {VyGiImageTexture::rxInit, VyGiImageTexture::rxUninit},
    {VyGiImageFileTexture::rxInit, VyGiImageFileTexture::rxUninit},
    {VyGiRasterImageTexture::rxInit, VyGiRasterImageTexture::rxUninit},
    {VyGiProceduralTexture::rxInit, VyGiProceduralTexture::rxUninit},
    {VyGiWoodTexture::rxInit, VyGiWoodTexture::rxUninit},
    {VyGiMarbleTexture::rxInit, VyGiMarbleTexture::rxUninit},
    {VyGiVariant::rxInit, VyGiVariant::rxUninit},
    {VyGiGenericTexture::rxInit, VyGiGenericTexture::rxUninit},
    {VyGiFaceStyle::rxInit, VyGiFaceStyle::rxUninit},
    {VyGiEdgeStyle::rxInit, VyGiEdgeStyle::rxUninit},
    {VyGiDisplayStyle::rxInit, VyGiDisplayStyle::rxUninit},
    {VyGiVisualStyle::rxInit, VyGiVisualStyle::rxUninit},
    {VyGiToneOperatorParameters::rxInit, VyGiToneOperatorParameters::rxUninit},
    {VyGiPhotographicExposureParameters::rxInit, VyGiPhotographicExposureParameters::rxUninit},
};
constexpr size_t kTextureClassCount = sizeof(kTextureClassSteps) / sizeof(kTextureClassSteps[0]);

// Stop order, positions in the table above: tone operators, styles, then the textures with the
// variant, derived records first.
constexpr size_t kTextureClassStopOrder[] = {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
static_assert(sizeof(kTextureClassStopOrder) / sizeof(size_t) == kTextureClassCount);

} // namespace

void vyGiInitTextureAndStyleClasses() {
  size_t done = 0;
  try {
    for (; done < kTextureClassCount; ++done)
      kTextureClassSteps[done].init();
  } catch (...) {
    while (done-- > 0) {
      try {
        kTextureClassSteps[done].uninit();
      } catch (...) {
      }
    }
    throw;
  }
}

void vyGiUninitTextureAndStyleClasses() {
  bool failed = false;
  VyError first(eOk);
  for (size_t i : kTextureClassStopOrder) {
    try {
      kTextureClassSteps[i].uninit();
    } catch (const VyError& e) {
      if (!failed)
        first = e;
      failed = true;
    }
  }
  if (failed)
    throw first;
}
