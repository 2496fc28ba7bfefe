#pragma once
// Shared pieces of the vectorizer tests: a started runtime with the node classes and the
// model-to-view processor registered, a drawing context that opens fake drawables by id, fake
// layer, material, entity and block-reference drawables, and a sink that records the effective
// traits and the selection marker with every polyline.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/gi/VyGiBaseVectorizer.h"
#include "kit/gi/VyGiClipBoundary.h"
#include "kit/gi/VyGiModelToViewProc.h"
#include "kit/gi/VyGiOrthoClipperStandIn.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyString.h"
#include "tests/kit/gi/GiNodeTestSupport.h"
#include "tests/kit/gi/GiRecordingSink.h"

inline VyDbStub* giTestId(uintptr_t n) { return reinterpret_cast<VyDbStub*>(n * 16); }

// A drawing context that opens drawables from a map and answers settable display settings.
class GiTestContext : public VyGiContext {
public:
  std::map<VyDbStub*, VyGiDrawable*> drawables;
  std::map<VyDbStub*, VyDbBaseDatabase*> databases;
  uint32_t defaultLineweight = 25;
  bool plotGeneration = false;
  bool xrefOverride = false;
  bool aborted = false;
  mutable int openCount = 0;

  VySmartPtr<VyGiDrawable> openDrawable(VyDbStub* id) const override {
    ++openCount;
    auto it = drawables.find(id);
    return it == drawables.end() ? VySmartPtr<VyGiDrawable>()
                                 : VySmartPtr<VyGiDrawable>(it->second);
  }
  uint32_t hostOptions() const override { return defaultLineweight; }
  bool isPlotGeneration() const override { return plotGeneration; }
  bool xrefPropertiesOverride() const override { return xrefOverride; }
  bool isReservedMode() const override { return aborted; }
  VyDbBaseDatabase* databaseOfId(VyDbStub* id) const override {
    auto it = databases.find(id);
    return it == databases.end() ? nullptr : it->second;
  }
};

// The common part of the fake drawables: an id and an optional drawing step.
class GiFakeDrawableBase : public VyGiDrawableImpl<> {
public:
  VyDbStub* id = nullptr;
  mutable int setAttributesCalls = 0;
  mutable int worldDrawCalls = 0;
  mutable int viewportDrawCalls = 0;
  bool worldDrawAnswer = true;
  std::function<void(VyGiWorldDraw*)> drawStep;

  bool isPersistent() const override { return id != nullptr; }
  VyDbStub* persistentId() const override { return id; }

protected:
  // Sets nothing.
  uint32_t setAttributesHook(VyGiDrawableTraits*) const override {
    ++setAttributesCalls;
    return 0;
  }
  bool worldDrawHook(VyGiWorldDraw* wd) const override {
    ++worldDrawCalls;
    if (drawStep)
      drawStep(wd);
    return worldDrawAnswer;
  }
  void viewportDrawHook(VyGiViewportDraw*) const override { ++viewportDrawCalls; }
};

// A layer: answers its flags and hands its traits to the layer traits interface.
class GiFakeLayer : public GiFakeDrawableBase {
public:
  uint32_t flags = kVyGiLayerPlottable;
  VyCmEntityColor color = VyCmEntityColor::fromRawWord(0xC3000007u);
  int32_t lineWeight = -3;
  VyDbStub* lineType = nullptr;
  VyDbStub* material = nullptr;
  uint32_t transparency = 0x020000FF;
  bool setsNothing = false;

protected:
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override {
    ++setAttributesCalls;
    VyGiLayerTraits* lt = traits ? VyGiLayerTraits::cast(traits) : nullptr;
    if (lt && !setsNothing) {
      lt->setColor(color);
      lt->setPlotStyleName(3, nullptr);
      lt->setLineType(lineType);
      lt->setLineWeight(lineWeight);
      lt->setMaterial(material);
      lt->setTransparency(transparency);
    }
    return flags;
  }
};

// A material: answers its flags (0x20000 by block, 0x40000 by layer) and its channel flags.
class GiFakeMaterial : public GiFakeDrawableBase {
public:
  uint32_t flags = 0;
  int32_t channels = 1;

protected:
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override {
    ++setAttributesCalls;
    if (VyGiMaterialTraits* mt = traits ? VyGiMaterialTraits::cast(traits) : nullptr)
      mt->setChannelFlags(channels);
    return flags;
  }
};

// An entity or block reference: sets the traits it is told to and draws its step (a polyline
// from (0,0,0) to (1,0,0) unless told otherwise), then its nested drawables.
class GiFakeEntity : public GiFakeDrawableBase {
public:
  VyCmEntityColor color = VyCmEntityColor::fromRawWord(0xC0000000u);
  VyDbStub* layer = nullptr;
  int32_t lineWeight = -1;
  uint32_t extraFlags = 0;
  uint32_t drawableFlags = 0;
  VyDbStub* material = nullptr;
  bool drawLine = true;
  std::vector<const VyGiDrawable*> nested;
  VyGeMatrix3d nestedTransform;

protected:
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override {
    ++setAttributesCalls;
    if (VyGiSubEntityTraits* t = traits ? VyGiSubEntityTraits::cast(traits) : nullptr) {
      t->setTrueColor(color);
      t->setLayer(layer);
      t->setLineWeight(lineWeight);
      t->setMaterial(material);
      t->setExtraFlags(extraFlags);
    }
    return drawableFlags;
  }
  bool worldDrawHook(VyGiWorldDraw* wd) const override {
    GiFakeDrawableBase::worldDrawHook(wd);
    if (drawLine) {
      const VyGePoint3d line[2] = {VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0)};
      wd->geometry().polyline(2, line, nullptr, kVyGiNoMarker);
    }
    if (!nested.empty()) {
      wd->geometry().pushModelTransform(nestedTransform);
      for (const VyGiDrawable* d : nested)
        wd->geometry().draw(d);
      wd->geometry().popModelTransform();
    }
    return worldDrawAnswer;
  }
};

// Records, with every polyline, the effective traits and the vectorizer's selection marker.
class GiTraitsSink : public GiRecordingSink {
public:
  VyGiBaseVectorizer* vectorizer = nullptr;
  std::vector<VyGiSubEntityTraitsData> traits;
  std::vector<int32_t> markers;

  void polylineProc(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normal,
                    const VyGeVector3d* extrusion, int32_t marker) override {
    traits.push_back(vectorizer->effectiveTraits());
    markers.push_back(vectorizer->currentSelectionMarker());
    GiRecordingSink::polylineProc(count, points, normal, extrusion, marker);
  }
};

inline VyCmEntityColor giAci(uint16_t index) {
  VyCmEntityColor c;
  c.setColorIndex(int16_t(index));
  return c;
}

// A started runtime with the stand-in classes registered, a context, a vectorizer whose output
// feeds the sink, and one view begun.
class GiVectorizerTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    m_nodeClasses = new GiNodeClasses();
    m_nodeClasses->add(VyGiAbstractClipBoundary::desc(), VyGiAbstractClipBoundary::rxInit,
                       VyGiAbstractClipBoundary::rxUninit);
    m_nodeClasses->add(VyGiSectionGeometryOutput::desc(), VyGiSectionGeometryOutput::rxInit,
                       VyGiSectionGeometryOutput::rxUninit);
    m_nodeClasses->add(VyGiCuttedGeometryOutput::desc(), VyGiCuttedGeometryOutput::rxInit,
                       VyGiCuttedGeometryOutput::rxUninit);
    m_nodeClasses->add(VyGiModelToViewProc::desc(), VyGiModelToViewProc::rxInit,
                       VyGiModelToViewProc::rxUninit);
    vectorizer = new VyGiBaseVectorizer();
    vectorizer->setContext(&context);
    vectorizer->output().setDestination(sink);
    sink.vectorizer = vectorizer;
    vectorizer->beginViewVectorization();
  }
  void TearDown() override {
    vectorizer->endViewVectorization();
    delete vectorizer;
    delete m_nodeClasses;
    vyrxUninitialize();
  }

  void addLayer(VyStaticRxObject<GiFakeLayer>& layer, uintptr_t n) {
    layer.id = giTestId(n);
    context.drawables[layer.id] = &layer;
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  GiNodeClasses* m_nodeClasses = nullptr;
  VyStaticRxObject<GiTestContext> context;
  GiTraitsSink sink;
  VyGiBaseVectorizer* vectorizer = nullptr;
};
