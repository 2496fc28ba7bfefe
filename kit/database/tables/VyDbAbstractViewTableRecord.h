#pragma once
// The common base of named views and tiled viewport records: the camera of a view (centre,
// height, width, target, direction, twist, lens, clipping, perspective), its UCS, render mode,
// visual style, background and lighting. It files these values to DWG streams and audits them;
// each derived record writes its whole DXF group list itself.
#include <cstdint>

#include "kit/database/tables/VyDbSymbolTableRecord.h"

class VyDbAbstractViewTableRecordImpl;
class VyDbAuditInfo;
class VyDbDatabase;
class VyCmColor;
class VyGePoint2d;
class VyGePoint3d;
class VyGeVector3d;

class VyDbAbstractViewTableRecord : public VyDbSymbolTableRecord {
public:
  // Registered as "AcDbAbstractViewTableRecord"; never instantiated by itself.
  VY_RX_DECLARE_MEMBERS(VyDbAbstractViewTableRecord);

  ~VyDbAbstractViewTableRecord() override;

  // Getters require the record open for read (61), setters open for write (62).
  VyGePoint2d centerPoint() const;
  void setCenterPoint(const VyGePoint2d& center);
  // A negative height or width is refused with 5 "Invalid input"; 0 is accepted.
  double height() const;
  void setHeight(double height);
  double width() const;
  void setWidth(double width);
  VyGePoint3d target() const;
  void setTarget(const VyGePoint3d& target);
  VyGeVector3d viewDirection() const;
  void setViewDirection(const VyGeVector3d& direction);
  double viewTwist() const;
  void setViewTwist(double angle);
  double lensLength() const;
  void setLensLength(double length);
  double frontClipDistance() const;
  void setFrontClipDistance(double distance);
  double backClipDistance() const;
  void setBackClipDistance(double distance);
  bool perspectiveEnabled() const;
  void setPerspectiveEnabled(bool on);
  bool frontClipEnabled() const;
  void setFrontClipEnabled(bool on);
  bool backClipEnabled() const;
  void setBackClipEnabled(bool on);
  bool frontClipAtEye() const;
  void setFrontClipAtEye(bool on);
  // 0 2D wireframe .. 6 Gouraud with edges; a value above 6 is stored as 0.
  uint8_t renderMode() const;
  void setRenderMode(uint8_t mode);

  // The UCS: 162 "Bad UCS" for a named view whose UCS is not associated with it.
  void getUcs(VyGePoint3d& origin, VyGeVector3d& xAxis, VyGeVector3d& yAxis) const;
  // The orthographic type through the out value; true for types 1 to 6 based on the drawing's
  // current base UCS. The database is used only for records outside a database.
  bool isUcsOrthographic(int32_t& type, const VyDbDatabase* db = nullptr) const;
  VyDbObjectId ucsName() const;
  // Normalises both axes; 148 "Invalid axis" when they are not perpendicular. Clears the named
  // and base UCS and the orthographic type.
  void setUcs(const VyGePoint3d& origin, const VyGeVector3d& xAxis, const VyGeVector3d& yAxis);
  // The orthographic UCS of the type (1 to 6, else 5 "Invalid input") on the current base UCS.
  void setUcs(int32_t orthoType, const VyDbDatabase* db = nullptr);
  // The UCS of a UCS table record, which becomes the named UCS.
  void setUcs(const VyDbObjectId& ucsRecordId);
  void setUcsToWorld();
  double elevation() const;
  void setElevation(double elevation);

  VyDbObjectId background() const;
  void setBackground(const VyDbObjectId& id);
  VyDbObjectId visualStyle() const;
  void setVisualStyle(const VyDbObjectId& id);
  bool isDefaultLightingOn() const;
  void setDefaultLightingOn(bool on);
  uint8_t defaultLightingType() const;
  void setDefaultLightingType(uint8_t type);
  double brightness() const;
  void setBrightness(double brightness);
  double contrast() const;
  void setContrast(double contrast);
  VyCmColor ambientLightColor() const;
  void setAmbientLightColor(const VyCmColor& color);
  VyDbObjectId sunId() const;
  // Adds the sun to the record's database with the record as owner (122 "No Database" for a
  // record outside a database) and keeps its id.
  VyDbObjectId setSun(VyDbObject* sun);

  // Everything the DWG fields carry, then the UCS-associated flag and the width.
  void copyFrom(const VyRxObject* other) override;

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;

  // The record base's audits, then the view checks.
  void audit(VyDbAuditInfo* audit) override;

  VyDbAbstractViewTableRecordImpl* viewImpl() const;

protected:
  explicit VyDbAbstractViewTableRecord(VyDbAbstractViewTableRecordImpl* impl);
};

// The axes of an orthographic UCS type (1 to 6, else 5 "Invalid input") on a base UCS with axes
// baseX and baseY.
void vyDbOrthoUcsAxes(int32_t orthoType, const VyGeVector3d& baseX, const VyGeVector3d& baseY,
                      VyGeVector3d& xAxis, VyGeVector3d& yAxis);
