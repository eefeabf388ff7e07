// Random sequences of list operations checked after every step against a
// model on a std::vector<std::string>: the printed line, the stored strings,
// and the chain of cells (insertions add exactly one cell at the model's
// place, sort and print move no cell). The strings are chosen to find the
// order's corners: equal strings, prefixes, bytes above 127, the empty
// string, and 19, 20 and more characters. Each seed is fixed; a failure names
// the seed and the step, and replays with
// --gtest_filter='Seeds/ListModelTest.*/SeedN'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "list.h"
#include "support/list_chain.h"
#include "support/model_seeds.h"
#include "support/random_picker.h"

namespace {

constexpr std::size_t kLongestStored = sizeof(list::cell::text) - 1;

// The list as its strings, each as a cell stores it: cut to 19 characters.
class ListModel {
 public:
  static std::string stored(const std::string& text) { return text.substr(0, kLongestStored); }

  // Each returns the index of the new string.
  std::size_t addFront(const std::string& text) { return insertAt(0, text); }
  std::size_t addBack(const std::string& text) { return insertAt(strings_.size(), text); }

  // In front when the first string sorts after the new one or equals it;
  // otherwise before the first string, from the second on, that sorts after
  // it; otherwise at the end. std::string compares through char_traits<char>,
  // byte by byte as unsigned values with a prefix first, which is strcmp's
  // order.
  std::size_t insertSorted(const std::string& text) {
    const std::string key = stored(text);
    if (strings_.empty() || strings_.front() >= key) {
      return insertAt(0, key);
    }
    std::size_t at = 1;
    while (at < strings_.size() && strings_[at] <= key) {
      ++at;
    }
    return insertAt(at, key);
  }

  void sort() { std::sort(strings_.begin(), strings_.end()); }

  [[nodiscard]] std::string printed() const {
    if (strings_.empty()) {
      return "lista jest pusta\n";
    }
    std::string line;
    for (const std::string& text : strings_) {
      line += " -> " + text;
    }
    return line + "\n";
  }

  [[nodiscard]] const std::vector<std::string>& strings() const { return strings_; }

 private:
  std::size_t insertAt(std::size_t at, const std::string& text) {
    strings_.insert(strings_.begin() + static_cast<std::ptrdiff_t>(at), stored(text));
    return at;
  }

  std::vector<std::string> strings_;
};

class Picker : public testsupport::RandomPicker {
 public:
  using RandomPicker::RandomPicker;

  // A string that is often equal to, a prefix of, or one byte longer than a
  // stored one, so that ties and prefixes come up all the time.
  std::string text(const std::vector<std::string>& stored) {
    if (!stored.empty() && percent(50)) {
      std::string base = stored[below(stored.size())];
      switch (below(4)) {
        case 0:
          return base;
        case 1:
          return base.substr(0, below(base.size() + 1));
        case 2:
          return base + byte();
        default:
          return base + fresh(below(6) + 1);  // cut back to base when base is 19 long
      }
    }
    const std::size_t lengths[] = {0, 1, 2, 3, 5, 10, 18, 19, 20, 21, 30};
    return fresh(oneOf(lengths));
  }

 private:
  // Few distinct bytes, so that strings share prefixes; 0x80 and above must
  // sort after every ASCII byte.
  char byte() {
    const char bytes[] = {'a', 'b', 'z', ' ', '\x7f', '\x80', '\xb3', '\xf3', '\xff'};
    return oneOf(bytes);
  }

  std::string fresh(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      text += byte();
    }
    return text;
  }
};

// Bytes as C escapes, so that traces stay readable.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      static_cast<void>(std::snprintf(escape, sizeof escape, "\\x%02x", c));
      out += escape;
    }
  }
  return out + "\" (" + std::to_string(text.size()) + " bytes)";
}

class ListModelTest : public testing::TestWithParam<unsigned> {
 protected:
  static constexpr int kRounds = 8;  // a new list for each round
  static constexpr int kStepsPerRound = 80;
};

TEST_P(ListModelTest, EveryStepMatchesTheModel) {
  const unsigned seed = GetParam();
  Picker pick(seed);
  for (int round = 0; round < kRounds; ++round) {
    list strings;
    ListModel model;
    for (int stepNumber = 1; stepNumber <= kStepsPerRound; ++stepNumber) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", step " +
                   std::to_string(stepNumber));
      const std::vector<const list::cell*> before = chainOf(strings);
      const std::string text = pick.text(model.strings());
      std::size_t newIndex = 0;
      bool addsACell = true;
      std::string what;
      switch (pick.below(8)) {
        case 0:
        case 1:
          what = "addFront " + quoted(text);
          strings.addFront(text.c_str());
          newIndex = model.addFront(text);
          break;
        case 2:
        case 3:
          what = "addBack " + quoted(text);
          strings.addBack(text.c_str());
          newIndex = model.addBack(text);
          break;
        case 4:
        case 5:
        case 6:
          what = "insertSorted " + quoted(text);
          strings.insertSorted(text.c_str());
          newIndex = model.insertSorted(text);
          break;
        default:
          what = "sort";
          strings.sort();
          model.sort();
          addsACell = false;
          break;
      }
      SCOPED_TRACE(what);

      std::string line;
      strings.print(line);
      EXPECT_EQ(line, model.printed());

      const std::vector<const list::cell*> after = chainOf(strings);
      ASSERT_EQ(after.size(), model.strings().size());
      for (std::size_t i = 0; i < after.size(); ++i) {
        const char* stored = after[i]->text;
        ASSERT_NE(std::memchr(stored, '\0', sizeof after[i]->text), nullptr) << "cell " << i;
        EXPECT_EQ(std::string(stored), model.strings()[i]) << "cell " << i;
      }
      std::vector<const list::cell*> oldCells = after;
      if (addsACell) {
        oldCells.erase(oldCells.begin() + static_cast<std::ptrdiff_t>(newIndex));
      }
      EXPECT_EQ(oldCells, before) << "the old cells must stay linked in the old order"
                                  << (addsACell ? ", the new one at " + std::to_string(newIndex)
                                                : std::string());
      if (HasFailure()) {
        return;  // the first difference is the one worth reading
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ListModelTest, modelSeeds(), seedName);

}  // namespace
