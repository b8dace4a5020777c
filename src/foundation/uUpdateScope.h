#pragma once

// The one guard for begin/end-update brackets: BeginUpdate on entry, EndUpdate on every way out,
// exceptions included. For anything with a nestable BeginUpdate/EndUpdate pair (shot collections,
// records, the painter).

template <class T> class TUpdateScope {
public:
  explicit TUpdateScope(T &target) : FTarget(target) { FTarget.BeginUpdate(); }
  ~TUpdateScope() { FTarget.EndUpdate(); }
  TUpdateScope(const TUpdateScope &) = delete;
  TUpdateScope &operator=(const TUpdateScope &) = delete;

private:
  T &FTarget;
};
