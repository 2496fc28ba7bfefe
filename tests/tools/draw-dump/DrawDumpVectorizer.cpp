// The draw dump's vectorizer: the base vectorizer with the notice of drawables not drawn.
#include "tests/tools/draw-dump/DrawDumpVectorizer.h"

#include "kit/gi/VyGiClipBoundary.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiModelToViewProc.h"
#include "kit/gi/VyGiOrthoClipperStandIn.h"
#include "kit/gi/VyGiXform.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyRxClass.h"

DrawDumpVectorizer::Classes::Classes() {
  struct Record {
    VyRxClass* (*desc)();
    void (*init)();
    void (*uninit)();
  };
  // Parents before children.
  const Record records[] = {
      {VyGiConveyorNode::desc, VyGiConveyorNode::rxInit, VyGiConveyorNode::rxUninit},
      {VyGiXform::desc, VyGiXform::rxInit, VyGiXform::rxUninit},
      {VyGiXformOptimizer::desc, VyGiXformOptimizer::rxInit, VyGiXformOptimizer::rxUninit},
      {VyGiTranslationXform::desc, VyGiTranslationXform::rxInit, VyGiTranslationXform::rxUninit},
      {VyGiAbstractClipBoundary::desc, VyGiAbstractClipBoundary::rxInit,
       VyGiAbstractClipBoundary::rxUninit},
      {VyGiSectionGeometryOutput::desc, VyGiSectionGeometryOutput::rxInit,
       VyGiSectionGeometryOutput::rxUninit},
      {VyGiCuttedGeometryOutput::desc, VyGiCuttedGeometryOutput::rxInit,
       VyGiCuttedGeometryOutput::rxUninit},
      {VyGiModelToViewProc::desc, VyGiModelToViewProc::rxInit, VyGiModelToViewProc::rxUninit},
  };
  try {
    for (const Record& r : records) {
      if (r.desc())
        continue;
      r.init();
      m_uninit.push_back(r.uninit);
    }
  } catch (...) {
    for (auto it = m_uninit.rbegin(); it != m_uninit.rend(); ++it)
      (*it)();
    throw;
  }
}

DrawDumpVectorizer::Classes::~Classes() {
  for (auto it = m_uninit.rbegin(); it != m_uninit.rend(); ++it)
    (*it)();
}

void DrawDumpVectorizer::onTraitsModified() {
  m_drewSomething = true;
  VyGiBaseVectorizer::onTraitsModified();
}

void DrawDumpVectorizer::pushModelTransform(const VyGeMatrix3d& matrix) {
  m_drewSomething = true;
  VyGiBaseVectorizer::pushModelTransform(matrix);
}

void DrawDumpVectorizer::pushModelTransform(const VyGeVector3d& normal) {
  m_drewSomething = true;
  VyGiBaseVectorizer::pushModelTransform(normal);
}

void DrawDumpVectorizer::draw(const VyGiDrawable* drawable) {
  m_drewSomething = true;
  VyGiBaseVectorizer::draw(drawable);
}

bool DrawDumpVectorizer::doDraw(uint32_t drawableFlags, const VyGiDrawable* drawable) {
  const bool before = m_drewSomething;
  m_drewSomething = false;
  bool skipped = false, done = true;
  try {
    done = VyGiBaseVectorizer::doDraw(drawableFlags, drawable);
  } catch (const VyError& e) {
    m_drewSomething = m_drewSomething || before;
    if (e.code() != eNotImplementedYet)
      throw;
    skipped = true;
  }
  skipped = skipped || !m_drewSomething;
  m_drewSomething = m_drewSomething || before;
  if (skipped && m_skipNotice)
    m_skipNotice(drawable);
  return done;
}
