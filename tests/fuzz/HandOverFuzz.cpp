// Fuzz target: any bytes as what the running instance received on a
// hand-over connection. The reader decides nothing before the bytes it
// needs have come (every shorter start is incomplete), a request it takes
// holds no more than the announced size, and what it takes written out
// again reads back as the same request.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "vyr/core/forms/InstanceLink.h"

namespace {

void Fail(const char* what, size_t size) {
  std::fprintf(stderr, "hand-over fuzz: %s (input of %zu bytes)\n", what, size);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vyr::RequestReading;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  vyr::HandOverRequest request;
  qint64 used = 0;
  const RequestReading verdict = vyr::ReadHandOverRequest(bytes, request, used);
  // The bytes the verdict rests on: the size, or the whole announced request.
  qint64 needed = 4;
  if (verdict == RequestReading::Complete || verdict == RequestReading::Malformed) {
    needed = 4 + ((qint64(uint8_t(bytes[0])) << 24) | (qint64(uint8_t(bytes[1])) << 16) |
                  (qint64(uint8_t(bytes[2])) << 8) | qint64(uint8_t(bytes[3])));
  }
  if (verdict == RequestReading::Incomplete) {
    if (used != 0) Fail("an incomplete request took bytes", size);
    return 0;
  }
  if (needed > qint64(size)) Fail("a verdict before its bytes had come", size);
  if (needed - 4 > qint64(vyr::kMaxHandOverRequest) && verdict != RequestReading::TooLarge)
    Fail("a request over the limit was read", size);
  // Every shorter start is still incomplete; the bytes after it change nothing.
  for (const qint64 cut : {qint64(0), qint64(3), needed / 2, needed - 1}) {
    if (cut < 0 || cut >= needed) continue;
    vyr::HandOverRequest partial;
    qint64 partUsed = 0;
    if (vyr::ReadHandOverRequest(bytes.left(cut), partial, partUsed) != RequestReading::Incomplete)
      Fail("a start of the request was decided", size);
  }
  {
    vyr::HandOverRequest again;
    qint64 againUsed = 0;
    if (vyr::ReadHandOverRequest(bytes.left(needed), again, againUsed) != verdict) Fail("the bytes after the request changed it", size);
  }
  if (verdict != RequestReading::Complete) {
    if (used != 0) Fail("a refused request took bytes", size);
    return 0;
  }
  if (used != needed) Fail("a request took other bytes than it announced", size);
  const QByteArray written = vyr::EncodeHandOverRequest(request);
  vyr::HandOverRequest back;
  qint64 backUsed = 0;
  if (vyr::ReadHandOverRequest(written, back, backUsed) != RequestReading::Complete || backUsed != written.size())
    Fail("a request written out does not read back", size);
  if (back.poke != request.poke || back.item != request.item || back.text != request.text)
    Fail("a request written out reads back as another", size);
  return 0;
}
