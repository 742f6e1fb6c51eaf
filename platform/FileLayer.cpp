/*
 * Infers how coarsely a file is stamped from its two times alone.
 */
#include "FileLayer.h"

namespace own {

std::int64_t StampWindow(const FILE_STAMP& stamp, std::int64_t unitsPerSecond) {
  const bool wholeSeconds =
      stamp.WriteTime % unitsPerSecond == 0 && stamp.ChangeTime % unitsPerSecond == 0;
  const std::int64_t step = wholeSeconds ? 2 * unitsPerSecond : unitsPerSecond / 100;
  // With 10000000 units a second, whole-second times give 20100000, others 200000.
  return step + unitsPerSecond / 100;
}

}  // namespace own
