#include "vyr/records/TableFile.h"

#include <memory>
#include <vector>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/core/records/Records.h"
#include "vyr/store/LookTable.h"

namespace vyr::records {

using namespace platform::textrec;  // the record text the files are made of

namespace {

constexpr const char* kModuleDetails = "<Module Details>";
constexpr const char* kColumns = "'In', 'Out'";
constexpr size_t kDescriptionKept = 43;

void ShowFailure(const ExchangeEnv& env, const std::string& title) {
  const vb::RuntimeError e = vb::CurrentError();
  env.prompter().MsgBox(e.Description(), platform::ui::vbCritical, title);
}

bool IsTableLabel(const Record& r) { return r.first.kind == FieldKind::Text && r.first.text.rfind("<Table", 0) == 0; }

}  // namespace

void WriteModuleDetailsHeading(Writer& out) {
  out.Write(Field::Quoted(kModuleDetails), Field::Quoted(""));
  out.Write(Field::Quoted(""), Field::Quoted("'Key','txtValue'"));
}

bool IsModuleDetailsHeading(const Record& record) {
  return record.first.kind == FieldKind::Text && record.first.text == kModuleDetails;
}

bool WriteTableSection(const ExchangeEnv& env, Writer& out, const std::string& cde, const std::string& label,
                       bool& isSystem, std::string& reason) {
  std::unique_ptr<platform::db::Recordset> look;
  std::string description;
  isSystem = false;
  if (!modVyrScript::OpenLookTable(env.store, look, cde, description, isSystem)) {
    reason = description;
    return false;
  }
  if (isSystem) return true;
  out.Write(Field::Quoted(""), Field::Quoted(""));
  out.Write(Field::Quoted(label), Field::Quoted(""));
  out.Write(Field::Quoted("TabDesc"), Field::Quoted(description));
  out.Write(Field::Quoted(""), Field::Quoted(kColumns));
  for (look->MoveFirst(); !look->Eof(); look->MoveNext())
    out.Write(Field::Single(vb::CSng(look->Get("In"))), Field::Single(vb::CSng(look->Get("Out"))));
  return true;
}

void ExportTable(const ExchangeEnv& env, const std::string& cde, const std::string& path) {
  constexpr const char* kTitle = "Export Table";
  try {
    Writer out;
    WriteModuleDetailsHeading(out);
    std::unique_ptr<platform::db::Recordset> look;
    std::string description;
    bool isSystem = false;
    if (!modVyrScript::OpenLookTable(env.store, look, cde, description, isSystem)) {
      // The file keeps its two heading lines, as a table that cannot load
      // always left it.
      out.Save(path);
      env.prompter().MsgBox(std::string(kTitle) + cde + " " + description, platform::ui::vbCritical, kTitle);
      return;
    }
    out.Write(Field::Quoted(""), Field::Quoted(""));
    out.Write(Field::Quoted("<Table " + cde + ">"), Field::Quoted(""));
    out.Write(Field::Quoted("TabDesc"), Field::Quoted(description));
    out.Write(Field::Quoted(""), Field::Quoted(kColumns));
    for (look->MoveFirst(); !look->Eof(); look->MoveNext())
      out.Write(Field::Single(vb::CSng(look->Get("In"))), Field::Single(vb::CSng(look->Get("Out"))));
    out.Save(path);
  } catch (...) {
    ShowFailure(env, kTitle);
  }
}

bool ImportTable(const ExchangeEnv& env, const std::string& path, std::string& cde) {
  std::vector<std::string> failures;
  const char* title = "Import Table Definition";
  bool imported = false;
  try {
    Reader in = Reader::Open(path);
    // Whatever comes before the first "<Table" line is read past; a file
    // without one imports nothing, without a word.
    Record r;
    // After a section that could not be read, its lines up to the next
    // label are its own: the one that broke it was told with it, once.
    bool pastFailed = false;
    while (!imported) {
      if (pastFailed) {
        Record ahead;
        bool label = false;
        try {
          label = in.Peek(ahead) && IsTableLabel(ahead);
        } catch (const vb::RuntimeError&) {
        }
        if (!label) {
          if (!in.SkipLine()) break;
          continue;
        }
        pastFailed = false;
      }
      if (!in.Next(r)) break;
      if (!IsTableLabel(r)) continue;
      std::string code, failure;
      if (ImportTableDefinition(env, code, in, 0, &failure)) {
        cde = code;
        imported = true;
      } else if (!failure.empty()) {
        failures.push_back("\"" + r.first.text + "\" (line " + std::to_string(r.line) + ") left out: " + failure);
        pastFailed = true;
      }
    }
  } catch (...) {
    failures.push_back(vb::CurrentError().Description());
    title = "Import Table";
  }
  if (!failures.empty()) {
    std::string headline;
    if (imported || failures.size() > 1)
      headline = (failures.size() == 1 ? std::string("A table section") : std::to_string(failures.size()) + " table sections") +
                 " of " + path + " could not be read" + (imported ? "; the next one was imported:" : ":");
    env.prompter().MsgBox(headline.empty() ? failures.front() : RemarksText(headline, failures),
                          platform::ui::vbCritical, title);
  }
  return imported;
}

bool ImportTableDefinition(const ExchangeEnv& env, std::string& cde, Reader& in, int32_t n, std::string* failure) {
  auto refuse = [&](const std::string& text) {
    if (failure)
      *failure = text;
    else
      env.prompter().MsgBox(text, platform::ui::vbCritical, "Import Table Definition");
  };
  try {
    // The section is read whole before anything is stored, so that a
    // damaged one takes no table number. The next section's label ends it
    // and stays for the caller.
    Record r;
    auto atLabel = [&in]() {
      Record ahead;
      return in.Peek(ahead) && IsTableLabel(ahead);
    };
    if (atLabel() || !in.Next(r)) in.Fail("the table section ends after its label", vb::err::InputPastEndOfFile);
    const std::string description = in.Text(r.second).substr(0, kDescriptionKept) + " " + std::to_string(n);
    if (atLabel() || !in.Next(r)) in.Fail("the table section ends before its column names", vb::err::InputPastEndOfFile);
    std::vector<std::pair<float, float>> points;
    points.reserve(modVyrScript::kLookPoints);
    for (int16_t e = 0; e < modVyrScript::kLookPoints; ++e) {
      Record ahead;
      if (!in.Peek(ahead))
        in.Fail("the file ends after " + std::to_string(e) + " of the table's 101 points",
                vb::err::InputPastEndOfFile);
      const std::string shortOf = "the table has " + std::to_string(e) + " points where 101 are needed";
      if (IsTableLabel(ahead)) RaiseAt(in.Name(), ahead.line, shortOf);
      in.Next(r);
      // A number in quotes is a point written wrongly, not the end of the
      // points: the reader's refusal says so.
      const bool quotedNumber = r.first.kind == FieldKind::Text && IsNumberText(r.first.text);
      if (r.first.kind != FieldKind::Number && r.first.kind != FieldKind::Bare && !quotedNumber) in.Fail(shortOf);
      const float x = in.Single(r.first);
      points.emplace_back(x, in.Single(r.second));
    }

    ImportTransaction transaction(env.db());
    int32_t id = 0;
    if (!recordkeeping::AddHeader(env.model(), env.db(), env.prompter(), "Look", id, description)) return false;
    std::unique_ptr<platform::db::Recordset> header =
        env.db().OpenRecordset("Select LookHeader.* from LookHeader Where LookHeader.Look = " + SqlNumber(id));
    if (header->Eof()) {
      refuse("Look not found " + std::to_string(id));
      return false;
    }
    const std::string code = "Tab" + std::to_string(id);
    std::unique_ptr<platform::db::Recordset> rows = env.db().OpenRecordset("SELECT Look.* From Look Where Look.Look = " + SqlNumber(id));
    for (int16_t e = 0; e < modVyrScript::kLookPoints; ++e) {
      rows->AddNew();
      rows->Set("Look", vb::Value(id));
      rows->Set("E", vb::Value(e));
      rows->Set("In", vb::Value(points[static_cast<size_t>(e)].first));
      rows->Set("Out", vb::Value(points[static_cast<size_t>(e)].second));
      rows->Set("Mark", vb::Value(false));
      rows->Update();
    }
    header->Edit();
    header->Set("Cde", vb::Value(code));
    header->Set("InMin", vb::Value(points.front().first));
    header->Set("InMax", vb::Value(points.back().first));
    header->Update();
    rows.reset();
    header.reset();
    transaction.Commit();
    cde = code;
    return true;
  } catch (...) {
    refuse(vb::CurrentError().Description());
    return false;
  }
}

}  // namespace vyr::records
