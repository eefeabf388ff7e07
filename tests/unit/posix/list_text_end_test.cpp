// The list reads a text given to it up to its terminating zero and no
// further: an empty text put just before a page that cannot be read is
// stored empty, where a byte read past its end would end the process.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "list.h"

namespace {

// Two pages, the second made unreadable, and an empty text in the last byte
// of the first.
class TextBeforeAGuardPage {
 public:
  TextBeforeAGuardPage() : pageSize_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
    void* pages =
        ::mmap(nullptr, 2 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages != MAP_FAILED) {
      pages_ = static_cast<char*>(pages);
      pages_[pageSize_ - 1] = '\0';
      guarded_ = ::mprotect(pages_ + pageSize_, pageSize_, PROT_NONE) == 0;
    }
  }
  TextBeforeAGuardPage(const TextBeforeAGuardPage&) = delete;
  TextBeforeAGuardPage& operator=(const TextBeforeAGuardPage&) = delete;
  ~TextBeforeAGuardPage() {
    if (pages_ != nullptr) {
      ::munmap(pages_, 2 * pageSize_);
    }
  }

  [[nodiscard]] bool ready() const { return guarded_; }
  [[nodiscard]] const char* text() const { return pages_ + pageSize_ - 1; }

 private:
  std::size_t pageSize_;
  char* pages_ = nullptr;
  bool guarded_ = false;
};

TEST(ListText, EmptyTextAtTheEndOfReadableMemoryIsStoredEmpty) {
  const TextBeforeAGuardPage empty;
  ASSERT_TRUE(empty.ready());
  list strings;
  strings.addFront(empty.text());
  strings.addBack(empty.text());
  strings.insertSorted(empty.text());
  std::string out;
  strings.print(out);
  EXPECT_EQ(out, " ->  ->  -> \n");
}

}  // namespace
