#pragma once
// Helpers shared by the file forms of objects and table records (not a public interface): where
// an object's DXF fields end, the reports of values repaired while reading, and the DXF groups of
// a true colour.
#include <cstdint>

class VyCmColor;
class VyDbAuditInfo;
class VyDbDxfFiler;
class VyDbFiler;
class VyDbHostAppServices;
class VyDbObject;
class VyString;

// Whether a DXF group code ends an object's fields: the next object (0) or its extended data
// (1001); with subclassEnds also the next subclass marker (100) or an embedded object (101).
bool vyDbDxfEndsFields(int32_t code, bool subclassEnds);
// Reads the next group's code into code; false at the end of the fields, whose first group is
// then pushed back for the caller. Each true answer leaves one group for the caller to consume.
bool vyDbDxfNextField(VyDbDxfFiler* filer, int32_t& code, bool subclassEnds);
// Whether the next group ends the fields; the group is not consumed.
bool vyDbDxfAtFieldsEnd(VyDbDxfFiler* filer, bool subclassEnds);
// Passes over the groups up to the end of the fields (that group is pushed back).
void vyDbDxfSkipFields(VyDbDxfFiler* filer, bool subclassEnds);

// The audit information that collects reports of a read: the filer's controller's, else that of
// the database being audited; null when none listens.
VyDbAuditInfo* vyDbFilerAuditInfo(const VyDbFiler* filer);
// The host services of the filer's database, else the default ones.
VyDbHostAppServices* vyDbFilerHostServices(const VyDbFiler* filer);
// One repaired value read from a file: an audit error (found and fixed) for the object when an
// audit listens, else a host warning made of the object's description, ": " and the value text.
void vyDbReportRepairedValue(const VyDbFiler* filer, const VyDbObject* object,
                             const VyString& value, const VyString& validation,
                             const VyString& fix);

// The groups of a true colour that follow its index group from version 24 on: the colour word's
// 24 colour bits (420) and, for a named colour, the colour book key (430); nothing for an older
// version or a colour of another method. baseCode shifts both codes.
void vyCmWriteDxfTrueColor(VyDbDxfFiler* filer, const VyCmColor& color, int32_t baseCode = 0);
