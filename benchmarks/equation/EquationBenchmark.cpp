// AutoEvaluate of the longest program the equation store accepts (256
// stored characters) that reads every input, so that each evaluation runs
// the program for all 16 combinations of the inputs' extremes. The program
// is built and read back through the store on a copy of the Taldo program's
// shipped databases first. Reports the CPU time of one evaluation (target
// under 50 ms).
// Run: build/bin/vyr_equation_benchmark [evaluations]
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompter.h"
#include "taldo/TaldoEquation.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/equation/EquStore.h"
#include "vyr/equation/Evaluate.h"

namespace fs = std::filesystem;

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Reads of every input and float arithmetic into the memories, up to 255
// characters, then the Exit.
vyr::modEquShared::ProgramList LongestProgram(const vyr::Model& model) {
  const char* pattern[] = {"m0", "m1", "+", "m2", "*", "m3", "-", "a", "/", "M4", "B", "M5", "G", "M6",
                           "m3", ">", "m2", "<", "M7", "^", "m1", "b", "*", "M8", "!", "|", "M9", "^"};
  vyr::modEquShared::ProgramList list;
  size_t length = 0;
  for (size_t i = 0;; i = (i + 1) % (sizeof pattern / sizeof *pattern)) {
    const std::string code = pattern[i];
    if (length + code.size() > 255) break;
    length += code.size();
    list.push_back(vyr::taldo::EquCodeToText(model, code) + "\t" + code);
  }
  for (; length < 255; ++length) list.push_back(vyr::taldo::EquCodeToText(model, "!") + "\t!");
  list.push_back("Exit\t ");
  list.push_back("<End>\t.");
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  const int evaluations = argc > 1 ? atoi(argv[1]) : 200;
  char exe[4096] = {};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return 1;
  const fs::path shipped = fs::path(exe).parent_path() / "data" / "taldo";
  char tmpl[] = "/tmp/vyr-equation-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  fs::copy_file(shipped / "VyrEdit.db", dir / "VyrEdit.db");
  fs::copy_file(shipped / "VyrData.db", dir / "VyrData.db");
  int status = 0;
  {
    const vyr::Model model = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
    platform::db::Workspace ws;
    auto db = ws.OpenDatabase((dir / "VyrEdit.db").string());
    vyr::StatusBarText bar;
    vyr::Status st(bar);
    vyr::Report report(st);
    platform::ui::ScriptedPrompter prompter;
    const vyr::taldo::TaldoEquationLanguage language(model);
    const vyr::modEquShared::EquEnv env{vyr::StoreEnv{model, *db, report, prompter}, language, &st, {}, {}, {}, {}};
    auto results = db->OpenRecordset(vyr::gobCon::BuildSelectSql("Module", "Module", "5", true, ""));

    const auto problems = vyr::modEquShared::BuildEquationAndSave(env, LongestProgram(model), false, *results, "5");
    vyr::modEquShared::ProgramList list;
    vyr::modEquShared::ReadEquationAndFillArray(env, *results, list);
    results->Requery();
    results->FindFirst("Key = 'EquForm'");
    const std::string stored = results->Get("txtValue").ToString();

    vyr::EvalEquat::EquSimulator sim(language, model, *db, prompter);
    std::array<std::string, 10> constants{"1.5", "3"}, mins{"4", "-10", "0", "1"}, maxs{"20", "10", "1000", "2"};
    std::string text;
    bool ok = true;
    const double start = CpuSeconds();
    for (int i = 0; i < evaluations; ++i) {
      auto lo = mins, hi = maxs;
      ok = vyr::EvalEquat::AutoEvaluate(sim, prompter, constants, hi, lo, list, text, {}) && ok;
    }
    const double perEvaluation = (CpuSeconds() - start) / evaluations;
    std::printf("stored program: %zu characters, %zu problems, %zu list lines\n", stored.size(), problems.size(),
                list.size());
    std::printf("AutoEvaluate: %s\n%s\n", ok ? "ok" : "FAILED", text.c_str());
    std::printf("CPU per evaluation (16 runs): %.3f ms over %d evaluations (target under 50 ms)\n",
                perEvaluation * 1e3, evaluations);
    status = ok && problems.empty() && stored.size() == 256 && perEvaluation < 0.050 ? 0 : 2;
    results.reset();
    db->Close();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
