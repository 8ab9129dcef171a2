// Files no program of ours wrote: what is not a regular file is refused at
// the open instead of holding the program there, and a file full of faults
// is told in one box of a size any screen shows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "tests/vyr/records/exchange/ExchangeFixture.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/records/ScriptFile.h"
#include "vyr/records/TableFile.h"

namespace {

using namespace exchangetest;
using vyr::DeviceModel;

class HostileFiles : public ExchangeTest {};

TEST_F(HostileFiles, WhatIsNoRegularFileIsRefusedWithoutWaitingForAWriter) {
  struct Importer {
    const char* extension;
    std::function<bool(const vyr::records::ExchangeEnv&, const std::string&)> import;  // true: something stored
  };
  const Importer importers[] = {
      {".vyr", [](auto& env, auto& path) { return vyr::records::ImportModuleDefinition(env, path) != 0; }},
      {".vyt",
       [](auto& env, auto& path) {
         std::string cde;
         return vyr::records::ImportTable(env, path, cde);
       }},
      {".vys", [](auto& env, auto& path) { return vyr::records::ImportScript(env, path) != 0; }},
  };
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program& p = Use(model);
    for (const Importer& importer : importers) {
      SCOPED_TRACE(importer.extension);
      const std::string path = PathOf(std::string("pipe") + std::to_string(static_cast<int>(model)) + importer.extension);
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      // A writer that comes once a reader opens: an importer that waits in
      // the open is let go with an empty file, which it must not take.
      std::thread writer([&path] {
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd >= 0) close(fd);
      });
      const size_t boxes = p.Boxes().size();
      p.Prompter().AnswerEnter();
      const size_t headers = p.Count("SELECT Module FROM ModuleHeader") + p.Count("SELECT Look FROM LookHeader") +
                             p.Count("SELECT Script FROM ScriptHeader");
      EXPECT_FALSE(importer.import(p.Env(), path));
      // Lets the writer go where the importer never opened the pipe.
      const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
      writer.join();
      if (reader >= 0) close(reader);
      ASSERT_EQ(p.Boxes().size(), boxes + 1);
      EXPECT_NE(p.LastBox().find("File " + path + " is not a regular file"), std::string::npos) << p.LastBox();
      EXPECT_EQ(p.Count("SELECT Module FROM ModuleHeader") + p.Count("SELECT Look FROM LookHeader") +
                    p.Count("SELECT Script FROM ScriptHeader"),
                headers);
      EXPECT_TRUE(p.opened.empty());
    }
  }
}

TEST_F(HostileFiles, AThousandFaultyKeysAreToldInOneBoxThatFitsTheScreen) {
  std::string file = "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n\"A1Type\",\"A1Volt\"\r\n";
  for (int i = 0; i < 1000; ++i) file += "\"A1Type\",\"A1Curr\"\r\n";
  file += "\"" + std::string(30, 'K') + "\",\"" + std::string(5000, 'v') + "\"\r\n";
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program& p = Use(model);
    const std::string path = PathOf("faulty.vyr");
    WriteFile(path, file);
    p.Prompter().AnswerEnter();
    const int32_t id = vyr::records::ImportModuleDefinition(p.Env(), path);
    ASSERT_NE(id, 0) << p.LastBox();
    ASSERT_EQ(p.Boxes().size(), 1u);
    const std::string& box = p.Boxes()[0].prompt;
    EXPECT_NE(box.find("The module was imported with these remarks:\r\n(1001 in all; the first 12 follow)"),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("File " + path + ", line 4: the key A1Type comes again"), std::string::npos) << box;
    EXPECT_LE(std::count(box.begin(), box.end(), '\n'), 14);
    EXPECT_LT(box.size(), 14u * 300u);
    EXPECT_EQ(p.Settings(id).at("A1Type"), "A1Volt");
  }
}

}  // namespace
