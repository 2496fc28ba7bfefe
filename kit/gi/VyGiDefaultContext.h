#pragma once
// The kit's base drawing context: every display setting answers a database-independent default,
// object ids are answered through the database's base protocol extension, and the host supplies
// the database, the drawables, the palette background and the plot-output flag. Text and shapes
// are not vectorized yet: those operations keep the neutral answers of VyGiContext (nothing drawn,
// nothing measured).
#include <cstdint>

#include "kit/runtime/VyGiContext.h"

class VyGiDefaultContext : public VyGiContext {
public:
  VY_RX_DECLARE_MEMBERS(VyGiDefaultContext);

  VyDbBaseDatabase* database() const override = 0;
  VySmartPtr<VyGiDrawable> openDrawable(VyDbStub* id) const override = 0;
  uint32_t paletteBackground() const override = 0;

  // "simplex.shx", no big font, size 1, width factor 1, no obliquing, the least tracking (0.75),
  // no backward, upside-down, vertical, overlined or underlined text.
  void defaultTextStyle(VyGiTextStyle& style) const override;

  // Through the base database extension of database(); null without a database or extension.
  VyDbStub* idForHandle(uint64_t handle) const override;
  // A null id answers 0 and null. Otherwise the base database extension of database() answers;
  // without one there is no answer either.
  uint64_t handleOfId(VyDbStub* id) const override;
  VyDbBaseDatabase* databaseOfId(VyDbStub* id) const override;
  VyDbStub* ownerOfId(VyDbStub* id) const override;

  virtual void setPlotGeneration(bool on) = 0;
  virtual void setPaletteBackground(uint32_t color) = 0;
  virtual bool textRenderHint() const;
  virtual bool verticalTextLayout() const;
  // Whether the graphics cache is used (false).
  virtual bool useGsModel() const;
  // 3 "Not implemented yet": a context that keeps a graphics cache overrides it.
  virtual void setUseGsModel(bool on);
  // 0, 1 or 2 (0).
  virtual uint32_t colorPolicy() const;
  // 3 "Not implemented yet".
  virtual void setColorPolicy(uint32_t policy);
};

// The process-wide default context of vectorizers that are given none: no database, nothing to
// open, a black palette background. It is shared read-only, so its two setters change nothing.
VyGiContext* vyGiStaticDefaultContext();
