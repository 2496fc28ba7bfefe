#pragma once
// The textures a material map refers to (image files, raster images and procedural textures) and
// the tone-operator parameters of a render environment. Plain data: nothing here renders.
#include <cstdint>

#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyGiRasterImage;
class VyGiVariant;

class VyGiMaterialTexture : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiMaterialTexture);

  // Never equal to a texture of another class. Each class answers through equals, so that
  // comparing two different texture classes is never ambiguous.
  virtual bool equals(const VyGiMaterialTexture& other) const = 0;
  bool operator==(const VyGiMaterialTexture& other) const { return equals(other); }
  bool operator!=(const VyGiMaterialTexture& other) const { return !equals(other); }
};

class VyGiImageTexture : public VyGiMaterialTexture {
public:
  VY_RX_DECLARE_MEMBERS(VyGiImageTexture);
};

class VyGiImageFileTexture : public VyGiImageTexture {
public:
  VY_RX_DECLARE_MEMBERS(VyGiImageFileTexture);

  virtual void setFileName(const VyString& fileName);
  virtual VyString fileName() const;

  // From an image-file texture only, otherwise VyError 4.
  void copyFrom(const VyRxObject* source) override;
  // File names compare with letter case.
  bool equals(const VyGiMaterialTexture& other) const override;

private:
  VyString m_fileName;
};

class VyGiRasterImageTexture : public VyGiImageTexture {
public:
  VY_RX_DECLARE_MEMBERS(VyGiRasterImageTexture);

  VyGiRasterImageTexture();
  VyGiRasterImageTexture(const VyGiRasterImageTexture&) = delete;
  VyGiRasterImageTexture& operator=(const VyGiRasterImageTexture&) = delete;
  ~VyGiRasterImageTexture() override;

  // Holds a reference to the image.
  virtual void setRasterImage(const VyGiRasterImage* image);
  // The held image, no reference added.
  virtual const VyGiRasterImage* rasterImage() const;

  // From a raster-image texture only, otherwise VyError 4; the image is shared.
  void copyFrom(const VyRxObject* source) override;
  // Equal when both hold the very same image object.
  bool equals(const VyGiMaterialTexture& other) const override;

private:
  VyGiRasterImage* m_pImage = nullptr;
};

class VyGiProceduralTexture : public VyGiMaterialTexture {
public:
  VY_RX_DECLARE_MEMBERS(VyGiProceduralTexture);

  enum Kind : int32_t { kWood = 0, kMarble = 1, kGeneric = 2 };
  virtual Kind proceduralKind() const = 0;
};

// A colour of a procedural texture with how it applies.
class VyGiMaterialColor {
public:
  VyGiMaterialColor() = default;

  int32_t method() const { return m_method; }
  void setMethod(int32_t method) { m_method = method; }
  double factor() const { return m_factor; }
  void setFactor(double factor) { m_factor = factor; }
  const VyCmEntityColor& color() const { return m_color; }
  VyCmEntityColor& color() { return m_color; }
  void setColor(const VyCmEntityColor& color) { m_color = color; }

  // Every field exactly equal.
  bool operator==(const VyGiMaterialColor& other) const {
    return m_method == other.m_method && m_factor == other.m_factor && m_color == other.m_color;
  }
  bool operator!=(const VyGiMaterialColor& other) const { return !(*this == other); }

private:
  int32_t m_method = 0;
  double m_factor = 1.0;
  VyCmEntityColor m_color{0, 0, 0};
};

class VyGiWoodTexture : public VyGiProceduralTexture {
public:
  VY_RX_DECLARE_MEMBERS(VyGiWoodTexture);

  Kind proceduralKind() const override { return kWood; }
  virtual void setColor1(const VyGiMaterialColor& color);
  virtual const VyGiMaterialColor& color1() const;
  virtual void setColor2(const VyGiMaterialColor& color);
  virtual const VyGiMaterialColor& color2() const;
  virtual void setParam1(double value);
  virtual double param1() const;
  virtual void setParam2(double value);
  virtual double param2() const;
  virtual void setParam3(double value);
  virtual double param3() const;

  // From a wood texture only, otherwise VyError 4.
  void copyFrom(const VyRxObject* source) override;
  bool equals(const VyGiMaterialTexture& other) const override;

private:
  VyGiMaterialColor m_color1;
  VyGiMaterialColor m_color2;
  double m_param1 = 0.0;
  double m_param2 = 0.0;
  double m_param3 = 0.0;
};

class VyGiMarbleTexture : public VyGiProceduralTexture {
public:
  VY_RX_DECLARE_MEMBERS(VyGiMarbleTexture);

  Kind proceduralKind() const override { return kMarble; }
  virtual void setColor1(const VyGiMaterialColor& color);
  virtual const VyGiMaterialColor& color1() const;
  virtual void setColor2(const VyGiMaterialColor& color);
  virtual const VyGiMaterialColor& color2() const;
  virtual void setParam1(double value);
  virtual double param1() const;
  virtual void setParam2(double value);
  virtual double param2() const;

  // From a marble texture only, otherwise VyError 4.
  void copyFrom(const VyRxObject* source) override;
  bool equals(const VyGiMaterialTexture& other) const override;

private:
  VyGiMaterialColor m_color1;
  VyGiMaterialColor m_color2;
  double m_param1 = 0.0;
  double m_param2 = 0.0;
};

class VyGiGenericTexture : public VyGiProceduralTexture {
public:
  VY_RX_DECLARE_MEMBERS(VyGiGenericTexture);

  VyGiGenericTexture();
  VyGiGenericTexture(const VyGiGenericTexture&) = delete;
  VyGiGenericTexture& operator=(const VyGiGenericTexture&) = delete;
  ~VyGiGenericTexture() override;

  Kind proceduralKind() const override { return kGeneric; }
  // Assigns the held definition from the value, or holds a deep copy when there is none.
  virtual void setDefinition(const VyGiVariant& definition);
  // A new deep copy of the definition (a new undefined variant when none is held); the
  // previous object of the pointer is released.
  virtual void definition(VySmartPtr<VyGiVariant>& definition) const;
  // The held definition itself, or null.
  virtual void definitionObject(VySmartPtr<VyGiVariant>& definition) const;

  // From a generic texture only, otherwise VyError 4. Afterwards this texture holds a copy of
  // the source's definition, or none when the source holds none.
  void copyFrom(const VyRxObject* source) override;
  // Both without definitions, or both with equal ones.
  bool equals(const VyGiMaterialTexture& other) const override;

private:
  VyGiVariant* m_pDefinition = nullptr;
};

class VyGiToneOperatorParameters : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiToneOperatorParameters);

  enum ExteriorDaylightMode : int32_t { kDaylightOff = 0, kDaylightOn = 1, kDaylightAuto = 2 };

  VyGiToneOperatorParameters() = default;
  VyGiToneOperatorParameters(const VyGiToneOperatorParameters&) = default;

  // Setters with a range keep the old value and answer false outside it (ends included).
  virtual void setIsActive(bool active);
  virtual bool isActive() const;
  virtual void setChromaticAdaptation(bool enable);
  virtual bool chromaticAdaptation() const;
  virtual void setColorDifferentiation(bool enable);
  virtual bool colorDifferentiation() const;
  virtual void setWhiteColor(const VyCmEntityColor& color);
  virtual const VyCmEntityColor& whiteColor() const;
  virtual void setProcessBackground(bool enable);
  virtual bool processBackground() const;
  virtual bool setBrightness(double brightness); // 0..200
  virtual double brightness() const;
  virtual bool setContrast(double contrast); // 0..100
  virtual double contrast() const;
  virtual bool setMidTones(double midTones); // 0.01..20
  virtual double midTones() const;
  virtual bool setExteriorDaylight(ExteriorDaylightMode mode); // 0..2
  virtual ExteriorDaylightMode exteriorDaylight() const;

  // The nine fields.
  bool operator==(const VyGiToneOperatorParameters& other) const;
  bool operator!=(const VyGiToneOperatorParameters& other) const { return !(*this == other); }
  VyGiToneOperatorParameters& operator=(const VyGiToneOperatorParameters& source);

private:
  bool m_isActive = true;
  bool m_chromaticAdaptation = false;
  bool m_colorDifferentiation = false;
  VyCmEntityColor m_whiteColor{255, 255, 255};
  bool m_processBackground = false;
  double m_brightness = 65.0;
  double m_contrast = 50.0;
  double m_midTones = 1.0;
  ExteriorDaylightMode m_exteriorDaylight = kDaylightAuto;
};

class VyGiPhotographicExposureParameters : public VyGiToneOperatorParameters {
public:
  VY_RX_DECLARE_MEMBERS(VyGiPhotographicExposureParameters);

  VyGiPhotographicExposureParameters() = default;
  VyGiPhotographicExposureParameters(const VyGiPhotographicExposureParameters&) = default;

  // Also sets the exposure that the brightness stands for.
  bool setBrightness(double brightness) override;
  // -6..21; the brightness stays.
  virtual bool setExposure(double exposure);
  virtual double exposure() const;
  virtual bool setWhitePoint(double whitePoint); // 1000..20000
  virtual double whitePoint() const;

  // The nine fields and the two of its own.
  bool operator==(const VyGiPhotographicExposureParameters& other) const;
  bool operator!=(const VyGiPhotographicExposureParameters& other) const {
    return !(*this == other);
  }
  VyGiPhotographicExposureParameters& operator=(const VyGiPhotographicExposureParameters& source);

  // The exposure for a brightness (clamped to 0..200), from the brightness-exposure curve.
  static double brightnessToExposure(double brightness);

private:
  double m_exposure = 8.8;
  double m_whitePoint = 6500.0;
};

// Registers (and removes) the class records of the textures, the Gi variant, the visual-style
// interfaces and the tone-operator parameters, in the runtime start's order. Init takes back what
// it did when a record fails; uninit removes every record it finds and then rethrows the first
// error (255 when none of them existed).
void vyGiInitTextureAndStyleClasses();
void vyGiUninitTextureAndStyleClasses();
