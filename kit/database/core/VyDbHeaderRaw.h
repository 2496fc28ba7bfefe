#pragma once
// Direct accessors of single header values for the header readers, writers and the audit: they
// read or write the stored value without check, undo record or notification.
#include <cstdint>

class VyCmColor;
class VyDbDatabase;
class VyDbDimVarData;
class VyDbDwgFiler;
class VyDbHandle;
class VyGePoint2d;
class VyGePoint3d;
class VyGeVector3d;
class VyResBuf;
class VyString;

// Values of a block of dimension variables.
VyString vyDbGetDimapost(const VyDbDimVarData& vars);
void vyDbSetDimapost(VyDbDimVarData& vars, const VyString& value);
VyString vyDbGetDimpost(const VyDbDimVarData& vars);
void vyDbSetDimpost(VyDbDimVarData& vars, const VyString& value);
VyCmColor vyDbGetDimclrd(const VyDbDimVarData& vars);
VyCmColor vyDbGetDimclre(const VyDbDimVarData& vars);
VyCmColor vyDbGetDimclrt(const VyDbDimVarData& vars);
VyCmColor vyDbGetDimtfillclr(const VyDbDimVarData& vars);
void vyDbSetDimtfillclr(VyDbDimVarData& vars, const VyCmColor& value);
VyString vyDbGetDimmzs(const VyDbDimVarData& vars);
VyString vyDbGetDimaltmzs(const VyDbDimVarData& vars);

// Values of the database.
VyCmColor vyDbGetCecolorValue(const VyDbDatabase* database);
VyCmColor vyDbGetInterferecolorValue(const VyDbDatabase* database);
VyString vyDbGetMenuname(const VyDbDatabase* database);
VyString vyDbGetHyperlinkbase(const VyDbDatabase* database);
VyString vyDbGetStylesheet(const VyDbDatabase* database);
VyString vyDbGetFingerprintguid(const VyDbDatabase* database);
VyString vyDbGetVersionguid(const VyDbDatabase* database);
VyString vyDbGetProjectname(const VyDbDatabase* database);
void vyDbSetProjectname(VyDbDatabase* database, const VyString& value);
bool vyDbRawTilemode(const VyDbDatabase* database);
void vyDbSetRawTilemode(VyDbDatabase* database, bool value);
void vyDbSetLimminRaw(VyDbDatabase* database, const VyGePoint2d& value);
void vyDbSetLimmaxRaw(VyDbDatabase* database, const VyGePoint2d& value);
void vyDbSetUcsorgRaw(VyDbDatabase* database, const VyGePoint3d& value);
void vyDbSetUcsxdirRaw(VyDbDatabase* database, const VyGeVector3d& value);
void vyDbSetUcsydirRaw(VyDbDatabase* database, const VyGeVector3d& value);
void vyDbSetPucsorgRaw(VyDbDatabase* database, const VyGePoint3d& value);
void vyDbSetPucsxdirRaw(VyDbDatabase* database, const VyGeVector3d& value);
void vyDbSetPucsydirRaw(VyDbDatabase* database, const VyGeVector3d& value);

// A handle from hexadecimal text: leading blanks and tabs skipped, then digits 0-9, A-F, a-f
// only; anything else (or more than 64 bits) gives the null handle.
VyDbHandle vyDbHandleFromString(const VyString& text);

// Sets CANNOSCALE by the scale name in the buffer (through the typed setter); a name that the
// annotation scale collection does not hold refuses with VyError_InvalidSysvarValue
// "CANNOSCALE". A null database does nothing.
void vyDbSetCannoscaleByName(VyDbDatabase* database, const VyResBuf* buffer);

// Holds TILEMODE at 1 for its lifetime (dimension code computes in model space terms) and
// puts the former byte back when it ends. A null database is left alone.
class VyDbTilemodeGuard {
public:
  explicit VyDbTilemodeGuard(VyDbDatabase* database);
  ~VyDbTilemodeGuard();
  VyDbTilemodeGuard(const VyDbTilemodeGuard&) = delete;
  VyDbTilemodeGuard& operator=(const VyDbTilemodeGuard&) = delete;

private:
  VyDbDatabase* m_pDatabase;
  bool m_saved;
};

// The dimension variables a new dimension receives from a child style: for each variable, the
// child's value where the current value equals the parent style's, else the current value (the
// header's settings override the parent, the child supplies the rest). Doubles compare exactly.
void vyDbMergeDimVars(const VyDbDimVarData& current, const VyDbDimVarData& parent,
                      const VyDbDimVarData& child, VyDbDimVarData& out);
