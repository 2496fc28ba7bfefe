#pragma once
// Fill descriptors that a drawable attaches to its sub-entity traits: the allowed deviation of a
// fill and, for hatches, the pattern lines. They compare with a tolerance and keep a compact byte
// form for recorded geometry and caches.
#include <cstddef>
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxObject.h"

// One line family of a hatch pattern.
struct VyHatchPatternLine {
  double angle = 0.0;
  double baseX = 0.0;
  double baseY = 0.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  VyDoubleArray dashes;
};

using VyHatchPatternLineArray = VyArray<VyHatchPatternLine>;

class VyGiFill : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiFill);

  double deviation() const { return m_deviation; }
  void setDeviation(double deviation) { m_deviation = deviation; }

  // From any fill (a hatch pattern included); anything else throws VyError 4.
  void copyFrom(const VyRxObject* source) override;

  // Same class and every value within 1e-10.
  virtual bool operator==(const VyGiFill& other) const;
  virtual bool operator!=(const VyGiFill& other) const { return !(*this == other); }

  // Appends the byte form to bytes.
  virtual void saveBytes(VyUInt8Array& bytes) const;
  // Reads the byte form from the size bytes at bytes and returns how many it used. A wrong
  // version byte, or a form that the bytes do not hold in full, throws VyError 5; fields read
  // before that keep their new values.
  virtual size_t loadBytes(const uint8_t* bytes, size_t size);

private:
  double m_deviation = 0.0;
};

class VyGiHatchPattern : public VyGiFill {
public:
  VY_RX_DECLARE_MEMBERS(VyGiHatchPattern);

  enum Flags : uint32_t {
    // The vectorizer takes the pattern scale from its drawing context.
    kScaleFromContext = 1
  };

  const VyHatchPatternLineArray& patternLines() const { return m_lines; }
  // Writing through this unshares the array (and a line's dashes) first.
  VyHatchPatternLineArray& patternLines() { return m_lines; }
  // Shares the given array.
  void setPatternLines(const VyHatchPatternLineArray& lines) { m_lines = lines; }
  double patternScale() const { return m_scale; }
  void setPatternScale(double scale) { m_scale = scale; }
  uint32_t flags() const { return m_flags; }
  void setFlags(uint32_t flags) { m_flags = flags; }

  // From a hatch pattern only; anything else throws VyError 4. The pattern lines are shared.
  void copyFrom(const VyRxObject* source) override;
  bool operator==(const VyGiFill& other) const override;
  void saveBytes(VyUInt8Array& bytes) const override;
  size_t loadBytes(const uint8_t* bytes, size_t size) override;

private:
  VyHatchPatternLineArray m_lines;
  double m_scale = 1.0;
  uint32_t m_flags = 0;
};

using VyGiFillPtr = VySmartPtr<VyGiFill>;
using VyGiHatchPatternPtr = VySmartPtr<VyGiHatchPattern>;
