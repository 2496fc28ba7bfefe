// The attribute definition: class record, construction, properties, the conversion between the
// single-line and the multiline form, close and transformation.
#include "kit/entities/text/VyDbAttributeDefinition.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/entities/text/VyDbAttribute.h"
#include "kit/entities/text/VyDbAttributeImpl.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbAttributeDefinition, VyDbText)

// ---- Class record -------------------------------------------------------------------------------

VySmartPtr<VyRxObject> VyDbAttributeDefinition::pseudoConstructor() {
  return vyDbPseudoConstructor<VyDbAttributeDefinition>();
}

void VyDbAttributeDefinition::rxInit() {
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      VyDbFixedType::kAttributeDefinition, VyDbText::desc(), pseudoConstructor,
      VyString(u"AcDbAttributeDefinition"), VyString(u"ATTDEF"), vyDwgNumber(VyDwgRelease::kR13), 0,
      0, 387);
}

void VyDbAttributeDefinition::rxUninit() {
  if (!g_pDesc)
    return;
  g_pDesc = nullptr;
  VyDbFixedTypeClassMap::unregisterClass(VyDbFixedType::kAttributeDefinition);
}

// ---- Implementation record ----------------------------------------------------------------------

VyDbAttributeDefinitionImpl::VyDbAttributeDefinitionImpl(VyDbText* text)
    : VyDbAttributeImpl(text) {}

VyDbAttributeDefinitionImpl::~VyDbAttributeDefinitionImpl() = default;

VyDbAttributeDefinitionImpl* VyDbAttributeDefinitionImpl::getImpl(const VyDbText* text) {
  return static_cast<VyDbAttributeDefinitionImpl*>(VyDbTextImpl::getImpl(text));
}

// ---- Construction -------------------------------------------------------------------------------

VyDbAttributeDefinition::VyDbAttributeDefinition()
    : VyDbText(new VyDbAttributeDefinitionImpl(this)) {}
VyDbAttributeDefinition::VyDbAttributeDefinition(VyDbAttributeDefinitionImpl* impl)
    : VyDbText(impl) {}
VyDbAttributeDefinition::~VyDbAttributeDefinition() = default;

VyDbAttributeDefinitionImpl* VyDbAttributeDefinition::definitionImpl() const {
  return VyDbAttributeDefinitionImpl::getImpl(this);
}

namespace {
const VyDbAttributeDefinitionImpl* attDefReadable(const VyDbAttributeDefinition* d) {
  d->checkReadable();
  return d->definitionImpl();
}
VyDbAttributeDefinitionImpl* attDefWritable(VyDbAttributeDefinition* d) {
  d->checkWritable();
  return d->definitionImpl();
}

} // namespace

// ---- Properties ---------------------------------------------------------------------------------

bool VyDbAttributeDefinition::isConstant() const {
  return attDefReadable(this)->flagBit(kVyDbAttributeConstant);
}
void VyDbAttributeDefinition::setConstant(bool on) {
  attDefWritable(this)->setFlagBit(kVyDbAttributeConstant, on);
}
bool VyDbAttributeDefinition::isInvisible() const {
  return attDefReadable(this)->flagBit(kVyDbAttributeInvisible);
}
void VyDbAttributeDefinition::setInvisible(bool on) {
  attDefWritable(this)->setFlagBit(kVyDbAttributeInvisible, on);
}
bool VyDbAttributeDefinition::isVerifiable() const {
  return attDefReadable(this)->flagBit(kVyDbAttributeVerifiable);
}
void VyDbAttributeDefinition::setVerifiable(bool on) {
  attDefWritable(this)->setFlagBit(kVyDbAttributeVerifiable, on);
}
bool VyDbAttributeDefinition::isPreset() const {
  return attDefReadable(this)->flagBit(kVyDbAttributePreset);
}
void VyDbAttributeDefinition::setPreset(bool on) {
  attDefWritable(this)->setFlagBit(kVyDbAttributePreset, on);
}
bool VyDbAttributeDefinition::lockPositionInBlock() const {
  return attDefReadable(this)->flagBit(kVyDbAttributeLockPosition);
}
void VyDbAttributeDefinition::setLockPositionInBlock(bool on) {
  attDefWritable(this)->setFlagBit(kVyDbAttributeLockPosition, on);
}
VyString VyDbAttributeDefinition::tag() const { return attDefReadable(this)->m_tag; }
void VyDbAttributeDefinition::setTag(const VyString& tag) { attDefWritable(this)->m_tag = tag; }
VyString VyDbAttributeDefinition::prompt() const { return attDefReadable(this)->m_prompt; }
void VyDbAttributeDefinition::setPrompt(const VyString& prompt) {
  attDefWritable(this)->m_prompt = prompt;
}
int16_t VyDbAttributeDefinition::fieldLength() const { return attDefReadable(this)->m_fieldLength; }
void VyDbAttributeDefinition::setFieldLength(int16_t length) {
  attDefWritable(this)->m_fieldLength = length;
}

void VyDbAttributeDefinition::setTextString(const VyString& text) {
  VyDbText::setTextString(text);
  VyDbAttributeDefinitionImpl* impl = definitionImpl();
  if (VyDbMText* mtext = impl->embeddedMText())
    mtext->setContents(vyDbAttributeTextToMTextContents(impl->m_text));
}

// ---- Multiline form -----------------------------------------------------------------------------

bool VyDbAttributeDefinition::isMTextAttributeDefinition() const {
  return attDefReadable(this)->isMText();
}

VySmartPtr<VyDbMText> VyDbAttributeDefinition::getMTextAttributeDefinition() const {
  return VySmartPtr<VyDbMText>(attDefReadable(this)->embeddedMText());
}

void VyDbAttributeDefinition::setMTextAttributeDefinition(VyDbMText* mtext) {
  attDefWritable(this)->setEmbeddedMText(mtext);
}

void VyDbAttributeDefinition::updateMTextAttributeDefinition() {
  attDefWritable(this)->updateMText(this);
}

void VyDbAttributeDefinition::convertIntoMTextAttributeDefinition(bool toMultiline) {
  VyDbAttributeDefinitionImpl* impl = attDefWritable(this);
  if (toMultiline) {
    if (impl->isMText())
      return;
    if (impl->m_horizontalMode >= 3)
      impl->m_horizontalMode = 0;
    if (impl->m_verticalMode == 0) {
      impl->m_verticalMode = 3;
      // The top of the text: one height above the insertion point along the rotated up axis.
      const double r = std::isfinite(impl->m_rotation) ? impl->m_rotation : 0.0;
      const double h = std::isfinite(impl->m_height) ? impl->m_height : 0.0;
      const VyGeVector3d up(-std::sin(r) * h, std::cos(r) * h, 0.0);
      impl->m_alignmentPoint.set(impl->m_position.x + up.x, impl->m_position.y + up.y);
    }
    impl->updateMText(this);
    return;
  }
  VyDbMText* mtext = impl->embeddedMText();
  if (!mtext)
    return;
  impl->m_text = vyDbAttributeFlattenMTextContents(mtext->contents());
  impl->releaseEmbeddedMText();
}

// ---- Close, transformation, drawing -------------------------------------------------------------

void VyDbAttributeDefinition::subClose() {
  VyDbDatabase* db = database();
  if (!isModified() || isUndoing() || (db && db->isRecomputeSuppressed())) {
    VyDbEntity::subClose();
    return;
  }
  VyDbText::subClose();
  VyDbAttributeDefinitionImpl* impl = definitionImpl();
  impl->m_bComposedFromRoundTrip = false;
  if (VyDbMText* mtext = impl->embeddedMText()) {
    impl->updateMText(this);
    VyDbMTextImpl* m = VyDbMTextImpl::getImpl(mtext);
    m->m_previousContents.clear();
    m->clearLayoutCache();
  }
}

VyResult VyDbAttributeDefinition::subTransformBy(const VyGeMatrix3d& matrix) {
  const VyResult r = VyDbText::subTransformBy(matrix);
  if (r != eOk)
    return r;
  return definitionImpl()->transformEmbeddedMText(matrix, isDatabaseResident());
}

namespace {

// Drawable flag of an entity that is not drawn.
constexpr uint32_t kAttDefDrawInvisible = 0x10;

enum class AttDefPlace { kNoOwner, kLayout, kBlock };

AttDefPlace attDefPlace(const VyDbAttributeDefinition* definition) {
  const VyDbObjectId owner = definition->ownerId();
  VyDbDatabase* db = definition->database();
  if (owner.isNull() || !db)
    return AttDefPlace::kNoOwner;
  if (owner == db->modelSpaceId() || owner == db->paperSpaceVportId())
    return AttDefPlace::kLayout;
  return AttDefPlace::kBlock;
}

// Whether a definition in a block definition shows (as its value) in the references.
bool attDefShownInBlock(const VyDbAttributeDefinition* definition) {
  if (!definition->isConstant())
    return false;
  const VyDbDatabase* db = definition->database();
  const int16_t mode = db ? db->getATTMODE() : int16_t(1);
  return mode == 2 || (mode == 1 && !definition->isInvisible());
}

} // namespace

uint32_t VyDbAttributeDefinition::setAttributesHook(VyGiDrawableTraits* traits) const {
  uint32_t flags = VyDbText::setAttributesHook(traits);
  if (flags & kAttDefDrawInvisible)
    return flags;
  if (attDefPlace(this) == AttDefPlace::kBlock && !attDefShownInBlock(this))
    flags |= kAttDefDrawInvisible;
  return flags;
}

bool VyDbAttributeDefinition::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  if (attDefPlace(this) != AttDefPlace::kBlock) {
    drawString(worldDraw, tag());
    return true;
  }
  if (!attDefShownInBlock(this))
    return true;
  if (const VyDbMText* mtext = definitionImpl()->embeddedMText())
    return mtext->worldDraw(worldDraw);
  return VyDbText::worldDrawHook(worldDraw);
}

void VyDbAttributeDefinition::viewportDrawHook(VyGiViewportDraw* viewportDraw) const {
  if (const VyDbMText* mtext = definitionImpl()->embeddedMText()) {
    mtext->viewportDraw(viewportDraw);
    return;
  }
  VyDbText::viewportDrawHook(viewportDraw);
}
