// A second program that tries to open the serial port a test holds: prints
// the error number of the open (0 when it opened).
#include <QCoreApplication>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/serial/Port.h"
#include "platform/vb/RuntimeError.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  const std::string device = argv[1];
  platform::serial::Port port;
  port.SetDeviceOverride([device](int16_t) { return std::optional<std::string>(device); });
  port.SetCommPort(1);
  int number = 0;
  try {
    port.SetPortOpen(true);
  } catch (const vb::RuntimeError& e) {
    number = e.Number();
  }
  std::printf("%d\n", number);
  return 0;
}
