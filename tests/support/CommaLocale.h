#pragma once
// A C locale whose decimal separator is a comma, for the tests that prove that number text
// ignores the process locale. scripts/setup-deps generates de_DE.UTF-8 for them.
#include <clocale>
#include <string>

inline constexpr const char* kCommaLocaleMissing =
    "no locale with a decimal comma is installed (scripts/setup-deps generates de_DE.UTF-8)";

class CommaLocale {
public:
  // Sets the category to the first installed locale that writes a decimal comma; the previous
  // locale comes back on restore() or when the object goes.
  explicit CommaLocale(int category = LC_ALL) : m_category(category) {
    const char* old = std::setlocale(category, nullptr);
    m_saved = old ? old : "C";
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
      if (std::setlocale(category, name) && std::localeconv()->decimal_point[0] == ',') {
        m_name = name;
        return;
      }
    }
    std::setlocale(category, m_saved.c_str());
  }
  ~CommaLocale() { restore(); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool active() const { return m_name != nullptr && !m_restored; }
  const char* name() const { return m_name; }
  void restore() {
    if (m_name && !m_restored)
      std::setlocale(m_category, m_saved.c_str());
    m_restored = true;
  }

private:
  int m_category;
  std::string m_saved;
  const char* m_name = nullptr;
  bool m_restored = false;
};
