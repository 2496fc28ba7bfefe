#pragma once
// Deviations that the model-to-view processor hands out: a fixed value per deviation kind, or
// the answer of a source deviation given in world coordinates. The model deviation answers for
// points under the current modelling transform, the eye deviation for points in eye coordinates.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyGiViewport.h"

class VyGeMatrix3d;
class VyGePoint3d;
class VyGiModelToViewProc;

class VyGiDeviationImpl : public VyGiDeviation {
public:
  // One value per kind: circle, curve, boundary, isoline, facet.
  static constexpr uint32_t kKindCount = 5;

  VyGiDeviationImpl();

  // Answers are the source's from now on (null: the stored values).
  void setSource(const VyGiDeviation* source) { m_pSource = source; }
  const VyGiDeviation* source() const { return m_pSource; }
  // Copies the values and forgets the source.
  void setValues(const VyArray<double>& values);
  const VyArray<double>& values() const { return m_values; }

  // The source's answer, else the stored value of the kind (28 "Invalid index" out of range).
  double deviation(int32_t kind, const VyGePoint3d& point) const override;

protected:
  double storedValue(int32_t kind) const;

  const VyGiDeviation* m_pSource = nullptr;
  VyArray<double> m_values;
};

// Points in the coordinates of the drawable being drawn. A world deviation d is d / s in the
// units of a block scaled by s, so answers are divided by the largest axis length of the
// modelling transform.
class VyGiModelDeviationImpl : public VyGiDeviationImpl {
public:
  // The processor's modelling stack: its last element is the model-to-world transform.
  void setModelStack(const VyArray<VyGeMatrix3d>* stack) { m_pStack = stack; }
  double deviation(int32_t kind, const VyGePoint3d& point) const override;

private:
  const VyArray<VyGeMatrix3d>* m_pStack = nullptr;
};

// Points in eye coordinates: the source is asked at the point carried back to world
// coordinates; eye and world lengths are the same, so nothing is scaled.
class VyGiEyeDeviationImpl : public VyGiDeviationImpl {
public:
  void setProcessor(const VyGiModelToViewProc* processor) { m_pProcessor = processor; }
  double deviation(int32_t kind, const VyGePoint3d& point) const override;

private:
  const VyGiModelToViewProc* m_pProcessor = nullptr;
};
