#pragma once
// What the vectorizer keeps of materials: the traits of the current material, filled by a taker
// that a material draws its attributes into, and a per-view cache of those traits by material id.
#include <cstdint>
#include <map>

#include "kit/runtime/VyGiDrawableTraits.h"

class VyDbStub;

// The material flags a material's setAttributes answers.
enum VyGiMaterialFlags : uint32_t {
  kVyGiMaterialByBlock = 0x20000,
  kVyGiMaterialByLayer = 0x40000,
  kVyGiMaterialByBlockOrLayer = 0x60000
};

// The traits of one material the vectorizer keeps; render data are carried by the graphics
// system's own takers.
struct VyGiMaterialTraitsData {
  double opacity = 1.0;
  int32_t illuminationModel = 0;
  int32_t channelFlags = 0;
  int32_t mode = 0;
  bool twoSided = true;

  bool operator==(const VyGiMaterialTraitsData&) const = default;
};

// Receives a material's attributes into a VyGiMaterialTraitsData.
class VyGiMaterialTraitsTaker : public VyGiMaterialTraits {
public:
  VyGiMaterialTraitsData& data() { return m_data; }
  const VyGiMaterialTraitsData& data() const { return m_data; }
  void resetData() { m_data = VyGiMaterialTraitsData(); }

  void setOpacity(double opacity, const VyGiTextureMap&) override { m_data.opacity = opacity; }
  void setIlluminationModel(int32_t model) override { m_data.illuminationModel = model; }
  void setChannelFlags(int32_t flags) override { m_data.channelFlags = flags; }
  void setMode(int32_t mode) override { m_data.mode = mode; }
  void setTwoSided(bool on) override { m_data.twoSided = on; }

  void addReference() override {}
  void releaseReference() override {}

private:
  VyGiMaterialTraitsData m_data;
};

// A taker (TTaker, filling TData) with a cache of what it took per id. Mode 0 caches nothing,
// 1 caches the entries that a lookup chooses to keep, 2 every entry. An entry whose flags meet
// RedirectMask stands for another entry (by block, by layer): its data are never copied out.
template <class TData, class TTaker, uint32_t RedirectMask> class VyGiTraitsCache : public TTaker {
public:
  enum Mode : uint32_t { kOff = 0, kOn = 1, kStoreAll = 2 };

  struct Entry {
    TData data;
    uint32_t flags = 0;
  };

  uint32_t mode() const { return m_mode; }
  // Switching the cache off empties it.
  void setMode(uint32_t mode) {
    m_mode = mode;
    if (mode == kOff)
      m_entries.clear();
  }
  uint32_t lastFlags() const { return m_lastFlags; }
  void setLastFlags(uint32_t flags) { m_lastFlags = flags; }

  // True when the id is cached: its flags become the last flags and, unless they redirect, its
  // data become the current data.
  bool find(VyDbStub* id) {
    if (m_mode == kOff)
      return false;
    auto it = m_entries.find(id);
    if (it == m_entries.end())
      return false;
    m_lastFlags = it->second.flags;
    if (!(m_lastFlags & RedirectMask))
      this->data() = it->second.data;
    return true;
  }
  // Keeps the current data and last flags for the id when the cache is on and the entry is
  // worth keeping (every entry in mode 2, a forced one, or one that redirects).
  void store(VyDbStub* id, bool force) {
    if (m_mode == kOff)
      return;
    if (m_mode == kStoreAll || force || (m_lastFlags & RedirectMask))
      m_entries[id] = Entry{this->data(), m_lastFlags};
  }
  size_t size() const { return m_entries.size(); }

private:
  uint32_t m_mode = kOff;
  uint32_t m_lastFlags = 0;
  std::map<VyDbStub*, Entry> m_entries;
};

using VyGiMaterialTraitsCache =
    VyGiTraitsCache<VyGiMaterialTraitsData, VyGiMaterialTraitsTaker, kVyGiMaterialByBlockOrLayer>;
