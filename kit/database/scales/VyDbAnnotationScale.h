#pragma once
// Annotation-scale contexts and their two collections. A context mirrors one scale object of the
// scale list and reads and writes its values through it when attached (a valid scale id); a
// detached context keeps local copies. The collections map names to contexts in exact 16-bit
// character order.
#include <cstdint>

#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbAnnotationScaleCollectionData;

// The context of the collection "ACDB_ANNOTATIONSCALES". Heap instances come from createObject.
class VyDbAnnotationScale : public VyDbObjectContext {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAnnotationScale);

  VyString getName() const override;
  // Sets the local name; an attached context renames its scale object too. Result 0.
  VyResult setName(const VyString& name) override;
  // The scale id as an integer (0 when detached).
  int64_t uniqueIdentifier() const override;
  const char16_t* collectionName() const override;
  virtual double getPaperUnits() const;
  virtual double getDrawingUnits() const;
  // A value at or below 0.0, or one that is not a finite number: 5 "Invalid input", nothing
  // changed.
  virtual VyResult setPaperUnits(double units);
  virtual VyResult setDrawingUnits(double units);
  // Paper over drawing units. Attached: 0.0 when the drawing units are within 1e-10 of zero.
  // Detached: 309 "An arithmetic overflow" (out unchanged) when the drawing units are within
  // 1e-10 of zero or the quotient is not finite.
  virtual VyResult getScale(double& scale) const;
  virtual bool isTemporaryScale() const;
  virtual bool matchesIdentifier(int64_t id) const;
  bool isUnitScale() const { return m_bUnitScale; }
  VyDbObjectId scaleId() const { return m_scaleId; }
  // Attaches the context to a scale object (for the code that mirrors scale objects).
  void setScaleId(const VyDbObjectId& id) { m_scaleId = id; }
  // Sets the local name alone (the scale object's rename moves its mirror entries with it).
  void assignLocalName(const VyString& name) { m_name = name; }
  // A context gives all six fields; an object of exactly the scale class gives all but the id
  // (which becomes null); anything else changes nothing.
  void copyFrom(const VyRxObject* source) override;

protected:
  VyDbAnnotationScale() = default;
  friend class VyDbAnnotationScaleCollection;

  VyString m_name;
  double m_paperUnits = 1.0;
  double m_drawingUnits = 1.0;
  bool m_bUnitScale = false;
  bool m_bTemporary = true;
  VyDbObjectId m_scaleId;
};

// The context of the collection "ACDB_ANNOTATIONSCALE_VIEW_COLLECTION".
class VyDbAnnotationScaleView : public VyDbAnnotationScale {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAnnotationScaleView);
  const char16_t* collectionName() const override;

protected:
  VyDbAnnotationScaleView() = default;
};

class VyDbAnnotationScaleCollectionIterator;

// The collection of VyDbAnnotationScale contexts ("ACDB_ANNOTATIONSCALES").
class VyDbAnnotationScaleCollection : public VyDbObjectContextCollection {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAnnotationScaleCollection);
  ~VyDbAnnotationScaleCollection() override;

  const char16_t* collectionName() const override;
  // The cached current context; when none is cached it needs the database (122 "No Database"
  // is thrown without one), whose current annotation scale is cached.
  VySmartPtr<VyDbObjectContext> currentContext(const VyRxObject* unused = nullptr) const override;
  // Null or empty name: 5; a name not in the map: 26 "Key not found"; else the map's entry is
  // cached. Result 0.
  VyResult setCurrentContext(const VyDbObjectContext* context) override;
  // Null, wrong context class or empty name: 5; a name in the map: 0, nothing changed; a
  // collection without database: 122 "No Database". Otherwise a new scale object is stored in
  // the database's scale list (made when needed) under an anonymous key and the context, attached
  // to it, enters the map.
  VyResult addContext(const VyDbObjectContext* context) override;
  // Drops a cached current context of that name first; 26 when absent; an attached entry erases
  // its scale object, a detached one is taken out of the map. Result 0.
  VyResult removeContext(const VyString& name) override;
  VySmartPtr<VyDbObjectContext> getContext(const VyString& name) const override;
  bool hasContext(const VyString& name) const override;
  VySmartPtr<VyDbObjectContextCollectionIterator> newIterator() const override;
  // The entry of the name as an annotation-scale context, or null.
  VySmartPtr<VyDbAnnotationScale> getAnnotationScale(const VyString& name) const;

  // The map upkeep of the scale objects and of the loading of the scale list: stores the context
  // under its name (replacing an entry of that name), or takes the entry out (null if none).
  void putContext(VyDbAnnotationScale* context);
  VySmartPtr<VyDbAnnotationScale> takeContext(const VyString& name);
  // Drops the cached current context when it is attached to the scale of that identifier.
  void clearCurrentContextIf(int64_t identifier);
  // The number of entries.
  uint32_t contextCount() const;
  VyDbDatabase* database() const;
  void setDatabase(VyDbDatabase* db);

protected:
  VyDbAnnotationScaleCollection();
  // The context class this collection takes.
  virtual const VyRxClass* contextClass() const;
  friend class VyDbAnnotationScaleCollectionIterator;
  VyDbAnnotationScaleCollectionData* m_pData;
};

// The collection of VyDbAnnotationScaleView contexts ("ACDB_ANNOTATIONSCALE_VIEW_COLLECTION").
class VyDbAnnotationScaleViewCollection : public VyDbAnnotationScaleCollection {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAnnotationScaleViewCollection);
  const char16_t* collectionName() const override;
  // As the base, but the cache is filled from the view map by the name of the database's current
  // annotation scale (possibly null).
  VySmartPtr<VyDbObjectContext> currentContext(const VyRxObject* unused = nullptr) const override;
  VySmartPtr<VyDbObjectContextCollectionIterator> newIterator() const override;

protected:
  VyDbAnnotationScaleViewCollection() = default;
  const VyRxClass* contextClass() const override;
};

// Walks a collection in name order. It refers to the collection, which must outlive it.
class VyDbAnnotationScaleCollectionIterator : public VyDbObjectContextCollectionIterator {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAnnotationScaleCollectionIterator);
  void start() override;
  // One entry on: true; already at the end: false.
  bool next() override;
  bool done() const override;
  // Null at the end.
  VySmartPtr<VyDbObjectContext> getContext() const override;
  void attach(const VyDbAnnotationScaleCollection* collection);

protected:
  VyDbAnnotationScaleCollectionIterator() = default;
  const VyDbAnnotationScaleCollection* m_pCollection = nullptr;
  uint32_t m_index = 0;
};

class VyDbAnnotationScaleViewCollectionIterator : public VyDbAnnotationScaleCollectionIterator {
public:
  VY_RX_DECLARE_MEMBERS(VyDbAnnotationScaleViewCollectionIterator);

protected:
  VyDbAnnotationScaleViewCollectionIterator() = default;
};

// Made for the database's object context manager; each stores the database in its collection.
VySmartPtr<VyDbAnnotationScaleCollection> vyDbCreateAnnotationScaleCollection(VyDbDatabase* db);
VySmartPtr<VyDbAnnotationScaleViewCollection>
vyDbCreateAnnotationScaleViewCollection(VyDbDatabase* db);

// The collection registered in the database's object context manager (the view collection when
// view is set); null when the database has not made its manager yet. Never makes the manager.
VyDbAnnotationScaleCollection* vyDbAnnotationScaleCollectionOf(const VyDbDatabase* db, bool view);
