#pragma once
// Puts a boolean state back to the value it had when the scope began, on every exit.
class VyScopedFlagRestore {
public:
  explicit VyScopedFlagRestore(bool& flag) : m_flag(&flag), m_saved(flag) {}
  // Saves the state, then sets it to value for the scope.
  VyScopedFlagRestore(bool& flag, bool value) : m_flag(&flag), m_saved(flag) { flag = value; }
  ~VyScopedFlagRestore() { *m_flag = m_saved; }
  VyScopedFlagRestore(const VyScopedFlagRestore&) = delete;
  VyScopedFlagRestore& operator=(const VyScopedFlagRestore&) = delete;

private:
  bool* m_flag;
  bool m_saved;
};
