#pragma once
// The object-context protocol: whether an object keeps per-context data and how contexts are
// added to it. The core attaches the default extension (no contexts) to the object class;
// annotative classes attach a VyDbObjectContextPE subclass that supplies createContextData. Also
// the routines through which drawing code picks the context data to draw.
#include <cstdint>

#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbObject;
class VyDbDatabase;
class VyDbObjectContext;
class VyDbObjectContextData;
class VyDbAnnotationScale;
class VyGiCommonDraw;

class VyDbObjectContextInterface : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectContextInterface);

  virtual bool hasCollection(const VyDbObject* object, const VyString& collectionName) const = 0;
  virtual bool hasContext(const VyDbObject* object, const VyDbObjectContext* context) const = 0;
  virtual VyResult addContext(VyDbObject* object, const VyDbObjectContext* context) const = 0;
  virtual VyResult removeContext(VyDbObject* object, const VyDbObjectContext* context) const = 0;
};

// The shared implementation over the object's context-data manager. Subclasses supply
// createContextData.
class VyDbObjectContextPE : public VyDbObjectContextInterface {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectContextPE);

  bool hasCollection(const VyDbObject* object, const VyString& collectionName) const override;
  bool hasContext(const VyDbObject* object, const VyDbObjectContext* context) const override;
  // No manager: 3 "Not implemented yet"; a held context: 0. The first data of a collection
  // becomes its default. The object must be open for write (62); a resident object's manager is
  // saved into the database.
  VyResult addContext(VyDbObject* object, const VyDbObjectContext* context) const override;
  // No manager or no sub-manager: 3; else the sub-manager's result (26 when absent). Removing
  // the default annotation scale tells the object's data part of the new default.
  VyResult removeContext(VyDbObject* object, const VyDbObjectContext* context) const override;

  // No manager: 3; otherwise 0 (a context the object does not hold changes nothing).
  virtual VyResult setDefaultContext(VyDbObject* object, const VyDbObjectContext* context) const;
  // The default data, else the first entry's, else null.
  virtual VySmartPtr<VyDbObjectContextData>
  getDefaultContextData(const VyDbObject* object, const VyString& collectionName) const;
  // A new record for the context, made like the one of the default context.
  virtual VySmartPtr<VyDbObjectContextData>
  createContextData(const VyDbObject* object, const VyDbObjectContext* context,
                    const VyDbObjectContext* defaultContext) const = 0;
  virtual VySmartPtr<VyDbObjectContextData> getContextData(const VyDbObject* object,
                                                           const VyDbObjectContext* context) const;
  // Decomposition step, then (with annotation-scale data) the object is made annotative and its
  // data part is handed the default data.
  virtual void syncWithDefaultContext(VyDbObject* object) const;
};

// Attached to the object class: no object has contexts.
class VyDbObjectContextDefaultPE : public VyDbObjectContextInterface {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectContextDefaultPE);

  // false, false, 4 "Not applicable", 4.
  bool hasCollection(const VyDbObject* object, const VyString& collectionName) const override;
  bool hasContext(const VyDbObject* object, const VyDbObjectContext* context) const override;
  VyResult addContext(VyDbObject* object, const VyDbObjectContext* context) const override;
  VyResult removeContext(VyDbObject* object, const VyDbObjectContext* context) const override;
};

// The annotative-object protocol of annotative classes: the operations the context protocol and
// the drawn-context selection call. Implementations belong to the annotative entity classes.
class VyDbAnnotativeObjectPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAnnotativeObjectPE);

  virtual bool annotative(const VyDbObject* object) const = 0;
  virtual VyResult setAnnotative(VyDbObject* object, bool on) const = 0;
  // Whether the object is shown at every annotation scale.
  virtual bool forceAnnoAllVisible(const VyDbObject* object) const = 0;
};

// The module start's step: a default extension made through its class record is attached to the
// object class under the context protocol (the records must be registered: 255 otherwise). The
// stop takes it off again (nothing when none is attached).
void vyDbAttachObjectContextDefaultPE();
void vyDbDetachObjectContextDefaultPE();

// "AcadAnnoPO" extended data whose first item is a 16-bit 1. False for a null object.
bool vyDbIsAnnoPaperOriented(const VyDbObject* object);

// The annotation scale the draw shows the object at: a paper-space viewport's own scale, else the
// current context of the database's "ACDB_ANNOTATIONSCALES" collection. Error 63 when that is not
// an annotation scale.
VySmartPtr<VyDbAnnotationScale> vyDbCurrentAnnotationScaleForDraw(const VyGiCommonDraw* draw,
                                                                  const VyDbObject* object);

// Whether to draw the object, with the context data to draw (data) and the factor to scale it by
// (factor, when given). The object's context protocol must be a VyDbObjectContextPE (63).
bool vyDbFindDrawnContextData(const VyGiCommonDraw* draw, const VyDbObject* object,
                              VySmartPtr<VyDbObjectContextData>& data, double* factor,
                              bool keepDefaultFactor);

// Header values the drawn-context selection reads ("TILEMODE", "ANNOALLVISIBLE").
int16_t vyDbHeaderTileMode(const VyDbDatabase* db);
int16_t vyDbHeaderAnnoAllVisible(const VyDbDatabase* db);
