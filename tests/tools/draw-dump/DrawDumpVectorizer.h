#pragma once
// The base vectorizer as the draw dump drives it: world draw only, with the conveyor's classes
// registered while it lives, and a notice of every drawable whose drawing is not built yet.
#include <functional>
#include <memory>
#include <vector>

#include "kit/gi/VyGiBaseVectorizer.h"

class DrawDumpVectorizer : public VyGiBaseVectorizer {
public:
  // Registers the conveyor classes the vectorizer creates (those not registered yet) before the
  // base is made; they are unregistered again, in reverse order, after it is gone.
  class Classes {
  public:
    Classes();
    ~Classes();
    Classes(const Classes&) = delete;
    Classes& operator=(const Classes&) = delete;

  private:
    std::vector<void (*)()> m_uninit;
  };

  DrawDumpVectorizer() = default;

  // Told of every drawable whose drawing is not built: it gave no primitive, no transform and no
  // nested drawable at all, or answered "Not implemented yet" (which does not stop the drawables
  // around it).
  void setSkipNotice(std::function<void(const VyGiDrawable*)> notice) {
    m_skipNotice = std::move(notice);
  }

  bool doDraw(uint32_t drawableFlags, const VyGiDrawable* drawable) override;
  void onTraitsModified() override;
  void pushModelTransform(const VyGeMatrix3d& matrix) override;
  void pushModelTransform(const VyGeVector3d& normal) override;
  void draw(const VyGiDrawable* drawable) override;

private:
  std::function<void(const VyGiDrawable*)> m_skipNotice;
  bool m_drewSomething = false;
};
