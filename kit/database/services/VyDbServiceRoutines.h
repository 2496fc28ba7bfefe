#pragma once
// Small routines of the database core that other parts of the kit call: drawing units, the
// database's access mode and handle seed, the DWG form of a result buffer, the product text of a
// drawing's last writer and the conversion meter.
#include <cstdint>

#include "kit/database/objects/VyDbHandle.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbDwgFiler;
class VyResBuf;

// Metres per fromUnits unit divided by metres per toUnits unit (codes of INSUNITS); 1.0 when
// either code is outside 1 to 24.
double vyUnitsConversionFactor(int32_t fromUnits, int32_t toUnits);
// The name of an INSUNITS code ("kInch" for 1, "kMillimeter" for 4, ...); "kNone" for 0 and for
// codes outside 0 to 24.
VyString vyUnitsName(int32_t units);
// 0 normal, 2 multi-threaded (the database's multi-threaded mode 2).
int32_t vyDbAccessMode(const VyDbDatabase* database);
// The handle seed in effect: the larger of the stored seed and the next free handle.
VyDbHandle vyDbHandseed(const VyDbDatabase* database);
// Writes the buffer's type code (16 bits) and its value by the kind of the code. Object ids are
// resolved against the filer's database and written as references of their kind.
void vyResBufWriteDwg(VyDbDwgFiler* filer, const VyResBuf* buffer);
// "Ferrowise SDK a.b.c.d" from the version bytes kept by the reader when the first is not 0;
// else "AutoCAD" when bit value 64 of the file flags is set; else empty.
VyString vyDbFileProductText(const VyDbDatabase* database);

// The progress meter of a conversion of a database to another file version.
class VyDbConversionMeter : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbConversionMeter);

  virtual void start(VyDbDatabase* database, const VyString& caption) = 0;
  virtual void step() = 0;
  virtual void stop() = 0;
};

// Each does nothing when the database has no conversion meter.
void startConversionMeter(VyDbDatabase* database);
void stepConversionMeter(VyDbDatabase* database);
void stopConversionMeter(VyDbDatabase* database);
