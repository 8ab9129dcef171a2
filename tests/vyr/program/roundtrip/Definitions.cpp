#include "tests/vyr/program/roundtrip/Definitions.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/db/Recordset.h"
#include "vyr/core/session/SqlTexts.h"

namespace roundtrip {

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

void Put(std::vector<std::pair<std::string, std::string>>& settings, const std::string& key,
         const std::string& value) {
  for (auto& kv : settings)
    if (kv.first == key) {
      kv.second = value;
      return;
    }
  settings.emplace_back(key, value);
}

std::vector<vyr::DeviceModel> ModelsOf(const std::string& list, const std::string& where) {
  std::vector<vyr::DeviceModel> models;
  std::istringstream words(list);
  for (std::string w; words >> w;) {
    if (w == "taldo") models.push_back(vyr::DeviceModel::Taldo);
    else if (w == "merin") models.push_back(vyr::DeviceModel::Merin);
    else throw std::runtime_error(where + ": unknown model \"" + w + "\"");
  }
  return models;
}

struct FileReader {
  Definition common;
  std::vector<Definition> cases;

  Definition& Current() { return cases.empty() ? common : cases.back(); }

  void Line(const std::string& raw, const std::string& where) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return;
    if (line.front() == '[' && line.back() == ']') {
      Definition d = common;
      d.name += "/" + line.substr(1, line.size() - 2);
      cases.push_back(std::move(d));
      return;
    }
    std::optional<vyr::DeviceModel> only;
    std::string rest = line;
    for (const auto& [prefix, model] : {std::pair{"taldo:", vyr::DeviceModel::Taldo}, std::pair{"merin:", vyr::DeviceModel::Merin}})
      if (line.rfind(prefix, 0) == 0) {
        only = model;
        rest = Trim(line.substr(std::string(prefix).size()));
      }
    LineOf(rest, only, where);
  }

  void LineOf(const std::string& line, std::optional<vyr::DeviceModel> only, const std::string& where) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) throw std::runtime_error(where + ": no \"=\" in \"" + line + "\"");
    const std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (key.empty()) throw std::runtime_error(where + ": no key");
    if (only && (key == "models" || key == "description"))
      throw std::runtime_error(where + ": " + key + " is for every model");
    if (key == "models") {
      if (!cases.empty()) throw std::runtime_error(where + ": models belongs before the first case");
      common.models = ModelsOf(value, where);
    } else if (key == "description") {
      Current().description = value;
    } else if (key == "refused") {
      if (only) throw std::runtime_error(where + ": refused is for every model");
      Current().refused = value;
    } else {
      Current().lines.push_back({key, value, only});
    }
  }
};

}  // namespace

bool Definition::For(vyr::DeviceModel model) const {
  return std::find(models.begin(), models.end(), model) != models.end();
}

std::vector<std::pair<std::string, std::string>> Definition::Settings(vyr::DeviceModel model,
                                                                     platform::db::Database& db) const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, value, only] : lines) {
    if (only && *only != model) continue;
    if (key == "unset") {
      std::erase_if(out, [&](const auto& kv) { return kv.first == value; });
      continue;
    }
    if (key != "range") {
      Put(out, key, value);
      continue;
    }
    auto rs = db.OpenRecordset("SELECT [Key], [Value] FROM RangeDet WHERE Type = " + vyr::SqlText(value) +
                                   " ORDER BY [Key]",
                               platform::db::RecordsetType::Snapshot);
    if (rs->Eof()) throw std::runtime_error(name + ": range \"" + value + "\" has no RangeDet rows");
    for (; !rs->Eof(); rs->MoveNext()) {
      const vb::Value v = rs->Get("Value");
      Put(out, rs->Get("Key").ToString(), v.IsNull() ? std::string() : v.ToString());
    }
  }
  return out;
}

fs::path DefinitionFolder() { return fs::path(VYR_ROUNDTRIP_DEFINITIONS); }

std::vector<Definition> ReadDefinitions(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".def") files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  std::vector<Definition> out;
  for (const auto& file : files) {
    FileReader reader;
    reader.common.name = file.stem().string();
    reader.common.models = {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin};
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    int n = 0;
    for (std::string line; std::getline(in, line);)
      reader.Line(line, file.filename().string() + ":" + std::to_string(++n));
    std::vector<Definition> defs = reader.cases.empty() ? std::vector<Definition>{reader.common} : reader.cases;
    for (auto& d : defs) {
      d.models = reader.common.models;
      out.push_back(std::move(d));
    }
  }
  return out;
}

Definition DefinitionNamed(const std::string& name) {
  for (auto& d : ReadDefinitions())
    if (d.name == name) return d;
  throw std::runtime_error("no definition " + name);
}

Definition Largest(vyr::DeviceModel model, platform::db::Database& db) {
  const Definition* best = nullptr;
  size_t most = 0;
  const std::vector<Definition> all = ReadDefinitions();
  for (const Definition& d : all) {
    if (!d.For(model)) continue;
    const size_t n = d.Settings(model, db).size();
    if (!best || n > most) best = &d, most = n;
  }
  if (!best) throw std::runtime_error("no definitions");
  return *best;
}

}  // namespace roundtrip
