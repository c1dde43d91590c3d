#pragma once
// Wrap-around paging of an index over a list, shared by the car and track
// selectors.

/// One step back: from the first entry to the last. An empty list (n <= 0)
/// has nowhere to page to, so k stays.
inline int previousIndex(int k, int n) {
  if (n <= 0) return k;
  return k == 0 ? n - 1 : k - 1;
}

/// One step on: from the last entry to the first. An empty list keeps k.
inline int nextIndex(int k, int n) {
  if (n <= 0) return k;
  return k + 1 == n ? 0 : k + 1;
}
