#include "host_output_sink.h"

#include <cstring>

#include "host_calls.h"
#include "out_of_memory_reserve.h"

void HostOutputSink::put(std::string_view text) {
  // A reserve that could not be held again when its failure was handled
  // (memory still short then) is tried again at each write.
  refillOutOfMemoryReserve();
  // The host writes all of the text (continuing a write cut short) or says
  // why it could not.
  const int result = orvenda_host_write(text.data(), text.size());
  if (result < 0) {
    throw standardOutputError(std::strerror(-result));
  }
}
