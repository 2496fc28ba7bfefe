#include "kit/runtime/VyGiTextStyle.h"

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

constexpr double kTextStyleTwoPi = 6.283185307179586;
constexpr double kTextStyleMaxForwardSlant = 1.4835298641951802; // 85 degrees
constexpr double kTextStyleMinBackwardSlant = 4.799655442984406; // 275 degrees
constexpr uint32_t kTextStyleTtfBits = 0x0300FFFF;               // bold, italic, charset, pitch

// The registered font services; null without an entry. An entry of another class throws
// VyError_NotThatKindOfClass.
VySmartPtr<VyFontServices> textStyleFontServices() {
  VyRxDictionary* registry = vyrxSystemRegistry();
  const VyString& key = vyrxFontServicesName();
  if (!registry || key.isEmpty())
    return VySmartPtr<VyFontServices>();
  VySmartPtr<VyRxObject> entry = registry->getAt(key);
  if (!entry)
    return VySmartPtr<VyFontServices>();
  return VySmartPtr<VyFontServices>(entry);
}

// Loading needs the services; they come with the database root module.
VySmartPtr<VyFontServices> textStyleRequireFontServices() {
  VySmartPtr<VyFontServices> services = textStyleFontServices();
  if (!services)
    throw VyError(eNotInitializedYet,
                  "No font services are registered, so the fonts of a text style cannot be loaded");
  return services;
}

} // namespace

VyGiTextStyle::VyGiTextStyle() {
  if (VySmartPtr<VyFontServices> services = textStyleFontServices())
    m_font = services->defaultFont();
}

VyGiTextStyle::~VyGiTextStyle() {
  m_bigFont.release();
  m_font.release();
}

VyGiTextStyle::VyGiTextStyle(const VyGiTextStyle& other) = default;
VyGiTextStyle::VyGiTextStyle(VyGiTextStyle&& other) noexcept = default;
VyGiTextStyle& VyGiTextStyle::operator=(const VyGiTextStyle& other) = default;
VyGiTextStyle& VyGiTextStyle::operator=(VyGiTextStyle&& other) noexcept = default;

void VyGiTextStyle::set(const VyString& fontFileName, const VyString& bigFontFileName,
                        double textSize, double xScale, double obliquingAngle, double tracking,
                        bool backward, bool upsideDown, bool vertical, bool overlined,
                        bool underlined) {
  setFileName(fontFileName);
  setBigFontFileName(bigFontFileName);
  m_textSize = textSize;
  setXScale(xScale);
  setObliquingAngle(obliquingAngle);
  setTracking(tracking);
  setBackward(backward);
  setUpsideDown(upsideDown);
  setVertical(vertical);
  setOverlined(overlined);
  setUnderlined(underlined);
  setLoaded(false);
}

void VyGiTextStyle::setFileName(const VyString& fontFileName) {
  m_fontFileName = fontFileName;
  m_typeface.clear();
  m_ttfDescriptor = 0;
  setShxFont(true);
  setLoaded(false);
}

void VyGiTextStyle::setBigFontFileName(const VyString& bigFontFileName) {
  m_bigFontFileName = bigFontFileName;
  setShxFont(true);
  setLoaded(false);
}

void VyGiTextStyle::setTtfDescriptor(const VyString& typeface, bool bold, bool italic, int charset,
                                     int pitchAndFamily) {
  m_typeface = typeface;
  setShxFont(false);
  m_bigFontFileName.clear();
  m_fontFileName.clear();
  m_ttfDescriptor = (m_ttfDescriptor & ~kTextStyleTtfBits) | (bold ? 1u << 25 : 0u) |
                    (italic ? 1u << 24 : 0u) | (static_cast<uint32_t>(charset) & 0xFF) << 8 |
                    (static_cast<uint32_t>(pitchAndFamily) & 0xFF);
  setLoaded(false);
}

void VyGiTextStyle::ttfDescriptor(VyString& typeface, bool& bold, bool& italic, int& charset,
                                  int& pitchAndFamily) const {
  typeface = m_typeface;
  bold = (m_ttfDescriptor >> 25) & 1;
  italic = (m_ttfDescriptor >> 24) & 1;
  charset = static_cast<int>((m_ttfDescriptor >> 8) & 0xFF);
  pitchAndFamily = static_cast<int>(m_ttfDescriptor & 0xFF);
}

void VyGiTextStyle::setXScale(double xScale) { m_xScale = xScale > 0.0 ? xScale : 1.0; }

void VyGiTextStyle::setObliquingAngle(double angle) {
  double a = std::fmod(angle, kTextStyleTwoPi);
  if (a < 0.0)
    a += kTextStyleTwoPi;
  // Not a number and infinities fail both tests and fall back to upright.
  m_obliquingAngle = (a <= kTextStyleMaxForwardSlant || a >= kTextStyleMinBackwardSlant) ? a : 0.0;
}

void VyGiTextStyle::setTracking(double tracking) {
  if (std::isnan(tracking))
    m_tracking = 1.0;
  else
    m_tracking = tracking < 0.75 ? 0.75 : (tracking > 4.0 ? 4.0 : tracking);
}

void VyGiTextStyle::setFont(VyFont* font) { m_font = font; }

void VyGiTextStyle::setBigFont(VyFont* bigFont) { m_bigFont = bigFont; }

void VyGiTextStyle::loadStyleRecord(VyDbDatabase* database) {
  if (isLoaded())
    return;
  VySmartPtr<VyFontServices> services = textStyleRequireFontServices();
  services->loadStyleRecord(*this, database);
  // Services that found no font at all leave a style that is simply not SHX.
  setShxFont(m_font && m_font->isShxFont());
  setLoaded(true);
}

VyString VyGiTextStyle::fontFilePath(VyDbDatabase* database) {
  if (isLoaded())
    return m_fontFilePath;
  VySmartPtr<VyFontServices> services = textStyleRequireFontServices();
  m_fontFilePath = services->fontFilePath(*this, database);
  return m_fontFilePath;
}
