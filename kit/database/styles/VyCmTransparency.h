#pragma once
// A transparency as drawings store it: one 32-bit word, the alpha in the low byte and the
// method in the high byte (0 by layer, 1 by block, 2 by alpha, 3 the error/none value).
#include <cstdint>

class VyDbDwgFiler;

class VyCmTransparency {
public:
  enum TransparencyMethod : uint8_t { kByLayer = 0, kByBlock = 1, kByAlpha = 2, kErrorValue = 3 };

  VyCmTransparency() = default;
  explicit VyCmTransparency(uint32_t word) : m_word(word) {}

  uint32_t serializeOut() const { return m_word; }
  void serializeIn(uint32_t word) { m_word = word; }
  TransparencyMethod method() const { return TransparencyMethod(m_word >> 24); }
  uint8_t alpha() const { return uint8_t(m_word & 0xFFu); }
  // Sets the alpha and makes the method by alpha.
  void setAlpha(uint8_t alpha) { m_word = (uint32_t(kByAlpha) << 24) | alpha; }
  void setMethod(TransparencyMethod method) {
    m_word = (uint32_t(method) << 24) | (m_word & 0xFFu);
  }
  bool isByLayer() const { return method() == kByLayer; }
  bool isByBlock() const { return method() == kByBlock; }
  bool isByAlpha() const { return method() == kByAlpha; }
  bool isInvalid() const { return method() == kErrorValue; }
  // alpha / 255 when the method is by alpha, else 1.0.
  double alphaFraction() const { return isByAlpha() ? alpha() / 255.0 : 1.0; }

  // A transparency whose word is read from the filer (a 32-bit integer).
  static VyCmTransparency readFromFiler(VyDbDwgFiler* filer);

  bool operator==(const VyCmTransparency& other) const { return m_word == other.m_word; }
  bool operator!=(const VyCmTransparency& other) const { return m_word != other.m_word; }

private:
  uint32_t m_word = 0;
};
