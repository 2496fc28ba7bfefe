#pragma once
// Shared by the drawable and overrule tests: a fixture that brings up the drawing-interface
// records with a class dictionary of its own (without starting the runtime), drawables whose
// class record the test chooses, and drawable overrules that log what they do.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyGiInterfaces.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxOverrule.h"

// A thread-safe list of events.
class DrawTestLog {
public:
  void add(std::string line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(std::move(line));
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
  }

private:
  std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

// A drawable of a chosen class record. Its hooks log "hook.<op>:<name>"; its world draw hook then
// draws its children, as a block draws its contents.
class DrawTestShape : public VyGiDrawableImpl<> {
public:
  DrawTestShape(VyRxClass* cls, std::string name, DrawTestLog* log)
      : m_cls(cls), m_name(std::move(name)), m_log(log) {}

  VyRxClass* runtimeClass() const override { return m_cls; }
  const std::string& name() const { return m_name; }
  void addChild(const VyGiDrawable* child) { m_children.push_back(child); }

protected:
  uint32_t setAttributesHook(VyGiDrawableTraits*) const override {
    m_log->add("hook.setAttributes:" + m_name);
    return 0x11;
  }
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override {
    m_log->add("hook.worldDraw:" + m_name);
    for (const VyGiDrawable* child : m_children)
      child->worldDraw(worldDraw);
    return true;
  }
  void viewportDrawHook(VyGiViewportDraw*) const override {
    m_log->add("hook.viewportDraw:" + m_name);
  }
  uint32_t viewportDrawFlagsHook(VyGiViewportDraw*) const override {
    m_log->add("hook.viewportDrawFlags:" + m_name);
    return 0x22;
  }
  uint32_t classDrawFlagsHook() const override {
    m_log->add("hook.classDrawFlags:" + m_name);
    return 0x33;
  }

private:
  VyRxClass* m_cls;
  std::string m_name;
  DrawTestLog* m_log;
  std::vector<const VyGiDrawable*> m_children;
};

inline std::string drawTestName(const VyRxObject* obj) {
  return static_cast<const DrawTestShape*>(obj)->name();
}

// A drawable overrule that logs "<tag>.<op>:<drawable>" and passes every call on. `applies`
// decides appliesTo (all drawables when empty); `beforeChain` runs inside worldDraw before the
// call is passed on.
class DrawTestOverrule : public VyGiDrawableOverrule {
public:
  DrawTestOverrule(std::string tag, DrawTestLog* log) : m_tag(std::move(tag)), m_log(log) {}
  ~DrawTestOverrule() override {
    if (m_destroyed)
      *m_destroyed = true;
  }

  std::function<bool(const VyRxObject*)> applies;
  std::function<void(const VyGiDrawable*, VyGiWorldDraw*)> beforeChain;
  bool* m_destroyed = nullptr;

  bool appliesTo(const VyRxObject* subject) const override {
    return applies ? applies(subject) : true;
  }
  uint32_t setAttributes(const VyGiDrawable* d, VyGiDrawableTraits* traits) override {
    log("setAttributes", d);
    return VyGiDrawableOverrule::setAttributes(d, traits);
  }
  bool worldDraw(const VyGiDrawable* d, VyGiWorldDraw* worldDraw) override {
    log("worldDraw", d);
    if (beforeChain)
      beforeChain(d, worldDraw);
    return VyGiDrawableOverrule::worldDraw(d, worldDraw);
  }
  void viewportDraw(const VyGiDrawable* d, VyGiViewportDraw* viewportDraw) override {
    log("viewportDraw", d);
    VyGiDrawableOverrule::viewportDraw(d, viewportDraw);
  }
  uint32_t viewportDrawFlags(const VyGiDrawable* d, VyGiViewportDraw* viewportDraw) override {
    log("viewportDrawFlags", d);
    return VyGiDrawableOverrule::viewportDrawFlags(d, viewportDraw);
  }
  uint32_t classDrawFlags(const VyGiDrawable* d) override {
    log("classDrawFlags", d);
    return VyGiDrawableOverrule::classDrawFlags(d);
  }

private:
  void log(const char* op, const VyGiDrawable* d) {
    m_log->add(m_tag + "." + op + ":" + drawTestName(d));
  }
  std::string m_tag;
  DrawTestLog* m_log;
};

using DrawTestStaticOverrule = VyStaticRxObject<DrawTestOverrule>;
using DrawTestStaticShape = VyStaticRxObject<DrawTestShape>;

inline VySmartPtr<DrawTestOverrule> drawTestHeapOverrule(const char* tag, DrawTestLog* log) {
  return VyRxObjectImpl<DrawTestOverrule>::createObject(std::string(tag), log);
}

// Brings up the drawing-interface records and a class dictionary of the test's own, and takes
// them down again with every test record and overrule list.
class DrawTestFixture : public ::testing::Test {
protected:
  void SetUp() override {
    m_ownClassRecord = VyRxClass::desc() == nullptr;
    if (m_ownClassRecord)
      VyRxClass::rxInit();
    m_previousDictionary = vyrxCachedClassDictionary();
    m_dictionary = vyrxNewCaseInsensitiveDictionary();
    vyrxSetCachedClassDictionary(m_dictionary.get());
    vyrxInitGiClasses();
  }

  void TearDown() override {
    vyrxDetachAllOverrules();
    VyRxOverrule::setOverruling(false);
    for (size_t i = m_classes.size(); i-- > 0;)
      vyrxDeleteClass(m_classes[i]);
    vyrxUninitGiClasses();
    vyrxSetCachedClassDictionary(m_previousDictionary);
    if (m_ownClassRecord)
      VyRxClass::rxUninit();
  }

  // A record that the fixture deletes at the end.
  VyRxClass* makeClass(const char16_t* name, VyRxClass* parent, uint32_t customFlags = 0) {
    VyRxClass* cls = vyrxCreateClass(VyString(name), parent, nullptr, 0, 0, 0, VyString(),
                                     VyString(), nullptr, customFlags, nullptr, nullptr);
    m_classes.push_back(cls);
    return cls;
  }

  DrawTestLog m_log;

private:
  bool m_ownClassRecord = false;
  VyRxDictionary* m_previousDictionary = nullptr;
  VySmartPtr<VyRxDictionary> m_dictionary;
  std::vector<VyRxClass*> m_classes;
};
