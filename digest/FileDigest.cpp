#include "FileDigest.h"

#include "OneState.h"

// The first reader is closed before the second reading waits.
TDigest DigestOfFile(std::u16string fileName) {
  TDigest digest{};
  std::optional<TDoubt> doubt;
  {
    TFileReader reader(fileName);
    digest = DigestOfReading(reader);
    doubt = DoubtAfterReading(reader, 0);
  }
  if (doubt) ConfirmDoubts({*doubt}, {&fileName, 1}, {&digest, 1}, 1);
  return digest;
}
