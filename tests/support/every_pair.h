// The cases of a test that runs every one of some things with every one of
// others, such as every program with every signal.
#pragma once

#include <vector>

// Case{first, second} for each of firsts with each of seconds, in that order.
template <typename Case, typename Firsts, typename Seconds>
std::vector<Case> everyPair(const Firsts& firsts, const Seconds& seconds) {
  std::vector<Case> cases;
  for (const auto& first : firsts) {
    for (const auto& second : seconds) {
      cases.push_back(Case{first, second});
    }
  }
  return cases;
}
