#include "kit/runtime/VyGiVariant.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiVariant, VyRxObject, vyrxPseudoConstructor<VyGiVariant>)

namespace {

// The colour of a variant of kind kColor; each variant holds a container of its own.
class VyGiVariantColorContainer : public VyRxObject {
public:
  explicit VyGiVariantColorContainer(const VyCmEntityColor& color) : m_color(color) {}
  VyCmEntityColor m_color{0, 0, 0};
};

struct VyGiVariantTableEntry {
  VyString key;
  VyGiVariantPtr value;
};

// The entries of a variant of kind kTable.
class VyGiVariantTableContainer : public VyRxObject {
public:
  ~VyGiVariantTableContainer() override {
    // Newest first, the reverse of how they came.
    while (!m_entries.isEmpty())
      m_entries.removeLast();
  }

  // The position of the key, or -1.
  int32_t find(const VyString& key) const {
    const uint32_t n = m_entries.length();
    for (uint32_t i = 0; i < n; ++i)
      if (m_entries[i].key == key)
        return static_cast<int32_t>(i);
    return -1;
  }

  VyArray<VyGiVariantTableEntry> m_entries;
};

using GiVariantColorImpl = VyRxObjectImpl<VyGiVariantColorContainer>;
using GiVariantTableImpl = VyRxObjectImpl<VyGiVariantTableContainer>;

} // namespace

VyGiVariant::VyGiVariant(const VyGiVariant& source) : VyRxObject() { *this = source; }

VyGiVariant::~VyGiVariant() = default;

VyGiVariant& VyGiVariant::operator=(const VyGiVariant& source) {
  if (this == &source)
    return *this;
  switch (source.m_type) {
  case kUndefined:
    m_value.setBool(false);
    m_type = kUndefined;
    break;
  case kBoolean:
    set(source.m_value.getBool());
    break;
  case kInteger:
    set(source.m_value.getInt32());
    break;
  case kDouble:
    set(source.m_value.getDouble());
    break;
  case kString:
    set(source.m_value.getString());
    break;
  case kColor:
    set(source.asColor());
    break;
  case kTable: {
    const auto* src =
        static_cast<const VyGiVariantTableContainer*>(source.m_value.getRxObjectPtr().get());
    const uint32_t n = src->m_entries.length();
    if (n == 0) {
      // An empty table copies as nothing at all.
      m_type = kUndefined;
      break;
    }
    // Built aside and then put in place, so that a failure leaves this variant as it was; the
    // source may be one of this variant's own elements, which lives until the swap.
    VySmartPtr<VyGiVariantTableContainer> table = GiVariantTableImpl::createObject();
    table->m_entries.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      const VyGiVariantTableEntry& e = src->m_entries[i];
      table->m_entries.append(VyGiVariantTableEntry{e.key, createObject(*e.value)});
    }
    m_value.setRxObjectPtr(table.get());
    m_type = kTable;
    break;
  }
  }
  return *this;
}

VyGiVariantPtr VyGiVariant::createObject(bool value) {
  VyGiVariantPtr v = createObject();
  v->set(value);
  return v;
}

VyGiVariantPtr VyGiVariant::createObject(int32_t value) {
  VyGiVariantPtr v = createObject();
  v->set(value);
  return v;
}

VyGiVariantPtr VyGiVariant::createObject(double value) {
  VyGiVariantPtr v = createObject();
  v->set(value);
  return v;
}

VyGiVariantPtr VyGiVariant::createObject(const VyString& value) {
  VyGiVariantPtr v = createObject();
  v->set(value);
  return v;
}

VyGiVariantPtr VyGiVariant::createObject(const VyCmEntityColor& value) {
  VyGiVariantPtr v = createObject();
  v->set(value);
  return v;
}

VyGiVariantPtr VyGiVariant::createObject(const VyGiVariant& value) {
  VyGiVariantPtr v = createObject();
  *v = value;
  return v;
}

void VyGiVariant::requireKind(VariantType kind) const {
  if (m_type != kind)
    throw VyError_InvalidVariantType();
}

bool VyGiVariant::asBoolean() const {
  requireKind(kBoolean);
  return m_value.getBool();
}

int32_t VyGiVariant::asInt() const {
  requireKind(kInteger);
  return m_value.getInt32();
}

double VyGiVariant::asDouble() const {
  requireKind(kDouble);
  return m_value.getDouble();
}

VyString VyGiVariant::asString() const {
  requireKind(kString);
  return m_value.getString();
}

VyCmEntityColor& VyGiVariant::asColor() {
  requireKind(kColor);
  return static_cast<VyGiVariantColorContainer*>(m_value.getRxObjectPtr().get())->m_color;
}

const VyCmEntityColor& VyGiVariant::asColor() const {
  requireKind(kColor);
  return static_cast<const VyGiVariantColorContainer*>(m_value.getRxObjectPtr().get())->m_color;
}

void VyGiVariant::set(bool value) {
  m_value.setBool(value);
  m_type = kBoolean;
}

void VyGiVariant::set(int32_t value) {
  m_value.setInt32(value);
  m_type = kInteger;
}

void VyGiVariant::set(double value) {
  m_value.setDouble(value);
  m_type = kDouble;
}

void VyGiVariant::set(const VyString& value) {
  m_value.setString(value);
  m_type = kString;
}

void VyGiVariant::set(const VyCmEntityColor& value) {
  // A fresh container every time, so that no two variants ever share one.
  VySmartPtr<VyGiVariantColorContainer> color = GiVariantColorImpl::createObject(value);
  m_value.setRxObjectPtr(color.get());
  m_type = kColor;
}

int32_t VyGiVariant::getElemCount() const {
  requireKind(kTable);
  const auto* table = static_cast<const VyGiVariantTableContainer*>(m_value.getRxObjectPtr().get());
  return static_cast<int32_t>(table->m_entries.length());
}

VyGiVariantPtr VyGiVariant::getElem(const VyString& key) const {
  requireKind(kTable);
  const auto* table = static_cast<const VyGiVariantTableContainer*>(m_value.getRxObjectPtr().get());
  const int32_t i = table->find(key);
  return i < 0 ? VyGiVariantPtr() : table->m_entries[static_cast<uint32_t>(i)].value;
}

VyGiVariantPtr VyGiVariant::getElemAt(int32_t index, VyString& key) const {
  requireKind(kTable);
  if (index < 0)
    throw VyError_InvalidIndex();
  const auto* table = static_cast<const VyGiVariantTableContainer*>(m_value.getRxObjectPtr().get());
  if (static_cast<uint32_t>(index) >= table->m_entries.length())
    return VyGiVariantPtr();
  const VyGiVariantTableEntry& e = table->m_entries[static_cast<uint32_t>(index)];
  key = e.key;
  return e.value;
}

void VyGiVariant::setElem(const VyString& key, const VyGiVariant& value) {
  if (m_type != kTable) {
    // The new table is complete before it replaces the old value.
    VySmartPtr<VyGiVariantTableContainer> table = GiVariantTableImpl::createObject();
    table->m_entries.append(VyGiVariantTableEntry{key, createObject(value)});
    m_value.setRxObjectPtr(table.get());
    m_type = kTable;
    return;
  }
  auto* table = static_cast<VyGiVariantTableContainer*>(m_value.getRxObjectPtr().get());
  const int32_t i = table->find(key);
  if (i >= 0) {
    // Kept alive here: value may be this element or lie inside it.
    VyGiVariantPtr element = table->m_entries[static_cast<uint32_t>(i)].value;
    *element = value;
    return;
  }
  VyGiVariantPtr copy = createObject(value);
  table->m_entries.append(VyGiVariantTableEntry{key, copy});
}

void VyGiVariant::copyFrom(const VyRxObject* source) {
  if (!source)
    throw VyError(eNullObjectPointer);
  if (source->runtimeClass() != runtimeClass())
    throw VyError(eWrongObjectType);
  *this = *static_cast<const VyGiVariant*>(source);
}

bool VyGiVariant::operator==(const VyGiVariant& other) const {
  if (m_type != other.m_type)
    return false;
  switch (m_type) {
  case kUndefined:
    return true;
  case kBoolean:
    return m_value.getBool() == other.m_value.getBool();
  case kInteger:
    return m_value.getInt32() == other.m_value.getInt32();
  case kDouble:
    return m_value.getDouble() == other.m_value.getDouble();
  case kString:
    return m_value.getString() == other.m_value.getString();
  case kColor:
    return asColor().color() == other.asColor().color();
  case kTable: {
    const auto* a = static_cast<const VyGiVariantTableContainer*>(m_value.getRxObjectPtr().get());
    const auto* b =
        static_cast<const VyGiVariantTableContainer*>(other.m_value.getRxObjectPtr().get());
    const uint32_t n = a->m_entries.length();
    if (n != b->m_entries.length())
      return false;
    for (uint32_t i = 0; i < n; ++i) {
      const VyGiVariantTableEntry& e = a->m_entries[i];
      const int32_t j = b->find(e.key);
      if (j < 0 || !(*e.value == *b->m_entries[static_cast<uint32_t>(j)].value))
        return false;
    }
    return true;
  }
  }
  return false;
}
