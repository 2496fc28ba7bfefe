#pragma once
// A tiled viewport of model space: a rectangle of the drawing window in fractions of the window,
// with the view parameters and UCS of a view and the drawing aids of that viewport (snap, grid,
// UCS icon, circle zoom). The viewports of the current configuration are all named "*Active".
#include <cstdint>

#include "kit/database/tables/VyDbAbstractViewTableRecord.h"

class VyDbViewportTableRecordImpl;
class VyGePoint2d;
class VyGsView;

class VyDbViewportTableRecord : public VyDbAbstractViewTableRecord {
public:
  // Registered as "AcDbViewportTableRecord" (DXF name "VPORT") at DWG fixed type 65.
  VY_RX_DECLARE_MEMBERS(VyDbViewportTableRecord);

  // The whole window, height 9 and aspect 1 / 0.5068493151 about (10.4299..., 4.5), snap and grid
  // spacing 0.5; open for write, not resident.
  VyDbViewportTableRecord();
  ~VyDbViewportTableRecord() override;

  // Getters require read access (61), setters write access (62).
  VyGePoint2d lowerLeftCorner() const;
  VyGePoint2d upperRightCorner() const;
  // A coordinate outside [0, 1] is refused with 5 "Invalid input"; the corners are not checked
  // against each other here.
  void setLowerLeftCorner(const VyGePoint2d& pt);
  void setUpperRightCorner(const VyGePoint2d& pt);
  VyGePoint2d snapBase() const;
  void setSnapBase(const VyGePoint2d& base);
  VyGePoint2d snapIncrements() const;
  void setSnapIncrements(const VyGePoint2d& increments);
  VyGePoint2d gridIncrements() const;
  void setGridIncrements(const VyGePoint2d& increments);
  double snapAngle() const;
  void setSnapAngle(double angle);
  int16_t circleSides() const;
  void setCircleSides(int16_t percent);
  int16_t snapPair() const;
  void setSnapPair(int16_t pair);
  bool fastZoomsEnabled() const;
  void setFastZoomsEnabled(bool on);
  bool iconEnabled() const;
  void setIconEnabled(bool on);
  bool iconAtOrigin() const;
  void setIconAtOrigin(bool on);
  bool gridEnabled() const;
  void setGridEnabled(bool on);
  bool snapEnabled() const;
  void setSnapEnabled(bool on);
  bool isometricSnapEnabled() const;
  void setIsometricSnapEnabled(bool on);
  bool ucsFollowMode() const;
  void setUcsFollowMode(bool on);
  int16_t gridMajor() const;
  void setGridMajor(int16_t count);
  bool isUcsPerViewport() const;
  void setUcsPerViewport(bool on);
  bool isUcsSavedWithViewport() const;
  // The graphics view of a device that shows the record (transient).
  VyGsView* gsView() const;
  void setGsView(VyGsView* view);
  bool isGridBoundToLimits() const;
  void setGridBoundToLimits(bool on);
  bool isGridAdaptive() const;
  void setGridAdaptive(bool on);
  bool isGridSubdivisionRestricted() const;
  void setGridSubdivisionRestricted(bool on);
  bool isGridFollow() const;
  void setGridFollow(bool on);
  int16_t gridFlags() const;

  // Viewport records may share names; "*Active" is a valid name.
  void setName(const VyString& name) override;

  // The base copy, then the viewport's own values (the graphics view is not copied).
  void copyFrom(const VyRxObject* other) override;

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;

  // The view checks, then snap, grid, UCS axes and centre.
  void audit(VyDbAuditInfo* audit) override;

  VyDbViewportTableRecordImpl* viewportImpl() const;

protected:
  // After a change (not during undo, not while recomputation is suppressed): a new record
  // without visual style takes "2dWireframe" from the visual-style dictionary.
  void subClose() override;
};
