// Small routines of the database core shared with other parts of the kit.
#include "kit/database/services/VyDbServiceRoutines.h"

#include <cstring>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbConversionMeter, VyRxObject, nullptr)

namespace {

// Metres per unit by INSUNITS code.
constexpr double kServiceMetresPerUnit[25] = {
    1.0,                   // 0 unitless (never used: the factor is 1.0)
    0.0254,                // 1 inch
    0.3048,                // 2 foot
    1609.344,              // 3 mile
    0.001,                 // 4 millimetre
    0.01,                  // 5 centimetre
    1.0,                   // 6 metre
    1000.0,                // 7 kilometre
    2.54e-8,               // 8 microinch
    2.5399999999999997e-5, // 9 mil
    0.9144,                // 10 yard
    1e-10,                 // 11 angstrom
    1e-9,                  // 12 nanometre
    1e-6,                  // 13 micron
    0.1,                   // 14 decimetre
    10.0,                  // 15 decametre
    100.0,                 // 16 hectometre
    1e9,                   // 17 gigametre
    1.49598e11,            // 18 astronomical unit
    9.4605284e15,          // 19 light year
    3.08568025e16,         // 20 parsec
    0.3048006096012192,    // 21 US survey foot
    0.0254000508001016,    // 22 US survey inch
    0.9144018288036575,    // 23 US survey yard
    1609.3472186944373,    // 24 US survey mile
};

// Names by INSUNITS code: the unit that the code means.
const char16_t* const kServiceUnitsNames[25] = {
    u"kNone",       u"kInch",          u"kFoot",          u"kMile",          u"kMillimeter",
    u"kCentimeter", u"kMeter",         u"kKilometer",     u"kMicroinches",   u"kMils",
    u"kYard",       u"kAngstroms",     u"kNanometers",    u"kMicrons",       u"kDecimeters",
    u"kDekameters", u"kHectometers",   u"kGigameters",    u"kAstronomical",  u"kLightYears",
    u"kParsecs",    u"US Survey Feet", u"US Survey Inch", u"US Survey Yard", u"US Survey Mile",
};

VyDbConversionMeter* serviceMeterOf(VyDbDatabase* database) {
  return database ? database->conversionMeter() : nullptr;
}

} // namespace

double vyUnitsConversionFactor(int32_t fromUnits, int32_t toUnits) {
  if (fromUnits < 1 || fromUnits > 24 || toUnits < 1 || toUnits > 24)
    return 1.0;
  return kServiceMetresPerUnit[fromUnits] / kServiceMetresPerUnit[toUnits];
}

VyString vyUnitsName(int32_t units) {
  if (units < 0 || units > 24)
    units = 0;
  return VyString(kServiceUnitsNames[units]);
}

int32_t vyDbAccessMode(const VyDbDatabase* database) {
  return database && database->multiThreadedLoadingMode() == 2 ? 2 : 0;
}

VyDbHandle vyDbHandseed(const VyDbDatabase* database) {
  if (!database)
    throw VyError(eInvalidInput);
  const VyDbDatabaseImpl* impl = database->dbImpl();
  const VyDbHandle next = database->handseed();
  const VyDbHandle& stored = impl->m_storedSeed;
  return stored.value() > next.value() ? stored : next;
}

void vyResBufWriteDwg(VyDbDwgFiler* filer, const VyResBuf* buffer) {
  if (!filer || !buffer)
    throw VyError(eInvalidInput);
  const int32_t code = buffer->restype();
  filer->writeInt16(static_cast<int16_t>(code));
  switch (vyDxfValueKind(code)) {
  case kindNone:
    if (code == 5011)
      buffer->getColor().writeDwg(filer);
    break;
  case kindName:
  case kindText:
  case kindLayerName:
    filer->writeString(buffer->getString());
    break;
  case kindBool:
    filer->writeBool(buffer->getBool());
    break;
  case kindInt8:
    filer->writeInt8(buffer->getInt8());
    break;
  case kindInt16:
    filer->writeInt16(buffer->getInt16());
    break;
  case kindInt32:
    filer->writeInt32(buffer->getInt32());
    break;
  case kindInt64:
    filer->writeInt64(buffer->getInt64());
    break;
  case kindReal:
  case kindAngle:
    filer->writeDouble(buffer->getDouble());
    break;
  case kindPoint:
    filer->writePoint3d(buffer->getPoint3d());
    break;
  case kindBinary: {
    const VyArray<uint8_t> bytes = buffer->getBinaryChunk();
    filer->writeInt32(static_cast<int32_t>(bytes.length()));
    if (!bytes.isEmpty())
      filer->writeBytes(bytes.getPtr(), bytes.length());
    break;
  }
  case kindHandle:
    filer->writeDbHandle(buffer->getHandle());
    break;
  case kindHandleText:
  case kindSoftPointer:
    filer->writeSoftPointerId(buffer->getObjectId(filer->database()));
    break;
  case kindHardPointer:
    filer->writeHardPointerId(buffer->getObjectId(filer->database()));
    break;
  case kindSoftOwner:
    filer->writeSoftOwnershipId(buffer->getObjectId(filer->database()));
    break;
  case kindHardOwner:
    filer->writeHardOwnershipId(buffer->getObjectId(filer->database()));
    break;
  default:
    break;
  }
}

VyString vyDbFileProductText(const VyDbDatabase* database) {
  if (!database)
    return VyString();
  uint8_t v[4];
  database->fileProductVersion(v);
  if (v[0] != 0) {
    VyString text;
    text.format(u"%ls %d.%d.%d.%d", u"Ferrowise SDK", int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    return text;
  }
  if (database->fileFlags() & 64u)
    return VyString(u"AutoCAD");
  return VyString();
}

void startConversionMeter(VyDbDatabase* database) {
  if (VyDbConversionMeter* meter = serviceMeterOf(database))
    meter->start(database, VyString());
}

void stepConversionMeter(VyDbDatabase* database) {
  if (VyDbConversionMeter* meter = serviceMeterOf(database))
    meter->step();
}

void stopConversionMeter(VyDbDatabase* database) {
  if (VyDbConversionMeter* meter = serviceMeterOf(database))
    meter->stop();
}

// ---- The database's members --------------------------------------------------------------------

void VyDbDatabase::setFileProductVersion(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  uint8_t* v = dbImpl()->m_fileProductVersion;
  v[0] = a;
  v[1] = b;
  v[2] = c;
  v[3] = d;
}

void VyDbDatabase::fileProductVersion(uint8_t out[4]) const {
  std::memcpy(out, dbImpl()->m_fileProductVersion, 4);
}

uint32_t VyDbDatabase::fileFlags() const { return dbImpl()->m_nFileFlags; }

void VyDbDatabase::setFileFlags(uint32_t flags) { dbImpl()->m_nFileFlags = flags; }

void VyDbDatabase::setConversionMeter(VyDbConversionMeter* meter) {
  dbImpl()->m_conversionMeter = VySmartPtr<VyRxObject>(meter);
}

VyDbConversionMeter* VyDbDatabase::conversionMeter() const {
  return static_cast<VyDbConversionMeter*>(dbImpl()->m_conversionMeter.get());
}
